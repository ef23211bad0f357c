/*
 * Tests the per-key string voices through `voicesForTesting`. `noteOn` sets up each key's string
 * and attack player. Tests then step the voices alone, or render the whole engine, and read the
 * per-key arrays (`keyDamping`, `keyDetune`, `keyGain`, `keyActive`, `couplingShare`). Release
 * runs as stages in order after `noteOff`: damping first, then a pitch drop, then a fade, and only
 * then does the key go inactive. The whole-engine tests check that output stays bounded and that
 * no state goes subnormal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/engine.h"

namespace {

// The second argument selects the tuning. 4 gives A4 = 440, as the pitch table test shows.
std::unique_ptr<Engine> makeEngine(float rate = 48000, int tuning = 4) { return std::make_unique<Engine>(rate, tuning); }

// Runs the voices alone for n samples.
void run(Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.voicesForTesting().render(0);
}

}  // namespace

// At 48 kHz, middle C's base period is about 183.47 samples and the delay starts equal to it.
// Attack zone 5 with a 601-sample play length and an increment of 1/3 is expected.
TEST(KeyVoices, MiddleCStrikeAtFullVelocity) {
    auto e = makeEngine(48000, 4);
    e->noteOn(60, 127);
    const StringVoice& s = e->voicesForTesting().stringOf(60);
    const AttackPlayer& p = e->voicesForTesting().attackPlayers[60 - kLowestKey];
    EXPECT_NEAR(s.basePeriod, 48000 / 261.6256, 0.01);
    EXPECT_EQ(s.delay, s.basePeriod);
    EXPECT_FLOAT_EQ(s.loopGain, 0.995f);
    EXPECT_EQ(s.damping, 0.0f) << "damper at 0";
    EXPECT_EQ(p.zone, 5) << "note 72";
    EXPECT_EQ(p.playLength, 601);
    EXPECT_FLOAT_EQ(p.increment, 16000.0f / 48000.0f);
    EXPECT_FLOAT_EQ(p.drive, 0.8f);
    EXPECT_EQ(e->voicesForTesting().activeKeyCount, 1);
}

// Velocity 64 gives amount 0.704 and play length (int)(601 × 0.704) = 423. Drive falls to 64/127,
// against 0.8 at full velocity.
TEST(KeyVoices, SoftStrikeAndTopKeyAndTuning) {
    auto e = makeEngine(44100, 4);
    e->noteOn(60, 64);
    const AttackPlayer& soft = e->voicesForTesting().attackPlayers[60 - kLowestKey];
    EXPECT_NEAR(soft.amount, 64 / 127.0 + 0.2, 1e-6);
    EXPECT_EQ(soft.playLength, (int)(601 * soft.amount));
    EXPECT_NEAR(soft.drive, 64 / 127.0, 1e-6);

    e->noteOn(88, 127);
    EXPECT_EQ(e->voicesForTesting().attackPlayers[88 - kLowestKey].zone, 9);
    // Key 88 uses zone 9, and its increment is 2^(4/12) × 16000 / 44100, about 0.457. Tuning 7
    // scales it by 443/440.
    EXPECT_NEAR(e->voicesForTesting().attackPlayers[88 - kLowestKey].increment, std::pow(2.0, 4 / 12.0) * 16000 / 44100, 1e-6);

    auto sharp = makeEngine(44100, 7);
    sharp->noteOn(88, 127);
    EXPECT_NEAR(sharp->voicesForTesting().attackPlayers[88 - kLowestKey].increment / e->voicesForTesting().attackPlayers[88 - kLowestKey].increment,
                443.0 / 440.0, 1e-6);
}

TEST(KeyVoices, PitchTableFollowsTheTuningAndFallsBackToA440) {
    struct Case {
        int tuning;
        double a4;
    } cases[] = {{1, 437}, {4, 440}, {7, 443}, {0, 440}, {-3, 440}, {8, 440}};
    for (const Case& c : cases) {
        auto e = makeEngine(48000, c.tuning);
        EXPECT_NEAR(e->voicesForTesting().noteFrequency[69], c.a4, 1e-3) << c.tuning;
        EXPECT_NEAR(e->voicesForTesting().noteFrequency[29], c.a4 * std::pow(2.0, -40 / 12.0), 1e-3) << c.tuning;
    }
}

TEST(KeyVoices, KeysAboveTheRangeDoNothing) {
    auto e = makeEngine();
    // Key 89 is above the range, and `noteOff(120)` must leave nothing active.
    e->noteOn(89, 100);
    e->voicesForTesting().noteOff(120);
    EXPECT_EQ(e->voicesForTesting().activeKeyCount, 0);
}

TEST(KeyVoices, ReleaseDarkensDropsPitchFadesThenEnds) {
    auto e = makeEngine(48000, 4);
    const int key = 60;
    e->noteOn(key, 127);
    run(*e, 2000);
    e->voicesForTesting().noteOff(key);
    auto s = [&] { return e->voicesForTesting().stringOf(key); };
    // 119 samples is about 2.5 ms at 48 kHz. Damping must already have reached the release value
    // by then.
    run(*e, 119);
    EXPECT_NEAR(e->voicesForTesting().keyDamping[key], 0.952f, 0.002f) << "darkened within about 2.5 ms";
    EXPECT_GE(s().damping, e->voicesForTesting().releaseDamping[key] - 0.001f);
    // This brings the total since `noteOff` to 301 samples. The -3 % detune appears as a delay of
    // 1.03 × base period, while gain is still 1.
    run(*e, 300 - 119 + 1);
    EXPECT_LE(e->voicesForTesting().keyDetune[key], -0.03f + 1e-6) << "pitch drop of 3% in 300 samples";
    EXPECT_NEAR(s().delay, 1.03f * s().basePeriod, 0.05f);
    EXPECT_FLOAT_EQ(e->voicesForTesting().keyGain[key], 1.0f);
    run(*e, 8000);
    EXPECT_GT(e->voicesForTesting().keyGain[key], 0.0f);
    EXPECT_LT(e->voicesForTesting().keyGain[key], 0.6f);
    EXPECT_TRUE(e->voicesForTesting().keyActive[key]);
    // About 17300 samples after `noteOff` (roughly 0.36 s), the key is inactive and its loop state
    // is cleared.
    run(*e, 9000);
    EXPECT_FALSE(e->voicesForTesting().keyActive[key]) << "faded out in about 0.35 s";
    EXPECT_EQ(s().loopState, 0.0f);
}

TEST(KeyVoices, LowKeysDropFurther) {
    auto e = makeEngine(48000, 4);
    e->noteOn(40, 127);
    e->voicesForTesting().noteOff(40);
    // Key 40 drops a full 8 % within 801 samples, and no further than 8.02 %.
    run(*e, 801);
    EXPECT_LE(e->voicesForTesting().keyDetune[40], -0.08f + 1e-6);
    EXPECT_GT(e->voicesForTesting().keyDetune[40], -0.0802f);
}

TEST(KeyVoices, ReleaseUnderPressureDropsBelowThePressedPitch) {
    auto e = makeEngine(48000, 4);
    e->noteOn(40, 127);
    e->voicesForTesting().applyChannelPressure(127);
    const StringVoice& s = e->voicesForTesting().stringOf(40);
    // Full pressure shortens the delay by about 0.8 %. After release, the 8 % drop is measured
    // from that pressed pitch.
    EXPECT_NEAR(s.delay, s.basePeriod * (1 - 0.0080645f), 1e-3);
    e->voicesForTesting().noteOff(40);
    run(*e, 900);
    EXPECT_NEAR(e->voicesForTesting().keyDetune[40], 0.0080645f - 0.08f, 2e-4);
}

TEST(KeyVoices, RestrikeKeepsOneVoiceAndAddsToTheRingingString) {
    auto e = makeEngine();
    e->noteOn(64, 100);
    run(*e, 3000);
    const StringVoice& s = e->voicesForTesting().stringOf(64);
    double energyBefore = 0;
    for (int i = 0; i < s.ringSize; ++i) energyBefore += s.buffer[i] * s.buffer[i];
    e->noteOn(64, 100);
    EXPECT_EQ(e->voicesForTesting().activeKeyCount, 1);
    double energyAfterStrike = 0;
    for (int i = 0; i < s.ringSize; ++i) energyAfterStrike += s.buffer[i] * s.buffer[i];
    // Striking a ringing key must leave its ring buffer untouched at the moment of the strike, and
    // must not add a second active key.
    EXPECT_EQ(energyAfterStrike, energyBefore) << "the strike does not clear the string";
    EXPECT_GT(energyBefore, 0.0);
}

TEST(KeyVoices, SilenceGateFreezesADeadString) {
    auto e = makeEngine();
    e->noteOn(70, 127);
    // Twenty seconds of a held key lets its peak fall below 1e-5. After that, `writeIndex` must
    // not advance, yet the key stays active.
    run(*e, 48000 * 20);
    EXPECT_LT(e->voicesForTesting().stringOf(70).peak, 0.00001f);
    int32_t frozenAt = e->voicesForTesting().stringOf(70).writeIndex;
    run(*e, 1000);
    EXPECT_EQ(e->voicesForTesting().stringOf(70).writeIndex, frozenAt);
    EXPECT_TRUE(e->voicesForTesting().keyActive[70]) << "a held key never ends by itself";
}

TEST(KeyVoices, ReleaseAllWithNothingSoundingTouchesOnlyFlags) {
    auto e = makeEngine();
    e->voicesForTesting().applyChannelPressure(100);
    e->voicesForTesting().releaseAllNotes();
    // Releasing everything with no keys down still clears the pressure bend and leaves every
    // detune at 0.
    EXPECT_EQ(e->voicesForTesting().pressureBend, 0.0f);
    for (int k = 0; k < 128; ++k) EXPECT_EQ(e->voicesForTesting().keyDetune[k], 0.0f);
    EXPECT_EQ(e->voicesForTesting().activeKeyCount, 0);
}

TEST(KeyVoices, RingHoldsTheLowestKeyAfterItsDropAtEveryRate) {
    for (float rate : {22050.0f, 44100.0f, 96000.0f, 192000.0f, 384000.0f}) {
        auto e = makeEngine(rate, 1);
        const StringVoice& s = e->voicesForTesting().stringOf(kLowestKey);
        // The ring must hold the lowest key's period after an 8.02 % drop, plus 3 samples. At 96
        // kHz and A4 = 437, key 29 has a period of about 2214 samples, and 2214 × 1.0802 + 3 is
        // about 2395, which is under 2500.
        EXPECT_LT(s.basePeriod * 1.0802f + 3, (float)s.ringSize) << rate;
        if (rate <= 96000) {
            EXPECT_EQ(s.ringSize, 2500);
        }
    }
}

TEST(KeyVoices, NoSubnormalStateAfterThirtySecondsOfDecay) {
    auto e = makeEngine(48000, 4);
    EngineControls controls;
    controls.volumeTarget = 0.25f;
    controls.brilliantGain = 1.1f;
    controls.rhythmPickupWeight = 1;
    e->readSettings(controls);
    // Keys 29, 60 and 88 stay held and key 45 is released. Every string, attack, filter, delay
    // line and output value is then checked over 30 s of rendering.
    for (int key : {29, 45, 60, 88}) e->noteOn(key, 127);
    e->voicesForTesting().noteOff(45);
    std::vector<float> out(48000);
    // Both output pointers go to one buffer, so only the last write per sample survives in `out`.
    for (int second = 0; second < 30; ++second) e->render(nullptr, nullptr, out.data(), out.data(), 48000);
    int subnormals = 0;
    auto check = [&](float v) { subnormals += std::fpclassify(v) == FP_SUBNORMAL; };
    for (int key = kLowestKey; key <= kHighestKey; ++key) {
        const StringVoice& s = e->voicesForTesting().stringOf(key);
        for (int i = 0; i < s.ringSize; ++i) check(s.buffer[i]);
        for (float v : {s.loopState, s.tap, s.peak, s.smoothedGain}) check(v);
    }
    for (const AttackPlayer& p : e->voicesForTesting().attackPlayers) check(p.state);
    const PickupToneStage& t = e->pickupTone;
    for (const ResonantLowpass* f : {&t.stringHighpass, &t.stringLowpass, &t.couplingFilterA, &t.couplingFilterB,
                                     &t.mediumFilter, &t.softFilter}) {
        check(f->s1);
        check(f->s2);
    }
    for (const Biquad* b : {&t.brilliantFilter, &t.trebleFilter})
        for (float v : {b->y, b->x1, b->x2, b->y1, b->y2}) check(v);
    for (int i = 0; i < t.chorusDelay.length; ++i) check(t.chorusDelay.buffer[i]);
    for (int i = 0; i < t.rhythmPickupDelay.length; ++i) check(t.rhythmPickupDelay.buffer[i]);
    check(t.stringCoupling);
    for (float v : out) check(v);
    EXPECT_EQ(subnormals, 0);
}

namespace {

// Peak of the whole engine's output over `seconds`, with every tab on.
float peakOver(Engine& e, float seconds) {
    EngineControls controls;
    controls.volumeTarget = 0.25f;
    controls.brilliantGain = 1.1f;
    controls.trebleGain = 1;
    controls.rhythmPickupWeight = 0.5f;
    controls.treblePickupWeight = 0.5f;
    e.readSettings(controls);
    std::vector<float> out(4096);
    float peak = 0;
    // Blocks are whole 4096-sample chunks, so the span can overrun `seconds` by up to one block.
    // Each call also reapplies the controls.
    for (int done = 0; done < seconds * e.sampleRate; done += 4096) {
        e.render(nullptr, nullptr, out.data(), out.data(), 4096);
        // Once a sample is non-finite, `peak` becomes INFINITY and stays there, because
        // `isfinite(peak)` is false from then on.
        for (float v : out) peak = std::isfinite(v) && std::isfinite(peak) ? std::fmax(peak, std::fabs(v)) : INFINITY;
    }
    return peak;
}

}  // namespace

TEST(KeyVoices, ManyHeldKeysDieAwayInsteadOfFeedingBackWithoutLimit) {
    for (int first : {29, 45, 61}) {
        // Holds 60, 44 and 28 keys at full velocity. The peak over seconds 1 to 4 must fall below
        // the first second's peak.
        int count = 89 - first;
        auto e = makeEngine();
        for (int k = first; k <= 88; ++k) e->noteOn(k, 127);
        float early = peakOver(*e, 1);
        float late = peakOver(*e, 3);
        EXPECT_LT(late, early) << count << " keys from " << first;
    }
}

TEST(KeyVoices, EveryKeyStaysStableAtLowRates) {
    for (float rate : {8000.0f, 16000.0f, 22050.0f, 32000.0f}) {
        for (int key = kLowestKey; key <= kHighestKey; ++key) {
            // A fresh engine is made for every key. Both the held and the released half-second
            // must peak below 2.0 at each low rate.
            auto e = makeEngine(rate, 4);
            e->noteOn(key, 127);
            float held = peakOver(*e, 0.5f);
            e->voicesForTesting().noteOff(key);
            float released = peakOver(*e, 0.5f);
            ASSERT_LT(held, 2.0f) << rate << " Hz key " << key;
            ASSERT_LT(released, 2.0f) << rate << " Hz key " << key;
        }
    }
}
