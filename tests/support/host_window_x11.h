// A host's top-level window for a plug-in's editor, at the screen's corner and already
// mapped, on a display connection of its own, as a host's editor thread makes one.
#pragma once

#include <X11/Xlib.h>

class HostWindowX11 {
public:
    // Opens the display (a busy machine may keep a just-started server from answering at
    // once, so it tries for two seconds) and maps the window; false when it cannot.
    bool open(int width, int height);
    ~HostWindowX11();

    Window window() const { return window_; }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};
