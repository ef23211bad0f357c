// Second-order resonator: poles at radius*e^(+-i*theta), numerator (1 - r)(1 - r z^-2),
// so its gain is 1 at the centre frequency. The frequency is a fraction of Nyquist and
// is not scaled by the sample rate.
#pragma once

#include <cmath>

#include "engine/dsp/denormal_offset.h"

struct Biquad {
    float y = 0, b2 = 0, x2 = 0, b1 = 0, x1 = 0, b0 = 0, a2 = 0, y2 = 0, a1 = 0, y1 = 0;
    float theta = 0, radius = 0, frequency = 0, resonance = 0;

    void setResonator(float newFrequency, float newResonance) {
        x1 = x2 = y = y1 = y2 = 0;
        b1 = 0;
        frequency = newFrequency;
        resonance = newResonance;
        computeCoefficients();
    }

    void setFrequency(float newFrequency) {
        frequency = newFrequency;
        computeCoefficients();
    }

    void setResonance(float newResonance) {
        resonance = newResonance;
        computeCoefficients();
    }

    float step(float x) {
        y2 = y1;
        y1 = y;
        y = b2 * x2 + b0 * x + b1 * x1 - a2 * y2 - a1 * y1;
        x2 = x1;
        x1 = x + DENORMAL_OFFSET;  // only the stored history carries the offset
        return y;
    }

private:
    void computeCoefficients() {
        theta = 3.1415927f * frequency;
        radius = 0.99f * resonance;
        b0 = 1 - radius;
        b2 = -(b0 * radius);
        a1 = -2 * radius * std::cos(theta);
        a2 = radius * radius;
    }
};
