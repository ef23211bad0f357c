// The lane-by-lane string step, written once for any lane count. Each source that
// includes it is built for one instruction set; everything here has internal linkage,
// so no copy built for a wider set can stand in for another.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "engine/dsp/denormal_offset.h"
#include "engine/string_lanes.h"

namespace {

typedef float Float4 __attribute__((vector_size(16)));

template <int W>
struct Lanes;

template <>
struct Lanes<4> {
    typedef float F __attribute__((vector_size(16)));
    typedef int32_t I __attribute__((vector_size(16)));
    static int laneBits(I mask) { return _mm_movemask_ps((__m128)mask); }
};

#ifdef __AVX2__
template <>
struct Lanes<8> {
    typedef float F __attribute__((vector_size(32)));
    typedef int32_t I __attribute__((vector_size(32)));
    static int laneBits(I mask) { return _mm256_movemask_ps((__m256)mask); }
    static F gather(const float* base, I index) { return (F)_mm256_i32gather_ps(base, (__m256i)index, 4); }
};

#endif

template <class V>
inline V load(const void* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
inline void store(void* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

template <class V, class T>
inline V splat(T x) {
    return V{} + x;
}

// Four rows (the four slots one lane reads) turned into four columns (one slot of each lane).
inline void transpose(Float4& r0, Float4& r1, Float4& r2, Float4& r3) {
    Float4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
    Float4 t1 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
    Float4 t2 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    Float4 t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
    r0 = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    r1 = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    r2 = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    r3 = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
}

// a0 b0 a1 b1 ... for the W lanes of a and b.
template <int W>
inline void storeSideBySide(float* to, typename Lanes<W>::F a, typename Lanes<W>::F b) {
    if constexpr (W == 4) {
        store(to, __builtin_shufflevector(a, b, 0, 4, 1, 5));
        store(to + 4, __builtin_shufflevector(a, b, 2, 6, 3, 7));
    } else {
        store(to, __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11));
        store(to + 8, __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15));
    }
}

// The rings as one step sees them, read once: the ring writes could otherwise stand
// for writes to the lanes' fields, and every group would read these again.
struct Rings {
    float* slots;
    int32_t size;
    float length;  // `size` as a float
};

template <int W>
struct Neighbours {
    typename Lanes<W>::F xm, x0, x1, x2;
};

// The four slots around each lane's read position: i-1 .. i+2, wrapping at the ring's ends.
template <int W>
Neighbours<W> readNeighbours(Rings r, typename Lanes<W>::I start, typename Lanes<W>::I i) {
    Neighbours<W> n;
    // Nearly always no lane reads near its ring's ends, and each lane's four slots lie
    // side by side.
    const bool noneNearAnEnd = Lanes<W>::laneBits((i > 0) & (i < r.size - 2)) == (1 << W) - 1;
#ifdef __AVX2__
    if constexpr (W == 8) {
        typedef typename Lanes<W>::I I;
        I at = start + i;
        // Then the four slots are one gather, moved on a slot at a time.
        if (noneNearAnEnd) {
            I from = at - 1;
            n.xm = Lanes<W>::gather(r.slots, from);
            n.x0 = Lanes<W>::gather(r.slots + 1, from);
            n.x1 = Lanes<W>::gather(r.slots + 2, from);
            n.x2 = Lanes<W>::gather(r.slots + 3, from);
            return n;
        }
        // Otherwise slot by slot, each wrapped at the ring's end.
        const int32_t size = r.size;
        I m = i == 0 ? at + (size - 1) : at - 1;
        I p1 = i + 1 >= size ? at + (1 - size) : at + 1;
        I p2 = i + 2 >= size ? at + (2 - size) : at + 2;
        n.xm = Lanes<W>::gather(r.slots, m);
        n.x0 = Lanes<W>::gather(r.slots, at);
        n.x1 = Lanes<W>::gather(r.slots, p1);
        n.x2 = Lanes<W>::gather(r.slots, p2);
        return n;
    } else
#endif
    {
        // Four lanes: then each lane's four slots are one load.
        if (noneNearAnEnd) {
            alignas(16) int32_t from[4];
            store(from, start + i - 1);
            Float4 r0 = load<Float4>(r.slots + from[0]), r1 = load<Float4>(r.slots + from[1]);
            Float4 r2 = load<Float4>(r.slots + from[2]), r3 = load<Float4>(r.slots + from[3]);
            transpose(r0, r1, r2, r3);
            return {r0, r1, r2, r3};
        }
        const int32_t size = r.size;
        for (int l = 0; l < W; ++l) {
            const float* ring = r.slots + start[l];
            int32_t at = i[l];
            n.xm[l] = ring[at == 0 ? size - 1 : at - 1];
            n.x0[l] = ring[at];
            n.x1[l] = ring[at + 1 >= size ? at + 1 - size : at + 1];
            n.x2[l] = ring[at + 2 >= size ? at + 2 - size : at + 2];
        }
        return n;
    }
}

// One step of the W strings from lane `first` on; `in` is each string's input.
template <int W>
typename Lanes<W>::F stepGroup(StringLanes& s, Rings r, int32_t first, typename Lanes<W>::F in) {
    typedef typename Lanes<W>::F F;
    typedef typename Lanes<W>::I I;
    F gain = load<F>(s.gainTarget + first) + load<F>(s.gainKeep + first) * load<F>(s.smoothedGain + first);
    store(s.smoothedGain + first, gain);
    F state = load<F>(s.loopState + first);
    F held = gain * state;
    F written = held + in;
    F level = (F)((I)written & 0x7FFFFFFF) + DENORMAL_OFFSET;
    F oldPeak = load<F>(s.peak + first);
    F newPeak = level < oldPeak ? oldPeak * load<F>(s.peakDecay + first) : level;
    store(s.peak + first, newPeak);
    // A string that has died away is frozen until a strike lifts it again: it writes a
    // 0 and keeps the rest of its state. That is rare while strings are stepped here,
    // so it is a branch: the reads below must not wait for it, as the input arrives
    // last and everything after it is what a sample waits for.
    I frozen = newPeak < kStringGate;
    bool anyFrozen = Lanes<W>::laneBits(frozen) != 0;
    I start = load<I>(s.ringStart + first);
    I w = load<I>(s.writeIndex + first);
    F kept = anyFrozen ? (frozen ? splat<F>(0.0f) : written) : written;
    // Lanes are scattered through memory: a vector store and single loads are cheaper
    // than taking a vector apart in registers.
    alignas(32) int32_t slot[W];
    alignas(32) float value[W];
    store(slot, start + w);
    store(value, kept);
    // Left to itself the compiler takes the vectors apart in registers after all.
    __asm__("" : "+m"(slot), "+m"(value));
    for (int l = 0; l < W; ++l) r.slots[slot[l]] = value[l];

    // Read as if every string moved on; a frozen one keeps its old values.
    I next = w + 1;
    next = next == r.size ? splat<I>(0) : next;
    F position = __builtin_convertvector(next, F) - load<F>(s.delay + first);
    position = position < 0.0f ? position + r.length : position;
    I i = __builtin_convertvector(position, I);
    F f = position - __builtin_convertvector(i, F);
    // Adding the ring size to a position just below 0 can round up to the ring size
    // itself, which is slot 0.
    i = i >= r.size ? i - r.size : i;

    Neighbours<W> n = readNeighbours<W>(r, start, i);
    // Catmull-Rom between x0 and x1.
    F c1 = 0.5f * (n.x1 - n.xm);
    F c2 = n.xm - 2.5f * n.x0 + 2.0f * n.x1 - 0.5f * n.x2;
    F c3 = 0.5f * (n.x2 - n.xm) + 1.5f * (n.x0 - n.x1);
    F newTap = n.x0 + f * (c1 + f * (c2 + f * c3));
    F newState = load<F>(s.damping + first) * state + load<F>(s.transmission + first) * newTap;
    F out = in + 0.25f * newTap;
    if (first < s.guardedCount) {
        F drive = s.sharedCoupling ? load<F>(s.share + first) * held : held;
        F loss = newTap * newTap - held * held;
        if (anyFrozen) {
            drive = frozen ? splat<F>(0.0f) : drive;
            loss = frozen ? splat<F>(0.0f) : loss;
        }
        storeSideBySide<W>(s.guardTerms + 2 * first, drive, loss);
    }
    if (anyFrozen) {
        s.frozenSeen = true;
        next = frozen ? w : next;
        position = frozen ? load<F>(s.readPosition + first) : position;
        newTap = frozen ? load<F>(s.tap + first) : newTap;
        newState = frozen ? state : newState;
        out = frozen ? splat<F>(0.0f) : out;
    }
    store(s.writeIndex + first, next);
    store(s.readPosition + first, position);
    store(s.tap + first, newTap);
    store(s.loopState + first, newState);
    return out;
}

template <int W>
void stepGroupInto(StringLanes& s, Rings r, int32_t first, const float* strike, float coupling, float* contribution) {
    typedef typename Lanes<W>::F F;
    typedef typename Lanes<W>::I I;
    // Each string's input is its strike plus its share of the coupling; with no strike
    // playing that is 0 + the share, which is the share itself except that -0 gives +0.
    F coupled = s.sharedCoupling ? splat<F>(coupling) * load<F>(s.share + first) : splat<F>(coupling);
    F in = strike ? load<F>(strike + first) + coupled : (s.sharedCoupling ? splat<F>(0.0f) + coupled : coupled);
    F out = stepGroup<W>(s, r, first, in);
    // Held keys play at gain 1; skipping that product shortens what each sample waits for.
    F gain = load<F>(s.gain + first);
    if (Lanes<W>::laneBits((I)(gain == 1.0f)) != (1 << W) - 1) out = out * gain;
    store(contribution + first, out);
    int32_t used = s.count - first < W ? s.count - first : W;
    if (Lanes<W>::laneBits(out == 0.0f) & ((1 << used) - 1)) s.silentSeen = true;
}

// W lanes at a time; a last group of four or fewer takes the four-wide step.
// A lone string: a group of lanes would cost more than the string's own step, which is
// what every lane step equals. It runs on a record made from the lane.
inline void stepLoneString(StringLanes& s, const float* strike, float coupling, float* contribution) {
    StringVoice v;
    v.buffer = s.rings + s.ringStart[0];
    v.ringSize = s.ringSize;
    v.delay = s.delay[0];
    v.writeIndex = s.writeIndex[0];
    v.readPosition = s.readPosition[0];
    v.loopState = s.loopState[0];
    v.damping = s.damping[0];
    v.transmission = s.transmission[0];
    v.tap = s.tap[0];
    v.gainTake = s.gainTarget[0];  // times a loop gain of 1: the same product
    v.loopGain = 1;
    v.gainKeep = s.gainKeep[0];
    v.smoothedGain = s.smoothedGain[0];
    v.peakDecay = s.peakDecay[0];
    v.peak = s.peak[0];
    float out = v.step((strike ? strike[0] : 0.0f) + coupling * s.share[0]);
    bool frozen = v.frozen();
    s.guardTerms[0] = frozen ? 0.0f : s.share[0] * v.held;
    s.guardTerms[1] = frozen ? 0.0f : v.tap * v.tap - v.held * v.held;
    s.writeIndex[0] = v.writeIndex;
    s.readPosition[0] = v.readPosition;
    s.loopState[0] = v.loopState;
    s.tap[0] = v.tap;
    s.smoothedGain[0] = v.smoothedGain;
    s.peak[0] = v.peak;
    if (frozen) s.frozenSeen = true;
    if (s.gain[0] != 1) out = out * s.gain[0];
    contribution[0] = out;
    if (out == 0) s.silentSeen = true;
}

template <int W>
void stepLanes(StringLanes& s, const float* strike, float coupling, float* contribution) {
    s.frozenSeen = s.silentSeen = false;
    if (s.count == 1) return stepLoneString(s, strike, coupling, contribution);
    if (!s.sharedCoupling && coupling == 0) coupling = 0;
    const Rings r{s.rings, s.ringSize, (float)s.ringSize};
    int32_t first = 0;
    for (; s.count - first > 4; first += W) stepGroupInto<W>(s, r, first, strike, coupling, contribution);
    if (first < s.count) stepGroupInto<4>(s, r, first, strike, coupling, contribution);
}

}  // namespace
