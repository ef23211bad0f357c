/*
 * Counts calls that must not happen on the audio thread by defining malloc and its relatives,
 * every form of operator new and delete, pthread_mutex_lock, the open family, fopen and write
 * under their libc names. Each definition first notes its kind, which adds to a shared atomic
 * counter only while the calling thread is inside an AudioCallbackScope. It then does the real
 * work: allocation goes straight to glibc's __libc_ functions, and everything else goes to the
 * next definition found through dlsym. Tests call resetForbiddenCalls, run code inside a scope,
 * then read forbiddenCallCount, forbiddenCallTotal or describeForbiddenCalls.
 */
#include "tests/realtime/forbidden_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

#define EXPORTED __attribute__((visibility("default")))

// glibc's own allocator under its second name: the replacements below forward to it,
// so nothing here depends on looking up the next definition while it is being defined.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

// kindName's table is indexed by these values, so its names must follow the enumeration's order,
// with one name for each of the kKinds kinds.
constexpr int kKinds = (int)ForbiddenCall::Count;
// Plain zero-initialised statics: usable before any constructor of this program runs.
std::atomic<int> counts[kKinds];
// The flag is per thread, so calls made by other threads while a scope is open are not counted.
thread_local bool insideAudioCallback = false;

inline void note(ForbiddenCall kind) {
    // Relaxed order is enough, because the counts are only totals read after the counted calls.
    if (insideAudioCallback) counts[(int)kind].fetch_add(1, std::memory_order_relaxed);
}

// The next definition of a libc function, looked up once; a race only repeats the lookup.
template <typename Function>
Function next(std::atomic<Function>& cache, const char* name) {
    // The cache starts null. The first caller stores the symbol that dlsym finds after this one in
    // search order.
    Function f = cache.load(std::memory_order_acquire);
    if (!f) {
        f = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
        cache.store(f, std::memory_order_release);
    }
    return f;
}

using MutexLockFunction = int (*)(pthread_mutex_t*);
using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);
using FopenFunction = FILE* (*)(const char*, const char*);
using WriteFunction = ssize_t (*)(int, const void*, size_t);

std::atomic<MutexLockFunction> nextMutexLock;
std::atomic<OpenFunction> nextOpen, nextOpen64;
std::atomic<OpenAtFunction> nextOpenAt, nextOpenAt64;
std::atomic<FopenFunction> nextFopen, nextFopen64;
std::atomic<WriteFunction> nextWrite;

mode_t modeArgument(int flags, va_list arguments) {
    // The mode argument is present only with O_CREAT or O_TMPFILE, and reading it otherwise is
    // undefined. O_TMPFILE shares bits with O_DIRECTORY, so all of its bits must be set, not just
    // some.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(arguments, int) : 0;
}

// A zero size becomes one byte, so each request gets its own non-null block.
void* allocateAligned(size_t alignment, size_t size) { return __libc_memalign(alignment, size ? size : 1); }

void* newOrThrow(size_t size) {
    void* p = __libc_malloc(size ? size : 1);
    // Throwing operator new must throw std::bad_alloc rather than return null.
    if (!p) throw std::bad_alloc();
    return p;
}

void* newAlignedOrThrow(size_t size, std::align_val_t alignment) {
    void* p = allocateAligned((size_t)alignment, size);
    if (!p) throw std::bad_alloc();
    return p;
}

// Null is ignored and not counted, as with free.
void release(void* p) {
    if (!p) return;
    note(ForbiddenCall::Delete);
    __libc_free(p);
}

const char* kindName(int kind) {
    static const char* const kNames[kKinds] = {"malloc", "calloc", "realloc", "aligned alloc", "free", "new",
                                               "delete", "mutex lock", "open", "fopen", "write"};
    return kNames[kind];
}

}  // namespace

AudioCallbackScope::AudioCallbackScope() { insideAudioCallback = true; }
// The flag is cleared, not restored, so scopes do not nest: ending an inner scope stops counting
// for the outer one too.
AudioCallbackScope::~AudioCallbackScope() { insideAudioCallback = false; }

// Each counter is cleared on its own, so calls racing with the reset may survive it.
void resetForbiddenCalls() {
    for (auto& c : counts) c.store(0);
}

int forbiddenCallCount(ForbiddenCall kind) { return counts[(int)kind].load(); }

int forbiddenCallTotal() {
    int total = 0;
    for (auto& c : counts) total += c.load();
    return total;
}

// Lists only the kinds seen, e.g. "malloc 1, free 1", or "none" if there were none.
std::string describeForbiddenCalls() {
    std::string text;
    for (int k = 0; k < kKinds; ++k) {
        int n = counts[k].load();
        if (!n) continue;
        if (!text.empty()) text += ", ";
        text += std::string(kindName(k)) + " " + std::to_string(n);
    }
    return text.empty() ? "none" : text;
}

