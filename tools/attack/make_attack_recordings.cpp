// Synthesises the ten attack transients that start every key's voice and writes them out as
// constant C++ data. Each one is the knock of a tangent striking a clavi string: a few slightly
// inharmonic partials of the zone's root note ringing down (the upper ones faster) over a short,
// bright, high-passed noise burst, with a quick attack ramp and a fade to silence at the end.
//
// The output must not change from run to run or machine to machine, so the noise comes from our
// own fixed-seed generator, not from a library distribution.
//
// Usage: quibo-make-attack-recordings <attack_recordings.cpp> <attack_recordings.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRecordingRate = 16000.0;
constexpr int kZoneCount = 10;
// Frames past the end that the player's interpolation may read; they hold silence.
constexpr int kGuardFrames = 2;
constexpr float kLowestAllowedPeak = 0.34f;
constexpr float kHighestAllowedPeak = 0.96f;
constexpr float kLargestFirstSample = 0.01f;

struct ZoneRecipe {
    int frameCount;
    int rootKey;
    float targetPeak;  // low keys are struck harder and sound louder
};

const ZoneRecipe kZoneRecipes[kZoneCount] = {
    {2881, 41, 0.92f}, {2189, 48, 0.88f}, {1632, 53, 0.83f}, {1034, 60, 0.78f}, {868, 65, 0.72f},
    {601, 72, 0.66f},  {465, 77, 0.60f},  {313, 84, 0.53f},  {279, 89, 0.47f},  {198, 96, 0.41f},
};

