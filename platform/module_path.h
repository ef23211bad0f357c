// Where the code of this plug-in lives on disk.
#pragma once

#include <string>

// The characters that end a folder name in a path, and the one this platform writes.
#ifdef _WIN32
constexpr const char* kPathSeparators = "\\/";
constexpr const char* kPathSeparator = "\\";
#else
constexpr const char* kPathSeparators = "/";
constexpr const char* kPathSeparator = "/";
#endif

// Full path of the shared object that contains this function; empty if unknown.
std::string thisModulePath();

// The folder for per-user settings: $XDG_CONFIG_HOME/quibo, or ~/.config/quibo; on
// Windows %APPDATA%\Quibo. Empty if no usable home is known.
std::string userSettingsFolder();
