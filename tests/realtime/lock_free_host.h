// A plug-in module loaded through its entry point by a host whose callback takes no
// lock, allocates nothing and answers the time request from a per-thread record. The
// host library's callback looks its instance up under a mutex, which is right for a
// host but would be counted against the plug-in when it asks for the time from inside
// the audio callback.
#pragma once

#include <memory>
#include <string>

#include "platform/vst2/vst2_abi.h"

class LockFreeHost {
public:
    // dlopen, entry point, effOpen, 48 kHz, blocks of 512, resume. Null on failure.
    static std::unique_ptr<LockFreeHost> load(const std::string& modulePath);
    ~LockFreeHost();
    LockFreeHost(const LockFreeHost&) = delete;
    LockFreeHost& operator=(const LockFreeHost&) = delete;

    AEffect* effect() const { return effect_; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0);

private:
    explicit LockFreeHost(void* library) : library_(library) {}
    void* library_;
    AEffect* effect_ = nullptr;
};
