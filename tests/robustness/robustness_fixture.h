// What every bad-input test checks after feeding the real plug-in something hostile:
// it still answers, and what it plays is finite and of sane level.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/plugin/plugin_fixture.h"

// The soft clipper gives 1 at an input of 3 and grows only slowly beyond, so anything
// near this level means a stage has run away.
constexpr float kSaneLevel = 10.0f;

inline const char* buildName(Build build) { return build == Build::Instrument ? "Instrument" : "Effect"; }

// Names the tests of a suite over both builds and a table of named cases: Effect_<case>.
struct BuildAndCaseName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return std::string(buildName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    }
};

// The first offending sample, or an empty text.
inline std::string firstInsaneSample(const StereoBuffer& out) {
    for (size_t i = 0; i < out.left.size(); ++i) {
        for (float y : {out.left[i], out.right[i]})
            if (!std::isfinite(y) || std::fabs(y) >= kSaneLevel)
                return "sample " + std::to_string(i) + " is " + std::to_string(y);
    }
    return {};
}

inline double energyOf(const StereoBuffer& out) {
    double sum = 0;
    for (float y : out.left) sum += (double)y * y;
    return sum;
}

// A chord across the keyboard with every effect of the build's chain switched on.
inline void playWithAllEffects(PluginInstance& plugin) {
    plugin.dispatch(effSetProgram, 0, 2);  // wah in auto mode, overdrive and phaser on
    for (int32_t p : {8 /*wah*/, 15 /*overdrive*/, 19 /*phaser*/}) plugin.setParameter(p, 1.0f);
    for (uint8_t note : {41, 60, 64, 67, 100}) sendMidi(plugin, 0x90, note, 127);
}
