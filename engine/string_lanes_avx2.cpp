// Built with AVX2 enabled (and FMA left off, so every product is rounded on its own
// exactly as in the four-wide step); only called where the processor has AVX2.
#include "engine/string_lane_step.h"

void stepStringsEightWide(StringLanes& lanes, const float* strike, float coupling, float* contribution) {
    stepLanes<8>(lanes, strike, coupling, contribution);
}
