/*
 * Steps four strings at once with SSE2 vectors, or by four single steps where SSE2 is absent.
 * Every lane computes the whole step, and masks then decide which lanes store results. Ring writes
 * and tap reads go lane by lane through scalar memory between the two vector halves, in the single
 * step's order.
 */
#include "engine/string_voices.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>

namespace {

// Per lane: where the mask is set take a, else b.
inline __m128 select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
inline __m128i select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

}  // namespace

void StringVoices::stepFour(int32_t first, const float* in, const uint8_t* run, float* out) {
    const int32_t s = first;
    // A nonzero flag gives an all-ones lane, used as a float mask.
    const __m128 running = _mm_castsi128_ps(_mm_cmpgt_epi32(
        _mm_set_epi32(run[3], run[2], run[1], run[0]), _mm_setzero_si128()));
    const __m128 input = _mm_loadu_ps(in);

    // The loop gain glides toward its target; the peak follower and the silence gate.
    const __m128 oldGain = _mm_load_ps(smoothedGain + s);
    // Computed in every lane, stored only for running ones.
    const __m128 gain = _mm_add_ps(_mm_mul_ps(_mm_load_ps(gainTake + s), _mm_load_ps(loopGain + s)),
                                   _mm_mul_ps(_mm_load_ps(gainKeep + s), oldGain));
    _mm_store_ps(smoothedGain + s, select(running, gain, oldGain));
    const __m128 oldLoopState = _mm_load_ps(loopState + s);
    const __m128 written = _mm_add_ps(_mm_mul_ps(gain, oldLoopState), input);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 level = _mm_add_ps(_mm_and_ps(written, absMask), _mm_set1_ps(DENORMAL_OFFSET));
    const __m128 oldPeak = _mm_load_ps(peak + s);
    // A NaN level fails the comparison and is taken, as in the single step.
    const __m128 newPeak = select(_mm_cmplt_ps(level, oldPeak), _mm_mul_ps(oldPeak, _mm_load_ps(peakDecay + s)), level);
    _mm_store_ps(peak + s, select(running, newPeak, oldPeak));
    // A gated lane still stores its gain and peak, but nothing after this.
    const __m128 live = _mm_andnot_ps(_mm_cmplt_ps(newPeak, _mm_set1_ps(kStringSilence)), running);

    // Write the new sample (a gated string writes 0 and stands still), move on, and find
    // where the string is read.
    const __m128i oldWrite = _mm_load_si128(reinterpret_cast<const __m128i*>(writeIndex + s));
    const __m128i size = _mm_set1_epi32(ringSize);
    const __m128i advanced = _mm_add_epi32(oldWrite, _mm_set1_epi32(1));
    // For example, index 2499 in a ring of 2500 gives 2500, which equals the size and is cleared
    // to 0.
    const __m128i next = _mm_andnot_si128(_mm_cmpeq_epi32(advanced, size), advanced);
    __m128 position = _mm_sub_ps(_mm_cvtepi32_ps(next), _mm_load_ps(delay + s));
    // The ring size is added only where the position is negative: next 0 and delay 100.5 give
    // 2399.5, so whole is 2399 and fraction 0.5.
    position = _mm_add_ps(position, _mm_and_ps(_mm_cmplt_ps(position, _mm_setzero_ps()), _mm_cvtepi32_ps(size)));
    const __m128i whole = _mm_cvttps_epi32(position);
    const __m128 fraction = _mm_sub_ps(position, _mm_cvtepi32_ps(whole));

    alignas(16) float writtenLanes[4], liveLanes[4];
    alignas(16) int32_t writeLanes[4], wholeLanes[4];
    _mm_store_ps(writtenLanes, _mm_and_ps(written, live));
    _mm_store_ps(liveLanes, live);
    _mm_store_si128(reinterpret_cast<__m128i*>(writeLanes), oldWrite);
    _mm_store_si128(reinterpret_cast<__m128i*>(wholeLanes), whole);
    // Each lane's four neighbouring slots as one vector (one load in the usual case),
    // then turned around so that each vector holds one tap of all four lanes.
    __m128 taps[4];
    for (int lane = 0; lane < 4; ++lane) {
        taps[lane] = _mm_setzero_ps();
        if (!run[lane]) continue;
        float* buffer = ring(s + lane);
        // Written before reading, as in the single step, so a tap landing on this slot sees the
        // new sample; a gated lane writes 0.
        buffer[writeLanes[lane]] = writtenLanes[lane];
        // A live mask's bits read as NaN, which never equals 0, so only gated lanes skip the read
        // and keep zero taps.
        if (liveLanes[lane] == 0) continue;
        int32_t i = wholeLanes[lane];
        if (i >= 1 && i + 2 < ringSize) {
            taps[lane] = _mm_loadu_ps(buffer + i - 1);
        } else {
            float xm, x0, x1, x2;
            readTaps(buffer, i, xm, x0, x1, x2);
            taps[lane] = _mm_setr_ps(xm, x0, x1, x2);
        }
    }
    // Afterwards taps[k] holds tap k of all four lanes.
    _MM_TRANSPOSE4_PS(taps[0], taps[1], taps[2], taps[3]);

    // Catmull-Rom, as in the single step, then the loop filter.
    const __m128 m = taps[0], a = taps[1], b = taps[2], c = taps[3];
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 c1 = _mm_mul_ps(half, _mm_sub_ps(b, m));
    // Grouped as interpolate's left-to-right sums, so the rounding matches.
    const __m128 c2 = _mm_sub_ps(_mm_add_ps(_mm_sub_ps(m, _mm_mul_ps(_mm_set1_ps(2.5f), a)), _mm_mul_ps(_mm_set1_ps(2.0f), b)),
                                 _mm_mul_ps(half, c));
    const __m128 c3 = _mm_add_ps(_mm_mul_ps(half, _mm_sub_ps(c, m)), _mm_mul_ps(_mm_set1_ps(1.5f), _mm_sub_ps(a, b)));
    const __m128 f = fraction;
    const __m128 t = _mm_add_ps(a, _mm_mul_ps(f, _mm_add_ps(c1, _mm_mul_ps(f, _mm_add_ps(c2, _mm_mul_ps(f, c3))))));
    const __m128 newLoopState = _mm_add_ps(_mm_mul_ps(_mm_load_ps(damping + s), oldLoopState),
                                           _mm_mul_ps(_mm_load_ps(transmission + s), t));

    const __m128i liveInt = _mm_castps_si128(live);
    // Only live lanes move on; gated and idle lanes keep their index, position, tap and loop
    // state.
    _mm_store_si128(reinterpret_cast<__m128i*>(writeIndex + s), select(liveInt, next, oldWrite));
    _mm_store_ps(readPosition + s, select(live, position, _mm_load_ps(readPosition + s)));
    _mm_store_ps(tap + s, select(live, t, _mm_load_ps(tap + s)));
    _mm_store_ps(loopState + s, select(live, newLoopState, oldLoopState));
    // The output is 0 for gated and idle lanes, matching the single step's 0 for a gated string.
    _mm_storeu_ps(out, _mm_and_ps(live, _mm_add_ps(input, _mm_mul_ps(_mm_set1_ps(0.25f), t))));
}

#else

// Each running lane takes the single step; an idle lane outputs 0 and is left untouched.
void StringVoices::stepFour(int32_t first, const float* in, const uint8_t* run, float* out) {
    for (int lane = 0; lane < 4; ++lane) out[lane] = run[lane] ? step(first + lane, in[lane]) : 0.0f;
}

#endif
