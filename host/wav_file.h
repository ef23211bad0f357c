// WAV reading and writing through libsndfile. Writing goes to a temporary file in the
// destination's folder that is renamed over the destination only once complete, so a
// failure never leaves a half-written file behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AudioBuffer {
    int channels = 0;
    double sampleRate = 0;
    std::vector<float> samples;  // interleaved
    int64_t frames() const { return channels > 0 ? (int64_t)samples.size() / channels : 0; }
};

enum class WavSampleFormat { Float32, Pcm24 };

bool readWav(const std::string& path, AudioBuffer* audio, std::string* error);
bool writeWav(const std::string& path, const AudioBuffer& audio, WavSampleFormat format,
              std::string* error);
