// The Win32 window: a child of the HWND the host passes when it opens the editor.
// Mouse messages reach the window procedure through the host's message loop and wait
// there for the frame's next idle pass, as X11 events wait in their queue. Since
// hosts idle an editor at very different rates (or not at all), a timer on the window
// asks for a pass of its own whenever the host's is late.
#include <windows.h>
#include <windowsx.h>

#include <chrono>
#include <cstring>

#include "platform/gui/win32_blit.h"
#include "platform/gui/win32_popup_menu.h"
#include "platform/gui/win32_window_class.h"
#include "platform/gui/window_backend.h"

namespace {

constexpr UINT_PTR kIdleTimer = 1;
constexpr UINT kTimerMilliseconds = 20;
// A host idling at 20 Hz or faster is never overtaken by the timer.
constexpr auto kHostIdleLate = std::chrono::milliseconds(50);

LRESULT CALLBACK editorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
Win32WindowClass editorClass(L"QuiboEditor", editorProcedure);

bool keyDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }
bool keyDownNow(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

// The modifiers as they were when the message being handled was sent.
int32_t modifierBits() {
    return (keyDown(VK_SHIFT) ? kShift : 0) | (keyDown(VK_CONTROL) ? kControl : 0) | (keyDown(VK_MENU) ? kAlt : 0);
}

// The button and modifier flags that come with a mouse message; Alt is not among them.
int32_t bitsFromMessageKeys(WPARAM keys) {
    int32_t bits = 0;
    if (keys & MK_LBUTTON) bits |= kLButton;
    if (keys & MK_MBUTTON) bits |= kMButton;
    if (keys & MK_RBUTTON) bits |= kRButton;
    if (keys & MK_SHIFT) bits |= kShift;
    if (keys & MK_CONTROL) bits |= kControl;
    if (keyDown(VK_MENU)) bits |= kAlt;
    return bits;
}

CPoint pointFrom(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

class Win32Window : public WindowBackend {
public:
    Win32Window(int width, int height) : shown(width, height) {}
    ~Win32Window() override;
    bool create(HWND parent);

    CPoint pointer() override;
    int32_t mouseButtons() override;
    void takeEvents(std::vector<MouseEvent>& events, bool& exposed) override;
    void present(const PixelImage& image, const CRect& area) override;
    MenuChoice runMenu(COptionMenu& menu, CPoint where) override;
    void* nativeWindow() override { return window; }
    void setIdleRequest(std::function<void()> request) override { idleRequest = std::move(request); }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void attachWindow(HWND handle) { window = handle; }
    void forgetWindow() { window = nullptr; }

private:
    void buttonDown(int32_t bit, WPARAM keys, LPARAM where);
    void buttonUp(int32_t bit, WPARAM keys, LPARAM where);
    void moved(WPARAM keys, LPARAM where);
    void wheel(WPARAM wParam, LPARAM screenWhere);
    void mouseTakenAway();
    void timerTick();
    void paint();

    HWND window = nullptr;
    bool classHeld = false;
    PixelImage shown;  // what the window shows, for repaints between the frame's passes
    std::vector<MouseEvent> pending;
    int32_t heldButtons = 0;  // pressed in this window and not yet released
    bool exposeNext = true;   // the first pass after opening paints everything
    std::function<void()> idleRequest;
    std::chrono::steady_clock::time_point lastPass = std::chrono::steady_clock::now();
};

LRESULT CALLBACK editorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        // Messages arrive before CreateWindowEx returns the handle.
        static_cast<Win32Window*>(create->lpCreateParams)->attachWindow(window);
    }
    auto* owner = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!owner) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The host may destroy its window, and ours with it, before it closes the editor.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        owner->forgetWindow();
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return owner->handle(message, wParam, lParam);
}

