// A private X server (Xvfb) for tests that need a real display.
#pragma once

#include <sys/types.h>

#include <string>

class XvfbServer {
public:
    // Starts a server on a free display and waits until it takes connections; on a busy
    // machine a server that never answers is replaced by a fresh one a few times.
    // display() is empty when no server could be had (Xvfb missing).
    XvfbServer(int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return display_; }

private:
    bool launch(int width, int height);
    void stop();

    pid_t server_ = -1;
    std::string display_;
};
