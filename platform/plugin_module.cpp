#include "platform/plugin_module.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

void* openPluginModule(const std::string& path, std::string* error) {
    // A path without a slash would make dlopen search the library path instead.
    std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    dlerror();
    void* module = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* text = dlerror();
        *error = text ? text : "unknown reason";
    }
    return module;
}

// dlsym on a handle also searches the libraries the object depends on; only a symbol
// defined by the plug-in's own object counts as its entry point.
void* pluginModuleSymbol(void* module, const char* name) {
    void* symbol = dlsym(module, name);
    if (!symbol) return nullptr;
    link_map* map = nullptr;
    Dl_info info{};
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map) return symbol;
    if (!dladdr(symbol, &info)) return nullptr;
    return (uintptr_t)info.dli_fbase == (uintptr_t)map->l_addr ||
                   (info.dli_fname && map->l_name && std::strcmp(info.dli_fname, map->l_name) == 0)
               ? symbol
               : nullptr;
}

void closePluginModule(void* module) { dlclose(module); }
