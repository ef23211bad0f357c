// Speed of plug-ins under fixed conditions, so Quibo can be set beside other plug-ins in
// one run: the music looped to a fixed length, a quiet sine mix into any inputs, and the
// fastest of a few runs, each from a fresh resume. Nothing is written to disk.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/midi_file.h"
#include "host/plugin_host.h"
#include "host/wav_file.h"

struct BenchRequest {
    std::vector<MidiFileEvent> events;  // the music looped over the whole length, sorted
    AudioBuffer input;                  // stereo, as long as the render
    double sampleRate = 48000;
    int32_t blockSize = 512;
    int64_t frames = 0;
    int runs = 3;
};

struct BenchResult {
    double realTimeFactor = 0;  // audio seconds per CPU second, of the fastest run; 0: too fast to measure
    double peak = 0;            // linear, over all runs
    int64_t nonFinite = 0;      // over all runs
};

constexpr double kBenchInputPeak = 0.1;  // -20 dBFS

// One pass of the music repeated, each pass passSeconds long, up to totalSeconds.
std::vector<MidiFileEvent> loopedEvents(const std::vector<MidiFileEvent>& pass, double passSeconds,
                                        double totalSeconds);
// Three sines that never line up into a steady tone, peaking at kBenchInputPeak, the
// same on both channels.
AudioBuffer benchInput(double sampleRate, int64_t frames);

// `prepare` runs after every resume (program, parameters); a failure there ends the bench.
// The plug-in is left suspended.
bool benchPlugin(PluginInstance& plugin, const BenchRequest& request,
                 const std::function<bool(std::string*)>& prepare, BenchResult* result, std::string* error);

// "PATH (NAME): 412.3x real time, peak -3.2 dBFS"
std::string benchLine(const std::string& path, const std::string& effectName, const BenchResult& result);
