// The plug-in's entry point, exported as VSTPluginMain and, for older Linux hosts, main.
#include <new>

#include "shell/plugin.h"

extern "C" {

__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    // A host that does not even answer the version request is too old.
    if (!audioMaster || !audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f)) return nullptr;
    CPlugin* plugin = new (std::nothrow) CPlugin(audioMaster);
    return plugin ? plugin->getAeffect() : nullptr;
}

// C++ reserves the name main, so the second export gets it from the assembler.
__attribute__((visibility("default"))) AEffect* legacyEntry(audioMasterCallback audioMaster) __asm__("main");
AEffect* legacyEntry(audioMasterCallback audioMaster) { return VSTPluginMain(audioMaster); }
}
