// What the frame needs from a window system: the pointer and buttons right now, the
// mouse events since the last look, a way to show the frame's pixels, and pop-up
// menus. The X11 window, the Win32 window and the offscreen window (tests, no display)
// implement it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/gui_types.h"
#include "platform/gui/pixel_image.h"

class COptionMenu;

struct MouseEvent {
    enum Kind { kDown, kUp, kMove, kWheel };
    Kind kind = kMove;
    CPoint where;
    int32_t buttons = 0;  // kDown: the state after the press; kUp: the released button
    float wheel = 0.0f;   // kWheel: +1 away from the user, -1 towards
};

// The entry chosen in a pop-up: `menu` holds it (null: the top menu); index -1: dismissed.
struct MenuChoice {
    COptionMenu* menu = nullptr;
    int32_t index = -1;
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    virtual CPoint pointer() = 0;
    virtual int32_t mouseButtons() = 0;
    // Moves the pending events into `events`; `exposed` tells that the window needs
    // all of its pixels again.
    virtual void takeEvents(std::vector<MouseEvent>& events, bool& exposed) = 0;
    virtual void present(const PixelImage& image, const CRect& area) = 0;
    virtual MenuChoice runMenu(COptionMenu& menu, CPoint where) = 0;
    // A window whose events arrive between the host's idle calls (Win32) runs an idle
    // pass of its own through this when the host's passes are late or missing.
    virtual void setIdleRequest(std::function<void()>) {}
    // The window system's handle of the window (an X11 Window id, an HWND); null offscreen.
    virtual void* nativeWindow() { return nullptr; }
};

// A child of the host's X11 window; null when there is no display to open.
std::unique_ptr<WindowBackend> createX11Window(void* parentWindow, int width, int height);
// A child of the host's HWND; null when the window cannot be made.
std::unique_ptr<WindowBackend> createWin32Window(void* parentHwnd, int width, int height);
