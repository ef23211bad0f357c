// The awake strings, kept field by field and stepped four at a time. A string's step
// is the same arithmetic as StringVoice::step, lane by lane, so every sample comes out
// the same to the bit; four strings just share the instructions. The key voices load
// the awake strings into lanes, step them, and write them back to their records
// whenever the set of awake strings, or anything outside the render loop, changes.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/dsp/denormal_offset.h"
#include "engine/dsp/vector4.h"
#include "engine/string_voice.h"

struct StringLanes {
    static constexpr int32_t kCapacity = 64;  // every string, in whole groups of four

    int32_t count = 0;  // lanes in use; the rest of the last group are spare
    float* rings = nullptr;
    int32_t ringSize = 0;
    int32_t spareRing = 0;  // offset of a ring no string owns, written by spare lanes
    bool frozenSeen = false;  // a step since this was cleared found a string frozen

    alignas(16) int32_t stringIndex[kCapacity] = {};
    alignas(16) int32_t ringStart[kCapacity] = {};
    alignas(16) int32_t writeIndex[kCapacity] = {};
    alignas(16) float delay[kCapacity] = {};
    alignas(16) float readPosition[kCapacity] = {};
    alignas(16) float loopState[kCapacity] = {};
    alignas(16) float damping[kCapacity] = {};
    alignas(16) float transmission[kCapacity] = {};
    alignas(16) float tap[kCapacity] = {};
    alignas(16) float gainTarget[kCapacity] = {};  // gainTake * loopGain, as each step computes it
    alignas(16) float gainKeep[kCapacity] = {};
    alignas(16) float smoothedGain[kCapacity] = {};
    alignas(16) float peakDecay[kCapacity] = {};
    alignas(16) float peak[kCapacity] = {};

    // `rings` holds one ring per string and a spare one after them.
    void attach(float* ringStorage, int32_t size, int32_t stringCount) {
        rings = ringStorage;
        ringSize = size;
        spareRing = size * stringCount;
        clear();
    }

    void clear() {
        count = 0;
        for (int32_t l = 0; l < kCapacity; ++l) setSpare(l);
    }

    void load(int32_t index, const StringVoice& s) {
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

    // One step of the four strings from lane `first` on; `in` is each string's input.
    Float4 step(int32_t first, Float4 in) {
        Float4 gain = load4(gainTarget + first) + load4(gainKeep + first) * load4(smoothedGain + first);
        store4(smoothedGain + first, gain);
        Float4 written = gain * load4(loopState + first) + in;
        Float4 level = abs4(written) + splat(DENORMAL_OFFSET);
        Float4 oldPeak = load4(peak + first);
        Float4 newPeak = level < oldPeak ? oldPeak * load4(peakDecay + first) : level;
        store4(peak + first, newPeak);
        // A string that has died away is frozen until a strike lifts it again: it
        // writes a 0 and keeps the rest of its state. That is rare while strings are
        // stepped here, so it is a branch: the reads below must not wait for it, as
        // the input arrives last and everything after it is what a sample waits for.
        Int4 frozen = newPeak < splat(kStringGate);
        bool anyFrozen = anyLane(frozen);
        Int4 start = load4(ringStart + first);
        Int4 w = load4(writeIndex + first);
        Float4 kept = anyFrozen ? (frozen ? splat(0.0f) : written) : written;
        for (int32_t l = 0; l < 4; ++l) rings[start[l] + w[l]] = kept[l];

        // Read as if every string moved on; a frozen one keeps its old values.
        Int4 next = w + 1;
        next = next == splat(ringSize) ? splat(0) : next;
        Float4 position = __builtin_convertvector(next, Float4) - load4(delay + first);
        position = position < splat(0.0f) ? position + splat((float)ringSize) : position;
        Int4 i = __builtin_convertvector(position, Int4);
        Float4 f = position - __builtin_convertvector(i, Float4);
        // Adding the ring size to a position just below 0 can round up to the ring size
        // itself, which is slot 0.
        i = i >= splat(ringSize) ? i - splat(ringSize) : i;

        Float4 xm, x0, x1, x2;
        readNeighbours(start, i, xm, x0, x1, x2);
        // Catmull-Rom between x0 and x1.
        Float4 c1 = splat(0.5f) * (x1 - xm);
        Float4 c2 = xm - splat(2.5f) * x0 + splat(2.0f) * x1 - splat(0.5f) * x2;
        Float4 c3 = splat(0.5f) * (x2 - xm) + splat(1.5f) * (x0 - x1);
        Float4 newTap = x0 + f * (c1 + f * (c2 + f * c3));
        Float4 state = load4(loopState + first);
        Float4 newState = load4(damping + first) * state + load4(transmission + first) * newTap;
        Float4 out = in + splat(0.25f) * newTap;
        if (anyFrozen) {
            frozenSeen = true;
            next = frozen ? w : next;
            position = frozen ? load4(readPosition + first) : position;
            newTap = frozen ? load4(tap + first) : newTap;
            newState = frozen ? state : newState;
            out = frozen ? splat(0.0f) : out;
        }
        store4(writeIndex + first, next);
        store4(readPosition + first, position);
        store4(tap + first, newTap);
        store4(loopState + first, newState);
        return out;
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
        gainTarget[l] = gainKeep[l] = smoothedGain[l] = 0;
        // Never frozen, so a spare lane never takes the slow way through a step.
        peak[l] = INFINITY;
        peakDecay[l] = 1;
    }

    // The four slots around each lane's read position: i-1 .. i+2, wrapping at the ring's ends.
    void readNeighbours(Int4 start, Int4 i, Float4& xm, Float4& x0, Float4& x1, Float4& x2) const {
        Int4 inside = (i >= splat(1)) & (i + splat(2) < splat(ringSize));
        if (allLanes(inside)) {
            xm = load4(rings + start[0] + i[0] - 1);
            x0 = load4(rings + start[1] + i[1] - 1);
            x1 = load4(rings + start[2] + i[2] - 1);
            x2 = load4(rings + start[3] + i[3] - 1);
            transpose4(xm, x0, x1, x2);
            return;
        }
        for (int32_t l = 0; l < 4; ++l) {
            const float* ring = rings + start[l];
            int32_t at = i[l];
            xm[l] = ring[at == 0 ? ringSize - 1 : at - 1];
            x0[l] = ring[at];
            x1[l] = ring[at + 1 >= ringSize ? at + 1 - ringSize : at + 1];
            x2[l] = ring[at + 2 >= ringSize ? at + 2 - ringSize : at + 2];
        }
    }
};
