// Wah-wah: two resonant low-pass stages in series, swept by the pedal alone (manual),
// by the pedal scaled by a triangle/square LFO, or by the pedal scaled by the playing
// level (auto), then the soft clipper.
#pragma once

#include <cmath>

#include "engine/dsp/envelope_follower.h"
#include "engine/dsp/param_smoother.h"
#include "engine/dsp/resonant_lowpass.h"
#include "engine/dsp/soft_clip.h"
#include "engine/dsp/triangle_lfo.h"
#include "engine/stable_cutoff.h"

// Parameter-derived values, copied from the controls at every block.
struct WahSettings {
    float wahOn = 0;
    float wahPedal = 0.058f;
    float wahMode = 0;
    float wahTriangleMix = 0, wahSquareMix = 0;
    float wahSensitivity = 0;
    float wahRange = 0;
};

// The mode is told by exact comparison, so only the switch positions select LFO and auto.
constexpr float kWahModeLfo = 0.5f;
constexpr float kWahModeAuto = 1.0f;

// Mappings from parameter values.
inline float wahPedalFor(float x) { return 0.058f + 0.112f * x; }
inline float wahLfoRateFor(float x) { return 0.001f + 9.999f * x * x; }
inline float wahTriangleMixFor(float x) { float m = 2 - 2 * x; return m < 1 ? m : 1; }
inline float wahSquareMixFor(float x) { float m = 2 * x; return m < 1 ? m : 1; }
inline float wahSensitivityFor(float x) { return 15 * x; }

struct Wah {
    ParamSmoother wahPedalSmoother;
    TriangleLfo wahLfo;
    ResonantLowpass wahSquareFilter;
    EnvelopeFollower wahEnvelope;
    ResonantLowpass wahStage1, wahStage2;
    float rateRatio = 1;

    void prepare(float sampleRate, float ratio);

    // A switch of the wah restarts the resonance.
    void clearFilters() {
        wahStage1.clearState();
        wahStage2.clearState();
        wahSquareFilter.clearState();
    }

    float process(float x, const WahSettings& s) {
        if (s.wahOn == 0) return x;
        float p = wahPedalSmoother.step(s.wahPedal);
        if (s.wahMode == kWahModeLfo) {
            float t = wahLfo.step();
            float a = s.wahRange * (t + 0.5f);
            float q = a > 0.5f ? 1.0f : 0.0f;
            float sq = wahSquareFilter.stepLowpass(q);
            p = p * std::fabs(sq * s.wahRange * s.wahSquareMix + a * s.wahTriangleMix);
        } else if (s.wahMode == kWahModeAuto) {
            float level = wahEnvelope.step(s.wahSensitivity * x);
            p = p * (level < 1 ? level : 1) * s.wahRange;
        }
        // Written so that a value that is not a number also lands on the lower end.
        if (!(p >= 0.058f))
            p = 0.058f;
        else if (p > 0.17f)
            p = 0.17f;
        float g = stableCutoff(p * rateRatio);  // only ever bites below about 8.3 kHz
        float y1 = wahStage1.stepSwept(0.5f * x, g, 0.8f);
        float y2 = wahStage2.stepSwept(y1, g, 0.7f);
        return softClip(y2);
    }
};
