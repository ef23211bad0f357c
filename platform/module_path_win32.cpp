#include "platform/module_path.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <vector>

#include "platform/wide_path_win32.h"

namespace {

// Module paths may be longer than MAX_PATH: grow the buffer until the name fits.
std::wstring moduleFileName(HMODULE module) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(module, buffer.data(), (DWORD)buffer.size());
        if (length == 0) return {};
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

// The long-path prefix is ours to add when a file is opened; shown paths go without it.
std::wstring withoutLongPathPrefix(const std::wstring& path) {
    return path.rfind(L"\\\\?\\", 0) == 0 ? path.substr(4) : path;
}

std::wstring environmentValue(const wchar_t* name) {
    DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
    if (length == 0) return {};
    std::wstring value(length, L'\0');
    length = GetEnvironmentVariableW(name, &value[0], length);
    value.resize(length);
    return value;
}

// The user's roaming application-data folder. %APPDATA% names it in every user session
// (and lets tests move it); a host started without that variable asks the shell.
std::wstring roamingAppData() {
    std::wstring folder = environmentValue(L"APPDATA");
    if (!folder.empty()) return folder;
    PWSTR known = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known) == S_OK) folder = known;
    CoTaskMemFree(known);
    return folder;
}

}  // namespace

std::string thisModulePath() {
    // The DLL that holds this function, not the host's program.
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&thisModulePath), &module))
        return {};
    return utf8FromWide(withoutLongPathPrefix(moduleFileName(module)));
}

std::string userSettingsFolder() {
    std::wstring appData = roamingAppData();
    return appData.empty() ? std::string() : utf8FromWide(appData) + "\\Quibo";
}
