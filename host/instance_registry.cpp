/*
 * Maps AEffect pointers to their PluginInstance in one mutex-guarded map shared by all threads,
 * with a per-thread fallback for the instance whose entry point is running. findInstance tries the
 * map and uses the fallback for a null or unknown effect. LoadingScope sets that fallback and puts
 * the previous one back when destroyed, so scopes nest.
 */
#include "host/instance_registry.h"

#include <mutex>
#include <unordered_map>

namespace {

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<AEffect*, PluginInstance*>& registry() {
    static std::unordered_map<AEffect*, PluginInstance*> instances;
    return instances;
}

thread_local PluginInstance* instanceBeingLoaded = nullptr;

}  // namespace

void registerInstance(AEffect* effect, PluginInstance* instance) {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry()[effect] = instance;
}

void unregisterInstance(AEffect* effect) {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().erase(effect);
}

PluginInstance* findInstance(AEffect* effect) {
    if (effect) {
        std::lock_guard<std::mutex> lock(registryMutex());
        auto found = registry().find(effect);
        if (found != registry().end()) return found->second;
    }
    return instanceBeingLoaded;
}

LoadingScope::LoadingScope(PluginInstance* instance) : previous_(instanceBeingLoaded) {
    instanceBeingLoaded = instance;
}

LoadingScope::~LoadingScope() { instanceBeingLoaded = previous_; }
