// The options that belong to the installation rather than to a program: reference
// tuning, velocity curve, octave transpose and the MIDI controller map. They live in
// the settings file beside the plug-in module.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/parameters.h"

struct GlobalSettings {
    // Read and written from the host's threads, the editor and the audio thread
    // (MIDI learn), so every field is an atomic that is always accessed whole.
    std::atomic<int32_t> tuning{4};         // A = 436 + tuning Hz; the menu offers 1..7
    std::atomic<int32_t> velocityCurve{2};  // 1 linear, n >= 2 the n-th power
    std::atomic<int32_t> transpose{2};      // 1 octave up, 2 none, 3 octave down
    std::atomic<int32_t> controllerMap[kNumParams] = {};  // controller bound to each parameter, 0 = none
};
