// A plug-in object built directly, with a small host of our own that answers the
// version and time requests. Every test starts from the default global settings,
// whatever a settings file beside the test program holds.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "host/midi_event_list.h"
#include "shell/plugin.h"
#include "tests/support/plugin_defaults.h"

using TestHost = TimeAnsweringHost;

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestHost::answerTime = true;
        TestHost::timeInfo = VstTimeInfo{};
        TestHost::timeInfo.tempo = 120;
        plugin = std::make_unique<CPlugin>(&TestHost::callback);
        useDefaultSettings(*plugin);
    }

    void start() {
        plugin->setSampleRate(48000);
        plugin->resume();
    }

    // One event, played in a block of one frame: it has taken effect on return.
    void midi(uint8_t status, uint8_t d1, uint8_t d2) {
        MidiEventList list;
        list.add(0, status, d1, d2);
        plugin->processEvents(list.events());
        float left = 0, right = 0;
        float* outputs[2] = {&left, &right};
        plugin->processReplacing(nullptr, outputs, 1);
    }

    std::unique_ptr<CPlugin> plugin;
};
