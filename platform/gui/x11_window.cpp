// The X11 window: a child of the host's window on a display connection of our own.
// Events are drained without blocking from the frame's idle; only a pop-up menu runs
// a small loop of its own until the user has chosen or dismissed it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>

#include "platform/gui/menu_release.h"
#include "platform/gui/option_menu.h"
#include "platform/gui/window_backend.h"

namespace {

// X gives the state as it was before the event, so the button being pressed is not yet in it and
// the one being released still is; Mod1 is taken as Alt.
int32_t buttonsFromState(unsigned int state) {
    int32_t bits = 0;
    if (state & Button1Mask) bits |= kLButton;
    if (state & Button2Mask) bits |= kMButton;
    if (state & Button3Mask) bits |= kRButton;
    if (state & ShiftMask) bits |= kShift;
    if (state & ControlMask) bits |= kControl;
    if (state & Mod1Mask) bits |= kAlt;
    return bits;
}

// Buttons other than 1 to 3 map to 0, so their presses and releases are dropped; the wheel buttons
// 4 and 5 are handled before this is asked.
int32_t buttonBit(unsigned int button) {
    switch (button) {
    case Button1: return kLButton;
    case Button2: return kMButton;
    case Button3: return kRButton;
    default: return 0;
    }
}

// Errors while tearing down a window the host may already have destroyed must not
// end the host, whose handler Xlib would otherwise call; the handler is swapped only
// around that one request and restored at once.
int ignoreError(Display*, XErrorEvent*) { return 0; }

void putPixels(Display* display, Drawable target, GC gc, Visual* visual, int depth, const PixelImage& image,
               const CRect& area) {
    // The image wraps the caller's pixels without copying them: 32 bits per pixel, rows of width *
    // 4 bytes, in the target's own visual and depth.
    XImage* xi = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0,
                              reinterpret_cast<char*>(const_cast<uint32_t*>(image.pixels.data())),
                              unsigned(image.width), unsigned(image.height), 32, image.width * 4);
    if (!xi) return;
    xi->byte_order = LSBFirst;  // our pixels are native little-endian ARGB words
    // Source and destination offsets are equal because the image covers the whole target, and only
    // `area` of it is sent.
    XPutImage(display, target, gc, xi, area.left, area.top, area.left, area.top, unsigned(area.width()),
              unsigned(area.height()));
    xi->data = nullptr;  // the pixels belong to the caller
    XDestroyImage(xi);
}

class X11Window : public WindowBackend {
public:
    X11Window(Display* display, Window parent, int width, int height) : display(display) {
        XSetWindowAttributes attributes{};
        attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
        attributes.event_mask =
            ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
        window = XCreateWindow(display, parent, 0, 0, unsigned(width), unsigned(height), 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
        // Equal minimum and maximum sizes ask a window manager to keep the window at the size it
        // was made.
        XSizeHints* hints = XAllocSizeHints();
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
        XSetWMNormalHints(display, window, hints);
        XFree(hints);
        // CopyFromParent left the visual and depth to the parent, so they are read back here for
        // putPixels.
        XWindowAttributes actual;
        XGetWindowAttributes(display, window, &actual);
        visual = actual.visual;
        depth = actual.depth;
        gc = XCreateGC(display, window, 0, nullptr);
        XMapWindow(display, window);
        XFlush(display);
    }

    ~X11Window() override {
        // Draining first lets a queued DestroyNotify mark the window gone, as happens when the
        // host destroyed its window and ours with it, so it is not destroyed a second time.
        drainEvents();
        if (!windowDestroyed) {
            auto previous = XSetErrorHandler(ignoreError);
            XDestroyWindow(display, window);
            // XSync makes any error from the destroy arrive while ignoreError is still installed.
            XSync(display, False);
            XSetErrorHandler(previous);
        }
        XFreeGC(display, gc);
        XCloseDisplay(display);
    }

    CPoint pointer() override {
        queryPointer();
        return lastPointer;
    }

    int32_t mouseButtons() override {
        queryPointer();
        return lastButtons;
    }

    // Appends to `events` without clearing it; the expose flag is reset so that each exposure is
    // reported only once.
    void takeEvents(std::vector<MouseEvent>& events, bool& exposed) override {
        drainEvents();
        events.insert(events.end(), pending.begin(), pending.end());
        pending.clear();
        exposed = needsExpose;
        needsExpose = false;
    }

    void present(const PixelImage& image, const CRect& area) override {
        // After DestroyNotify the window id names nothing, so nothing is drawn.
        if (windowDestroyed || area.isEmpty()) return;
        putPixels(display, window, gc, visual, depth, image, area);
        XFlush(display);
    }

    MenuChoice runMenu(COptionMenu& menu, CPoint where) override;
    void* nativeWindow() override { return reinterpret_cast<void*>(uintptr_t(window)); }

private:
    struct Popup {
        MenuPage page;  // in root-window coordinates
        Window window = 0;
        int highlighted = -1;
    };

    void queryPointer() {
        if (windowDestroyed) return;
        Window root, child;
        int rootX, rootY, x, y;
        unsigned int mask;
        // Each call asks the server; if XQueryPointer fails, as when the pointer is on another
        // screen, the previous position and buttons are answered.
        if (XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask)) {
            lastPointer = {x, y};
            lastButtons = buttonsFromState(mask);
        }
    }

