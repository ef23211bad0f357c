/*
 * Builds the one-line report after a render. measureLevels scans every sample once for peak, RMS
 * and a count of non-finite values. decibelsText turns the linear levels into dBFS text, and
 * renderSummary adds the length in seconds and the speed relative to real time.
 */
#include "host/render_summary.h"

#include <cmath>
#include <cstdio>

// Gives 20·log10 of the level to one decimal, so 0.5 gives "-6.0" and 1.0 gives "0.0". Zero and
// below give "-inf" instead.
std::string decibelsText(double linear) {
    if (linear <= 0) return "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 20.0 * std::log10(linear));
    return text;
}

AudioLevels measureLevels(const AudioBuffer& audio) {
    AudioLevels levels;
    double sumOfSquares = 0;
    int64_t counted = 0;
    for (float sample : audio.samples) {
        // NaN and infinities are counted but kept out of peak and RMS, which would otherwise
        // become NaN or infinite themselves.
        if (!std::isfinite(sample)) {
            ++levels.nonFinite;
            continue;
        }
        levels.peak = std::fmax(levels.peak, std::fabs(sample));
        sumOfSquares += (double)sample * sample;
        ++counted;
    }
    // Empty or entirely non-finite audio gives RMS 0, which prints as "-inf".
    levels.rms = counted ? std::sqrt(sumOfSquares / counted) : 0;
    return levels;
}

std::string renderSummary(const AudioBuffer& audio, double cpuSeconds) {
    const AudioLevels levels = measureLevels(audio);
    const double seconds = audio.sampleRate > 0 ? audio.frames() / audio.sampleRate : 0;
    char speed[64];
    // A CPU time of 0 cannot be divided by. For example, 2 s of audio in 0.5 s of CPU time prints
    // "4.0x real time".
    if (cpuSeconds > 0)
        std::snprintf(speed, sizeof speed, "%.1fx real time", seconds / cpuSeconds);
    else
        std::snprintf(speed, sizeof speed, "too fast to measure");
    char line[256];
    std::snprintf(line, sizeof line, "%.2f s, peak %s dBFS, RMS %s dBFS, CPU %s", seconds,
                  decibelsText(levels.peak).c_str(), decibelsText(levels.rms).c_str(), speed);
    std::string summary = line;
    if (levels.nonFinite)
        summary += ", " + std::to_string((long long)levels.nonFinite) + " NON-FINITE SAMPLES";
    return summary;
}
