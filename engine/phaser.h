// Phaser: eight first-order all-pass stages with one coefficient swept by a triangle
// LFO, 0.4 of the last stage fed back into the first, the all-pass signal added to the
// dry one. Switching fades the added signal; once faded out the stages stand still.
#pragma once

#include "engine/dsp/denormal_offset.h"
#include "engine/dsp/param_smoother.h"
#include "engine/dsp/triangle_lfo.h"

struct PhaserSettings {
    float phaserOn = 0;
    float phaserDepth = 0;
    float phaserCenter = 0.9f;
};

inline float phaserRateFor(float x) { return 10 * x * x; }
inline float phaserDepthFor(float x) { return 0.15f * x; }
inline float phaserCenterFor(float x) { return 0.9f - 0.2f * x; }

constexpr int kPhaserStageCount = 8;

struct Phaser {
    ParamSmoother phaserWetSmoother, phaserDepthSmoother, phaserCenterSmoother;
    TriangleLfo phaserLfo;
    float phaserStages[kPhaserStageCount] = {};
    float phaserFeedback = 0;

    void prepare(float sampleRate) {
        *this = Phaser{};
        phaserLfo.init(sampleRate);
    }

    float process(float x, const PhaserSettings& s) {
        float wet = phaserWetSmoother.step(s.phaserOn);
        if (!(wet > 1e-6f)) return x + wet * phaserFeedback;
        float t = phaserLfo.step();
        float d = phaserDepthSmoother.step(s.phaserDepth);
        float m = phaserCenterSmoother.step(s.phaserCenter);
        float coefficient = t * d + m;
        float carried = x + 0.4f * phaserFeedback + DENORMAL_OFFSET;
        for (float& stage : phaserStages) {
            float old = stage;
            stage = carried + old * coefficient;
            carried = old - stage * coefficient;
        }
        phaserFeedback = carried;
        return x + wet * phaserFeedback;
    }
};
