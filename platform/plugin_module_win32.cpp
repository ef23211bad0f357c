#include "platform/plugin_module.h"

#include <windows.h>

#include "platform/wide_path_win32.h"

namespace {

std::string systemMessage(DWORD code) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = text ? utf8FromWide(text) : std::string();
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return "error " + std::to_string(code) + (message.empty() ? "" : " (" + message + ")");
}

}  // namespace

void* openPluginModule(const std::string& path, std::string* error) {
    // A full path, so that a bare file name is never looked for on the system's search
    // path; no error box may stop an unattended run.
    UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryW(widePath(path).c_str());
    DWORD code = GetLastError();
    SetErrorMode(previousMode);
    if (!module) *error = "LoadLibrary " + systemMessage(code);
    return reinterpret_cast<void*>(module);
}

// GetProcAddress looks only at the module's own export table.
void* pluginModuleSymbol(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void closePluginModule(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }
