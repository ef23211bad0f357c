// The plug-in's entry point, exported as VSTPluginMain and, for older hosts, main.
#include <new>

#include "shell/plugin.h"

// On Windows the module definition file (exports.def) names the two exports; elsewhere
// the version script keeps everything else hidden.
#ifdef _WIN32
#define QUIBO_ENTRY_EXPORT
#else
#define QUIBO_ENTRY_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

QUIBO_ENTRY_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster) {
    // A host that does not even answer the version request is too old.
    if (!audioMaster || !audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f)) return nullptr;
    CPlugin* plugin = new (std::nothrow) CPlugin(audioMaster);
    return plugin ? plugin->getAeffect() : nullptr;
}

#ifndef _WIN32
// C++ reserves the name main, so the second export gets it from the assembler.
QUIBO_ENTRY_EXPORT AEffect* legacyEntry(audioMasterCallback audioMaster) __asm__("main");
AEffect* legacyEntry(audioMasterCallback audioMaster) { return VSTPluginMain(audioMaster); }
#endif
}
