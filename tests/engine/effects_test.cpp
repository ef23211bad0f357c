/*
 * Tests the wah, overdrive, phaser and readout helpers. Each test feeds samples one at a time to
 * `process` with a settings struct, then checks internal state as well as output: smoothers, LFO
 * phase, envelope level, filter cutoff and feedback. Settings go in on every call, so a test can
 * change one field partway through a run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/overdrive.h"
#include "engine/phaser.h"
#include "engine/readouts.h"
#include "engine/wah.h"

namespace {

// Knob positions go through the `wah*For` mappings, but `mode` is stored as given, so callers must
// pass the exact mode constant.
WahSettings wahOn(float mode, float position = 1, float wave = 0.5f, float range = 1, float sensitivity = 0.5f) {
    WahSettings s;
    s.wahOn = 1;
    s.wahPedal = wahPedalFor(position);
    s.wahMode = mode;
    s.wahTriangleMix = wahTriangleMixFor(wave);
    s.wahSquareMix = wahSquareMixFor(wave);
    s.wahRange = range;
    s.wahSensitivity = wahSensitivityFor(sensitivity);
    return s;
}

// The second argument to `prepare` is 48000 / rate: 1 at 48 kHz and 0.5 at 96 kHz.
Wah preparedWah(float rate = 48000) {
    Wah w;
    w.prepare(rate, 48000 / rate);
    return w;
}

}  // namespace

// Default-constructed settings are off. Exact equality is required even for inputs up to ±3.1,
// well outside unit range.
TEST(Wah, OffAndOverdriveOffPassBitForBit) {
    Wah w = preparedWah();
    Overdrive d;
    WahSettings off;
    OverdriveSettings driveOff;
    for (int i = 0; i < 1000; ++i) {
        float x = std::sin(i * 0.37f) * 3.1f;
        EXPECT_EQ(w.process(x, off), x);
        EXPECT_EQ(d.process(x, driveOff), x);
    }
    EXPECT_EQ(w.wahPedalSmoother.value, 0.0f) << "nothing advances while off";
}

// Only exactly 0.5 runs the LFO and only exactly 1.0 runs the follower. 64/127 (about 0.504) and
// 0.49 run neither.
TEST(Wah, ModeIsChosenByExactComparison) {
    struct Case {
        float mode;
        bool lfoRuns, followerRuns;
    } cases[] = {{0.5f, true, false}, {1.0f, false, true}, {64.0f / 127, false, false}, {0.49f, false, false}, {0, false, false}};
    for (const Case& c : cases) {
        Wah w = preparedWah();
        w.wahLfo.setRate(2);
        for (int i = 0; i < 100; ++i) w.process(0.1f, wahOn(c.mode));
        EXPECT_EQ(w.wahLfo.phase > 0, c.lfoRuns) << c.mode;
        EXPECT_EQ(w.wahEnvelope.level > 0, c.followerRuns) << c.mode;
    }
}

// Mode 0 with the pedal at 1 settles the cutoff at 0.17. Each stage's feedback has the form r / (1
// - 0.17) + r: about 1.764 for r = 0.8 and 1.543 for r = 0.7.
TEST(Wah, SettledManualFeedbacks) {
    Wah w = preparedWah();
    for (int i = 0; i < 5000; ++i) w.process(0.01f, wahOn(0));
    EXPECT_NEAR(w.wahStage1.cachedCutoff, 0.17f, 1e-5);
    EXPECT_NEAR(w.wahStage1.feedback, 0.8f / 0.83f + 0.8f, 1e-3);
    EXPECT_NEAR(w.wahStage2.feedback, 0.7f / 0.83f + 0.7f, 1e-3);
}

// With wave 1 and range 0.5, the cutoff must be exactly 0.058 on all 48000 samples, and the square
// filter's state must stay below 1e-6.
TEST(Wah, SquareNeverRisesAtHalfRangeAndSweepSitsLow) {
    Wah w = preparedWah();
    w.wahLfo.setRate(5);
    for (int i = 0; i < 48000; ++i) {
        w.process(0.05f, wahOn(kWahModeLfo, 1, 1, 0.5f));
        ASSERT_LT(w.wahSquareFilter.s2, 1e-6f) << i;
        ASSERT_EQ(w.wahStage1.cachedCutoff, 0.058f);
    }
}

TEST(Wah, FullRangeLfoHitsTheUpperClamp) {
    Wah w = preparedWah();
    w.wahLfo.setRate(5);
    int atTop = 0;
    for (int i = 0; i < 48000; ++i) {
        w.process(0.05f, wahOn(kWahModeLfo, 1, 0.5f, 1));
        // This counts samples sitting exactly at the 0.17 clamp. A 5 Hz sweep over one second must
        // spend more than 1000 samples there.
        atTop += w.wahStage1.cachedCutoff == 0.17f;
    }
    EXPECT_GT(atTop, 1000);
}

TEST(Wah, AutoModeInSilenceSitsAtTheLowerClamp) {
    Wah w = preparedWah(96000);
    for (int i = 0; i < 96000; ++i) w.process(0, wahOn(kWahModeAuto));
    // The expected cutoff is the 0.058 clamp times 0.5, the same factor `preparedWah` passes at 96
    // kHz. The envelope rests at DENORMAL_OFFSET, not zero.
    EXPECT_FLOAT_EQ(w.wahStage1.cachedCutoff, 0.058f * 0.5f);
    EXPECT_NEAR(w.wahEnvelope.level, DENORMAL_OFFSET, 1e-10);
}

TEST(Overdrive, KneeToneAndLevel) {
    // At drive 0, an input of 0.15 times the gain clips to exactly 1.
    EXPECT_EQ(softClip(0.15f * driveGainFor(0)), 1.0f);
    ResonantLowpass tone;
    tone.setCoefficients(driveToneCutoffFor(1), kDriveToneResonance);
    EXPECT_NEAR(tone.feedback, 1.8f, 1e-5);
    tone.setCoefficients(driveToneCutoffFor(0), kDriveToneResonance);
    // The tone filter's feedback follows the same r / (1 - c) + r form: with r = 0.3 and c = 0.1
    // it is about 0.633.
    EXPECT_NEAR(tone.feedback, 0.3f / 0.9f + 0.3f, 1e-5);

    Overdrive d;
    d.driveToneFilter.setCoefficients(0.45f, kDriveToneResonance);
    OverdriveSettings s{1, driveGainFor(0.5f), driveLevelFor(1)};
    for (int i = 0; i < 2000; ++i) d.process(std::sin(i * 0.05f), s);
    // Level drops to 0 mid-run, and within 3000 samples the output must be below 1e-5.
    s.driveLevel = 0;
    float y = 0;
    for (int i = 0; i < 3000; ++i) y = d.process(std::sin(i * 0.05f), s);
    EXPECT_LT(std::fabs(y), 1e-5f) << "level 0 fades to silence";
}

TEST(Phaser, ConstantCoefficientWithoutDepth) {
    Phaser p;
    p.prepare(48000);
    p.phaserLfo.setRate(3);
    PhaserSettings s{1, phaserDepthFor(0), phaserCenterFor(0)};
    for (int i = 0; i < 3000; ++i) p.process(0.1f, s);
    // With depth 0, the center smoother settles at 0.9 and the depth smoother at 0.
    EXPECT_NEAR(p.phaserCenterSmoother.value, 0.9f, 1e-4);
    EXPECT_NEAR(p.phaserDepthSmoother.value, 0.0f, 1e-9);
}

TEST(Phaser, DcGainAtFullWet) {
    Phaser p;
    p.prepare(48000);
    PhaserSettings s{1, phaserDepthFor(1), phaserCenterFor(0.5f)};
    float y = 0;
    for (int i = 0; i < 200000; ++i) y = p.process(1.0f, s);
    // Constant input 1 for 200000 samples gives feedback (1 + DENORMAL_OFFSET) / 0.6, about 1.667,
    // and output about 2.667.
    EXPECT_NEAR(p.phaserFeedback, (1.0f + DENORMAL_OFFSET) / 0.6f, 1e-3);
    EXPECT_NEAR(y, 1.0f + 1.0f / 0.6f, 2e-3);
}

TEST(Phaser, SwitchedOffItFadesThenStandsStill) {
    Phaser p;
    p.prepare(48000);
    p.phaserLfo.setRate(1);
    PhaserSettings on{1, phaserDepthFor(1), phaserCenterFor(0.5f)};
    for (int i = 0; i < 5000; ++i) p.process(std::sin(i * 0.1f), on);
    PhaserSettings off = on;
    off.phaserOn = 0;
    int ranFor = 0;
    for (int i = 0; i < 3000; ++i) {
        float phase = p.phaserLfo.phase;
        p.process(std::sin(i * 0.1f), off);
        // This counts samples on which the LFO moved. After switch-off it runs for about 1375
        // samples (about 29 ms at 48 kHz) while the wet level fades, then stops.
        ranFor += p.phaserLfo.phase != phase;
    }
    EXPECT_NEAR(ranFor, 1375, 5);
    EXPECT_LE(p.phaserWetSmoother.value, 1e-6f);
}

TEST(Phaser, OffFromTheStartPassesTheInput) {
    Phaser p;
    p.prepare(44100);
    PhaserSettings off{0, phaserDepthFor(1), phaserCenterFor(1)};
    // Off from the start at 44.1 kHz, every output equals its input exactly.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(p.process(i * 0.01f, off), i * 0.01f);
}

TEST(Readouts, RatesPercentagesAndWaveShares) {
    struct RateCase {
        float v;
        double tempo;
        float rate, beat;
    } rates[] = {{0.5f, 120, 2.5f, 2.0f}, {1, 90.7, 10, 1.5f}, {0.5f, 0.5, 2.5f, 2.0f}, {0, 0, 0, 2.0f},
                 {0.5f, NAN, 2.5f, 2.0f}, {0.5f, -40, 2.5f, 2.0f}};
    for (auto c : rates) {
        RateReadout r = rateReadout(c.v, c.tempo);
        EXPECT_FLOAT_EQ(r.rateHz, c.rate);
        EXPECT_FLOAT_EQ(r.beatHz, c.beat) << c.tempo;
    }
    // A wave value of 0.25 splits as 75 % triangle and 25 % square.
    EXPECT_FLOAT_EQ(waveMixReadout(0.25f).trianglePercent, 75);
    EXPECT_FLOAT_EQ(waveMixReadout(0.25f).squarePercent, 25);
    EXPECT_FLOAT_EQ(waveMixReadout(0).trianglePercent, 100);
    EXPECT_FLOAT_EQ(percentReadout(0.5f), 50);
}
