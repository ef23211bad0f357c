/*
 * Counts this module's windows of one class under a mutex. The first acquire registers the class
 * with this module's handle and builds its name from that handle, and later ones answer the same
 * name. The release that brings the count back to zero unregisters the class.
 */
#include "platform/gui/win32_window_class.h"

#include <cstdint>
#include <cwchar>

HINSTANCE thisModuleInstance() {
    // The DLL that holds this function, not the host's program.
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModuleInstance), &module);
    return module;
}

std::wstring Win32WindowClass::acquire() {
    std::lock_guard<std::mutex> lock(mutex);
    if (windows == 0) {
        HINSTANCE instance = thisModuleInstance();
        wchar_t unique[64];
        std::swprintf(unique, 64, L"%ls-%llx", baseName, (unsigned long long)uintptr_t(instance));
        WNDCLASSEXW description{};
        description.cbSize = sizeof description;
        description.lpfnWndProc = procedure;
        description.hInstance = instance;
        description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        description.lpszClassName = unique;
        // On failure the count stays zero and no name is kept, so the next acquire tries to
        // register again.
        if (!RegisterClassExW(&description)) return {};
        name = unique;
    }
    ++windows;
    return name;
}

void Win32WindowClass::release() {
    std::lock_guard<std::mutex> lock(mutex);
    // A release while the count is already zero does nothing, so an extra call cannot unregister a
    // class that is still in use.
    if (windows == 0 || --windows > 0) return;
    UnregisterClassW(name.c_str(), thisModuleInstance());
    name.clear();
}
