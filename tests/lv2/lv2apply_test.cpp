// The LV2 effect run by another program: lv2apply runs it over a file one frame per
// call and offers it no feature at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/wav_file.h"
#include "lv2/lv2_ports.h"
#include "tests/support/run_command.h"
#include "tests/plugin/audio_measure.h"

namespace {

const std::string kEnvironment = std::string("LV2_PATH=") + QUIBO_LV2_BUNDLES + ":/usr/lib/lv2 ";

// The amplitude of frequency f in x[start, start + n).
double amplitudeAt(const std::vector<float>& x, size_t start, size_t n, double f, double rate) {
    double re = 0, im = 0;
    for (size_t i = 0; i < n; ++i) {
        re += x[start + i] * std::cos(6.283185307179586 * f * double(i) / rate);
        im += x[start + i] * std::sin(6.283185307179586 * f * double(i) / rate);
    }
    return 2 * std::sqrt(re * re + im * im) / double(n);
}

}  // namespace

TEST(Lv2Apply, RunsTheEffectOverAFile) {
    const double rate = 48000;
    AudioBuffer sine{2, rate, {}};
    for (int n = 0; n < 24000; ++n) {
        float v = 0.3f * std::sin(6.2831853f * 220.0f * float(n) / float(rate));
        sine.samples.push_back(v);
        sine.samples.push_back(v);
    }
    auto folder = std::filesystem::temp_directory_path() / "quibo-lv2apply";
    std::filesystem::create_directories(folder);
    std::string in = (folder / "sine.wav").string(), out = (folder / "driven.wav").string(), error;
    ASSERT_TRUE(writeWav(in, sine, WavSampleFormat::Float32, &error)) << error;

    // Program 1's values, once as they are (every pedal off) and once with the
    // overdrive switched on and driven hard; 9600 frames hold 44 periods exactly.
    double fifthToFirst[2] = {};
    const char* settings[2] = {"", " -c drive_on 1 -c drive 1 -c drive_level 0.5"};
    for (int driven = 0; driven < 2; ++driven) {
        CommandResult result = runCommand(kEnvironment + "lv2apply -i " + in + " -o " + out + settings[driven] + " " +
                                          kEffectUri);
        ASSERT_EQ(result.status, 0) << result.output;
        AudioBuffer played;
        ASSERT_TRUE(readWav(out, &played, &error)) << error;
        ASSERT_EQ(played.frames(), sine.frames());
        std::vector<float> left;
        for (int64_t n = 0; n < played.frames(); ++n) left.push_back(played.samples[size_t(2 * n)]);
        EXPECT_NEAR(measurePitch(left, 12000, 4096, rate, 220), 220, 1);
        fifthToFirst[driven] = amplitudeAt(left, 12000, 9600, 1100, rate) / amplitudeAt(left, 12000, 9600, 220, rate);
    }
    // Clipping adds odd harmonics the clean chain does not have.
    EXPECT_LT(fifthToFirst[0], 1e-3);
    EXPECT_GT(fifthToFirst[1], 100 * fifthToFirst[0]);
    EXPECT_GT(fifthToFirst[1], 0.005);
    std::filesystem::remove_all(folder);
}
