// The text Quibo's editor shows beside a knob, for the parameters whose readout depends
// on the host: the two LFO rates, shown next to the beat frequency at the host tempo.
#pragma once

#include <string>

// Empty for a parameter without such a readout. Names are matched as Quibo gives them.
std::string editorRateReadout(const std::string& parameterName, float value, double hostTempo);
