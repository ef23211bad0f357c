// The help line's text for each parameter's control, and the prompt while MIDI learn waits.
#pragma once

#include "shell/parameters.h"

extern const char* const kHelpTexts[kNumParams];
extern const char* const kLearnPrompt;
