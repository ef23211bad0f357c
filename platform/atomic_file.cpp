/*
 * Replaces a file's contents on POSIX. The new text goes into a temporary file next to the target,
 * named with the process id and a per-call counter. It is fsynced, then renamed over the target,
 * so a reader sees either the whole old file or the whole new one. If any step fails, the
 * temporary file is removed and the old file stays as it was.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

// Loops because write() may store only part of the buffer. EINTR is retried. A return of 0 counts
// as failure, so the loop cannot spin forever.
bool writeAll(int fd, const std::string& contents) {
    size_t done = 0;
    while (done < contents.size()) {
        ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

}  // namespace

bool replaceFileAtomically(const std::string& path, const std::string& contents) {
    // Unique per process and per call, so instances saving at once never share a
    // temporary file.
    static std::atomic<unsigned> counter{0};
    char suffix[64];
    snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", (long)getpid(), counter.fetch_add(1));
    std::string temporary = path + suffix;
    // O_EXCL makes this fail, rather than reuse the file, if a file of that name is already there.
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, contents) && fsync(fd) == 0;
    // The descriptor is closed even after a failed write, and a failing close also counts as
    // failure.
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), path.c_str()) == 0) return true;
    // Reached on any failure, including a failed rename, so no temporary file is left behind.
    unlink(temporary.c_str());
    return false;
}

bool canWriteFolder(const std::string& path) { return access(path.c_str(), W_OK) == 0; }

bool makeFolders(const std::string& path) {
    struct stat st{};
    if (path.empty()) return false;
    // An existing path counts only if it is a folder.
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = path.find_last_of('/');
    // Parents are made first, deepest last: "/a/b/c" recurses to "/a/b", then "/a". slash > 0
    // stops the recursion at the root.
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash))) return false;
    // EEXIST is accepted because another caller may have made the folder in the meantime.
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}
