/*
 * Builds the fixed bench material and times a plug-in on it. loopedEvents repeats one pass of
 * events up to a total length, and benchInput makes the input sine mix. benchPlugin renders the
 * same request several times through renderOffline, each run between resume and suspend. It keeps
 * the smallest CPU time, the highest peak and the non-finite count summed over all runs, and
 * benchLine formats the result.
 */
#include "host/plugin_bench.h"

#include <cmath>
#include <cstdio>

#include "host/offline_render.h"
#include "host/render_summary.h"

namespace {

// One sine of the input mix: its frequency and its amplitude before scaling.
struct Partial {
    double hertz;
    double share;
};

// Not in a simple ratio, so the sum keeps moving like program material.
const Partial kInputPartials[] = {{110.0, 0.4}, {277.2, 0.35}, {1013.0, 0.25}};

}  // namespace

std::vector<MidiFileEvent> loopedEvents(const std::vector<MidiFileEvent>& pass, double passSeconds,
                                        double totalSeconds) {
    if (passSeconds <= 0) return pass;  // nothing to repeat at: play once
    std::vector<MidiFileEvent> looped;
    // Example: a 4 s pass and a 10 s total give passes starting at 0, 4 and 8 s, and the last pass
    // is cut at 10 s.
    for (double start = 0; start < totalSeconds; start += passSeconds) {
        for (MidiFileEvent event : pass) {
            event.seconds += start;
            // Breaking is enough because each pass is sorted: the rest of the pass falls later
            // still.
            if (event.seconds >= totalSeconds) break;
            looped.push_back(event);
        }
    }
    return looped;
}

AudioBuffer benchInput(double sampleRate, int64_t frames) {
    AudioBuffer input;
    input.channels = 2;
    input.sampleRate = sampleRate;
    input.samples.resize((size_t)frames * 2);
    std::vector<double> mix((size_t)frames);
    double peak = 0;
    for (int64_t i = 0; i < frames; ++i) {
        for (const Partial& partial : kInputPartials)
            mix[i] += partial.share * std::sin(2 * M_PI * partial.hertz * (double)i / sampleRate);
        peak = std::fmax(peak, std::fabs(mix[i]));
    }
    // The partials seldom peak together: scale so the stated level is the real one.
    const double gain = peak > 0 ? kBenchInputPeak / peak : 0;
    for (int64_t i = 0; i < frames; ++i)
        input.samples[2 * i] = input.samples[2 * i + 1] = (float)(gain * mix[i]);
    return input;
}

bool benchPlugin(PluginInstance& plugin, const BenchRequest& request,
                 const std::function<bool(std::string*)>& prepare, BenchResult* result, std::string* error) {
    RenderRequest render;
    render.events = request.events;
    render.input = &request.input;
    render.sampleRate = request.sampleRate;
    render.blockSize = request.blockSize;
    render.frames = request.frames;

    BenchResult measured;
    double fastest = 0;
    for (int run = 0; run < request.runs; ++run) {
        plugin.resume();
        RenderResult rendered;
        // prepare runs only after resume, and renderOffline is skipped if prepare fails; suspend
        // happens either way.
        const bool ok = prepare(error) && renderOffline(plugin, render, nullptr, &rendered, error);
        plugin.suspend();
        if (!ok) return false;
        // The first run always sets fastest; later runs replace it only when they are faster.
        if (run == 0 || rendered.cpuSeconds < fastest) fastest = rendered.cpuSeconds;
        const AudioLevels levels = measureLevels(rendered.output);
        measured.peak = std::fmax(measured.peak, levels.peak);
        measured.nonFinite += levels.nonFinite;
    }
    const double seconds = request.frames / request.sampleRate;
    // Example: 10 s of audio with the fastest run at 0.5 CPU seconds gives 20. A fastest time of
    // zero gives 0, which benchLine reports as too fast to measure.
    measured.realTimeFactor = fastest > 0 ? seconds / fastest : 0;
    *result = measured;
    return true;
}

std::string benchLine(const std::string& path, const std::string& effectName, const BenchResult& result) {
    char speed[64];
    if (result.realTimeFactor > 0)
        std::snprintf(speed, sizeof speed, "%.1fx real time", result.realTimeFactor);
    else
        std::snprintf(speed, sizeof speed, "too fast to measure");
    std::string line = path + " (" + (effectName.empty() ? "no name given" : effectName) + "): " + speed +
                       ", peak " + decibelsText(result.peak) + " dBFS";
    if (result.nonFinite)
        line += ", " + std::to_string((long long)result.nonFinite) + " NON-FINITE SAMPLES";
    return line;
}
