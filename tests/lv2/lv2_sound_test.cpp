// The LV2 plug-ins, loaded through lilv as a host loads them, play the reference
// performances to the sample as the VST 2.4 plug-ins do.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/lv2_instance.h"
#include "lv2/lv2_ports.h"
#include "tests/lv2/lv2_fixture.h"
#include "tests/plugin/reference_performances.h"

namespace {

constexpr int kBlock = 256;
constexpr int kBlocks = 160;

// The performance of reference_performances.cpp, block for block, through LV2: the
// program is the preset of the same number.
StereoBuffer playThroughLv2(const ReferencePerformance& p, const StereoBuffer& whole) {
    // A plug-in that fails to load or to take the preset yields an empty buffer, which the size
    // assertion in the test then reports.
    auto plugin = loadQuiboLv2(p.build == Build::Effect, p.rate);
    if (!plugin) return {};
    if (!plugin->applyPreset(presetLabelOf(*plugin, p.program))) return {};
    StereoBuffer played{std::vector<float>(kBlock * kBlocks), std::vector<float>(kBlock * kBlocks)};
    // A note starts every eighth block, taken from this line in turn: block 16 plays line[2] = 57
    // at velocity 40 + 112 % 88 = 64, and the line repeats after 88 blocks.
    const uint8_t line[] = {52, 55, 57, 59, 62, 64, 67, 71, 76, 88, 100};
    for (int block = 0; block < kBlocks; ++block) {
        auto add = [&](uint8_t status, uint8_t d1, uint8_t d2) { plugin->queueMidi(0, {status, d1, d2}); };
        if (block % 8 == 0) add(0x90, line[(block / 8) % 11], (uint8_t)(40 + (block * 7) % 88));
        if (block % 8 == 5) add(0x80, line[(block / 8) % 11], 0);
        if (block == 20)
            for (uint8_t k : {56, 62, 66, 71}) add(0x90, k, 110);
        // Performances marked many press keys 41 to 100 at blocks 30, 70, 110 and 150, then
        // release only every third key four blocks later, leaving the rest held.
        if (p.many && block % 40 == 30)
            for (uint8_t k = 41; k <= 100; ++k) add(0x90, k, (uint8_t)(30 + (k * 13 + block) % 97));
        if (p.many && block % 40 == 34)
            for (uint8_t k = 41; k <= 100; k += 3) add(0x80, k, 0);
        if (block == 60) add(0xD0, 90, 0);
        if (block == 70) add(0xD0, 0, 0);
        // Controller 123 is MIDI's all notes off; the other controllers follow in ten-block steps.
        if (block == 80) add(0xB0, 123, 0);
        if (block == 90) add(0xB0, 1, 50);
        if (block == 100) add(0xB0, 4, 20);
        if (block == 110) add(0xB0, 73, 90);
        // Each block reads and writes at the same offset, so the input must hold at least kBlock *
        // kBlocks = 40960 frames per channel.
        size_t at = size_t(block) * kBlock;
        plugin->run(kBlock, whole.left.data() + at, whole.right.data() + at, played.left.data() + at,
                    played.right.data() + at);
    }
    return played;
}

}  // namespace

TEST(Lv2Sound, ReferencePerformancesSoundAsThroughTheVstPlugins) {
    for (const ReferencePerformance& p : referencePerformances()) {
        StereoBuffer played = playThroughLv2(p, performanceInput(p));
        ASSERT_EQ(played.left.size(), size_t(kBlock * kBlocks)) << performanceName(p);
        EXPECT_EQ(hashSamples(played.left), p.hash) << performanceName(p);
        // The right channel is checked against a fresh VST run of the same performance rather than
        // against a stored hash.
        EXPECT_EQ(hashSamples(played.right), hashSamples(playPerformance(p).right)) << performanceName(p);
    }
}
