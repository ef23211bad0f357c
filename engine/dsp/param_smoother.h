// One-pole glide toward a target with a time constant of 100 samples at any rate.
#pragma once

struct ParamSmoother {
    float a = 0.99f;
    float b = 1 - 0.99f;
    float value = 0;

    float step(float target) {
        value = b * target + a * value;
        return value;
    }
};