// splitmix64: small, well mixed and identical on every platform.
struct SplitMix64 {
    uint64_t state;

    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [-1, 1), from the top 53 bits.
    double nextBipolar() { return double(next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }
};

double noteFrequency(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Second-order high-pass (bilinear transform of a Butterworth section).
struct HighpassSection {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    HighpassSection(double cutoff, double rate) {
        const double w = 2.0 * kPi * cutoff / rate;
        const double alpha = std::sin(w) / (2.0 * std::sqrt(0.5));
        const double cosw = std::cos(w);
        const double a0 = 1.0 + alpha;
        b0 = (1.0 + cosw) / 2.0 / a0;
        b1 = -(1.0 + cosw) / a0;
        b2 = b0;
        a1 = -2.0 * cosw / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The ringing string after the strike: decaying sines starting at phase 0, as a string's modes
// answer an impulse. A stiff string's overtones sit a little sharp; higher modes lose energy sooner.
std::vector<double> stringPartials(const ZoneRecipe& zone, SplitMix64& random) {
    const double fundamental = noteFrequency(zone.rootKey);
    const double seconds = zone.frameCount / kRecordingRate;
    const double fundamentalDecay = seconds / 4.0;  // about -35 dB at the last frame
    const double inharmonicity = 0.0008;
    std::vector<double> out(zone.frameCount, 0.0);
    for (int k = 1; k <= 6; ++k) {
        const double frequency = k * fundamental * std::sqrt(1.0 + inharmonicity * k * k);
        if (frequency > 0.45 * kRecordingRate) break;
        const double jitter = 1.0 + 0.15 * random.nextBipolar();
        const double amplitude = jitter / std::pow(k, 1.1);
        const double decay = fundamentalDecay / std::pow(k, 1.4);
        for (int n = 0; n < zone.frameCount; ++n) {
            const double t = n / kRecordingRate;
            out[n] += amplitude * std::exp(-t / decay) * std::sin(2.0 * kPi * frequency * t);
        }
    }
    return out;
}

// The click of the tangent itself: a few milliseconds of high-passed noise.
std::vector<double> strikeNoise(const ZoneRecipe& zone, SplitMix64& random) {
    const int burstFrames = int(0.005 * kRecordingRate);
    const double burstDecay = 0.0012;
    HighpassSection firstSection(2500.0, kRecordingRate), secondSection(2500.0, kRecordingRate);
    std::vector<double> out(zone.frameCount, 0.0);
    for (int n = 0; n < zone.frameCount; ++n) {
        const double white = n < burstFrames ? random.nextBipolar() : 0.0;
        const double envelope = std::exp(-(n / kRecordingRate) / burstDecay);
        out[n] = secondSection.step(firstSection.step(white * envelope));
    }
    return out;
}

std::vector<float> synthesiseRecording(const ZoneRecipe& zone, uint64_t seed) {
    SplitMix64 random{seed};
    const std::vector<double> partials = stringPartials(zone, random);
    const std::vector<double> noise = strikeNoise(zone, random);

    const int rampFrames = int(0.0015 * kRecordingRate);
    const int tailFrames = zone.frameCount / 8;
    const double noiseLevel = 0.35;
    std::vector<double> mixed(zone.frameCount);
    for (int n = 0; n < zone.frameCount; ++n) {
        double gain = 1.0;
        if (n < rampFrames) gain = std::pow(std::sin(0.5 * kPi * n / rampFrames), 2.0);
        const int framesLeft = zone.frameCount - 1 - n;
        if (framesLeft < tailFrames) gain *= std::pow(std::sin(0.5 * kPi * framesLeft / tailFrames), 2.0);
        mixed[n] = gain * (partials[n] + noiseLevel * noise[n]);
    }

    double peak = 0.0;
    for (double x : mixed) peak = std::fmax(peak, std::fabs(x));
    std::vector<float> out(zone.frameCount);
    for (int n = 0; n < zone.frameCount; ++n) {
        float x = float(mixed[n] * (zone.targetPeak / peak));
        if (std::fabs(x) < 1e-20f) x = 0.0f;  // no denormals, no negative zero in the table
        out[n] = x;
    }
    return out;
}

bool recordingIsUsable(const std::vector<float>& recording, int zoneIndex) {
    float peak = 0.0f;
    for (float x : recording) {
        if (!std::isfinite(x)) {
            std::fprintf(stderr, "recording %d: non-finite sample\n", zoneIndex);
            return false;
        }
        peak = std::fmax(peak, std::fabs(x));
    }
    if (peak < kLowestAllowedPeak || peak > kHighestAllowedPeak) {
        std::fprintf(stderr, "recording %d: peak %.4f outside %.2f..%.2f\n", zoneIndex, peak,
                     kLowestAllowedPeak, kHighestAllowedPeak);
        return false;
    }
    if (std::fabs(recording.front()) >= kLargestFirstSample) {
        std::fprintf(stderr, "recording %d: first sample %.4f is not near 0\n", zoneIndex, recording.front());
        return false;
    }
    if (std::fabs(recording.back()) >= kLargestFirstSample) {
        std::fprintf(stderr, "recording %d: last sample %.4f has not decayed\n", zoneIndex, recording.back());
        return false;
    }
    return true;
}

// Shortest text that reads back as the same float, as a valid C++ float literal.
bool formatFloatLiteral(float value, char* text, size_t size) {
    std::snprintf(text, size - 2, "%.9g", double(value));
    if (!std::strpbrk(text, ".e")) std::strcat(text, ".0");
    errno = 0;
    const float back = std::strtof(text, nullptr);
    std::strcat(text, "f");
    return errno == 0 && std::memcmp(&back, &value, sizeof value) == 0;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* kRegenerateHint =
    "cmake --build <build> --target quibo-make-attack-recordings && "
    "<build>/tools/attack/quibo-make-attack-recordings engine/attack_recordings.cpp engine/attack_recordings.h";

bool writeHeader(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    std::fprintf(file,
                 "// Generated by tools/attack; do not edit. Regenerate with:\n"
                 "//   %s\n"
                 "#pragma once\n"
                 "\n"
                 "// Ten recorded attack transients, mono, 16 kHz, one per key zone.\n"
                 "// Each array holds kAttackRecordingFrames[i] frames followed by %d frames of 0.0f, so the\n"
                 "// player's interpolation may read up to %d frames past the end and hear silence.\n"
                 "constexpr int kAttackRecordingCount = %d;\n"
                 "extern const float* const kAttackRecordingData[kAttackRecordingCount];\n"
                 "extern const int kAttackRecordingFrames[kAttackRecordingCount];\n",
                 kRegenerateHint, kGuardFrames, kGuardFrames, kZoneCount);
    return std::fclose(file) == 0;
}

bool writeSource(const std::string& path, const std::string& headerName,
                 const std::vector<std::vector<float>>& recordings) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    std::fprintf(file, "// Generated by tools/attack; do not edit. Regenerate with:\n//   %s\n\n", kRegenerateHint);
    std::fprintf(file, "#include \"%s\"\n\nnamespace {\n", headerName.c_str());
    bool exact = true;
    for (size_t zone = 0; zone < recordings.size(); ++zone) {
        const std::vector<float>& recording = recordings[zone];
        std::fprintf(file, "\n// Root key %d, %d frames + %d guard frames.\n", kZoneRecipes[zone].rootKey,
                     int(recording.size()), kGuardFrames);
        std::fprintf(file, "const float kAttackRecording%zu[%d] = {", zone, int(recording.size()) + kGuardFrames);
        for (size_t n = 0; n < recording.size() + kGuardFrames; ++n) {
            const float value = n < recording.size() ? recording[n] : 0.0f;
            char text[48];
            exact = formatFloatLiteral(value, text, sizeof text) && exact;
            std::fprintf(file, "%s%s,", n % 6 == 0 ? "\n    " : " ", text);
        }
        std::fprintf(file, "\n};\n");
    }
    std::fprintf(file, "\n}  // namespace\n\nconst float* const kAttackRecordingData[kAttackRecordingCount] = {\n");
    for (size_t zone = 0; zone < recordings.size(); ++zone)
        std::fprintf(file, "    kAttackRecording%zu,\n", zone);
    std::fprintf(file, "};\n\nconst int kAttackRecordingFrames[kAttackRecordingCount] = {\n   ");
    for (size_t zone = 0; zone < recordings.size(); ++zone)
        std::fprintf(file, " %d,", int(recordings[zone].size()));
    std::fprintf(file, "\n};\n");
    if (!exact) std::fprintf(stderr, "a sample did not survive the text round trip\n");
    return std::fclose(file) == 0 && exact;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <attack_recordings.cpp> <attack_recordings.h>\n", argv[0]);
        return 2;
    }
    std::vector<std::vector<float>> recordings;
    for (int zone = 0; zone < kZoneCount; ++zone) {
        recordings.push_back(synthesiseRecording(kZoneRecipes[zone], 0x5EED0000ull + uint64_t(zone)));
        if (!recordingIsUsable(recordings.back(), zone)) return 1;
    }
    if (!writeHeader(argv[2])) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    if (!writeSource(argv[1], baseName(argv[2]), recordings)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
