// Fixed performances played through the real plug-ins: chords, a line, releases,
// pressure and controller moves, in blocks of 256. Their output is the reference the
// instrument's sound is held to, on every platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/plugin/plugin_fixture.h"

struct ReferencePerformance {
    Build build;
    float rate;
    int program;
    bool many;      // also strikes all sixty keys now and then
    uint64_t hash;  // of the left channel's sample bits as the Linux x86_64 build plays it
};

const std::vector<ReferencePerformance>& referencePerformances();

// A short name for messages and file names, e.g. "instrument-48000-p2-all".
std::string performanceName(const ReferencePerformance& performance);

// The stereo input the performance feeds to the plug-in's inputs: two sines made with
// this platform's sinf.
StereoBuffer performanceInput(const ReferencePerformance& performance);

// What the plug-in plays; `input` replaces the performance's own input, so that builds
// whose sinf rounds differently can be given the very same input.
StereoBuffer playPerformance(const ReferencePerformance& performance, const StereoBuffer* input = nullptr);

// FNV-1a over every sample's bits.
uint64_t hashSamples(const std::vector<float>& samples);
