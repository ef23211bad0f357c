// The pedals working on the host's audio in the effect build.
#include <cmath>

#include "tests/plugin/audio_measure.h"
#include "tests/plugin/plugin_fixture.h"

// Parameters 8, 15 and 19 are the on/off switches of the three pedals, and each case turns on one
// of them. The test compares that render against a render with every pedal left as loaded.
TEST(EffectChain, EachPedalFiltersTheInput) {
    const int frames = 24000;
    StereoBuffer input{std::vector<float>(frames), std::vector<float>(frames)};
    // Two sines, at 0.02 and 0.9 radians per sample, give each filter both a low and a high
    // component to change.
    for (int i = 0; i < frames; ++i) input.left[i] = input.right[i] = 0.3f * std::sin(i * 0.02f) + 0.2f * std::sin(i * 0.9f);
    struct Case {
        const char* name;
        int onParameter;
    } cases[] = {{"wah", 8}, {"overdrive", 15}, {"phaser", 19}};
    PluginCopy dryCopy(Build::Effect);
    auto dry = dryCopy.load();
    dry->resume();
    StereoBuffer reference = render(*dry, frames, 512, &input);
    for (const Case& c : cases) {
        PluginCopy copy(Build::Effect);
        auto plugin = copy.load();
        plugin->resume();
        plugin->setParameter(c.onParameter, 1.0f);
        StereoBuffer out = render(*plugin, frames, 512, &input);
        double difference = 0;
        // Only the second half is compared, which lets each filter's start-up transient pass. The
        // mean absolute difference per sample must exceed 0.01.
        for (int i = frames / 2; i < frames; ++i) difference += std::fabs(out.left[i] - reference.left[i]);
        EXPECT_GT(difference / (frames / 2), 0.01) << c.name;
        for (float v : out.left) ASSERT_TRUE(std::isfinite(v)) << c.name;
    }
}

TEST(EffectChain, WahLowpassDarkensTheHighPartial) {
    const int frames = 48000;
    StereoBuffer input{std::vector<float>(frames), std::vector<float>(frames)};
    // The sine runs at 8000/44100 cycles per sample, a high partial for the swept lowpass to
    // remove.
    for (int i = 0; i < frames; ++i) input.left[i] = input.right[i] = 0.2f * std::sin(i * 2 * 3.14159265f * 8000 / 44100);
    PluginCopy copy(Build::Effect);
    auto plugin = copy.load();
    plugin->resume();
    plugin->setParameter(8, 1.0f);
    plugin->setParameter(9, 0.0f);  // heel down: the lowest sweep
    StereoBuffer out = render(*plugin, frames, 512, &input);
    // The lowest sweep must pull the partial's RMS below a tenth of the input's, which is 20 dB
    // down.
    EXPECT_LT(rms(out.left, frames / 2, frames / 2), 0.1 * rms(input.left, frames / 2, frames / 2));
}
