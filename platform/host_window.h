// A top-level window of the kind a host gives a plug-in's editor: quibo-render shows
// editors in one, and the Windows editor tests host them in several. Its messages
// are those of the thread that made it, served by pumpMessages.
#pragma once

#include <memory>
#include <string>

class HostWindow {
public:
    // A client area of width x height with its top-left corner at (x, y) on the screen;
    // null when no window can be made (no display).
    static std::unique_ptr<HostWindow> create(const std::string& title, int width, int height, int x = 0,
                                              int y = 0);
    virtual ~HostWindow() = default;

    // What effEditOpen takes: the native window handle.
    virtual void* handle() const = 0;
    // Dispatches the calling thread's pending messages; false once the user has asked to
    // close the window (it stays until destroyed).
    virtual bool pumpMessages() = 0;
    // Sleeps until a message arrives or `milliseconds` have passed.
    virtual void waitForMessages(int milliseconds) = 0;
};
