// Every sample rate a host may choose, from 8 kHz to 384 kHz, with the block size
// changing between resumes from a single frame to 8192: the chain plays finite sound
// of sane level throughout.
#include "tests/robustness/robustness_fixture.h"

namespace {

const float kRates[] = {8000, 11025, 22050, 44100, 48000, 96000, 192000, 384000};
const int32_t kBlockSizes[] = {1, 7, 64, 512, 4096, 8192};

class RatesAndBlocks : public ::testing::TestWithParam<std::tuple<Build, float>> {};

TEST_P(RatesAndBlocks, FiniteAndSaneAtEveryBlockSize) {
    PluginCopy copy(std::get<0>(GetParam()));
    auto plugin = copy.load();
    ASSERT_TRUE(plugin);
    const float rate = std::get<1>(GetParam());
    plugin->setSampleRate(rate);
    for (int32_t block : kBlockSizes) {
        SCOPED_TRACE("block size " + std::to_string(block));
        plugin->suspend();
        plugin->setBlockSize(block);
        plugin->resume();
        playWithAllEffects(*plugin);
        // Long enough for the lowest string to ring several periods at any rate.
        int frames = std::max(2 * block, (int)(rate / 10));
        StereoBuffer input{std::vector<float>(frames, 0.25f), std::vector<float>(frames, 0.25f)};
        StereoBuffer out = render(*plugin, frames, block, &input);
        EXPECT_EQ(firstInsaneSample(out), "");
        EXPECT_GT(energyOf(out), 1e-3) << "silent";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, RatesAndBlocks,
                         ::testing::Combine(::testing::Values(Build::Instrument, Build::Effect),
                                            ::testing::ValuesIn(kRates)),
                         [](const auto& info) {
                             return std::string(buildName(std::get<0>(info.param))) + "_" +
                                    std::to_string((int)std::get<1>(info.param));
                         });

// Rates a confused host might send: none of them may break the engine.
TEST(NonsenseRates, PlayFiniteSound) {
    for (Build build : {Build::Instrument, Build::Effect}) {
        PluginCopy copy(build);
        auto plugin = copy.load();
        ASSERT_TRUE(plugin);
        for (float rate : {1e-3f, 0.5f, 999.0f, 1e7f, 1.16e12f, 3.4e38f, -48000.0f, NAN}) {
            SCOPED_TRACE(std::string(buildName(build)) + " at " + std::to_string(rate));
            plugin->suspend();
            plugin->setSampleRate(rate);
            plugin->resume();
            playWithAllEffects(*plugin);
            StereoBuffer out = render(*plugin, 4096);
            EXPECT_EQ(firstInsaneSample(out), "");
            EXPECT_GT(energyOf(out), 1e-3) << "silent";
        }
    }
}

}  // namespace