    // XPending never blocks, so this returns as soon as the queue is empty.
    void drainEvents() {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            handleEvent(e);
        }
    }

    void handleEvent(const XEvent& e) {
        switch (e.type) {
        case Expose:
            needsExpose = true;
            break;
        case DestroyNotify:
            if (e.xdestroywindow.window == window) windowDestroyed = true;
            break;
        case ButtonPress:
            // Buttons 4 and 5 are the wheel: 4 turns away from the user (+1) and 5 towards (-1).
            if (e.xbutton.button == Button4 || e.xbutton.button == Button5) {
                pending.push_back({MouseEvent::kWheel, {e.xbutton.x, e.xbutton.y},
                                   buttonsFromState(e.xbutton.state), e.xbutton.button == Button4 ? 1.0f : -1.0f});
            } else if (int32_t bit = buttonBit(e.xbutton.button)) {
                // The pressed button's bit is added because the state does not hold it yet; this
                // gives the state after the press.
                pending.push_back({MouseEvent::kDown, {e.xbutton.x, e.xbutton.y},
                                   buttonsFromState(e.xbutton.state) | bit, 0.0f});
            }
            break;
        case ButtonRelease:
            if (int32_t bit = buttonBit(e.xbutton.button)) {
                // The state still holds the released button and any others held, so only the
                // modifiers are kept beside the released bit.
                int32_t modifiers = buttonsFromState(e.xbutton.state) & (kShift | kControl | kAlt);
                pending.push_back({MouseEvent::kUp, {e.xbutton.x, e.xbutton.y}, bit | modifiers, 0.0f});
            }
            break;
        case MotionNotify: {
            MouseEvent move{MouseEvent::kMove, {e.xmotion.x, e.xmotion.y}, buttonsFromState(e.xmotion.state), 0.0f};
            // Only the latest position of a run of moves matters.
            if (!pending.empty() && pending.back().kind == MouseEvent::kMove) pending.back() = move;
            else pending.push_back(move);
            break;
        }
        default:
            break;
        }
    }

    void openPopup(std::vector<Popup>& popups, COptionMenu& menu, CPoint topLeft);
    void drawPopup(Popup& popup);
    void closePopupsAbove(std::vector<Popup>& popups, size_t keep);

    Display* display;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 24;
    GC gc = nullptr;
    bool windowDestroyed = false;
    bool needsExpose = false;
    std::vector<MouseEvent> pending;
    CPoint lastPointer;
    int32_t lastButtons = 0;
};

