#include "tests/support/xvfb_server.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kLaunchAttempts = 4;

bool answers(const std::string& display) {
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (Display* probe = XOpenDisplay(display.c_str())) {
            XCloseDisplay(probe);
            return true;
        }
        usleep(50000);
    }
    return false;
}

// The server writes the number and its newline in two writes, and dies when the second
// finds the pipe closed: so the pipe stays open until the newline has arrived.
bool readDisplayNumber(int pipe, std::string* number) {
    std::string text;
    while (text.find('\n') == std::string::npos) {
        pollfd waiting{pipe, POLLIN, 0};
        char chunk[16];
        if (poll(&waiting, 1, 10000) != 1) return false;
        const ssize_t n = read(pipe, chunk, sizeof chunk);
        if (n <= 0) return false;
        text.append(chunk, (size_t)n);
    }
    *number = text.substr(0, text.find('\n'));
    return !number->empty();
}

}  // namespace

XvfbServer::XvfbServer(int width, int height) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    for (int attempt = 0; attempt < kLaunchAttempts; ++attempt) {
        if (launch(width, height) && answers(display_)) return;
        stop();
    }
}

XvfbServer::~XvfbServer() { stop(); }

bool XvfbServer::launch(int width, int height) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    server_ = fork();
    if (server_ == 0) {
        // A test that crashes takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(ready[0]);
        if (!std::freopen("/dev/null", "w", stderr)) _exit(126);
        const std::string fd = std::to_string(ready[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // -noreset: by default the server starts over each time its last client leaves, and
        // kills whichever client connected meanwhile. Our own "is it up" probe is such a
        // last client, and the program under test connects right after it.
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
              "-noreset", (char*)nullptr);
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    const bool named = readDisplayNumber(ready[0], &number);
    close(ready[0]);
    if (named) display_ = ":" + number;
    return named;
}

void XvfbServer::stop() {
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
    server_ = -1;
    display_.clear();
}
