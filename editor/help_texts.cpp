#include "editor/help_texts.h"

const char* const kHelpTexts[kNumParams] = {
    "Clavi Brilliance Filter",
    "Clavi Treble Filter",
    "Clavi Medium Filter",
    "Clavi Soft Filter",
    "C = Both pickups, AB selects phase; D = Single Pickup, AB selects which one",
    "A = in phase/treble pickup; B = out of phase/rhythm pickup",
    "Clavi output volume",
    "Clavi strings damper",
    "WahWah On/Off",
    "WahWah pedal: Use your mouse or map this control to a MIDI pedal",
    "WahWah Mode: Manual, LFO modulation or AUTO (dynamic wah)",
    "WahWah LFO Speed: readout display gives a reference to the current BMP tempo for a 1/4 division",
    "WahWah Waveform: mix between Triangle and Square",
    "Adjust WahWah Sensitivity when in AUTO/dynamic mode",
    "Adjust max. range when in AUTO or LFO mode; pedal position also affects the total range",
    "Overdrive On/Off",
    "Drive amount",
    "Overdrive tone colour",
    "Overdrive output level",
    "Phaser On/Off",
    "Phaser LFO rate: readout display gives a reference to the current BMP tempo for a 1/4 division",
    "Phaser effect depth",
    "Phaser center point. Allows manual modulation when LFO rate is 0 Hz",
};

const char* const kLearnPrompt = "Waiting for incoming MIDI data...";
