// The text of the value readout for a control moved by the user. The pickup switches
// name the resulting pickup setting; the knobs show a number.
#pragma once

#include <cstddef>
#include <cstdint>

// False for controls without a readout. `pickupCD` is the plug-in's current value of
// the C/D switch, which decides what the A/B switch means.
bool formatReadout(int32_t tag, float value, float pickupCD, double hostTempo, char* text, size_t size);
