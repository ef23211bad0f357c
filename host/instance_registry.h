// The host callback carries no user data, only the AEffect pointer, and during the
// entry point not even that. This maps plug-in calls back to the PluginInstance that
// owns the effect.
#pragma once

#include "platform/vst2/vst2_abi.h"

class PluginInstance;

void registerInstance(AEffect* effect, PluginInstance* instance);
void unregisterInstance(AEffect* effect);
// The instance owning effect; falls back to the instance being loaded on this thread,
// because a plug-in may call back from its entry point with a null or unregistered effect.
PluginInstance* findInstance(AEffect* effect);

// Marks the instance whose entry point runs on this thread, for the scope's lifetime.
class LoadingScope {
public:
    explicit LoadingScope(PluginInstance* instance);
    ~LoadingScope();
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    PluginInstance* previous_;
};
