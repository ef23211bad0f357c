/*
 * Pins the arithmetic of the small DSP records: filter coefficients and state, the smoother's time
 * constant, the LFO's corners, the delay lines' read positions, the envelope follower's floor and
 * rise, and the soft clip's curve. Each test builds its objects fresh. Some set fields such as
 * state, increment or feedback by hand to isolate a single step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/dsp/biquad.h"
#include "engine/dsp/delay_line.h"
#include "engine/dsp/envelope_follower.h"
#include "engine/dsp/modulated_delay.h"
#include "engine/dsp/param_smoother.h"
#include "engine/dsp/resonant_lowpass.h"
#include "engine/dsp/soft_clip.h"
#include "engine/dsp/triangle_lfo.h"

// With no coefficients set, the filter returns s2 for any input and leaves s1 unchanged, so
// nothing passes through.
TEST(ResonantLowpass, ClosedFilterHoldsItsState) {
    ResonantLowpass f;
    f.s1 = 0.3f;
    f.s2 = -0.2f;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(f.stepLowpass(1.0f), -0.2f);
    EXPECT_EQ(f.s1, 0.3f);
}

// The expected value fits q + q / (1 − f): 0.4 + 0.4 / 0.5 = 1.2.
TEST(ResonantLowpass, FeedbackRisesWithCutoff) {
    ResonantLowpass f;
    f.setCoefficients(0.5f, 0.4f);
    EXPECT_FLOAT_EQ(f.feedback, 1.2f);
}

// The hand-set feedback shows whether the second call recomputed it. A cutoff one float step
// higher must force a recompute, so the change check is exact. The first value fits the same
// formula: 0.8 + 0.8 / 0.83.
TEST(ResonantLowpass, SweptStepRecomputesFeedbackOnlyWhenCoefficientsChange) {
    ResonantLowpass f;
    f.stepSwept(0.1f, 0.17f, 0.8f);
    float first = f.feedback;
    f.feedback = 123.0f;  // a recomputation would overwrite this marker
    f.stepSwept(0.1f, 0.17f, 0.8f);
    EXPECT_EQ(f.feedback, 123.0f);
    f.stepSwept(0.1f, std::nextafter(0.17f, 1.0f), 0.8f);
    EXPECT_NE(f.feedback, 123.0f);
    EXPECT_NEAR(first, 0.8f / 0.83f + 0.8f, 1e-5);
}

// Two filters with equal coefficients run in lockstep, so b's lowpass sees the same state as a's
// highpass.
TEST(ResonantLowpass, HighpassIsInputMinusLowpass) {
    ResonantLowpass a, b;
    a.setCoefficients(0.2f, 0.3f);
    b.setCoefficients(0.2f, 0.3f);
    for (int i = 0; i < 50; ++i) {
        float x = std::sin(i * 0.3f);
        EXPECT_EQ(a.stepHighpass(x), x - b.stepLowpass(x));
    }
}

TEST(Biquad, ResonatorCoefficients) {
    Biquad b;
    // At frequency 0.5 the a1 term comes out 0; b0 is 1 − 0.99 and b2 is −0.01 × 0.99, with the
    // requested radius 1.0 giving 0.99.
    b.setResonator(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(b.radius, 0.99f);
    EXPECT_NEAR(b.b0, 0.01f, 1e-7);
    EXPECT_NEAR(b.b2, -0.01f * 0.99f, 1e-7);
    EXPECT_NEAR(b.a1, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(b.a2, 0.99f * 0.99f);
    EXPECT_EQ(b.b1, 0.0f);
}

TEST(Biquad, UnityGainAtCentreFrequency) {
    Biquad b;
    b.setResonator(0.055f, 0.95f);
    // The frequency argument is a fraction of Nyquist, hence π × 0.055 radians per sample;
    // skipping the first 10000 samples lets the start-up transient die away.
    const double w = 3.14159265358979 * 0.055;
    double peak = 0;
    for (int i = 0; i < 20000; ++i) {
        float y = b.step((float)std::sin(w * i));
        if (i > 10000) peak = std::max(peak, (double)std::fabs(y));
    }
    EXPECT_NEAR(peak, 1.0, 0.01);
}

TEST(ParamSmoother, TimeConstantIsOneHundredSamples) {
    ParamSmoother s;
    float v = 0;
    // This fits a 1 % step toward the target: 1 − 0.99^100 ≈ 0.634 after 100 steps, and 1 −
    // 0.99^459 ≈ 0.990 after 459.
    for (int i = 0; i < 100; ++i) v = s.step(1.0f);
    EXPECT_NEAR(v, 0.634f, 0.001f);
    for (int i = 100; i < 459; ++i) v = s.step(1.0f);
    EXPECT_NEAR(v, 0.99f, 0.0005f);
}

TEST(TriangleLfo, QuarterStepsVisitTheCorners) {
    TriangleLfo lfo;
    // A quarter step from the initial phase visits 0.5, 0, −0.5 and 0, a period of four steps.
    lfo.increment = 0.25f;
    const float expected[] = {0.5f, 0.0f, -0.5f, 0.0f, 0.5f, 0.0f};
    for (float e : expected) EXPECT_FLOAT_EQ(lfo.step(), e);
}

TEST(TriangleLfo, StoppedOscillatorRepeatsItsLastOutput) {
    TriangleLfo lfo;
    lfo.init(48000);
    lfo.setRate(3);
    for (int i = 0; i < 1000; ++i) lfo.step();
    float last = lfo.output;
    // A rate of 0 freezes the phase, so every step repeats the last output.
    lfo.setRate(0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(lfo.step(), last);
}

TEST(DelayLine, CombOfLengthOneIsSilentAndTwoIsDifference) {
    DelayLine one, two;
    one.resize(1);
    two.resize(2);
    float previous = 0;
    for (int i = 0; i < 20; ++i) {
        float x = (float)(i * i % 7) - 3;
        EXPECT_EQ(one.step(x), 0.0f);
        // Both lengths fit an output equal to the sample L − 1 steps old minus the input: length 1
        // cancels itself, and length 2 gives previous − x.
        EXPECT_EQ(two.step(x), previous - x);
        previous = x;
    }
}

TEST(ModulatedDelay, BothEndsOfTheSweepReadTheOldestSample) {
    const int L = 16;
    // Both extreme modulation values must read the same slot, L − 1 steps old, and give zero until
    // that many samples have been written.
    for (float m : {-0.5f, 0.5f}) {
        ModulatedDelay d;
        d.resize(L);
        std::vector<float> written;
        for (int i = 0; i < 40; ++i) {
            float x = (float)(i + 1);
            float y = d.step(x, m);
            written.push_back(x);
            // After resize one zero was written; the slot read is L - 1 steps old.
            int age = L - 1;
            float expected = (int)written.size() - 1 - age >= 0 ? written[written.size() - 1 - age] : 0.0f;
            EXPECT_EQ(y, expected) << "m " << m << " step " << i;
        }
    }
}

TEST(EnvelopeFollower, SilenceSettlesOnTheOffsetNotZero) {
    EnvelopeFollower e;
    e.init(48000, 0.04f, 0.2f);
    e.step(1.0f);
    float level = 0;
    // 480000 samples is ten seconds at 48 kHz, far longer than either time given to init.
    for (int i = 0; i < 480000; ++i) level = e.step(0.0f);
    EXPECT_GT(level, 0.0f);
    // The level settles on DENORMAL_OFFSET, within 0.1 % of it, never on zero.
    EXPECT_NEAR(level, DENORMAL_OFFSET, 1e-3 * DENORMAL_OFFSET);
}

TEST(EnvelopeFollower, RiseReachesNinetyNinePercentInTheAttackTime) {
    EnvelopeFollower e;
    // At 1000 Hz the 0.04 s attack is 40 samples, the number stepped here.
    e.init(1000, 0.04f, 0.2f);
    float level = 0;
    for (int i = 0; i < 40; ++i) level = e.step(1.0f);
    EXPECT_NEAR(level, 0.99f, 0.001f);
}

TEST(SoftClip, KneeAndBeyond) {
    struct Case {
        float x, y;
    } cases[] = {{3, 1}, {-3, -1}, {1, 7.0f / 9}, {6, 14.0f / 13}, {0, 0}};
    // The table maps ±3 to ±1, 1 to 7/9 and 6 to 14/13, so past 3 the output does not stay at 1.
    for (auto c : cases) EXPECT_FLOAT_EQ(softClip(c.x), c.y) << c.x;
}
