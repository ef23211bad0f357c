// Where the code of this plug-in lives on disk.
#pragma once

#include <string>

// Full path of the shared object that contains this function; empty if unknown.
std::string thisModulePath();

// The folder for per-user settings: $XDG_CONFIG_HOME/quibo, or ~/.config/quibo.
// Empty if neither variable gives a usable home.
std::string userSettingsFolder();
