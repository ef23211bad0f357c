/*
 * Converts text between UTF-8 and UTF-16 and builds the extended-length form of a path for the
 * wide Win32 file calls. Each conversion first asks for the size with a null buffer, then fills a
 * string of exactly that length.
 */
#include "platform/wide_path_win32.h"

#include <windows.h>

std::string utf8FromWide(const std::wstring& text) {
    if (text.empty()) return {};
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string result((size_t)length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &result[0], length, nullptr, nullptr);
    return result;
}

std::wstring wideFromUtf8(const std::string& text) {
    if (text.empty()) return {};
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0);
    std::wstring result((size_t)length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), &result[0], length);
    return result;
}

namespace {

// The full path, by the current folder and drive, of any path Windows understands.
std::wstring fullPath(const std::wstring& path) {
    // The size-only call counts the terminating null; the filling call returns the length without
    // it, so the resize drops that last character.
    DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(path.c_str(), length, &full[0], nullptr);
    full.resize(length);
    return full;
}

}  // namespace

std::wstring widePath(const std::string& path) {
    if (path.empty()) return {};
    std::wstring wide = wideFromUtf8(path);
    if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;
    wide = fullPath(wide);
    // A network share takes the UNC form of the prefix.
    if (wide.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + wide.substr(2);
    return L"\\\\?\\" + wide;
}
