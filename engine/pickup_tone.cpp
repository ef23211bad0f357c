/*
 * Sets up the pickup-tone stage for a sample rate and maps the pickup switches to pickup weights;
 * prepare scales each cutoff by the rate ratio and holds it under the stable limit.
 */
#include "engine/pickup_tone.h"

#include "engine/stable_cutoff.h"

PickupWeights pickupWeights(float pickupCD, float pickupAB) {
    bool both = pickupCD >= 0.5f;
    bool upper = pickupAB > 0.5f;
    if (!both) return upper ? PickupWeights{0, 1} : PickupWeights{1, 0};
    // Example: C/D 0.5 and A/B 0.5 give both pickups with the lower A/B, {-0.5, 0.5}, so rhythm is
    // subtracted from treble.
    return upper ? PickupWeights{0.5f, 0.5f} : PickupWeights{-0.5f, 0.5f};
}

void PickupToneStage::prepare(float sampleRate, float r) {
    stringHighpass.setCoefficients(stableCutoff(0.04f * r), 0.1f);
    stringLowpass.setCoefficients(stableCutoff(0.82f * r), 0.9f);
    chorusDelay.resize(delaySlots(0.0035f, sampleRate));
    chorusLfo.init(sampleRate);
    // Holds until updateChorusRate's first note-on.
    chorusLfo.increment = 0.2f * chorusLfo.sampleTime;
    couplingFilterA.setCoefficients(stableCutoff(0.48f * r), 0.6f);
    couplingFilterB.setCoefficients(stableCutoff(0.64f * r), 0.5f);
    rhythmPickupDelay.resize(delaySlots(0.001f, sampleRate));
    treblePickupDelay.resize(delaySlots(0.0015f, sampleRate));
    // The two resonators take fixed values, unscaled by the rate ratio.
    brilliantFilter.setResonator(0.235f, 0.65f);
    trebleFilter.setResonator(0.055f, 0.95f);
    mediumFilter.setCoefficients(stableCutoff(0.385f * r), 0.4f);
    softFilter.setCoefficients(stableCutoff(0.21f * r), 0.14f);
}
