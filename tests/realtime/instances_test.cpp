// Many instances in one process share nothing that changes their sound; instances
// saving the settings file at once never leave it torn; the audio calls leave the
// caller's floating-point control register as they found it.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/file_contents.h"
#include "core/settings_file.h"
#include "tests/plugin/plugin_fixture.h"

namespace {

constexpr int kBlock = 256;
constexpr int kBlocks = 120;
constexpr float kRate = 48000;

void writeSettings(const std::string& path, int32_t tuning) {
    GlobalSettings settings;
    for (int i = 0; i < kNumParams; ++i) settings.controllerMap[i] = kParameterInfo[i].defaultController;
    settings.tuning = tuning;
    std::ofstream(path, std::ios::binary) << formatSettings(settings);
}

// One instance's part: its own program, keys and input, played a block at a time so
// that many parts can be interleaved on a thread.
class Part {
public:
    Part(PluginInstance& plugin, int index, int32_t program) : plugin(plugin), index(index) {
        plugin.setSampleRate(kRate);
        plugin.setBlockSize(kBlock);
        plugin.resume();
        plugin.dispatch(effSetProgram, 0, program);
        input.resize(kBlock);
    }
    void playBlock() {
        MidiEventList events;
        if (block == 0)
            for (int k = 0; k < 4; ++k) events.add(k * 30, 0x90, (uint8_t)(45 + index + 5 * k), (uint8_t)(70 + 3 * index));
        if (block % 10 == 5) events.add(17, 0xB0, 4, (uint8_t)(block + index));  // wah pedal
        if (block == 70) events.add(100, 0x80, (uint8_t)(45 + index), 0);
        if (events.size()) plugin.processEvents(events.events());
        for (int i = 0; i < kBlock; ++i) input[i] = 0.2f * std::sin(0.01f * (index + 1) * (block * kBlock + i));
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        float* inputs[2] = {input.data(), input.data()};
        plugin.processReplacing(inputs, outputs, kBlock);
        output.insert(output.end(), left.begin(), left.end());
        output.insert(output.end(), right.begin(), right.end());
        ++block;
    }
    std::vector<float> output;

private:
    PluginInstance& plugin;
    int index;
    int block = 0;
    std::vector<float> input;
};

struct InstanceSetup {
    int copy;
    int32_t program;
};

TEST(ManyInstances, SixteenInstancesOnTwoThreadsSoundExactlyAsEachAlone) {
    // Four module copies (two per build) with their own tunings; four instances of each
    // share the loaded module.
    const struct {
        Build build;
        int32_t tuning;
    } copies[] = {{Build::Instrument, 2}, {Build::Instrument, 6}, {Build::Effect, 1}, {Build::Effect, 7}};
    std::vector<std::unique_ptr<PluginCopy>> modules;
    for (const auto& c : copies) {
        modules.push_back(std::make_unique<PluginCopy>(c.build));
        writeSettings(modules.back()->settingsPath(), c.tuning);
    }
    std::vector<InstanceSetup> setups;
    for (int i = 0; i < 16; ++i) setups.push_back({i % 4, (int32_t)((i * 3) % 8)});

    std::vector<std::vector<float>> alone;
    for (int i = 0; i < 16; ++i) {
        auto plugin = modules[setups[i].copy]->load();
        ASSERT_TRUE(plugin);
        Part part(*plugin, i, setups[i].program);
        for (int b = 0; b < kBlocks; ++b) part.playBlock();
        alone.push_back(part.output);
    }

    std::vector<std::unique_ptr<PluginInstance>> plugins;
    std::vector<std::unique_ptr<Part>> parts;
    for (int i = 0; i < 16; ++i) {
        plugins.push_back(modules[setups[i].copy]->load());
        ASSERT_TRUE(plugins.back());
        parts.push_back(std::make_unique<Part>(*plugins.back(), i, setups[i].program));
    }
    auto playHalf = [&](int half) {
        for (int b = 0; b < kBlocks; ++b)
            for (int i = half; i < 16; i += 2) parts[i]->playBlock();
    };
    std::thread first(playHalf, 0), second(playHalf, 1);
    first.join();
    second.join();

    for (int i = 0; i < 16; ++i) {
        const std::vector<float>& together = parts[i]->output;
        ASSERT_EQ(together.size(), alone[i].size());
        auto difference = std::mismatch(together.begin(), together.end(), alone[i].begin(),
                                        [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; });
        EXPECT_TRUE(difference.first == together.end())
            << "instance " << i << " differs at sample " << (difference.first - together.begin());
    }
    float peak = 0;
    for (float s : alone[0]) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.01f) << "the instances played";
}

