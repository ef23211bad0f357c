// A one-line progress bar on stderr, redrawn in place; silent unless stderr is a terminal.
#pragma once

#include <cstdint>

class ProgressBar {
public:
    // enabled: whether this render is long enough to deserve a bar.
    explicit ProgressBar(bool enabled);
    ~ProgressBar();
    void update(int64_t done, int64_t total);
    // Clears the bar so the summary line starts on a clean line.
    void finish();

private:
    bool active_;
    int lastPermille_ = -1;
};
