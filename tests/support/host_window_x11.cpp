/*
 * Opens a display connection of its own, retrying up to 100 times 20 ms apart, then creates a
 * black top-level window at 0,0 and waits until it is mapped; the destructor destroys the window
 * and closes the connection only when open got a display.
 */
#include "tests/support/host_window_x11.h"

#include <chrono>
#include <thread>

bool HostWindowX11::open(int width, int height) {
    for (int attempt = 0; attempt < 100 && !display_; ++attempt) {
        display_ = XOpenDisplay(nullptr);
        if (!display_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!display_) return false;
    int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, unsigned(width), unsigned(height), 0,
                                  BlackPixel(display_, screen), BlackPixel(display_, screen));
    XSelectInput(display_, window_, StructureNotifyMask);
    XMapWindow(display_, window_);
    XEvent event;
    // XWindowEvent blocks, and other structure events such as ConfigureNotify are passed over
    // until MapNotify arrives.
    do XWindowEvent(display_, window_, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    return true;
}

HostWindowX11::~HostWindowX11() {
    if (!display_) return;
    if (window_) XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}
