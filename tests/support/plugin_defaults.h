// Helpers for tests that build the plug-in object directly.
#pragma once

#include "shell/plugin.h"

// A host that answers the version request and the time request (with a tempo the test
// may change, or with nothing at all).
struct TimeAnsweringHost {
    static inline VstTimeInfo timeInfo{};
    static inline bool answerTime = true;
    static intptr_t callback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
        if (opcode == audioMasterVersion) return 2400;
        if (opcode == audioMasterGetTime) return answerTime ? reinterpret_cast<intptr_t>(&timeInfo) : 0;
        return 0;
    }
};

inline void setDefaultSettings(GlobalSettings& settings) {
    settings.tuning = 4;
    settings.velocityCurve = 2;
    settings.transpose = 2;
    for (int i = 0; i < kNumParams; ++i) settings.controllerMap[i] = kParameterInfo[i].defaultController;
}

// The default global options, whatever the settings file beside the test program holds.
inline void useDefaultSettings(CPlugin& plugin) {
    setDefaultSettings(plugin.settings);
    plugin.buildVelocityTable();
    plugin.applyTranspose();
}
