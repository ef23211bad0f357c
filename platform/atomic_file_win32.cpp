#include "platform/atomic_file.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/file_turns_win32.h"
#include "platform/wide_path_win32.h"

namespace {

bool writeAll(HANDLE file, const std::string& contents) {
    size_t done = 0;
    while (done < contents.size()) {
        DWORD written = 0;
        DWORD chunk = (DWORD)std::min<size_t>(contents.size() - done, 1u << 20);
        if (!WriteFile(file, contents.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

// Another process may hold the file open for a moment (reading it, or replacing it
// too), and Windows then refuses to replace it: waits that grow from 1 to 16 ms,
// about half a second in all, ride that out.
bool moveOverTarget(const std::wstring& temporary, const std::wstring& target) {
    constexpr int kAttempts = 40;
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if (attempt + 1 == kAttempts || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) return false;
        Sleep(1u << std::min(attempt, 4));
    }
}

std::string folderOf(const std::string& path) {
    size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? "." : path.substr(0, separator);
}

}  // namespace

bool replaceFileAtomically(const std::string& path, const std::string& contents) {
    // Never called on the audio thread.
    std::lock_guard<std::mutex> turn(fileTurns());
    // Unique per process and per call, so processes saving at once never share a
    // temporary file.
    static std::atomic<unsigned> counter{0};
    char suffix[64];
    snprintf(suffix, sizeof suffix, ".%lu.%u.tmp", (unsigned long)GetCurrentProcessId(), counter.fetch_add(1));
    const std::wstring temporary = widePath(path + suffix);
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = writeAll(file, contents) && FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    // MoveFileExW replaces an existing file in one step; C rename() refuses to.
    if (ok && moveOverTarget(temporary, widePath(path))) return true;
    DeleteFileW(temporary.c_str());
    return false;
}

bool canWriteFolder(const std::string& path) {
    // Windows answers access questions about folders only through their ACLs; making a
    // file there (deleted again on close) is the honest test.
    static std::atomic<unsigned> counter{0};
    char name[64];
    snprintf(name, sizeof name, "\\.quibo-probe.%lu.%u.tmp", (unsigned long)GetCurrentProcessId(), counter.fetch_add(1));
    HANDLE file = CreateFileW(widePath(path + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool makeFolders(const std::string& path) {
    if (path.empty()) return false;
    const std::wstring wide = widePath(path);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    std::string parent = folderOf(path);
    // Stop at a drive root ("C:") or when nothing is left to strip.
    if (parent != path && parent != "." && parent.size() > 2 && !makeFolders(parent)) return false;
    return CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}