void X11Window::openPopup(std::vector<Popup>& popups, COptionMenu& menu, CPoint topLeft) {
    PixelImage scratch(1, 1);
    auto measure = createDrawContext(scratch);
    Popup popup;
    // Layout needs only text measures, so it draws into a one-pixel scratch image.
    popup.page = layoutMenuPage(menu, topLeft, *measure);
    // Keep the whole menu on the screen.
    int screen = DefaultScreen(display);
    // Shift left or up by any overflow past the right or bottom edge, but never past the left or
    // top. On a 1920-wide screen, bounds 1800..2000 move by -80 to 1720..1920, while bounds
    // 100..2100 move only by -100, to 0..2000.
    int dx = std::min(0, DisplayWidth(display, screen) - popup.page.bounds.right);
    int dy = std::min(0, DisplayHeight(display, screen) - popup.page.bounds.bottom);
    dx = std::max(dx, -popup.page.bounds.left);
    dy = std::max(dy, -popup.page.bounds.top);
    popup.page.bounds.offset(dx, dy);
    // The rows move with the bounds so that the hit tests in runMenu match what is drawn.
    for (CRect& row : popup.page.rows) row.offset(dx, dy);

    XSetWindowAttributes attributes{};
    // override_redirect keeps a window manager from framing or placing the pop-up.
    attributes.override_redirect = True;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    const CRect& b = popup.page.bounds;
    popup.window = XCreateWindow(display, DefaultRootWindow(display), b.left, b.top, unsigned(b.width()),
                                 unsigned(b.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(display, popup.window);
    popups.push_back(popup);
    drawPopup(popups.back());
}

void X11Window::drawPopup(Popup& popup) {
    // The whole page is rendered again on each draw with its highlighted row, where -1 means none.
    PixelImage pixels = renderMenuPage(popup.page, popup.highlighted);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, popup.window, &attributes);
    putPixels(display, popup.window, gc, attributes.visual, attributes.depth, pixels,
              CRect(0, 0, pixels.width, pixels.height));
    XFlush(display);
}

// Destroys the newest pop-ups first until `keep` remain, so 0 closes them all.
void X11Window::closePopupsAbove(std::vector<Popup>& popups, size_t keep) {
    while (popups.size() > keep) {
        XDestroyWindow(display, popups.back().window);
        popups.pop_back();
    }
}

MenuChoice X11Window::runMenu(COptionMenu& menu, CPoint where) {
    // When the window is already gone, the default choice is answered, which is a dismissal.
    if (windowDestroyed) return {};
    int rootX = 0, rootY = 0;
    Window child;
    // The pop-ups are children of the root window, so the menu position is turned into root
    // coordinates.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), where.x, where.y, &rootX, &rootY, &child);
    std::vector<Popup> popups;
    openPopup(popups, menu, {rootX, rootY});
    // Grabbing the pointer and keyboard for the first pop-up sends every click, move and key here,
    // even outside the pop-ups, so a click elsewhere can end the menu.
    XGrabPointer(display, popups[0].window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                 GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XGrabKeyboard(display, popups[0].window, False, GrabModeAsync, GrabModeAsync, CurrentTime);

    // The button that opened the menu may still be down: its release only chooses when
    // it happens over an entry.
    bool openingButtonHeld = (mouseButtons() & (kLButton | kMButton | kRButton)) != 0;
    MenuChoice choice;
    bool done = false;
    while (!done) {
        XEvent e;
        // XNextEvent blocks until the next event, so nothing else runs on this thread while the
        // menu is open.
        XNextEvent(display, &e);
        auto hit = [&](int x, int y, size_t& level, int& row) {
            // Searches from the newest pop-up down, because a submenu lies over its parent;
            // `level` and `row` then tell which pop-up was hit and the row under the point.
            for (size_t i = popups.size(); i-- > 0;) {
                if (popups[i].page.bounds.pointInside({x, y})) {
                    level = i;
                    row = popups[i].page.rowAt({x, y});
                    return true;
                }
            }
            return false;
        };
        // These are reset for each event, so a miss leaves level 0 and row -1.
        size_t level = 0;
        int row = -1;
        switch (e.type) {
        case Expose:
            for (Popup& p : popups)
                if (p.window == e.xexpose.window) drawPopup(p);
            // The main window's exposure is kept for the next takeEvents.
            if (e.xexpose.window == window) needsExpose = true;
            break;
        case MotionNotify:
            // A move outside every pop-up changes nothing, so the open submenus and the highlight
            // stay as they are.
            if (!hit(e.xmotion.x_root, e.xmotion.y_root, level, row)) break;
            if (popups[level].highlighted != row) {
                // A new row first closes the submenus opened from deeper rows. A submenu of the
                // new row then opens at this pop-up's right edge, overlapping it by 2 pixels and
                // raised 2 pixels above the row's top.
                closePopupsAbove(popups, level + 1);
                popups[level].highlighted = row;
                drawPopup(popups[level]);
                COptionMenu* sub = row >= 0 ? popups[level].page.menu->getSubMenu(row) : nullptr;
                if (sub) {
                    const CRect& r = popups[level].page.rows[size_t(row)];
                    openPopup(popups, *sub, {popups[level].page.bounds.right - 2, r.top - 2});
                }
            }
            break;
        case ButtonPress:
            // A press outside every pop-up ends the menu with no choice; a press inside waits for
            // its release.
            if (!hit(e.xbutton.x_root, e.xbutton.y_root, level, row)) done = true;
            break;
        case ButtonRelease: {
            // `holder` is null when the release falls outside every pop-up; menuTakesRelease's
            // answer tells whether the loop ends, and `choice` is passed to it by reference.
            COptionMenu* holder = hit(e.xbutton.x_root, e.xbutton.y_root, level, row) ? popups[level].page.menu : nullptr;
            done = menuTakesRelease(menu, holder, row, openingButtonHeld, choice);
            break;
        }
        case KeyPress:
            // Index 0 takes the key's unshifted keysym.
            if (XLookupKeysym(&e.xkey, 0) == XK_Escape) done = true;
            break;
        case DestroyNotify:
            // The host destroyed the window under the menu, so the loop ends with the choice as it
            // stands.
            if (e.xdestroywindow.window == window) {
                windowDestroyed = true;
                done = true;
            }
            break;
        default:
            break;
        }
    }
    // The grabs are released before the pop-ups are destroyed.
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    closePopupsAbove(popups, 0);
    XFlush(display);
    needsExpose = true;  // whatever the menu covered is painted again
    return choice;
}

}  // namespace

std::unique_ptr<WindowBackend> createX11Window(void* parentWindow, int width, int height) {
    // Each window opens its own connection to the display named by DISPLAY and closes it in its
    // destructor.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    // The host passes its Window id as a pointer-sized integer.
    Window parent = Window(reinterpret_cast<uintptr_t>(parentWindow));
    return std::make_unique<X11Window>(display, parent, width, height);
}
