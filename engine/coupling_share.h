// How much of the coupling signal each key's string takes. The strings of one pitch
// class line their harmonics up, so their feedback loops through the coupling add:
// four octaves held at full strength would feed back more than they lose and grow
// without end. Within each pitch class the sounding keys share the coupling so that
// together they feed back no more than the strongest of them would alone. A key that
// is the only one of its class sounding keeps all of it (a share of exactly 1).
#pragma once

#include <cstdint>

// `share[k]` for keys lowest..highest from which keys sound and their strings' loop
// gains (`loopGain[k - lowest]`).
inline void computeCouplingShares(const uint8_t* keyActive, const float* loopGain, int32_t lowest, int32_t highest,
                                  float* share) {
    float sumR[12] = {}, maxR[12] = {};
    for (int32_t k = lowest; k <= highest; ++k) {
        if (!keyActive[k]) continue;
        // The peak gain of the string's resonances grows as 1 / (1 - loop gain).
        float R = 1 / (1 - loopGain[k - lowest]);
        sumR[k % 12] += R;
        if (R > maxR[k % 12]) maxR[k % 12] = R;
    }
    for (int32_t k = lowest; k <= highest; ++k) share[k] = sumR[k % 12] > 0 ? maxR[k % 12] / sumR[k % 12] : 1.0f;
}
