// quibo-render-lv2: plays the built-in riff (or a WAV file, for the effect) through the
// LV2 bundle, loaded with lilv as an LV2 host loads it, into a WAV file.
//   quibo-render-lv2 --bundles FOLDER [--effect] [--preset N] (--demo | --input IN.wav) -o OUT.wav
//                    [--compare OTHER.wav]
// With --compare it also says whether OTHER.wav holds the very same samples, and exits
// with 3 when it does not.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/demo_riff.h"
#include "host/lv2_instance.h"
#include "host/wav_file.h"

namespace {

// The plug-in in the bundle is looked up by one of these URIs, the second when --effect is given.
constexpr const char* kInstrumentUri = "urn:quibo:clavi";
constexpr const char* kEffectUri = "urn:quibo:clavi-fx";
constexpr double kRate = 44100;
constexpr double kTailSeconds = 2.0;
// Frames handed to each run call; the last block may be shorter.
constexpr uint32_t kBlock = 512;

struct Options {
    std::string bundles, input, output, compare;
    bool effect = false, demo = false;
    // Preset numbers run from 1 to 8, checked by parse.
    int preset = 1;
};

int usage() {
    std::fprintf(stderr,
                 "usage: quibo-render-lv2 --bundles FOLDER [--effect] [--preset 1-8] (--demo | --input IN.wav) -o "
                 "OUT.wav [--compare OTHER.wav]\n");
    return 2;
}

// Options that take a value consume the next argument only when there is one; a value option at
// the end, or any unknown argument, makes the parse fail.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--bundles" && hasValue) o.bundles = argv[++i];
        else if (a == "--input" && hasValue) o.input = argv[++i];
        else if (a == "-o" && hasValue) o.output = argv[++i];
        else if (a == "--compare" && hasValue) o.compare = argv[++i];
        else if (a == "--preset" && hasValue) o.preset = std::atoi(argv[++i]);
        else if (a == "--effect") o.effect = true;
        else if (a == "--demo") o.demo = true;
        else return false;
    }
    // Requires the bundle folder, an output, exactly one source of sound (--demo or --input, never
    // both or neither), and a preset from 1 to 8.
    return !o.bundles.empty() && !o.output.empty() && (o.demo != !o.input.empty()) && o.preset >= 1 && o.preset <= 8;
}

// The first frame at which the two differ in any bit, or -1 when they hold the same samples.
int64_t firstDifference(const AudioBuffer& a, const AudioBuffer& b) {
    // Buffers of different channel count or length count as differing from frame 0.
    if (a.channels != b.channels || a.samples.size() != b.samples.size()) return 0;
    for (size_t i = 0; i < a.samples.size(); ++i)
        if (std::memcmp(&a.samples[i], &b.samples[i], sizeof(float)) != 0) return int64_t(i) / a.channels;
    return -1;
}

// Finds the first label starting with the number and a space, so preset 1 matches "1 ..." but not
// "10 ..."; returns empty when none does.
std::string presetLabel(const Lv2Instance& plugin, int number) {
    std::string prefix = std::to_string(number) + " ";
    for (const std::string& label : plugin.presetLabels())
        if (label.compare(0, prefix.size(), prefix) == 0) return label;
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return usage();
    std::string error;
    AudioBuffer input;
    if (!o.input.empty() && !readWav(o.input, &input, &error)) {
        std::fprintf(stderr, "quibo-render-lv2: %s\n", error.c_str());
        return 1;
    }
    // The render runs at the input file's rate, or at 44100 Hz with the demo.
    const double rate = o.input.empty() ? kRate : input.sampleRate;
    auto plugin = Lv2Instance::load(o.bundles, o.effect ? kEffectUri : kInstrumentUri, rate, &error);
    if (!plugin) {
        std::fprintf(stderr, "quibo-render-lv2: %s\n", error.c_str());
        return 1;
    }
    std::string label = presetLabel(*plugin, o.preset);
    if (!plugin->applyPreset(label)) {
        std::fprintf(stderr, "quibo-render-lv2: no preset %d\n", o.preset);
        return 1;
    }

    std::vector<MidiFileEvent> events = o.demo ? demoRiff(120).events : std::vector<MidiFileEvent>{};
    // The demo lasts to its last event plus a 2 s tail, and an input lasts its own length;
    // rounding to the nearest frame, 2.5 s at 44100 Hz gives 110250 frames.
    double seconds = o.demo ? events.back().seconds + kTailSeconds : double(input.frames()) / rate;
    const int64_t frames = int64_t(seconds * rate + 0.5);
    // Interleaved stereo output, two floats per frame.
    AudioBuffer output{2, rate, std::vector<float>(size_t(frames) * 2)};
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    size_t next = 0;
    for (int64_t start = 0; start < frames; start += kBlock) {
        const uint32_t n = uint32_t(std::min<int64_t>(kBlock, frames - start));
        // Events are taken in vector order until one falls at or beyond this block's end, and each
        // is queued at its offset inside the block; an event before the block start is clamped to
        // offset 0.
        while (next < events.size()) {
            int64_t at = secondsToSample(events[next].seconds, rate);
            if (at >= start + n) break;
            plugin->queueMidi(uint32_t(std::max<int64_t>(0, at - start)),
                              {events[next].status, events[next].data1, events[next].data2});
            ++next;
        }
        for (uint32_t i = 0; i < n; ++i) {
            int64_t f = start + i;
            bool have = f < input.frames();
            // Past the input's end, and with the demo where the input is empty, both channels get
            // silence; a mono input feeds its one channel to both.
            inL[i] = have ? input.samples[size_t(f * input.channels)] : 0.0f;
            inR[i] = have ? input.samples[size_t(f * input.channels + (input.channels > 1 ? 1 : 0))] : 0.0f;
        }
        plugin->run(n, inL.data(), inR.data(), outL.data(), outR.data());
        for (uint32_t i = 0; i < n; ++i) {
            output.samples[size_t(2 * (start + i))] = outL[i];
            output.samples[size_t(2 * (start + i) + 1)] = outR[i];
        }
    }
    if (!writeWav(o.output, output, WavSampleFormat::Float32, &error)) {
        std::fprintf(stderr, "quibo-render-lv2: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %.2f s through %s, preset \"%s\"\n", o.output.c_str(), seconds, o.effect ? kEffectUri : kInstrumentUri,
                label.c_str());
    if (o.compare.empty()) return 0;
    AudioBuffer other;
    if (!readWav(o.compare, &other, &error)) {
        std::fprintf(stderr, "quibo-render-lv2: %s\n", error.c_str());
        return 1;
    }
    int64_t at = firstDifference(output, other);
    if (at < 0) {
        std::printf("the same samples as %s\n", o.compare.c_str());
        return 0;
    }
    std::printf("differs from %s from frame %lld\n", o.compare.c_str(), (long long)at);
    // Exit code 3 tells a mismatch apart from the errors that return 1 and the usage failure that
    // returns 2.
    return 3;
}
