/*
 * Turns a moved control's tag and value into readout text. Switch values count as on from 0.5,
 * knobs go through the engine's percent, rate and wave-mix conversions, and every other tag gets
 * no readout.
 */
#include "editor/readout_text.h"

#include <cstdio>

#include "engine/readouts.h"
#include "core/parameters.h"

namespace {

// With C/D below 0.5 only one pickup sounds and A/B picks which one; with both pickups sounding,
// A/B picks the phase.
const char* pickupName(float pickupCD, float pickupAB) {
    if (pickupCD < 0.5f) return pickupAB < 0.5f ? "Rhythm pickup" : "Treble pickup";
    return pickupAB < 0.5f ? "Out of phase" : "In phase";
}

}  // namespace

bool formatReadout(int32_t tag, float v, float pickupCD, double hostTempo, char* text, size_t size) {
    switch (tag) {
    case kPickupCD:
        snprintf(text, size, "%s", v < 0.5f ? "Single pickup" : "Both pickups");
        return true;
    case kPickupAB:
        snprintf(text, size, "%s", pickupName(pickupCD, v));
        return true;
    case kVolume:
    case kDamper:
    case kWahSensitivity:
    case kWahRange:
    case kDrive:
    case kDriveTone:
    case kDriveLevel:
    case kPhaserDepth:
    case kPhaserManual:
        // This one percentage format serves every plain knob.
        snprintf(text, size, "%3.2f %%", double(percentReadout(v)));
        return true;
    case kWahLfoSpeed:
    case kPhaserRate: {
        RateReadout rate = rateReadout(v, hostTempo);
        snprintf(text, size, "%2.2f/%2.2f Hz", double(rate.rateHz), double(rate.beatHz));
        return true;
    }
    case kWahLfoWave: {
        WaveMixReadout mix = waveMixReadout(v);
        // "%3.f" prints both percentages with no decimals.
        snprintf(text, size, "%3.f/%3.f %%", double(mix.trianglePercent), double(mix.squarePercent));
        return true;
    }
    default:
        return false;
    }
}
