// Real-time factor (seconds of audio per second of CPU) of both plug-ins, loaded
// through their entry point, at 48 kHz in blocks of 512.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/midi_event_list.h"
#include "host/plugin_host.h"

namespace {

constexpr float kRate = 48000;
constexpr int kBlock = 512;

enum Effects { kDry, kAllEffects };

std::unique_ptr<PluginInstance> start(const char* path, Effects effects) {
    std::string error;
    auto plugin = PluginInstance::load(path, &error);
    if (!plugin) return nullptr;
    plugin->setSampleRate(kRate);
    plugin->setBlockSize(kBlock);
    plugin->resume();
    plugin->dispatch(effSetProgram, 0, 0);
    if (effects == kAllEffects) {
        plugin->setParameter(8, 1);     // wah on
        plugin->setParameter(10, 1);    // auto mode
        plugin->setParameter(15, 1);    // overdrive on
        plugin->setParameter(19, 1);    // phaser on
    }
    return plugin;
}

enum Strikes { kStruckOnce, kStruckEveryTenSeconds, kStruckEverySecond };

// `count` keys spread evenly from the lowest key (29) to the highest (88); one key is
// middle C.
MidiEventList spreadChord(int count, uint8_t status, uint8_t velocity) {
    MidiEventList chord;
    for (int k = 0; k < count; ++k) {
        int key = count == 1 ? 60 : 29 + (k * 59 + (count - 1) / 2) / (count - 1);
        chord.add(0, status, (uint8_t)key, velocity);
    }
    return chord;
}

void renderScenario(benchmark::State& state, const char* path, int keys, Effects effects, bool withInput,
                    Strikes strikes) {
    auto plugin = start(path, effects);
    if (!plugin) {
        state.SkipWithError("plug-in did not load");
        return;
    }
    // The keys are spread over the keyboard and held: struck once (over a long run the
    // strings die away behind their silence gates), struck again every ten seconds (the
    // first ten seconds of a held chord, while it sounds), or struck again every second,
    // so the strings keep ringing at full strength and strikes keep playing.
    MidiEventList notes = spreadChord(keys, 0x90, 100);
    const int strikeEvery = (int)(kRate / kBlock);
    std::vector<float> left(kBlock), right(kBlock), inL(kBlock), inR(kBlock);
    for (int i = 0; i < kBlock; ++i) inL[i] = inR[i] = withInput ? 0.3f * std::sin(i * 0.05f) : 0.0f;
    float* outs[2] = {left.data(), right.data()};
    float* ins[2] = {inL.data(), inR.data()};
    MidiEventList empty;
    int block = 0;
    for (auto _ : state) {
        int every = strikes == kStruckEverySecond ? strikeEvery : 10 * strikeEvery;
        bool strike = keys > 0 && (strikes == kStruckOnce ? block == 0 : block % every == 0);
        ++block;
        plugin->processEvents(strike ? notes.events() : empty.events());
        plugin->processReplacing(ins, outs, kBlock);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter((double)state.iterations() * kBlock / kRate, benchmark::Counter::kIsRate);
}

// Keys struck, left to ring (held or released) for `seconds`, then the cost per block
// measured: a string that has died away should cost no more than silence, so compare
// with Instrument_Idle of the same run.
void afterDecayScenario(benchmark::State& state, const char* path, int keys, bool release, int seconds) {
    auto plugin = start(path, kDry);
    if (!plugin) {
        state.SkipWithError("plug-in did not load");
        return;
    }
    MidiEventList notes = spreadChord(keys, 0x90, 100), releases = spreadChord(keys, 0x80, 0);
    plugin->processEvents(notes.events());
    std::vector<float> left(kBlock), right(kBlock);
    float* outs[2] = {left.data(), right.data()};
    MidiEventList empty;
    const int decayBlocks = (int)(seconds * kRate / kBlock);
    for (int b = 0; b < decayBlocks; ++b) {
        if (release && b == 1) plugin->processEvents(releases.events());
        plugin->processReplacing(nullptr, outs, kBlock);
    }
    for (auto _ : state) {
        plugin->processEvents(empty.events());
        plugin->processReplacing(nullptr, outs, kBlock);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter((double)state.iterations() * kBlock / kRate, benchmark::Counter::kIsRate);
}

// Every key struck at once, as a forearm plays it (MIDI 41 to 100 at velocity 100),
// with the factory program that runs the wah in auto mode, the overdrive and the
// phaser; struck again every `seconds`, so the figure is that of its first seconds.
void clusterScenario(benchmark::State& state, const char* path, int seconds) {
    std::string error;
    auto plugin = PluginInstance::load(path, &error);
    if (!plugin) {
        state.SkipWithError("plug-in did not load");
        return;
    }
    plugin->setSampleRate(kRate);
    plugin->setBlockSize(kBlock);
    plugin->resume();
    plugin->dispatch(effSetProgram, 0, 2);
    MidiEventList cluster;
    for (int note = 41; note <= 100; ++note) cluster.add(0, 0x90, (uint8_t)note, 100);
    std::vector<float> left(kBlock), right(kBlock);
    float* outs[2] = {left.data(), right.data()};
    MidiEventList empty;
    const int every = (int)(seconds * kRate / kBlock);
    int block = 0;
    for (auto _ : state) {
        plugin->processEvents(block++ % every == 0 ? cluster.events() : empty.events());
        plugin->processReplacing(nullptr, outs, kBlock);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter((double)state.iterations() * kBlock / kRate, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK_CAPTURE(renderScenario, Instrument_Idle, QUIBO_INSTRUMENT_PATH, 0, kDry, false, kStruckOnce);
BENCHMARK_CAPTURE(renderScenario, Instrument_1Key, QUIBO_INSTRUMENT_PATH, 1, kDry, false, kStruckOnce);
BENCHMARK_CAPTURE(renderScenario, Instrument_10Keys, QUIBO_INSTRUMENT_PATH, 10, kDry, false, kStruckOnce);
BENCHMARK_CAPTURE(renderScenario, Instrument_60Keys, QUIBO_INSTRUMENT_PATH, 60, kDry, false, kStruckOnce);
BENCHMARK_CAPTURE(renderScenario, Instrument_10Keys_AllEffects, QUIBO_INSTRUMENT_PATH, 10, kAllEffects, false, kStruckOnce);
BENCHMARK_CAPTURE(renderScenario, Instrument_60Keys_AllEffects, QUIBO_INSTRUMENT_PATH, 60, kAllEffects, false, kStruckOnce);
BENCHMARK_CAPTURE(renderScenario, Sounding_10Keys_AllEffects, QUIBO_INSTRUMENT_PATH, 10, kAllEffects, false,
                  kStruckEveryTenSeconds);
BENCHMARK_CAPTURE(renderScenario, Sounding_60Keys_AllEffects, QUIBO_INSTRUMENT_PATH, 60, kAllEffects, false,
                  kStruckEveryTenSeconds);
BENCHMARK_CAPTURE(renderScenario, Ringing_1Key, QUIBO_INSTRUMENT_PATH, 1, kDry, false, kStruckEverySecond);
BENCHMARK_CAPTURE(renderScenario, Ringing_10Keys, QUIBO_INSTRUMENT_PATH, 10, kDry, false, kStruckEverySecond);
BENCHMARK_CAPTURE(renderScenario, Ringing_60Keys, QUIBO_INSTRUMENT_PATH, 60, kDry, false, kStruckEverySecond);
BENCHMARK_CAPTURE(renderScenario, Ringing_10Keys_AllEffects, QUIBO_INSTRUMENT_PATH, 10, kAllEffects, false, kStruckEverySecond);
BENCHMARK_CAPTURE(renderScenario, Ringing_60Keys_AllEffects, QUIBO_INSTRUMENT_PATH, 60, kAllEffects, false, kStruckEverySecond);
BENCHMARK_CAPTURE(clusterScenario, Cluster_AllKeys_AllEffects_First5s, QUIBO_INSTRUMENT_PATH, 5);
BENCHMARK_CAPTURE(clusterScenario, Sounding_Cluster_AllKeys_AllEffects, QUIBO_INSTRUMENT_PATH, 10);
BENCHMARK_CAPTURE(afterDecayScenario, Instrument_10Keys_Held_After60s, QUIBO_INSTRUMENT_PATH, 10, false, 60);
BENCHMARK_CAPTURE(afterDecayScenario, Instrument_10Keys_Released_After60s, QUIBO_INSTRUMENT_PATH, 10, true, 60);
BENCHMARK_CAPTURE(renderScenario, Effect_Input_AllEffects, QUIBO_EFFECT_PATH, 0, kAllEffects, true, kStruckOnce);

BENCHMARK_MAIN();
