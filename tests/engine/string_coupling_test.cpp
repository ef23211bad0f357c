// The coupling between the strings: held chords die away, however they are voiced, and
// the share and the guard leave every chord without an octave doubling as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/coupling_share.h"
#include "engine/engine.h"

namespace {

using Chord = std::vector<int32_t>;

std::unique_ptr<Engine> struck(float rate, const Chord& keys, int32_t velocity) {
    auto e = std::make_unique<Engine>(rate, 4);
    EngineControls controls;
    controls.brilliantGain = 1.1f;
    controls.trebleGain = 1;
    controls.mediumGain = 0.4f;
    controls.softGain = 0.6f;
    controls.rhythmPickupWeight = 1;
    controls.volumeTarget = 0.25f;
    e->readSettings(controls);
    for (int32_t k : keys) e->noteOn(k, velocity);
    return e;
}

std::vector<float> render(Engine& e, double seconds) {
    std::vector<float> out((size_t)(seconds * e.sampleRate));
    for (size_t at = 0; at < out.size(); at += 512) {
        int32_t n = (int32_t)std::min<size_t>(512, out.size() - at);
        e.render(nullptr, nullptr, out.data() + at, out.data() + at, n);
    }
    return out;
}

// The loudest sample of each whole second.
std::vector<float> peaksPerSecond(const std::vector<float>& out, float rate) {
    std::vector<float> peaks(out.size() / (size_t)rate, 0.0f);
    for (size_t i = 0; i < peaks.size() * (size_t)rate; ++i)
        peaks[i / (size_t)rate] = std::max(peaks[i / (size_t)rate], std::fabs(out[i]));
    return peaks;
}

std::string describe(const Chord& keys, float rate, int32_t velocity) {
    std::string s = std::to_string((int)rate) + " Hz, velocity " + std::to_string(velocity) + ", keys";
    for (int32_t k : keys) s += " " + std::to_string(k);
    return s;
}

// Held for 21 s: from the third second on no second is louder than the one before,
// but for the beating of coupled strings (a fraction of a dB) and down to 100 dB below
// the first second, where only the filters' offsets are left; and the twentieth second
// is at least 40 dB below the first.
void expectDiesAway(const Chord& keys, float rate, int32_t velocity) {
    auto e = struck(rate, keys, velocity);
    std::vector<float> peaks = peaksPerSecond(render(*e, 21), rate);
    SCOPED_TRACE(describe(keys, rate, velocity));
    ASSERT_GT(peaks[0], 0.01f) << "the chord sounds";
    const float beating = 1.12f;  // 1 dB
    for (size_t s = 3; s + 1 < peaks.size(); ++s) {
        if (peaks[s + 1] > 1e-5f * peaks[0]) {
            EXPECT_LE(peaks[s + 1], beating * peaks[s]) << "second " << s + 1 << " grew";
        }
    }
    EXPECT_LT(peaks[20], 0.01f * peaks[0]) << "20 s later: " << 20 * std::log10(peaks[20] / peaks[0]) << " dB";
}

Chord octaveStack(int32_t pitchClass) {
    Chord keys;
    for (int32_t k = kLowestKey; k <= kHighestKey; ++k)
        if (k % 12 == pitchClass) keys.push_back(k);
    return keys;
}

Chord randomChord(std::mt19937& random, int32_t size) {
    Chord keys;
    while ((int32_t)keys.size() < size) {
        int32_t k = kLowestKey + (int32_t)(random() % kNumKeys);
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    }
    return keys;
}

bool hasOctaveDoubling(const Chord& keys) {
    for (int32_t a : keys)
        for (int32_t b : keys)
            if (a != b && a % 12 == b % 12) return true;
    return false;
}

}  // namespace

