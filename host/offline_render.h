// Drives a plug-in block by block, as a host's audio thread does, and collects its
// stereo output. Events go to the block they fall in, with deltaFrames set to their
// offset inside it; processEvents is called for every block, also an empty one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/midi_file.h"
#include "host/plugin_host.h"
#include "host/progress_bar.h"
#include "host/wav_file.h"

struct RenderRequest {
    std::vector<MidiFileEvent> events;  // sorted by time
    const AudioBuffer* input = nullptr;  // fed to the plug-in's inputs, may be null
    double sampleRate = 44100;
    int32_t blockSize = 512;
    int64_t frames = 0;
};

struct RenderResult {
    AudioBuffer output;  // stereo
    double cpuSeconds = 0;  // spent inside processEvents and processReplacing
};

// The plug-in must be resumed. Fails only when the plug-in has no outputs.
bool renderOffline(PluginInstance& plugin, const RenderRequest& request, ProgressBar* progress,
                   RenderResult* result, std::string* error);
