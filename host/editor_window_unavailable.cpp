// Builds without a window back end for the host side (Windows, for now): --gui says so
// instead of failing in some other way.
#include "host/editor_window.h"

bool runEditorWindow(PluginInstance&, double, std::string* error) {
    *error = "--gui is not available in this build of quibo-render yet (it opens editors on Linux)";
    return false;
}
