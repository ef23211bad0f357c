// Level follower: a rise reaches 99% of its step in the attack time, a fall in the
// release time.
#pragma once

#include <cmath>

#include "engine/dsp/denormal_offset.h"

struct EnvelopeFollower {
    float level = 0, input = 0, attack = 0, release = 0, sampleRate = 0;

    void init(float fs, float attackTime, float releaseTime) {
        attack = std::pow(0.01f, 1 / (attackTime * fs));
        release = std::pow(0.01f, 1 / (releaseTime * fs));
        level = 0;
        input = 0;
    }

    float step(float x) {
        float e = std::fabs(x) + DENORMAL_OFFSET;
        input = e;
        float k = e > level ? attack : release;
        level = e + (level - e) * k;
        return level;
    }
};
