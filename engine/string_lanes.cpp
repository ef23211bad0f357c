/*
 * Builds the four-wide lane step and picks, at run time, the widest step this processor supports,
 * AVX-512VL first.
 */
#include "engine/string_lane_step.h"

void stepStringsFourWide(StringLanes& lanes, const float* strike, float coupling, float* contribution) {
    stepLanes<4>(lanes, strike, coupling, contribution);
}

StepStrings fastestStringStep() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512vl")) return stepStringsEightWideAvx512;
    return __builtin_cpu_supports("avx2") ? stepStringsEightWide : stepStringsFourWide;
}
