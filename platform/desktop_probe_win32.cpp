/*
 * Drives a real window on Windows for tests. Mouse and key input goes through SendInput into the
 * system queue, and wheel messages are posted straight to a window. Window queries use the handle
 * passed as void*. The pictures come from MemoryCanvas: a 32-bit top-down DIB section that either
 * PrintWindow or a BitBlt from the screen draws into, and that copyTo turns into opaque ARGB
 * pixels.
 */
#include "platform/desktop_probe.h"

#include <windows.h>

#include <cstring>

#include "platform/wide_path_win32.h"

namespace {

// No coordinates are given, so a MOUSEEVENTF_MOVE through here is a relative move of zero.
void sendMouse(DWORD flags, DWORD data = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    SendInput(1, &input, sizeof input);
}

// A value outside the three buttons yields 0, which sends a mouse input with no flags.
DWORD buttonFlag(MouseButton button, bool down) {
    switch (button) {
    case MouseButton::Left: return down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    case MouseButton::Middle: return down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
    case MouseButton::Right: return down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    }
    return 0;
}

// EnumChildWindows also visits children of children, so the count covers all descendants.
BOOL CALLBACK countChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// Copies a 32-bit top-down DIB section's pixels out as opaque ARGB words.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height) : width(width), height(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down, so row 0 of bits is the top row, matching
        // PixelImage's order.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap) previous = SelectObject(dc, bitmap);
    }
    ~MemoryCanvas() {
        if (bitmap) {
            SelectObject(dc, previous);
            DeleteObject(bitmap);
        }
        DeleteDC(dc);
    }
    bool ready() const { return bitmap != nullptr; }
    HDC context() const { return dc; }
    void copyTo(PixelImage& out) const {
        // Finishes pending GDI drawing into the bitmap before its memory is read.
        GdiFlush();
        out = PixelImage(width, height);
        std::memcpy(out.pixels.data(), bits, out.pixels.size() * sizeof(uint32_t));
        // The top byte of BI_RGB pixels is not alpha, so it is forced to 0xff.
        for (uint32_t& p : out.pixels) p |= 0xff000000u;
    }

private:
    int width, height;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    void* bits = nullptr;
};

// A zero or negative client size counts as failure, so no empty canvas is ever made.
bool clientSize(HWND window, int& width, int& height) {
    RECT r;
    if (!GetClientRect(window, &r)) return false;
    width = r.right - r.left;
    height = r.bottom - r.top;
    return width > 0 && height > 0;
}

}  // namespace

void moveMouseTo(int screenX, int screenY) {
    SetCursorPos(screenX, screenY);
    sendMouse(MOUSEEVENTF_MOVE);  // a move of no distance: the windows learn where it is
}

void pressMouse(MouseButton button) { sendMouse(buttonFlag(button, true)); }
void releaseMouse(MouseButton button) { sendMouse(buttonFlag(button, false)); }

void pressAndReleaseEscape() {
    INPUT keys[2]{};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &keys[0], sizeof keys[0]);
    Sleep(100);  // held long enough for a loop that polls the key
    SendInput(1, &keys[1], sizeof keys[1]);
}

void sendWheel(void* window, int screenX, int screenY, float notches) {
    // One notch is WHEEL_DELTA (120). -1 becomes -120, and the cast through short keeps the sign
    // in the high word.
    WPARAM wParam = MAKEWPARAM(0, WORD(short(notches * WHEEL_DELTA)));
    // Posted rather than sent, so this returns before the window handles it. WM_MOUSEWHEEL takes
    // screen coordinates in lParam.
    PostMessageW(static_cast<HWND>(window), WM_MOUSEWHEEL, wParam, MAKELPARAM(screenX, screenY));
}

CPoint clientOrigin(void* window) {
    POINT p{0, 0};
    ClientToScreen(static_cast<HWND>(window), &p);
    return {int(p.x), int(p.y)};
}

void* firstChildWindow(void* window) { return GetWindow(static_cast<HWND>(window), GW_CHILD); }

int childWindowCount(void* window) {
    int count = 0;
    EnumChildWindows(static_cast<HWND>(window), countChild, reinterpret_cast<LPARAM>(&count));
    return count;
}

bool windowExists(void* window) { return IsWindow(static_cast<HWND>(window)) != 0; }

std::string windowClassName(void* window) {
    wchar_t name[256] = {};
    // Names longer than 255 characters are cut short.
    GetClassNameW(static_cast<HWND>(window), name, 256);
    return utf8FromWide(name);
}

bool moduleHasWindowClass(const std::string& modulePath, const std::string& className) {
    // GetModuleHandleW finds only a module already loaded into this process. Otherwise module is
    // null and the answer is false.
    HMODULE module = GetModuleHandleW(widePath(modulePath).c_str());
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    return module && GetClassInfoExW(module, wideFromUtf8(className).c_str(), &description);
}

bool printClientArea(void* window, PixelImage& out) {
    HWND hwnd = static_cast<HWND>(window);
    int width = 0, height = 0;
    if (!clientSize(hwnd, width, height)) return false;
    MemoryCanvas canvas(width, height);
    if (!canvas.ready() || !PrintWindow(hwnd, canvas.context(), PW_CLIENTONLY)) return false;
    canvas.copyTo(out);
    return true;
}

bool captureFromScreen(void* window, PixelImage& out) {
    HWND hwnd = static_cast<HWND>(window);
    int width = 0, height = 0;
    if (!clientSize(hwnd, width, height)) return false;
    MemoryCanvas canvas(width, height);
    HDC screen = GetDC(nullptr);
    CPoint origin = clientOrigin(window);
    // Copies what the screen shows at the client's position, so any window lying on top appears in
    // the picture.
    bool copied = canvas.ready() && BitBlt(canvas.context(), 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    // The screen DC is released whether or not the copy worked.
    ReleaseDC(nullptr, screen);
    if (copied) canvas.copyTo(out);
    return copied;
}
