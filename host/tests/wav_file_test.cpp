/*
 * Round-trips AudioBuffers through writeWav and readWav in both sample formats. The tests also
 * check that a failed write leaves no file behind and that damaged files are refused with their
 * path in the error text.
 */
#include "host/wav_file.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/tests/test_files.h"

namespace {

// The left channel is a sine at 0.9, and the right a ramp from -1 up to just below 1 (the last
// value is -1 + 2(n-1)/n).
AudioBuffer stereoRamp(int frames, double rate) {
    AudioBuffer audio;
    audio.channels = 2;
    audio.sampleRate = rate;
    for (int i = 0; i < frames; ++i) {
        audio.samples.push_back(std::sin(i * 0.01f) * 0.9f);
        audio.samples.push_back(-1.0f + 2.0f * i / frames);
    }
    return audio;
}

TEST(WavFile, FloatRoundTripIsExact) {
    TemporaryFolder folder;
    AudioBuffer written = stereoRamp(1000, 48000);
    // Index 10 is the left channel of frame 5.
    written.samples[10] = 1.75f;  // float files keep values above full scale
    std::string error;
    ASSERT_TRUE(writeWav(folder.file("out.wav"), written, WavSampleFormat::Float32, &error)) << error;
    AudioBuffer read;
    ASSERT_TRUE(readWav(folder.file("out.wav"), &read, &error)) << error;
    EXPECT_EQ(read.channels, 2);
    EXPECT_EQ(read.sampleRate, 48000);
    EXPECT_EQ(read.samples, written.samples);
    // Only the finished file is left: the temporary one was renamed, not copied.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.wav"});
}

TEST(WavFile, TwentyFourBitRoundTripKeepsResolutionAndClips) {
    TemporaryFolder folder;
    AudioBuffer written = stereoRamp(500, 44100);
    // Both channels of frame 0 lie beyond full scale, and must come back clipped to ±1 rather than
    // wrapped.
    written.samples[0] = 1.5f;
    written.samples[1] = -1.5f;
    std::string error;
    ASSERT_TRUE(writeWav(folder.file("out.wav"), written, WavSampleFormat::Pcm24, &error)) << error;
    AudioBuffer read;
    ASSERT_TRUE(readWav(folder.file("out.wav"), &read, &error)) << error;
    ASSERT_EQ(read.samples.size(), written.samples.size());
    EXPECT_NEAR(read.samples[0], 1.0f, 1e-6);
    EXPECT_NEAR(read.samples[1], -1.0f, 1e-6);
    for (size_t i = 2; i < read.samples.size(); ++i)
        ASSERT_NEAR(read.samples[i], written.samples[i], 1.0 / (1 << 23)) << "sample " << i;
}

TEST(WavFile, FailedWriteLeavesNothing) {
    TemporaryFolder folder;
    std::string error;
    // The folder missing does not exist, so no temporary file can be made in it.
    EXPECT_FALSE(writeWav(folder.file("missing/out.wav"), stereoRamp(10, 44100),
                          WavSampleFormat::Float32, &error));
    EXPECT_NE(error.find("missing/out.wav"), std::string::npos) << error;
    EXPECT_TRUE(folder.entries().empty());
}

TEST(WavFile, DamagedFilesAreRefused) {
    TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(writeWav(folder.file("good.wav"), stereoRamp(100, 44100), WavSampleFormat::Float32, &error));
    const std::vector<uint8_t> good = readBytes(folder.file("good.wav"));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
    };
    for (const Case& c : cases) {
        writeBytes(folder.file("bad.wav"), c.bytes);
        AudioBuffer audio;
        error.clear();
        EXPECT_FALSE(readWav(folder.file("bad.wav"), &audio, &error)) << c.what;
        EXPECT_NE(error.find("bad.wav"), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
