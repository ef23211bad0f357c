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
        begin(x, s);
        return finish();
    }

    // The same step taken apart, so the render loop can spread the eight stages of one
    // sample between the voices of the next: the chain through the stages is long, and
    // the voices give the processor independent work to do meanwhile.
    void begin(float x, const PhaserSettings& s) {
        input = x;
        wet = phaserWetSmoother.step(s.phaserOn);
        nextStage = kPhaserStageCount;
        if (!(wet > 1e-6f)) return;
        float t = phaserLfo.step();
        float d = phaserDepthSmoother.step(s.phaserDepth);
        float m = phaserCenterSmoother.step(s.phaserCenter);
        coefficient = t * d + m;
        carried = x + 0.4f * phaserFeedback + DENORMAL_OFFSET;
        nextStage = 0;
    }

    void stepStage() {
        if (nextStage >= kPhaserStageCount) return;
        float old = phaserStages[nextStage];
        phaserStages[nextStage] = carried + old * coefficient;
        carried = old - phaserStages[nextStage] * coefficient;
        if (++nextStage == kPhaserStageCount) phaserFeedback = carried;
    }

    float finish() {
        while (nextStage < kPhaserStageCount) stepStage();
        return input + wet * phaserFeedback;
    }

private:
    // The sample in flight between begin and finish.
    float input = 0, wet = 0, coefficient = 0, carried = 0;
    int nextStage = kPhaserStageCount;
};
