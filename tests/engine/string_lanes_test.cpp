// The lane steps against the one-string step they must equal to the bit: a small ring so
// reads wrap often, delays down to a sample and a half (reads of the slot just written),
// a position that rounds up to the ring size, strings frozen beside sounding ones in
// one group, strikes on some samples and not others, a coupling of -0, and strings
// that take less than the whole coupling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/string_lanes.h"

namespace {

constexpr int32_t kRing = 64;
constexpr int kStrings = 9;  // a group of eight (or two of four) and one more

struct Fixture {
    std::vector<float> rings = std::vector<float>((kStrings + 1) * kRing);
    StringVoice voices[kStrings];
    float gains[kStrings];
    float shares[kStrings];
};

// `shared`: some strings take only part of the coupling.
Fixture makeFixture(bool shared) {
    Fixture f;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (int32_t j = 0; j < kStrings * kRing; ++j) f.rings[j] = noise(random);
    // delay 5 + 2^-20: one write position puts the read a hair below 0, and adding the
    // ring size rounds it up to the ring size itself.
    const float delays[kStrings] = {1.5f, 2.999999f, 3.0f, 5.0000005f, 10.25f, 31.7f, 63.5f, 40.0f, 17.125f};
    for (int j = 0; j < kStrings; ++j) {
        StringVoice& s = f.voices[j];
        s.buffer = f.rings.data() + j * kRing;
        s.ringSize = kRing;
        s.delay = s.basePeriod = delays[j];
        s.writeIndex = (j * 13) % kRing;
        s.damping = 0.1f * (j % 3);
        s.transmission = 1 - s.damping;
        s.loopGain = 0.995f;
        s.smoothedGain = 0.9f;
        s.loopState = noise(random);
        s.peakDecay = 0.9999f;
        s.peak = 0.5f;
        f.gains[j] = j % 4 == 1 ? 0.75f : 1.0f;
        f.shares[j] = shared && j % 3 == 1 ? 0.62677f : 1.0f;
    }
    // Two strings that freeze at once and stay silent until a strike lifts them.
    for (int j : {2, 6}) {
        f.voices[j].loopState = 0;
        f.voices[j].peak = 0;
        f.voices[j].smoothedGain = 0;
        f.voices[j].loopGain = 0;
        f.voices[j].peakDecay = 0.5f;
    }
    return f;
}

// Strikes now and then, one of them on a frozen string.
float strikeAt(int t, int j) {
    bool struck = (t % 97 < 5 && j % 4 == 0) || (t >= 1500 && t < 1503 && j == 2);
    return struck ? 0.01f * (t % 7 + 1) : 0.0f;
}

float couplingAt(int t) {
    if (t % 50 == 3) return -0.0f;
    if (t % 50 == 4) return 0.0f;
    return 1e-6f * (float)((t * 37) % 21 - 10);  // at ±10 it lifts a frozen string
}

struct Trace {
    std::vector<float> outputs;
    std::vector<float> guardTerms;  // each string's drive and loss, every sample
    std::vector<float> rings;
    std::vector<float> state;
};

void recordState(Trace& trace, const StringVoice& s) {
    for (float v : {s.loopState, s.smoothedGain, s.peak, s.tap, s.readPosition, (float)s.writeIndex})
        trace.state.push_back(v);
}

Trace runOneByOne(int strings, int samples, bool shared) {
    Fixture f = makeFixture(shared);
    Trace trace;
    for (int t = 0; t < samples; ++t)
        for (int j = 0; j < strings; ++j) {
            StringVoice& s = f.voices[j];
            float v = s.step(strikeAt(t, j) + couplingAt(t) * f.shares[j]);
            trace.outputs.push_back(v * f.gains[j]);
            trace.guardTerms.push_back(s.frozen() ? 0.0f : f.shares[j] * s.held);
            trace.guardTerms.push_back(s.frozen() ? 0.0f : s.tap * s.tap - s.held * s.held);
        }
    trace.rings.assign(f.rings.begin(), f.rings.begin() + strings * kRing);
    for (int j = 0; j < strings; ++j) recordState(trace, f.voices[j]);
    return trace;
}

Trace runInLanes(StepStrings step, int strings, int samples, bool shared) {
    Fixture f = makeFixture(shared);
    StringLanes lanes;
    lanes.attach(f.rings.data(), kRing, kStrings);
    for (int j = 0; j < strings; ++j) lanes.load(j, f.voices[j], f.gains[j], f.shares[j]);
    lanes.guardedCount = strings;  // the guard weighs every one of them
    Trace trace;
    alignas(32) float contribution[StringLanes::kCapacity];
    for (int t = 0; t < samples; ++t) {
        bool struck = false;
        for (int j = 0; j < strings; ++j) {
            lanes.strike[j] = strikeAt(t, j);
            struck = struck || lanes.strike[j] != 0;
        }
        step(lanes, struck ? lanes.strike : nullptr, couplingAt(t), contribution);
        trace.outputs.insert(trace.outputs.end(), contribution, contribution + strings);
        for (int j = 0; j < strings; ++j) {
            trace.guardTerms.push_back(lanes.guardTerms[2 * j]);
            trace.guardTerms.push_back(lanes.guardTerms[2 * j + 1]);
        }
    }
    for (int j = 0; j < strings; ++j) lanes.unload(j, f.voices[j]);
    trace.rings.assign(f.rings.begin(), f.rings.begin() + strings * kRing);
    for (int j = 0; j < strings; ++j) recordState(trace, f.voices[j]);
    return trace;
}

void expectSameBits(const std::vector<float>& a, const std::vector<float>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i) {
        uint32_t x, y;
        std::memcpy(&x, &a[i], 4);
        std::memcpy(&y, &b[i], 4);
        ASSERT_EQ(x, y) << what << " differ at " << i << ": " << a[i] << " vs " << b[i];
    }
}

