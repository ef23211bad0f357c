#include "tests/support/xvfb_server.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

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
        close(ready[0]);
        if (!std::freopen("/dev/null", "w", stderr)) _exit(126);
        const std::string fd = std::to_string(ready[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
              (char*)nullptr);
        _exit(127);
    }
    close(ready[1]);
    pollfd waiting{ready[0], POLLIN, 0};
    char number[16] = {};
    bool named = poll(&waiting, 1, 10000) == 1 && read(ready[0], number, sizeof number - 1) > 0;
    close(ready[0]);
    if (named) display_ = ":" + std::string(number, strcspn(number, "\n"));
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
