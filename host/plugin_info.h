// What a host sees of a plug-in, printed for people: identity, flags, pins, canDo
// answers, parameters (with the editor's LFO-rate readouts at the host tempo the plug-in
// is given) and programs.
#pragma once

#include <cstdio>

#include "host/plugin_host.h"

// Resumes the plug-in to read parameter displays, and suspends it again.
void printPluginInfo(PluginInstance& plugin, FILE* out);
