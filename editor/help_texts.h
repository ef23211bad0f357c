// The editor's own texts; each control's help line is in the parameter table.
#pragma once

extern const char* const kLearnPrompt;