// Every instance writes the file when it is destroyed, and reads it when it is made.
// While threads make and destroy instances of one module, a reader keeps reading the
// file: it is there and whole every time, and nothing is lost on the way.
TEST(SettingsSaving, InstancesSavingAtOnceAlwaysLeaveAWholeFile) {
    PluginCopy copy(Build::Instrument);
    GlobalSettings wanted;
    for (int i = 0; i < kNumParams; ++i) wanted.controllerMap[i] = 100 + i;
    wanted.tuning = 6;
    wanted.velocityCurve = 3;
    wanted.transpose = 1;
    const std::string expected = formatSettings(wanted);
    std::ofstream(copy.settingsPath(), std::ios::binary) << expected;

    // The module is loaded once here, so the threads below find it loaded and only
    // make and destroy instances (dlopen itself is the loader's business).
    auto first = copy.load();
    ASSERT_TRUE(first);

    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, damaged{0};
    std::thread reader([&] {
        while (!done.load()) {
            // Read as the plug-in reads it: on Windows a reader that does not share
            // deletion, as C's fopen, cannot open the file while it is being replaced.
            std::string text;
            readFileContents(copy.settingsPath(), &text);
            GlobalSettings parsed;
            std::istringstream in(text);
            readSettings(in, parsed);
            if (std::count(text.begin(), text.end(), '\n') != 26 || formatSettings(parsed) != text) damaged.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    std::vector<std::thread> makers;
    for (int t = 0; t < 4; ++t)
        makers.emplace_back([&] {
            for (int n = 0; n < 8; ++n) copy.load().reset();
        });
    for (std::thread& t : makers) t.join();
    first.reset();
    done.store(true);
    reader.join();

    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(damaged.load(), 0);
    EXPECT_EQ(readFile(copy.settingsPath()), expected);
}

// The audio calls flush subnormal numbers on their own account only: the rounding
// mode, the flush and denormal modes and the exception masks of the calling thread are
// the same afterwards. (The status bits are sticky flags any arithmetic may raise.)
class CallerFloatingPointState : public ::testing::TestWithParam<Build> {};

TEST_P(CallerFloatingPointState, AudioCallsLeaveTheCallersControlRegisterAsItWas) {
    constexpr unsigned kControlBits = ~0x3Fu;
    constexpr unsigned kFlushToZero = 0x8000, kDenormalsAreZero = 0x0040, kRoundTowardZero = 0x6000;
    PluginCopy copy(GetParam());
    auto plugin = copy.load();
    ASSERT_TRUE(plugin);
    plugin->setSampleRate(kRate);
    plugin->resume();
    std::vector<float> left(kBlock), right(kBlock), input(kBlock, 1e-39f);  // subnormal input
    float* outputs[2] = {left.data(), right.data()};
    float* inputs[2] = {input.data(), input.data()};
    MidiEventList chord;
    for (int key = 48; key < 60; ++key) chord.add(key - 48, 0x90, (uint8_t)key, 100);

    const unsigned saved = _mm_getcsr();
    for (unsigned caller : {0x1F80u, 0x1F80u | kRoundTowardZero, 0x1F80u | kFlushToZero | kDenormalsAreZero}) {
        _mm_setcsr(caller);
        plugin->processEvents(chord.events());
        unsigned afterEvents = _mm_getcsr();
        plugin->processReplacing(inputs, outputs, kBlock);
        unsigned afterRender = _mm_getcsr();
        _mm_setcsr(saved);
        EXPECT_EQ(afterEvents & kControlBits, caller & kControlBits) << std::hex << caller;
        EXPECT_EQ(afterRender & kControlBits, caller & kControlBits) << std::hex << caller;
    }
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, CallerFloatingPointState, ::testing::Values(Build::Instrument, Build::Effect),
                         [](const auto& info) { return info.param == Build::Instrument ? "Instrument" : "Effect"; });

}  // namespace