// Two keys of one class share the coupling by their strings' resonance (1 / (1 - loop
// gain)); every other class keeps all of it, and a share returns to 1 once the other
// key's voice has ended.
TEST(StringCoupling, KeysOfOnePitchClassShareTheCoupling) {
    auto e = std::make_unique<Engine>(44100, 4);
    e->noteOn(48, 126);  // the loudest a keyboard gives through the default velocity curve
    e->noteOn(60, 126);
    const float r48 = 1 / (1 - e->voicesForTesting().stringOf(48).loopGain), r60 = 1 / (1 - e->voicesForTesting().stringOf(60).loopGain);
    EXPECT_NEAR(r48, 117.26f, 0.01f);
    EXPECT_NEAR(r60, 196.92f, 0.01f);
    EXPECT_NEAR(e->voicesForTesting().couplingShare[48], 196.92f / (117.26f + 196.92f), 1e-5f);
    EXPECT_EQ(e->voicesForTesting().couplingShare[60], e->voicesForTesting().couplingShare[48]);
    for (int32_t k : {49, 59, 61, 88}) EXPECT_EQ(e->voicesForTesting().couplingShare[k], 1.0f) << k;

    e->voicesForTesting().noteOff(60);
    std::vector<float> out(64);
    int32_t samples = 0;
    while (e->voicesForTesting().keyActive[60] && samples < 44100) {
        e->render(nullptr, nullptr, out.data(), out.data(), 1);
        ++samples;
    }
    EXPECT_NEAR(samples, 0.353 * 44100, 100) << "the release ran out";
    EXPECT_EQ(e->voicesForTesting().couplingShare[48], 1.0f);
}

TEST(StringCoupling, SharesFollowTheLoudestStringOfEachClass) {
    uint8_t active[128] = {};
    float loopGain[kNumKeys], share[128];
    for (int32_t j = 0; j < kNumKeys; ++j) loopGain[j] = 0.99f;
    active[40] = active[52] = active[64] = 1;
    loopGain[64 - kLowestKey] = 0.995f;  // R = 200 against 100 for the other two
    active[41] = 1;
    computeCouplingShares(active, loopGain, kLowestKey, kHighestKey, share);
    for (int32_t k : {40, 52, 64, 76}) EXPECT_NEAR(share[k], 200.0f / 400.0f, 1e-6f) << k;
    EXPECT_EQ(share[41], 1.0f);
    EXPECT_EQ(share[42], 1.0f);
}

// Octave stacks of every pitch class at full strength fed back more than they lost and
// grew into a drone; now each one dies away, and so do the whole keyboard and random
// chords, at the usual rates and at the ends of the range.
TEST(StringCoupling, EveryHeldChordDiesAway) {
    for (int32_t pitchClass = 0; pitchClass < 12; ++pitchClass) expectDiesAway(octaveStack(pitchClass), 44100, 127);
    Chord everyKey;
    for (int32_t k = kLowestKey; k <= kHighestKey; ++k) everyKey.push_back(k);
    expectDiesAway(everyKey, 48000, 127);
    expectDiesAway(everyKey, 44100, 64);
    std::mt19937 random(2026);
    for (int i = 0; i < 6; ++i) expectDiesAway(randomChord(random, 3 + i * 2), 44100, 100 + i * 5);
    expectDiesAway({52, 64, 76, 88}, 22050, 127);
    expectDiesAway({60, 72, 84}, 96000, 127);
    expectDiesAway({40, 52, 64, 76, 88}, 192000, 127);
    expectDiesAway({80}, 44100, 127);  // the top keys' own loops come closest to holding
}

// Without a doubling every share is 1, and the guard stays out of ordinary playing: the
// output is the same to the bit as with the coupling unguarded (no averages, so its
// gain never leaves 1).
TEST(StringCoupling, ChordsWithoutADoublingSoundAsBefore) {
    std::vector<Chord> chords = {{29}, {40}, {60}, {76}, {88}, {60, 64, 67}, {55, 59, 62, 65}, {60, 61, 62, 63, 64},
                                 {29, 42, 55, 68, 81}};
    std::mt19937 random(12);
    while (chords.size() < 14) {
        Chord c = randomChord(random, 3 + (int32_t)(random() % 6));
        if (!hasOctaveDoubling(c)) chords.push_back(c);
    }
    for (float rate : {44100.0f, 96000.0f})
        for (const Chord& keys : chords) {
            int32_t velocity = keys.size() == 1 && keys[0] > 76 ? 100 : 127;
            auto guarded = struck(rate, keys, velocity);
            auto plain = struck(rate, keys, velocity);
            plain->voicesForTesting().couplingGuard.average = 0;
            std::vector<float> a = render(*guarded, 3), b = render(*plain, 3);
            EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << describe(keys, rate, velocity);
        }
}
