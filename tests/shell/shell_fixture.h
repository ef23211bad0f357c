// A plug-in object built directly, with a small host of our own that answers the
// version and time requests. Every test starts from the default global settings,
// whatever a settings file beside the test program holds.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "host/midi_event_list.h"
#include "shell/plugin.h"

struct TestHost {
    static VstTimeInfo timeInfo;
    static bool answerTime;
    static intptr_t callback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
        if (opcode == audioMasterVersion) return 2400;
        if (opcode == audioMasterGetTime) return answerTime ? reinterpret_cast<intptr_t>(&timeInfo) : 0;
        return 0;
    }
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestHost::answerTime = true;
        TestHost::timeInfo = VstTimeInfo{};
        TestHost::timeInfo.tempo = 120;
        plugin = std::make_unique<CPlugin>(&TestHost::callback);
        plugin->settings.tuning = 4;
        plugin->settings.velocityCurve = 2;
        plugin->settings.transpose = 2;
        for (int i = 0; i < kNumParams; ++i) plugin->settings.controllerMap[i] = kParameterInfo[i].defaultController;
        plugin->buildVelocityTable();
        plugin->applyTranspose();
    }

    void start() {
        plugin->setSampleRate(48000);
        plugin->resume();
    }

    void midi(uint8_t status, uint8_t d1, uint8_t d2) {
        MidiEventList list;
        list.add(0, status, d1, d2);
        plugin->processEvents(list.events());
    }

    std::unique_ptr<CPlugin> plugin;
};
