#include "platform/gui/win32_popup_menu.h"

#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gui/menu_release.h"
#include "platform/gui/option_menu.h"
#include "platform/gui/win32_blit.h"
#include "platform/gui/win32_window_class.h"

namespace {

constexpr DWORD kPollMilliseconds = 15;  // how soon Escape and a lost mouse are noticed

struct Popup {
    MenuPage page;  // in screen coordinates
    PixelImage pixels;
    int highlighted = -1;
    HWND window = nullptr;
    bool* captureLost = nullptr;
};

LRESULT CALLBACK popupProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
Win32WindowClass popupClass(L"QuiboMenu", popupProcedure);

LRESULT CALLBACK popupProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* popup = reinterpret_cast<Popup*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;  // the host keeps its activation and keyboard focus
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (popup) blitPixels(dc, popup->pixels, CRect(0, 0, popup->pixels.width, popup->pixels.height));
        EndPaint(window, &paint);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (popup && popup->captureLost) *popup->captureLost = true;
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool anyButtonDown() {
    return (GetAsyncKeyState(VK_LBUTTON) | GetAsyncKeyState(VK_RBUTTON) | GetAsyncKeyState(VK_MBUTTON)) & 0x8000;
}

// Moves the page so that all of it lies on the monitor nearest to its corner.
void keepOnMonitor(MenuPage& page) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    POINT corner{page.bounds.left, page.bounds.top};
    if (!GetMonitorInfoW(MonitorFromPoint(corner, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT& screen = monitor.rcMonitor;
    int dx = std::min(0, int(screen.right) - page.bounds.right);
    int dy = std::min(0, int(screen.bottom) - page.bounds.bottom);
    dx = std::max(dx, int(screen.left) - page.bounds.left);
    dy = std::max(dy, int(screen.top) - page.bounds.top);
    page.bounds.offset(dx, dy);
    for (CRect& row : page.rows) row.offset(dx, dy);
}

// The open menu levels, the top menu first; each is a pop-up window of its own.
class PopupStack {
public:
    explicit PopupStack(HWND owner) : owner(owner) {}
    ~PopupStack() { closeAbove(0); }

    bool open(COptionMenu& menu, POINT topLeft);
    void closeAbove(size_t keep);
    bool hit(POINT p, size_t& level, int& row) const;
    void pointerAt(POINT p);
    HWND first() const { return popups.empty() ? nullptr : popups[0]->window; }
    COptionMenu* menuOf(size_t level) const { return popups[level]->page.menu; }

    bool captureLost = false;

private:
    void redraw(Popup& popup);

    HWND owner;
    std::vector<std::unique_ptr<Popup>> popups;  // the windows point at these
};

bool PopupStack::open(COptionMenu& menu, POINT topLeft) {
    std::wstring className = popupClass.acquire();
    if (className.empty()) return false;
    PixelImage scratch(1, 1);
    auto measure = createDrawContext(scratch);
    auto popup = std::make_unique<Popup>();
    popup->page = layoutMenuPage(menu, {int(topLeft.x), int(topLeft.y)}, *measure);
    keepOnMonitor(popup->page);
    popup->pixels = renderMenuPage(popup->page, -1);
    popup->captureLost = &captureLost;
    const CRect& b = popup->page.bounds;
    popup->window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, className.c_str(), L"",
                                    WS_POPUP, b.left, b.top, b.width(), b.height(), owner, nullptr,
                                    thisModuleInstance(), popup.get());
    if (!popup->window) {
        popupClass.release();
        return false;
    }
    ShowWindow(popup->window, SW_SHOWNOACTIVATE);
    UpdateWindow(popup->window);
    popups.push_back(std::move(popup));
    return true;
}

void PopupStack::closeAbove(size_t keep) {
    while (popups.size() > keep) {
        DestroyWindow(popups.back()->window);
        popupClass.release();
        popups.pop_back();
    }
}

bool PopupStack::hit(POINT p, size_t& level, int& row) const {
    for (size_t i = popups.size(); i-- > 0;) {
        if (popups[i]->page.bounds.pointInside({int(p.x), int(p.y)})) {
            level = i;
            row = popups[i]->page.rowAt({int(p.x), int(p.y)});
            return true;
        }
    }
    return false;
}

void PopupStack::redraw(Popup& popup) {
    popup.pixels = renderMenuPage(popup.page, popup.highlighted);
    InvalidateRect(popup.window, nullptr, FALSE);
    UpdateWindow(popup.window);
}

// Hovering highlights an entry and opens its submenu beside it, closing deeper ones.
void PopupStack::pointerAt(POINT p) {
    size_t level = 0;
    int row = -1;
    if (!hit(p, level, row) || popups[level]->highlighted == row) return;
    closeAbove(level + 1);
    Popup& popup = *popups[level];
    popup.highlighted = row;
    redraw(popup);
    if (COptionMenu* sub = row >= 0 ? popup.page.menu->getSubMenu(row) : nullptr) {
        const CRect& r = popup.page.rows[size_t(row)];
        open(*sub, {popup.page.bounds.right - 2, r.top - 2});
    }
}

// Pops a message of the kind asked for; true if there was one.
bool take(MSG& message, HWND window, UINT first, UINT last) {
    return PeekMessageW(&message, window, first, last, PM_REMOVE) != 0;
}

bool escapePressed() {
    MSG key;
    if (PeekMessageW(&key, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) && key.wParam == VK_ESCAPE) {
        take(key, key.hwnd, WM_KEYDOWN, WM_KEYDOWN);
        return true;
    }
    // The keyboard focus may belong to a window of another thread of the host.
    return GetAsyncKeyState(VK_ESCAPE) & 0x8000;
}

}  // namespace

MenuChoice runWin32PopupMenu(HWND editorWindow, COptionMenu& menu, POINT screenTopLeft) {
    PopupStack stack(GetAncestor(editorWindow, GA_ROOT));
    if (!stack.open(menu, screenTopLeft)) return {};
    HWND mouseWindow = stack.first();
    SetCapture(mouseWindow);
    stack.captureLost = false;

    // The button that opened the menu may still be down: its release only chooses when
    // it happens over an entry.
    bool openingButtonHeld = anyButtonDown();
    MenuChoice choice;
    bool done = false;
    while (!done) {
        MSG message;
        // Only the mouse (ours while the menu is up) and paint requests are served here;
        // everything else waits for the host's own loop, so no idle pass can start
        // inside this one.
        while (!done && take(message, mouseWindow, WM_MOUSEFIRST, WM_MOUSELAST)) {
            POINT p{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
            ClientToScreen(mouseWindow, &p);
            size_t level = 0;
            int row = -1;
            bool inside = stack.hit(p, level, row);
            switch (message.message) {
            case WM_MOUSEMOVE:
                stack.pointerAt(p);
                break;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
                if (!inside) done = true;
                break;
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
            case WM_MBUTTONUP:
                done = menuTakesRelease(menu, inside ? stack.menuOf(level) : nullptr, row, openingButtonHeld, choice);
                break;
            default:
                break;
            }
        }
        while (take(message, nullptr, WM_PAINT, WM_PAINT)) DispatchMessageW(&message);
        if (take(message, nullptr, WM_QUIT, WM_QUIT)) {
            PostQuitMessage(int(message.wParam));  // for the host's loop, after the menu
            done = true;
        }
        if (done || escapePressed() || stack.captureLost || !IsWindow(editorWindow)) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMilliseconds, QS_ALLINPUT);
    }
    if (GetCapture() == mouseWindow) ReleaseCapture();
    return choice;
}
