// The string of one key: a Karplus-Strong loop. What is written now comes back `delay`
// samples later through a one-pole low-pass and the loop gain, so it rings at
// sampleRate / delay. The excitation is heard directly, the string at a quarter level.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/dsp/denormal_offset.h"

// The ring holds 2500 samples at the usual rates; at very high rates it grows so the
// lowest key still fits after its release drop (see stringRingSize).
constexpr int32_t kStandardRingSize = 2500;

// Below this peak level a string is silent and stands still.
constexpr float kStringGate = 0.00001f;

struct StringVoice {
    float delay = 0;
    float basePeriod = 0;
    int32_t writeIndex = 0;
    float readPosition = 0;
    float* buffer = nullptr;  // ringSize samples owned by the engine
    int32_t ringSize = 0;
    float loopState = 0;
    float damping = 0;       // weight of the old loop state; larger is darker
    float transmission = 0;  // 1 - damping
    float tap = 0;
    float loopGain = 0;
    float smoothedGain = 0;
    float gainKeep = 0.99f;
    float gainTake = 1 - 0.99f;
    float peakDecay = 0;  // the peak follower halves every quarter second
    float peak = 0;
    // smoothedGain * loopState as the last step formed it, before its input was added:
    // what the string fed back into itself, which the coupling guard weighs.
    float held = 0;

    // Whether the last step left the string frozen behind its gate.
    bool frozen() const { return peak < kStringGate; }

    void clearRing() {
        for (int32_t i = 0; i < ringSize; ++i) buffer[i] = 0;
    }

    // One step of this string alone. The key voices step their strings several at a
    // time (string_lanes.h) with exactly this arithmetic, lane by lane; this is the
    // step those are held to.
    float step(float in) {
        smoothedGain = gainTake * loopGain + gainKeep * smoothedGain;
        int32_t w = writeIndex;
        held = smoothedGain * loopState;
        float written = held + in;
        buffer[w] = written;
        float level = std::fabs(written) + DENORMAL_OFFSET;
        if (level < peak)
            peak = peak * peakDecay;
        else
            peak = level;
        // A string that has died away is frozen until a strike lifts it again.
        if (peak < kStringGate) {
            buffer[w] = 0;
            return 0;
        }
        writeIndex = w + 1 == ringSize ? 0 : w + 1;
        readPosition = writeIndex - delay;
        if (readPosition < 0) readPosition += ringSize;
        int32_t i = (int32_t)readPosition;
        float f = readPosition - i;
        // Adding the ring size to a position just below 0 can round up to the ring size
        // itself, which is slot 0.
        if (i >= ringSize) i -= ringSize;
        float xm, x0, x1, x2;
        if (i >= 1 && i + 2 < ringSize) {  // the usual case: four neighbouring slots
            xm = buffer[i - 1];
            x0 = buffer[i];
            x1 = buffer[i + 1];
            x2 = buffer[i + 2];
        } else {
            xm = buffer[i == 0 ? ringSize - 1 : i - 1];
            x0 = buffer[i];
            x1 = buffer[i + 1 >= ringSize ? i + 1 - ringSize : i + 1];
            x2 = buffer[i + 2 >= ringSize ? i + 2 - ringSize : i + 2];
        }
        // Catmull-Rom between x0 and x1.
        float c1 = 0.5f * (x1 - xm);
        float c2 = xm - 2.5f * x0 + 2 * x1 - 0.5f * x2;
        float c3 = 0.5f * (x2 - xm) + 1.5f * (x0 - x1);
        tap = x0 + f * (c1 + f * (c2 + f * c3));
        loopState = damping * loopState + transmission * tap;
        return in + 0.25f * tap;
    }
};

// Ring size for a sample rate: room for the lowest key (about 43.3 Hz at the lowest
// tuning) lengthened by its deepest release drop (8%), plus the interpolation taps.
inline int32_t stringRingSize(float sampleRate) {
    int32_t needed = (int32_t)std::ceil(sampleRate / 43.0f * 1.09f) + 4;
    return needed > kStandardRingSize ? needed : kStandardRingSize;
}
