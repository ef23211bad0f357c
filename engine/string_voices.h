// The strings of the 60 keys. Each is a Karplus-Strong loop: what is written now comes
// back `delay` samples later through a one-pole low-pass and the loop gain, so it rings
// at sampleRate / delay; the excitation is heard directly, the string at a quarter level.
//
// The strings are kept field by field, one array per field and one slot per key, so
// that four of them can be stepped at once by the processor's vector unit when many keys
// sound. A string stepped four at a time goes through exactly the same arithmetic, in
// the same order, as one stepped alone.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/dsp/denormal_offset.h"

// The ring holds 2500 samples at the usual rates; at very high rates it grows so the
// lowest key still fits after its release drop (see stringRingSize).
constexpr int32_t kStandardRingSize = 2500;

constexpr int32_t kStringSlots = 64;  // the 60 keys, padded to whole groups of four

// Below this the string is frozen until a strike lifts it again.
constexpr float kStringSilence = 0.00001f;

struct StringVoices {
    alignas(16) float delay[kStringSlots] = {};       // current delay in samples; sets the pitch
    alignas(16) float basePeriod[kStringSlots] = {};  // the key's period in samples
    alignas(16) int32_t writeIndex[kStringSlots] = {};
    alignas(16) float readPosition[kStringSlots] = {};
    alignas(16) float loopState[kStringSlots] = {};
    alignas(16) float damping[kStringSlots] = {};       // weight of the old loop state; larger is darker
    alignas(16) float transmission[kStringSlots] = {};  // 1 - damping
    alignas(16) float tap[kStringSlots] = {};
    alignas(16) float loopGain[kStringSlots] = {};
    alignas(16) float smoothedGain[kStringSlots] = {};
    alignas(16) float gainKeep[kStringSlots] = {};
    alignas(16) float gainTake[kStringSlots] = {};
    alignas(16) float peakDecay[kStringSlots] = {};  // the peak follower halves every quarter second
    alignas(16) float peak[kStringSlots] = {};
    float* rings = nullptr;  // ringSize samples per slot, owned by the key voices
    int32_t ringSize = 0;

    float* ring(int32_t slot) const { return rings + (size_t)slot * ringSize; }

    void clearRing(int32_t slot) {
        float* r = ring(slot);
        for (int32_t i = 0; i < ringSize; ++i) r[i] = 0;
    }

    // One string, one sample.
    float step(int32_t s, float in) {
        float* buffer = ring(s);
        smoothedGain[s] = gainTake[s] * loopGain[s] + gainKeep[s] * smoothedGain[s];
        int32_t w = writeIndex[s];
        float written = smoothedGain[s] * loopState[s] + in;
        buffer[w] = written;
        float level = std::fabs(written) + DENORMAL_OFFSET;
        if (level < peak[s])
            peak[s] = peak[s] * peakDecay[s];
        else
            peak[s] = level;
        if (peak[s] < kStringSilence) {
            buffer[w] = 0;
            return 0;
        }
        int32_t next = w + 1 == ringSize ? 0 : w + 1;
        writeIndex[s] = next;
        float position = next - delay[s];
        if (position < 0) position += ringSize;
        readPosition[s] = position;
        int32_t i = (int32_t)position;
        float f = position - i;
        float xm, x0, x1, x2;
        readTaps(buffer, i, xm, x0, x1, x2);
        float t = interpolate(f, xm, x0, x1, x2);
        tap[s] = t;
        loopState[s] = damping[s] * loopState[s] + transmission[s] * t;
        return in + 0.25f * t;
    }

    // Four strings (slots first .. first + 3) at once; a lane whose `run` flag is 0 is
    // left exactly as it was. `in` and `out` hold one value per lane.
    void stepFour(int32_t first, const float* in, const uint8_t* run, float* out);

    // The four slots around a read position, wrapping around the ring.
    void readTaps(const float* buffer, int32_t i, float& xm, float& x0, float& x1, float& x2) const {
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
    }

    // Catmull-Rom between x0 and x1, f of the way.
    static float interpolate(float f, float xm, float x0, float x1, float x2) {
        float c1 = 0.5f * (x1 - xm);
        float c2 = xm - 2.5f * x0 + 2 * x1 - 0.5f * x2;
        float c3 = 0.5f * (x2 - xm) + 1.5f * (x0 - x1);
        return x0 + f * (c1 + f * (c2 + f * c3));
    }
};

// Ring size for a sample rate: room for the lowest key (about 43.3 Hz at the lowest
// tuning) lengthened by its deepest release drop (8%), plus the interpolation taps.
inline int32_t stringRingSize(float sampleRate) {
    int32_t needed = (int32_t)std::ceil(sampleRate / 43.0f * 1.09f) + 4;
    return needed > kStandardRingSize ? needed : kStandardRingSize;
}
