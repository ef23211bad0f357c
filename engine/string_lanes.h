// The awake strings, kept field by field and stepped several at a time (four, or eight
// where the processor has AVX2, built once more for AVX-512). A string's step is the same arithmetic as
// StringVoice::step, lane by lane, so every sample comes out the same to the bit; the
// strings just share the instructions. The key voices load the awake strings into
// lanes, step them, and write them back to their records whenever the set of awake
// strings, or anything outside the render loop, changes.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/dsp/denormal_offset.h"
#include "engine/string_voice.h"

struct StringLanes {
    static constexpr int32_t kCapacity = 64;  // every string, in whole groups of eight

    int32_t count = 0;  // lanes in use; the rest of the last group are spare
    float* rings = nullptr;
    int32_t ringSize = 0;
    int32_t spareRing = 0;  // offset of a ring no string owns, written by spare lanes
    bool sharedCoupling = false;  // some string in use takes less than the whole coupling
    int32_t guardedCount = 0;     // the first lanes, whose strings the coupling guard weighs
    bool frozenSeen = false;  // the last step found some string in use frozen
    bool silentSeen = false;  // the last step gave some string in use a 0

    alignas(32) int32_t stringIndex[kCapacity] = {};
    alignas(32) int32_t ringStart[kCapacity] = {};
    alignas(32) int32_t writeIndex[kCapacity] = {};
    alignas(32) float delay[kCapacity] = {};
    alignas(32) float readPosition[kCapacity] = {};
    alignas(32) float loopState[kCapacity] = {};
    alignas(32) float damping[kCapacity] = {};
    alignas(32) float transmission[kCapacity] = {};
    alignas(32) float tap[kCapacity] = {};
    alignas(32) float gainTarget[kCapacity] = {};  // gainTake * loopGain, as each step computes it
    alignas(32) float gainKeep[kCapacity] = {};
    alignas(32) float smoothedGain[kCapacity] = {};
    alignas(32) float peakDecay[kCapacity] = {};
    alignas(32) float peak[kCapacity] = {};
    alignas(32) float gain[kCapacity] = {};    // the key's gain, which weights the string's output
    alignas(32) float strike[kCapacity] = {};  // this sample's strike, 0 where none plays
    alignas(32) float share[kCapacity] = {};   // the string's share of the coupling signal
    // What the coupling guard weighs, written by each step, side by side for each lane:
    // the string's share times its loop product, and its tap^2 - product^2; both 0 for a
    // string frozen in that step. Side by side, one addition sums both.
    alignas(32) float guardTerms[2 * kCapacity] = {};

    // `rings` holds one ring per string and a spare one after them.
    void attach(float* ringStorage, int32_t size, int32_t stringCount) {
        rings = ringStorage;
        ringSize = size;
        spareRing = size * stringCount;
        clear();
    }

    void clear() {
        count = 0;
        sharedCoupling = false;
        guardedCount = 0;
        for (int32_t l = 0; l < kCapacity; ++l) setSpare(l);
    }

    void load(int32_t index, const StringVoice& s, float keyGain, float couplingShare) {
        int32_t l = count++;
        stringIndex[l] = index;
        ringStart[l] = (int32_t)(s.buffer - rings);
        writeIndex[l] = s.writeIndex;
        delay[l] = s.delay;
        readPosition[l] = s.readPosition;
        loopState[l] = s.loopState;
        damping[l] = s.damping;
        transmission[l] = s.transmission;
        tap[l] = s.tap;
        gainTarget[l] = s.gainTake * s.loopGain;
        gainKeep[l] = s.gainKeep;
        smoothedGain[l] = s.smoothedGain;
        peakDecay[l] = s.peakDecay;
        peak[l] = s.peak;
        gain[l] = keyGain;
        share[l] = couplingShare;
        if (couplingShare != 1) sharedCoupling = true;
    }

    // What a step changes goes back to the record; the lane becomes spare.
    void unload(int32_t l, StringVoice& s) {
        s.writeIndex = writeIndex[l];
        s.delay = delay[l];
        s.readPosition = readPosition[l];
        s.loopState = loopState[l];
        s.damping = damping[l];
        s.transmission = transmission[l];
        s.tap = tap[l];
        s.smoothedGain = smoothedGain[l];
        s.peak = peak[l];
        setSpare(l);
    }

    bool isFrozen(int32_t l) const { return peak[l] < kStringGate; }
    bool gainSettled(int32_t l) const { return gainTarget[l] + gainKeep[l] * smoothedGain[l] == smoothedGain[l]; }

    // A released string that has faded out: an empty ring and no loop.
    void silence(int32_t l) {
        if (delay[l] > 0)
            for (int32_t i = 0; i < ringSize; ++i) rings[ringStart[l] + i] = 0;
        transmission[l] = 0;
        damping[l] = 0;
        loopState[l] = 0;
    }

private:
    void setSpare(int32_t l) {
        stringIndex[l] = -1;
        ringStart[l] = spareRing;
        writeIndex[l] = 0;
        readPosition[l] = loopState[l] = damping[l] = transmission[l] = tap[l] = 0;
        // Its reads go to the four lanes' shared rows; reading far behind its own write
        // keeps them from waiting for that store.
        delay[l] = 64;
        gainTarget[l] = gainKeep[l] = smoothedGain[l] = gain[l] = strike[l] = share[l] = 0;
        guardTerms[2 * l] = guardTerms[2 * l + 1] = 0;
        // Never frozen, so a spare lane never takes the slow way through a step.
        peak[l] = INFINITY;
        peakDecay[l] = 1;
    }
};

// One step of every string in use. `strike` is each lane's strike sample (0 in spare
// lanes), or null while no strike plays; each string receives besides its share of
// `coupling`. Each lane's output times its gain goes to `contribution`, and what the
// coupling guard weighs to the lanes' `guardTerms`. Arrays cover the lanes in use
// rounded up to eight.
using StepStrings = void (*)(StringLanes& lanes, const float* strike, float coupling, float* contribution);

void stepStringsFourWide(StringLanes& lanes, const float* strike, float coupling, float* contribution);
// Only where the processor has AVX2.
void stepStringsEightWide(StringLanes& lanes, const float* strike, float coupling, float* contribution);
// The same, only where the processor has AVX-512 with 256-bit lanes (VL).
void stepStringsEightWideAvx512(StringLanes& lanes, const float* strike, float coupling, float* contribution);

// The fastest step this processor runs.
StepStrings fastestStringStep();
