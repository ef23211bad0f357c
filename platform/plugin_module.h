// A plug-in's code module as a host opens it: the shared object or DLL, and the entry
// point that module itself defines.
#pragma once

#include <string>

// Null on failure, with the system's reason in one line in *error.
void* openPluginModule(const std::string& path, std::string* error);

// The address of `name` when the module itself defines it; a symbol that only comes
// from a library the module depends on does not count.
void* pluginModuleSymbol(void* module, const char* name);

void closePluginModule(void* module);
