/*
 * Draws a 40-cell bar on stderr only when enabled and stderr is a terminal, redraws it only when
 * the tenth of a percent changes, and blanks the line once in finish, which the destructor also
 * calls.
 */
#include "host/progress_bar.h"

#include <unistd.h>

#include <cstdio>

namespace {
constexpr int kBarWidth = 40;
}

ProgressBar::ProgressBar(bool enabled) : active_(enabled && isatty(STDERR_FILENO)) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update(int64_t done, int64_t total) {
    if (!active_ || total <= 0) return;
    // Example: 1234 of 5000 done is 246 permille, 9 filled cells, shown as 24.6%.
    const int permille = (int)(done * 1000 / total);
    if (permille == lastPermille_) return;
    lastPermille_ = permille;
    const int filled = permille * kBarWidth / 1000;
    char bar[kBarWidth + 1];
    for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kBarWidth] = 0;
    std::fprintf(stderr, "\r[%s] %5.1f%%", bar, permille / 10.0);
    std::fflush(stderr);
}

void ProgressBar::finish() {
    if (!active_) return;
    std::fprintf(stderr, "\r%*s\r", kBarWidth + 10, "");
    std::fflush(stderr);
    active_ = false;
}
