// Turns the strings' sum into the instrument signal: a band-limiting filter pair, a
// slow chorus, the coupling signal fed back to every string, the two pickups as
// feed-forward combs, the four tone tabs and the volume.
#pragma once

#include "engine/dsp/biquad.h"
#include "engine/dsp/delay_line.h"
#include "engine/dsp/modulated_delay.h"
#include "engine/dsp/param_smoother.h"
#include "engine/dsp/resonant_lowpass.h"
#include "engine/dsp/triangle_lfo.h"

// Parameter-derived values of this stage, copied from the controls at every block.
struct PickupToneSettings {
    float brilliantGain = 0, trebleGain = 0, mediumGain = 0, softGain = 0;
    float rhythmPickupWeight = 0, treblePickupWeight = 0;
    float volumeTarget = 0;
};

struct PickupWeights {
    float rhythm, treble;
};

// Pickup selection: C/D chooses one pickup (below 0.5) or both; A/B chooses which one,
// or in phase against out of phase. Exactly 0.5 counts as "both" and as the lower A/B.
PickupWeights pickupWeights(float pickupCD, float pickupAB);

struct PickupToneStage {
    ResonantLowpass stringHighpass, stringLowpass;
    ModulatedDelay chorusDelay;
    TriangleLfo chorusLfo;
    ResonantLowpass couplingFilterA, couplingFilterB;
    DelayLine rhythmPickupDelay, treblePickupDelay;
    Biquad brilliantFilter, trebleFilter;
    ResonantLowpass mediumFilter, softFilter;
    ParamSmoother volumeSmoother;
    float stringCoupling = 0;  // goes to the strings in the next sample

    // Allocates the delays; run while the engine is being built.
    void prepare(float sampleRate, float rateRatio);

    // After a note-on: 0.3 Hz, doubling once every key is in the voice list.
    void updateChorusRate(int activeKeyCount) {
        chorusLfo.increment = (activeKeyCount / 60 + 1) * 0.3f * chorusLfo.sampleTime;
    }

    // A sample of the voice sum goes through stepBands, then what it returns through
    // stepTone (a step later, in the render loop's assembly line).

    // The band filters and the chorus; sets the coupling the strings receive next and
    // returns the signal the pickups see.
    float stepBands(float S) {
        float e = stringHighpass.stepLowpass(S);
        float g = stringLowpass.stepLowpass(S - e);
        float t = chorusLfo.step();
        float d = chorusDelay.step(g, t);
        float h = g + 0.25f * d;
        float m = couplingFilterA.stepLowpass(h);
        float n = couplingFilterB.stepLowpass(h);
        stringCoupling = (m + n) * 0.0025f;
        return h;
    }

    // The pickups, the tone tabs and the volume.
    float stepTone(float h, const PickupToneSettings& p) {
        float pr = rhythmPickupDelay.step(h);
        float pt = treblePickupDelay.step(h);
        float P = p.treblePickupWeight * pt + p.rhythmPickupWeight * pr;
        float A = brilliantFilter.step(P);
        float B = trebleFilter.step(P);
        float M = mediumFilter.stepLowpass(P);
        float W = softFilter.stepLowpass(P);
        float mix = A * p.brilliantGain + M * p.mediumGain + W * p.softGain + B * p.trebleGain;
        return mix * volumeSmoother.step(p.volumeTarget);
    }
};
