// Overdrive: a large gain into the soft clipper, a resonant low-pass as tone control,
// and a smoothly moving output level.
#pragma once

#include "engine/dsp/param_smoother.h"
#include "engine/dsp/resonant_lowpass.h"
#include "engine/dsp/soft_clip.h"

struct OverdriveSettings {
    float driveOn = 0;
    float driveGain = 20;
    float driveLevel = 0;
};

inline float driveGainFor(float x) { return 20 + 150 * x; }
inline float driveLevelFor(float x) { return 0.1f * x; }
// The tone cutoff is used as is at every sample rate.
inline float driveToneCutoffFor(float x) { return 0.1f + 0.7f * x; }
constexpr float kDriveToneResonance = 0.3f;

struct Overdrive {
    ResonantLowpass driveToneFilter;
    ParamSmoother driveLevelSmoother;

    float process(float x, const OverdriveSettings& s) {
        if (s.driveOn == 0) return x;
        float v = softClip(x * s.driveGain);
        float t = driveToneFilter.stepLowpass(v);
        float l = driveLevelSmoother.step(s.driveLevel);
        return t * l;
    }
};
