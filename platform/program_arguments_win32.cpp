/*
 * Splits the wide command line into UTF-8 arguments, falling back to argv when splitting fails,
 * and reads the program's own path as wide text.
 */
#include "platform/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/wide_path_win32.h"

std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

std::string runningProgramPath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, &buffer[0], (DWORD)buffer.size());
        if (length == 0) return {};
        if (length < buffer.size()) return utf8FromWide(buffer.substr(0, length));
        // A length equal to the buffer size means the path was cut off, so the buffer doubles
        // (260, 520, ...) and the call repeats.
        buffer.resize(buffer.size() * 2);
    }
}
