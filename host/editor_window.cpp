/*
 * Shows a plug-in editor in an X11 window: it opens the display, maps a top-level window fixed at
 * the editor's size, passes its id to effEditOpen, then idles the editor about every 30 ms. The
 * loop ends on the window manager's close message, a signal or the time limit. X errors are only
 * reported while the window lives, and the previous error and signal handlers are put back before
 * returning. Teardown runs editor close, window destroy, sync, then display close.
 */
#include "host/editor_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

constexpr auto kIdleInterval = std::chrono::milliseconds(30);

// Written only by the signal handler and read by the loop; volatile sig_atomic_t is the type a
// handler may write.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

// Xlib's default handler ends the process; a host reports the error and carries on.
int reportXError(Display* display, XErrorEvent* event) {
    char text[128];
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d)\n", text, event->request_code);
    return 0;
}

void fixWindowSize(Display* display, Window window, int width, int height) {
    XSizeHints* hints = XAllocSizeHints();
    // Equal minimum and maximum ask the window manager not to let the window be resized away from
    // the editor's size.
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

void waitUntilMapped(Display* display, Window window) {
    XEvent event;
    do {
        // Blocks until the map event arrives, so the editor opens into a window already shown;
        // other structure events are skipped.
        XWindowEvent(display, window, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
}

// Handles our own window's events; true when the user asked to close it.
bool closeRequested(Display* display, Atom deleteWindow) {
    bool close = false;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && (Atom)event.xclient.data.l[0] == deleteWindow) close = true;
    }
    return close;
}

}  // namespace

bool runEditorWindow(PluginInstance& plugin, double closeAfterSeconds, std::string* error) {
    AEffect* effect = plugin.effect();
    if (!effect || !(effect->flags & effFlagsHasEditor)) {
        *error = "the plug-in has no editor";
        return false;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        *error = "cannot open the X display (is DISPLAY set?)";
        return false;
    }
    XErrorHandler previousHandler = XSetErrorHandler(reportXError);
    int width, height;
    editorSize(plugin, &width, &height);

    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                        BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, plugin.effectName().c_str());
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    fixWindowSize(display, window, width, height);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    waitUntilMapped(display, window);

    // The X window id travels as the pointer argument, widened through uintptr_t.
    plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>((uintptr_t)window));
    std::printf("window 0x%lx\n", (unsigned long)window);
    std::fflush(stdout);

    stopRequested = 0;
    auto previousInt = std::signal(SIGINT, requestStop);
    auto previousTerm = std::signal(SIGTERM, requestStop);
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::duration<double>(closeAfterSeconds);
    while (!stopRequested && !closeRequested(display, deleteWindow)) {
        // A limit of 0 or below never ends the loop, so only a close message or a signal stops it.
        if (closeAfterSeconds > 0 && std::chrono::steady_clock::now() - start >= limit) break;
        plugin.dispatch(effEditIdle);
        std::this_thread::sleep_for(kIdleInterval);
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);

    plugin.dispatch(effEditClose);
    XDestroyWindow(display, window);
    // Flushes the destroy so any error it raises still reaches reportXError before the old handler
    // returns.
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    XCloseDisplay(display);
    return true;
}
