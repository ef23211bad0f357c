// A built-in clavi riff for trying the instrument without a MIDI file: four bars of
// funky sixteenth-note lines, staccato chord stabs, ghost notes and a held ending.
#pragma once

#include "host/midi_file.h"

// The riff at the given tempo, as a MIDI file would give it (sorted, in seconds).
MidiFile demoRiff(double tempo);
