// The settings file: 26 lines of "key=value", the controller map in parameter order,
// then the tuning, the velocity curve and the transpose.
#pragma once

#include <istream>
#include <string>

#include "core/global_settings.h"

std::string formatSettings(const GlobalSettings& settings);

// Lines are taken by position: the entry of parameter i only from line i + 1. A line
// that does not begin with its key leaves that setting as it was.
void readSettings(std::istream& in, GlobalSettings& settings);

// The decimal integer at the start of `text` after white space; no digit gives 0.
// Values beyond 32 bits saturate at the nearest 32-bit value.
int32_t readSettingsInteger(const char* text);

// The settings file of a module: its file name with the extension replaced by ".dat".
std::string settingsFileNameFor(const std::string& modulePath);
