#include "engine/readouts.h"

RateReadout rateReadout(float v, double hostTempo) {
    // A tempo below 1 bpm (or none at all) would give a meaningless beat: show 120.
    // Compared before the cast, so a non-finite or huge tempo never overflows it.
    int beatsPerMinute = hostTempo >= 1.0 && hostTempo < 2147483648.0 ? (int)hostTempo : 120;
    return {10.0f * v * v, beatsPerMinute / 60.0f};
}

WaveMixReadout waveMixReadout(float v) { return {100.0f - 100.0f * v, 100.0f * v}; }

float percentReadout(float v) { return 100.0f * v; }
