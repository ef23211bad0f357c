// Where a Quibo build keeps its settings file, worked out from the outside by the rule
// the plug-in follows, so --info can tell people which file their options live in.
#pragma once

#include <cstdint>
#include <string>

// Only the two Quibo builds keep this file; other plug-ins have rules of their own.
bool isQuiboBuild(int32_t uniqueId);

// The module's file name with its extension replaced by ".dat", beside the module when
// that folder can be written, else under ${XDG_CONFIG_HOME:-~/.config}/quibo/. A
// relative module path is taken from the current folder.
std::string settingsFileLocation(const std::string& modulePath);
