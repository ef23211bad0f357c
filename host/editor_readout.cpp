/*
 * Formats the readout for the two LFO-rate parameters only: the name must equal a listed one
 * exactly, then rateReadout gives the rate and the beat frequency at the host tempo.
 */
#include "host/editor_readout.h"

#include <cstdio>

#include "engine/readouts.h"

namespace {

const char* const kRateParameterNames[] = {"WahWah LFO-Speed", "Phaser Rate"};

}  // namespace

std::string editorRateReadout(const std::string& parameterName, float value, double hostTempo) {
    for (const char* name : kRateParameterNames) {
        if (parameterName != name) continue;
        const RateReadout readout = rateReadout(value, hostTempo);
        char text[48];
        std::snprintf(text, sizeof text, "%2.2f/%2.2f Hz", readout.rateHz, readout.beatHz);
        return text;
    }
    // Any other name, even one differing only in case or spacing, gets an empty string.
    return {};
}
