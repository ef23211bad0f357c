// Shows a plug-in's editor in a top-level X11 window, the way a host embeds it:
// the window id goes to effEditOpen and effEditIdle is called about every 30 ms.
#pragma once

#include <string>

#include "host/plugin_host.h"

// Runs until the window is closed, SIGINT/SIGTERM arrives or closeAfterSeconds pass
// (0: no limit). Prints "window 0x..." to stdout once the editor is open.
// Returns false with *error set when there is no display or no editor.
bool runEditorWindow(PluginInstance& plugin, double closeAfterSeconds, std::string* error);

// The size the plug-in gives for its editor (effEditGetRect), or 400 x 300 when it
// gives none that makes sense.
void editorSize(PluginInstance& plugin, int* width, int* height);
