// The one-line report after a render: length, peak and RMS level, CPU real-time factor.
#pragma once

#include <cstdint>
#include <string>

#include "host/wav_file.h"

struct AudioLevels {
    double peak = 0;  // linear, largest absolute sample
    double rms = 0;   // linear, over all channels
    int64_t nonFinite = 0;
};

AudioLevels measureLevels(const AudioBuffer& audio);
// "-3.2", or "-inf" for silence.
std::string decibelsText(double linear);
std::string renderSummary(const AudioBuffer& audio, double cpuSeconds);
