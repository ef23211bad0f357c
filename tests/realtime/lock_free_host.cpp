/*
 * Loads a VST2 module with dlopen, gets its effect from the VSTPluginMain entry point with
 * `answer` as the host callback, then opens and resumes it; the destructor suspends, closes and
 * unloads in the reverse order. The callback answers from constants and a per-thread record, so it
 * takes no lock and allocates nothing.
 */
#include "tests/realtime/lock_free_host.h"

#include <dlfcn.h>

namespace {

intptr_t answer(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    // thread_local keeps the returned pointer valid after return, and each asking thread fills
    // only its own record.
    thread_local VstTimeInfo time;
    switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterWantMidi: return 1;
    case audioMasterGetTime:
        // Cleared on every request so no field from an earlier answer survives.
        time = VstTimeInfo{};
        time.sampleRate = 48000;
        time.tempo = 120;
        time.timeSigNumerator = time.timeSigDenominator = 4;
        time.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstBarsValid;
        return reinterpret_cast<intptr_t>(&time);
    default: return 0;
    }
}

}  // namespace

std::unique_ptr<LockFreeHost> LockFreeHost::load(const std::string& modulePath) {
    void* library = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    // The host owns the library before the entry lookup, so every null return below still reaches
    // dlclose in the destructor.
    std::unique_ptr<LockFreeHost> host(new LockFreeHost(library));
    auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
    host->effect_ = entry ? entry(&answer) : nullptr;
    // With effect_ null the destructor skips effMainsChanged and effClose and only unloads.
    if (!host->effect_) return nullptr;
    host->dispatch(effOpen);
    host->dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host->dispatch(effSetBlockSize, 0, 512);
    host->dispatch(effMainsChanged, 0, 1);
    return host;
}

LockFreeHost::~LockFreeHost() {
    if (effect_) {
        dispatch(effMainsChanged, 0, 0);
        dispatch(effClose);
    }
    // Unloaded last: the dispatcher calls above run code inside the library.
    dlclose(library_);
}

intptr_t LockFreeHost::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // Needs a non-null effect_, which load guarantees for every host it returns.
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}