extern "C" {

// Exported with default visibility so the dynamic linker can find this definition in place of
// libc's.
EXPORTED void* malloc(size_t size) noexcept {
    note(ForbiddenCall::Malloc);
    return __libc_malloc(size);
}

EXPORTED void* calloc(size_t count, size_t size) noexcept {
    note(ForbiddenCall::Calloc);
    return __libc_calloc(count, size);
}

EXPORTED void* realloc(void* pointer, size_t size) noexcept {
    note(ForbiddenCall::Realloc);
    return __libc_realloc(pointer, size);
}

EXPORTED void free(void* pointer) noexcept {
    // free(nullptr) does nothing and is not counted.
    if (pointer) note(ForbiddenCall::Free);
    __libc_free(pointer);
}

EXPORTED int posix_memalign(void** result, size_t alignment, size_t size) noexcept {
    note(ForbiddenCall::AlignedAlloc);
    // The call is counted even when it is rejected. The alignment must be a power of two no
    // smaller than a pointer, so 24, or 4 on a 64-bit build, yields EINVAL and leaves *result
    // unchanged.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1))) return EINVAL;
    void* p = allocateAligned(alignment, size);
    if (!p) return ENOMEM;
    *result = p;
    return 0;
}

EXPORTED void* aligned_alloc(size_t alignment, size_t size) noexcept {
    note(ForbiddenCall::AlignedAlloc);
    return allocateAligned(alignment, size);
}

EXPORTED void* memalign(size_t alignment, size_t size) noexcept {
    note(ForbiddenCall::AlignedAlloc);
    return allocateAligned(alignment, size);
}

// Only locking is counted; trylock and unlock go to libc unseen.
EXPORTED int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
    note(ForbiddenCall::MutexLock);
    return next(nextMutexLock, "pthread_mutex_lock")(mutex);
}

EXPORTED int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    note(ForbiddenCall::Open);
    // mode is passed on in every case, as 0 when the caller gave none.
    return next(nextOpen, "open")(path, flags, mode);
}

EXPORTED int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    note(ForbiddenCall::Open);
    return next(nextOpen64, "open64")(path, flags, mode);
}

EXPORTED int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    note(ForbiddenCall::Open);
    return next(nextOpenAt, "openat")(folder, path, flags, mode);
}

EXPORTED int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    note(ForbiddenCall::Open);
    return next(nextOpenAt64, "openat64")(folder, path, flags, mode);
}

EXPORTED FILE* fopen(const char* path, const char* mode) {
    note(ForbiddenCall::Fopen);
    return next(nextFopen, "fopen")(path, mode);
}

EXPORTED FILE* fopen64(const char* path, const char* mode) {
    note(ForbiddenCall::Fopen);
    return next(nextFopen64, "fopen64")(path, mode);
}

// Every write on a flagged thread is counted, whatever the descriptor, including writes to
// standard output or error.
EXPORTED ssize_t write(int fd, const void* data, size_t size) {
    note(ForbiddenCall::Write);
    return next(nextWrite, "write")(fd, data, size);
}

}  // extern "C"

// Every form of new counts as New, whatever its alignment or nothrow flag. The nothrow forms
// return null on failure instead of throwing.
EXPORTED void* operator new(size_t size) {
    note(ForbiddenCall::New);
    return newOrThrow(size);
}
EXPORTED void* operator new[](size_t size) {
    note(ForbiddenCall::New);
    return newOrThrow(size);
}
EXPORTED void* operator new(size_t size, const std::nothrow_t&) noexcept {
    note(ForbiddenCall::New);
    return __libc_malloc(size ? size : 1);
}
EXPORTED void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    note(ForbiddenCall::New);
    return __libc_malloc(size ? size : 1);
}
EXPORTED void* operator new(size_t size, std::align_val_t alignment) {
    note(ForbiddenCall::New);
    return newAlignedOrThrow(size, alignment);
}
EXPORTED void* operator new[](size_t size, std::align_val_t alignment) {
    note(ForbiddenCall::New);
    return newAlignedOrThrow(size, alignment);
}
EXPORTED void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    note(ForbiddenCall::New);
    return allocateAligned((size_t)alignment, size);
}
EXPORTED void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    note(ForbiddenCall::New);
    return allocateAligned((size_t)alignment, size);
}

// All deletes share release, which ignores size and alignment, since __libc_free also takes back
// blocks from __libc_memalign.
EXPORTED void operator delete(void* p) noexcept { release(p); }
EXPORTED void operator delete[](void* p) noexcept { release(p); }
EXPORTED void operator delete(void* p, size_t) noexcept { release(p); }
EXPORTED void operator delete[](void* p, size_t) noexcept { release(p); }
EXPORTED void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
EXPORTED void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
EXPORTED void operator delete(void* p, std::align_val_t) noexcept { release(p); }
EXPORTED void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
EXPORTED void operator delete(void* p, size_t, std::align_val_t) noexcept { release(p); }
EXPORTED void operator delete[](void* p, size_t, std::align_val_t) noexcept { release(p); }
EXPORTED void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
EXPORTED void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