bool Win32Window::create(HWND parent) {
    std::wstring className = editorClass.acquire();
    if (className.empty()) return false;
    classHeld = true;
    window = CreateWindowExW(0, className.c_str(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, shown.width,
                             shown.height, parent, nullptr, thisModuleInstance(), this);
    if (!window) return false;
    SetTimer(window, kIdleTimer, kTimerMilliseconds, nullptr);
    return true;
}

Win32Window::~Win32Window() {
    if (window) {
        KillTimer(window, kIdleTimer);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    if (classHeld) editorClass.release();
}

CPoint Win32Window::pointer() {
    POINT p{};
    if (!window || !GetCursorPos(&p)) return {};
    ScreenToClient(window, &p);
    return {int(p.x), int(p.y)};
}

int32_t Win32Window::mouseButtons() {
    // The asynchronous state is the buttons as they are now; it names physical buttons.
    bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    int32_t bits = 0;
    if (keyDownNow(swapped ? VK_RBUTTON : VK_LBUTTON)) bits |= kLButton;
    if (keyDownNow(VK_MBUTTON)) bits |= kMButton;
    if (keyDownNow(swapped ? VK_LBUTTON : VK_RBUTTON)) bits |= kRButton;
    if (keyDownNow(VK_SHIFT)) bits |= kShift;
    if (keyDownNow(VK_CONTROL)) bits |= kControl;
    if (keyDownNow(VK_MENU)) bits |= kAlt;
    return bits;
}

void Win32Window::takeEvents(std::vector<MouseEvent>& events, bool& exposed) {
    lastPass = std::chrono::steady_clock::now();
    events.insert(events.end(), pending.begin(), pending.end());
    pending.clear();
    exposed = exposeNext;
    exposeNext = false;
}

void Win32Window::present(const PixelImage& image, const CRect& wanted) {
    CRect area = wanted.intersection(CRect(0, 0, shown.width, shown.height));
    if (area.isEmpty() || image.width != shown.width || image.height != shown.height) return;
    for (int y = area.top; y < area.bottom; ++y)
        std::memcpy(shown.row(y) + area.left, image.pixels.data() + size_t(y) * size_t(image.width) + area.left,
                    size_t(area.width()) * sizeof(uint32_t));
    if (!window) return;
    HDC dc = GetDC(window);
    blitPixels(dc, shown, area);
    ReleaseDC(window, dc);
}

MenuChoice Win32Window::runMenu(COptionMenu& menu, CPoint where) {
    if (!window) return {};
    POINT corner{where.x, where.y};
    ClientToScreen(window, &corner);
    return runWin32PopupMenu(window, menu, corner);
}

LRESULT Win32Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN: buttonDown(kLButton, wParam, lParam); return 0;
    case WM_MBUTTONDOWN: buttonDown(kMButton, wParam, lParam); return 0;
    case WM_RBUTTONDOWN: buttonDown(kRButton, wParam, lParam); return 0;
    case WM_LBUTTONUP: buttonUp(kLButton, wParam, lParam); return 0;
    case WM_MBUTTONUP: buttonUp(kMButton, wParam, lParam); return 0;
    case WM_RBUTTONUP: buttonUp(kRButton, wParam, lParam); return 0;
    case WM_MOUSEMOVE: moved(wParam, lParam); return 0;
    case WM_MOUSEWHEEL: wheel(wParam, lParam); return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != window) mouseTakenAway();
        return 0;
    case WM_TIMER:
        if (wParam == kIdleTimer) timerTick();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // every pixel comes from the frame's buffer
    case WM_PAINT:
        paint();
        return 0;
    case WM_PRINTCLIENT:
        blitPixels(reinterpret_cast<HDC>(wParam), shown, CRect(0, 0, shown.width, shown.height));
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void Win32Window::buttonDown(int32_t bit, WPARAM keys, LPARAM where) {
    // Keep the mouse while a button is held, so a drag that leaves the window still
    // reaches the control and ends with its release.
    if (heldButtons == 0) SetCapture(window);
    heldButtons |= bit;
    pending.push_back({MouseEvent::kDown, pointFrom(where), bitsFromMessageKeys(keys) | bit, 0.0f});
}

void Win32Window::buttonUp(int32_t bit, WPARAM keys, LPARAM where) {
    int32_t modifiers = bitsFromMessageKeys(keys) & (kShift | kControl | kAlt);
    pending.push_back({MouseEvent::kUp, pointFrom(where), bit | modifiers, 0.0f});
    heldButtons &= ~bit;
    if (heldButtons == 0 && GetCapture() == window) ReleaseCapture();
}

void Win32Window::moved(WPARAM keys, LPARAM where) {
    MouseEvent move{MouseEvent::kMove, pointFrom(where), bitsFromMessageKeys(keys), 0.0f};
    // Only the latest position of a run of moves matters.
    if (!pending.empty() && pending.back().kind == MouseEvent::kMove) pending.back() = move;
    else pending.push_back(move);
}

void Win32Window::wheel(WPARAM wParam, LPARAM screenWhere) {
    POINT p{GET_X_LPARAM(screenWhere), GET_Y_LPARAM(screenWhere)};
    ScreenToClient(window, &p);
    float notches = float(GET_WHEEL_DELTA_WPARAM(wParam)) / float(WHEEL_DELTA);
    pending.push_back({MouseEvent::kWheel, {int(p.x), int(p.y)}, bitsFromMessageKeys(GET_KEYSTATE_WPARAM(wParam)),
                       notches});
}

// Another window took the mouse mid-gesture (a pop-up menu, a dialog, the task
// switcher): the held buttons count as released here, so every gesture ends.
void Win32Window::mouseTakenAway() {
    CPoint where = pointer();
    for (int32_t bit : {kLButton, kMButton, kRButton})
        if (heldButtons & bit) pending.push_back({MouseEvent::kUp, where, bit | modifierBits(), 0.0f});
    heldButtons = 0;
}

void Win32Window::timerTick() {
    if (idleRequest && std::chrono::steady_clock::now() - lastPass >= kHostIdleLate) idleRequest();
}

void Win32Window::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    blitPixels(dc, shown, CRect(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom));
    EndPaint(window, &ps);
}

}  // namespace

std::unique_ptr<WindowBackend> createWin32Window(void* parentHwnd, int width, int height) {
    auto window = std::make_unique<Win32Window>(width, height);
    if (!window->create(static_cast<HWND>(parentHwnd))) return nullptr;
    return window;
}
