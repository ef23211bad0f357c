// Triangle oscillator in [-0.5, 0.5]: 0 at phase 0, +0.5 at 1/4, -0.5 at 3/4.
#pragma once

struct TriangleLfo {
    float phase = 0, sampleTime = 0, output = 0, increment = 0;

    void init(float sampleRate) {
        sampleTime = 1 / sampleRate;
        phase = 0;
    }

    // Keeps the phase, so a new rate never makes the output jump.
    void setRate(float hz) { increment = sampleTime * hz; }

    float step() {
        phase = phase + increment;
        if (phase > 1) phase = phase - 1;
        float u = 2 * phase;
        if (u <= 0.5f)
            output = u;
        else if (u <= 1.5f)
            output = 1 - u;
        else
            output = u - 2;
        return output;
    }
};
