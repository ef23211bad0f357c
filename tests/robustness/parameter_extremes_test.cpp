// Every parameter at values far outside 0..1, and at values that are not numbers,
// while a chord plays through every effect: the value is kept exactly as given, and
// the sound stays finite and of sane level.
#include <cstring>

#include "tests/robustness/robustness_fixture.h"

namespace {

const float kExtremeValues[] = {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f, NAN, INFINITY, -INFINITY, 1e30f, -1e30f};

class ParameterExtremes : public ::testing::TestWithParam<Build> {};

TEST_P(ParameterExtremes, StoredAsGivenAndPlayedSafely) {
    PluginCopy copy(GetParam());
    auto plugin = copy.load();
    ASSERT_TRUE(plugin);
    plugin->resume();
    playWithAllEffects(*plugin);
    for (int32_t index = 0; index < 23; ++index) {
        const float factory = plugin->getParameter(index);
        for (float value : kExtremeValues) {
            SCOPED_TRACE("parameter " + std::to_string(index) + " = " + std::to_string(value));
            // A resume rebuilds the engine, so what one value did cannot hide the next.
            plugin->resume();
            playWithAllEffects(*plugin);
            plugin->setParameter(index, value);
            float stored = plugin->getParameter(index);
            EXPECT_EQ(memcmp(&stored, &value, sizeof value), 0) << "read back as " << stored;
            StereoBuffer input{std::vector<float>(4096, 0.25f), std::vector<float>(4096, -0.125f)};
            StereoBuffer out = render(*plugin, 4096, 512, &input);
            EXPECT_EQ(firstInsaneSample(out), "");
            plugin->setParameter(index, factory);  // a resume re-applies the stored program
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, ParameterExtremes, ::testing::Values(Build::Instrument, Build::Effect),
                         [](const auto& info) { return std::string(buildName(info.param)); });

}  // namespace
