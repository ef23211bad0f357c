/*
 * Resets every wah part for a sample rate and keeps the rate ratio, which scales both the square
 * filter's and the sweep's cutoffs.
 */
#include "engine/wah.h"

#include "engine/stable_cutoff.h"

void Wah::prepare(float sampleRate, float ratio) {
    rateRatio = ratio;
    wahPedalSmoother = ParamSmoother{};
    wahLfo = TriangleLfo{};
    wahLfo.init(sampleRate);
    wahSquareFilter = ResonantLowpass{};
    wahSquareFilter.setCoefficients(stableCutoff(0.0008f * ratio), 0.1f);
    wahEnvelope = EnvelopeFollower{};
    wahEnvelope.init(sampleRate, 0.04f, 0.2f);
    wahStage1 = ResonantLowpass{};
    wahStage2 = ResonantLowpass{};
}