// Every width, and every instruction set for it, that this processor can run.
std::vector<std::pair<const char*, StepStrings>> stepsThisProcessorRuns() {
    std::vector<std::pair<const char*, StepStrings>> steps = {{"four wide", stepStringsFourWide}};
    if (__builtin_cpu_supports("avx2")) steps.push_back({"eight wide", stepStringsEightWide});
    if (__builtin_cpu_supports("avx512vl")) steps.push_back({"eight wide, AVX-512", stepStringsEightWideAvx512});
    return steps;
}

}  // namespace

TEST(StringLanes, EveryWidthStepsExactlyAsOneStringAtATime) {
    const int samples = 3000;
    // The fixture must reach the cases it is about: silent samples from frozen strings.
    Trace all = runOneByOne(kStrings, samples, true);
    int silent = 0;
    for (float v : all.outputs) silent += v == 0;
    EXPECT_GT(silent, samples);

    const auto steps = stepsThisProcessorRuns();
    // A lone string, a group of four with a spare lane, and groups of eight and four.
    for (bool shared : {false, true})
    for (int strings : {1, 3, kStrings}) {
        Trace reference = runOneByOne(strings, samples, shared);
        for (auto [name, step] : steps) {
            SCOPED_TRACE(std::string(name) + ", strings: " + std::to_string(strings) + (shared ? ", shared" : ""));
            Trace lanes = runInLanes(step, strings, samples, shared);
            expectSameBits(lanes.outputs, reference.outputs, "outputs");
            expectSameBits(lanes.guardTerms, reference.guardTerms, "coupling guard terms");
            expectSameBits(lanes.rings, reference.rings, "rings");
            expectSameBits(lanes.state, reference.state, "string state");
        }
    }
}

// The whole instrument with each width: strikes, restrikes, releases that end, pressure
// and a chord of 13 keys (groups of eight and four, spare lanes) give the same output.
TEST(StringLanes, TheInstrumentSoundsTheSameWithEveryWidth) {
    auto render = [](StepStrings step) {
        Engine e(44100, 4);
        e.voicesForTesting().stepStrings = step;
        EngineControls controls;
        controls.volumeTarget = 0.5f;
        controls.brilliantGain = 1;
        controls.rhythmPickupWeight = 1;
        e.readSettings(controls);
        std::vector<float> out, block(441);
        for (int b = 0; b < 300; ++b) {
            if (b == 0)
                for (int k = 0; k < 13; ++k) e.noteOn(29 + k * 4, 60 + k * 5);
            if (b == 40) e.voicesForTesting().applyChannelPressure(90);
            if (b == 60)
                for (int k = 0; k < 13; k += 3) e.voicesForTesting().noteOff(29 + k * 4);
            if (b % 50 == 25) e.noteOn(64, 127);
            e.render(nullptr, nullptr, block.data(), block.data(), (int)block.size());
            out.insert(out.end(), block.begin(), block.end());
        }
        return out;
    };
    std::vector<float> four = render(stepStringsFourWide);
    EXPECT_GT(*std::max_element(four.begin(), four.end()), 0.01f);
    const auto steps = stepsThisProcessorRuns();
    if (steps.size() == 1) GTEST_SKIP() << "only the four-wide step runs here";
    for (size_t n = 1; n < steps.size(); ++n) {
        SCOPED_TRACE(steps[n].first);
        expectSameBits(render(steps[n].second), four, "instrument output");
    }
}
