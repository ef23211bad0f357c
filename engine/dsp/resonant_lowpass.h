// Two-pole low-pass with resonance; the workhorse of the tone stage and the pedals.
#pragma once

#include "engine/dsp/denormal_offset.h"

struct ResonantLowpass {
    float cutoff = 0, feedback = 0, s1 = 0, s2 = 0, cachedCutoff = 0, cachedResonance = 0;

    // The feedback rises with the cutoff; it needs g < 1.
    void setCoefficients(float g, float r) {
        cutoff = g;
        feedback = r + r / (1 - g);
    }

    float stepLowpass(float x) {
        update(x, cutoff);
        return s2;
    }

    // The signal minus its low-passed copy.
    float stepHighpass(float x) {
        update(x, cutoff);
        return x - s2;
    }

    // For a sweeping filter: the coefficients come with every step, and the division
    // only runs when they change.
    float stepSwept(float x, float g, float r) {
        if (g != cachedCutoff || r != cachedResonance) {
            feedback = r / (1 - g) + r;
            cachedCutoff = g;
            cachedResonance = r;
        }
        update(x, g);
        return s2;
    }

    void clearState() { s1 = s2 = 0; }

private:
    void update(float x, float g) {
        s1 = s1 + g * ((s1 - s2) * feedback + (x + DENORMAL_OFFSET - s1));
        s2 = s2 + g * (s1 - s2);
    }
};
