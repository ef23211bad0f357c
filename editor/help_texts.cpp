/*
 * Holds the editor's fixed prompt texts.
 */
#include "editor/help_texts.h"

const char* const kLearnPrompt = "Waiting for incoming MIDI data...";
