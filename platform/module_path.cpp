/*
 * Finds the shared object that holds this code by asking dladdr about one of its own functions.
 * The settings folder comes from XDG_CONFIG_HOME, then HOME, and only absolute values are
 * accepted.
 */
#include "platform/module_path.h"

#include <dlfcn.h>

#include <cstdlib>

std::string thisModulePath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&thisModulePath), &info) || !info.dli_fname) return {};
    return info.dli_fname;
}

std::string userSettingsFolder() {
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/quibo";
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/quibo";
    return {};
}
