// A window class of this module, registered while at least one of its windows lives.
//
// The class is registered with the module's own HINSTANCE under a name that carries
// the module handle, so Quibo.dll and QuiboFX.dll (or two copies of one DLL) each
// have their own and never see the other's window procedure. It is unregistered
// when its last window has gone rather than at DLL_PROCESS_DETACH: user32 must not be
// called under the loader lock, and a host has to close every editor before it
// unloads the DLL anyway, so nothing of ours is left registered when it does.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>

// The module (DLL or program) that holds this code.
HINSTANCE thisModuleInstance();

class Win32WindowClass {
public:
    Win32WindowClass(const wchar_t* baseName, WNDPROC procedure) : baseName(baseName), procedure(procedure) {}

    // Registers the class for its first window; answers its name, empty on failure.
    // Every successful acquire needs one release after the window is destroyed.
    std::wstring acquire();
    void release();

private:
    const wchar_t* baseName;
    WNDPROC procedure;
    std::mutex mutex;
    std::wstring name;
    int windows = 0;
};
