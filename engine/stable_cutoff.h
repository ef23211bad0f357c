// Guards for the sample-rate-scaled coefficients. The filters are written for 48 kHz;
// below about 39 kHz a scaled cutoff coefficient can reach 1, where the resonance
// feedback divides by zero. Such a coefficient is held just under 1; at the usual rates
// nothing changes.
#pragma once

#include <cstdint>

constexpr float kHighestStableCutoff = 0.98f;

inline float stableCutoff(float g) { return g < kHighestStableCutoff ? g : kHighestStableCutoff; }

// Slots of a delay of `seconds`, truncated; never an empty line.
inline int32_t delaySlots(float seconds, float sampleRate) {
    int32_t n = (int32_t)(seconds * sampleRate);
    return n > 1 ? n : 1;
}
