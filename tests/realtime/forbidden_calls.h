// What the audio callback must never do, watched for the whole process: the
// allocator, mutex locking and file calls are replaced by definitions in the test
// executable. They are exported, so a plug-in loaded later with dlopen binds to them
// as well. A call counts only on a thread inside an AudioCallbackScope; elsewhere the
// replacements just pass the call on.
#pragma once

#include <string>

enum class ForbiddenCall { Malloc, Calloc, Realloc, AlignedAlloc, Free, New, Delete, MutexLock, Open, Fopen, Write, Count };

// Marks the calling thread as inside the audio callback for its lifetime.
class AudioCallbackScope {
public:
    AudioCallbackScope();
    ~AudioCallbackScope();
    AudioCallbackScope(const AudioCallbackScope&) = delete;
    AudioCallbackScope& operator=(const AudioCallbackScope&) = delete;
};

void resetForbiddenCalls();
int forbiddenCallCount(ForbiddenCall kind);
int forbiddenCallTotal();
// "malloc 3, mutex lock 1", or "none".
std::string describeForbiddenCalls();
