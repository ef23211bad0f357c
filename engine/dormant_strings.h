// Strings of held keys that have died away behind their silence gate. Such a string
// stands still: its loop state and write position are frozen, its smoothed gain has
// settled, its strike has played out. Each sample it only computes
//     level = |smoothedGain * loopState + coupling * share| + DENORMAL_OFFSET
// and stays silent while level < kStringGate. With the product kept here, one pass over
// four strings at a time tells whether any of them wakes this sample; the key voices
// step only the strings that are awake, and the output is the same to the bit.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/dsp/denormal_offset.h"
#include "engine/string_voice.h"

struct DormantStrings {
    static constexpr int32_t kCapacity = 64;  // every key, rounded up to whole groups of four

    int32_t count = 0;
    int32_t keys[kCapacity] = {};
    // smoothedGain * loopState of each string, as its step computes it. Lanes past
    // `count` hold NaN, which never compares as awake.
    float held[kCapacity];
    float share[kCapacity] = {};  // each string's share of the coupling, at most 1
    // A coupling smaller than this in size wakes none of them: with |held| + |coupling|
    // at most kQuietLevel, rounding cannot carry the level up to the gate (a share
    // never makes the coupling larger).
    float quietCoupling = kQuietLevel;
    static constexpr float kQuietLevel = 9.98e-6f;

    DormantStrings() { clear(); }

    void clear() {
        count = 0;
        for (float& h : held) h = NAN;
        for (float& s : share) s = 0;
        quietCoupling = kQuietLevel;
    }

    void add(int32_t key, float heldProduct, float couplingShare) {
        keys[count] = key;
        held[count] = heldProduct;
        share[count] = couplingShare;
        ++count;
        quietCoupling = std::fmin(quietCoupling, kQuietLevel - std::fabs(heldProduct));
    }

    void removeAt(int32_t j) {
        --count;
        keys[j] = keys[count];
        held[j] = held[count];
        share[j] = share[count];
        held[count] = NAN;
        share[count] = 0;
        quietCoupling = kQuietLevel;
        for (int32_t i = 0; i < count; ++i) quietCoupling = std::fmin(quietCoupling, kQuietLevel - std::fabs(held[i]));
    }

    // The shares after keys started or ended, indexed by key.
    void refreshShares(const float* couplingShare) {
        for (int32_t j = 0; j < count; ++j) share[j] = couplingShare[keys[j]];
    }

    // Whether this coupling sample lifts the string at `j` over its gate.
    bool wakesAt(int32_t j, float coupling) const {
        float level = std::fabs(held[j] + coupling * share[j]) + DENORMAL_OFFSET;
        return !(level < kStringGate);
    }

    // Whether any string wakes this sample. A frozen string's product is always a
    // finite number, so only a coupling that is not one can make a lane unordered.
    bool anyWakes(float coupling) const {
        if (std::fabs(coupling) < quietCoupling || count == 0) return false;
        if (coupling != coupling) return true;
        typedef float Float4 __attribute__((vector_size(16)));
        typedef int32_t Int4 __attribute__((vector_size(16)));
        const Float4 c = {coupling, coupling, coupling, coupling};
        const Float4 offset = {DENORMAL_OFFSET, DENORMAL_OFFSET, DENORMAL_OFFSET, DENORMAL_OFFSET};
        const Float4 gate = {kStringGate, kStringGate, kStringGate, kStringGate};
        const Int4 magnitude = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
        Int4 awake = {0, 0, 0, 0};
        for (int32_t j = 0; j < count; j += 4) {
            Float4 h, s;
            std::memcpy(&h, held + j, sizeof h);
            std::memcpy(&s, share + j, sizeof s);
            Float4 sum = h + c * s;
            Float4 level = (Float4)((Int4)sum & magnitude) + offset;
            awake |= level >= gate;
        }
        return (awake[0] | awake[1] | awake[2] | awake[3]) != 0;
    }
};
