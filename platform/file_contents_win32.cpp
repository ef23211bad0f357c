/*
 * Reads a whole file through its wide-character path while holding the process-wide file turn, so
 * no save in this process can replace the file while the handle is open.
 */
#include "platform/file_contents.h"

#include <windows.h>

#include "platform/file_turns_win32.h"
#include "platform/wide_path_win32.h"

bool readFileContents(const std::string& path, std::string* contents) {
    std::lock_guard<std::mutex> turn(fileTurns());
    HANDLE file = CreateFileW(widePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    contents->clear();
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) contents->append(buffer, read);
    CloseHandle(file);
    return true;
}
