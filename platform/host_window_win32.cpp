/*
 * Implements HostWindow on Win32 as a captioned top-level window that the user cannot resize, of a
 * class registered in the program's module. WM_CLOSE only sets a flag, which pumpMessages reports.
 * The owner then closes the editor inside and destroys the window by deleting the object.
 */
#include "platform/host_window.h"

#include <windows.h>

#include "platform/wide_path_win32.h"

namespace {

constexpr wchar_t kClassName[] = L"QuiboHostWindow";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Returning without calling DefWindowProcW keeps the window alive; closing it is left to the
    // owner.
    if (message == WM_CLOSE) {
        // The editor inside must be closed before the window goes: the owner of the
        // window decides when, after it has seen the request.
        if (auto* closeRequested = reinterpret_cast<bool*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            *closeRequested = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool registerClass() {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = hostProcedure;
    description.hInstance = GetModuleHandleW(nullptr);
    description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    description.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    description.lpszClassName = kClassName;
    // A class already registered by an earlier create counts as success, so several windows share
    // it.
    return RegisterClassExW(&description) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

class Win32HostWindow : public HostWindow {
public:
    // GWLP_USERDATA points at closeRequested, which lives as long as this object; until it is set,
    // hostProcedure finds null and records no close request.
    explicit Win32HostWindow(HWND window) : window(window) {
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&closeRequested));
    }
    ~Win32HostWindow() override { DestroyWindow(window); }

    void* handle() const override { return window; }

    bool pumpMessages() override {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT goes to the thread rather than to a window, so it is caught here and not in
            // hostProcedure.
            if (message.message == WM_QUIT) closeRequested = true;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return !closeRequested;
    }

    void waitForMessages(int milliseconds) override {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(milliseconds), QS_ALLINPUT);
    }

private:
    HWND window;
    bool closeRequested = false;
};

}  // namespace

std::unique_ptr<HostWindow> HostWindow::create(const std::string& title, int width, int height, int x, int y) {
    if (!registerClass()) return nullptr;
    // AdjustWindowRectEx grows the rectangle by the caption and borders of kStyle, so the client
    // area, not the outer frame, is width x height at (x, y).
    RECT outer{x, y, x + width, y + height};
    AdjustWindowRectEx(&outer, kStyle, FALSE, 0);
    HWND window = CreateWindowExW(0, kClassName, wideFromUtf8(title).c_str(), kStyle, outer.left, outer.top,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return std::make_unique<Win32HostWindow>(window);
}
