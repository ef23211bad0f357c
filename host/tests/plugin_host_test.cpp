// The host library against a small real plug-in loaded through its entry point.
#include "host/plugin_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/midi_event_list.h"
#include "host/tests/test_files.h"

namespace {

constexpr int32_t kAskVersion = fourCharCode('v', 'e', 'r', 's');
constexpr int32_t kAskTempo = fourCharCode('t', 'm', 'p', 'o');
constexpr int32_t kAskSysex = fourCharCode('s', 'y', 's', 'x');
constexpr int32_t kMakeEdit = fourCharCode('e', 'd', 'i', 't');

std::unique_ptr<PluginInstance> loadProbe(HostOptions options = {}) {
    std::string error;
    auto plugin = PluginInstance::load(FIXTURE_PROBE, &error, options);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

struct StereoBlock {
    std::vector<float> left, right;
    float* pointers[2];
    explicit StereoBlock(int frames) : left(frames, 0.0f), right(frames, 0.0f) {
        pointers[0] = left.data();
        pointers[1] = right.data();
    }
};

// Two instances live side by side; the entry point's calls (null effect) and later
// calls each reach their own instance.
TEST(PluginHost, CallbacksReachTheirOwnInstance) {
    HostOptions older;
    older.versionAnswer = 2300;
    auto first = loadProbe();
    auto second = loadProbe(older);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->dispatch(effVendorSpecific, kAskVersion), 2400);
    EXPECT_EQ(second->dispatch(effVendorSpecific, kAskVersion), 2300);
    EXPECT_EQ(first->callCount(audioMasterVersion), 1);

    first->dispatch(effVendorSpecific, kMakeEdit, 3);
    second->dispatch(effVendorSpecific, kMakeEdit, 0);
    first->dispatch(effVendorSpecific, kMakeEdit, 7);
    EXPECT_EQ(first->editLog(), (std::vector<int32_t>{3, -4, 7, -8}));
    EXPECT_EQ(second->editLog(), (std::vector<int32_t>{0, -1}));
    EXPECT_EQ(first->callCount(audioMasterBeginEdit), 2);
    EXPECT_EQ(second->callCount(audioMasterEndEdit), 1);
}

TEST(PluginHost, AVersionAnswerOfZeroIsRefusedByThePlugin) {
    HostOptions options;
    options.versionAnswer = 0;
    std::string error;
    EXPECT_FALSE(PluginInstance::load(FIXTURE_PROBE, &error, options));
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

TEST(PluginHost, IdentityAndNames) {
    auto plugin = loadProbe();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->effectName(), "Probe");
    EXPECT_EQ(plugin->vendorString(), "Quibo tests");
    EXPECT_EQ(plugin->parameterName(1), "Offset");
    std::string name;
    EXPECT_TRUE(plugin->programNameIndexed(1, &name));
    EXPECT_EQ(name, "Second");
    EXPECT_FALSE(plugin->programNameIndexed(2, &name));
    plugin->setParameter(0, 0.25f);
    EXPECT_EQ(plugin->getParameter(0), 0.25f);
}

// The time info follows the options between blocks, and is withheld when asked.
TEST(PluginHost, TimeInfoFollowsTheOptions) {
    auto plugin = loadProbe();
    ASSERT_TRUE(plugin);
    plugin->resume();
    StereoBlock block(64);
    plugin->processReplacing(nullptr, block.pointers, 64);
    EXPECT_EQ(plugin->dispatch(effVendorSpecific, kAskTempo), 120000);
    plugin->setTempo(93.5);
    plugin->processReplacing(nullptr, block.pointers, 64);
    EXPECT_EQ(plugin->dispatch(effVendorSpecific, kAskTempo), 93500);
    plugin->setAnswerTimeInfo(false);
    plugin->processReplacing(nullptr, block.pointers, 64);
    EXPECT_EQ(plugin->dispatch(effVendorSpecific, kAskTempo), -1);
    EXPECT_EQ(plugin->callCount(audioMasterGetTime), 3);
}

// deltaFrames reach the plug-in as given; a system-exclusive event in between is
// delivered as its own type and does not disturb the MIDI events around it.
TEST(PluginHost, EventListDeliversOffsetsAndSysex) {
    auto plugin = loadProbe();
    ASSERT_TRUE(plugin);
    plugin->resume();
    MidiEventList list;
    list.add(10, 0x90, 60, 127);
    list.addSysex(20, {0xf0, 0x7e, 0x7f, 0xf7});
    list.add(30, 0x80, 60, 0);
    EXPECT_EQ(list.size(), 3);
    StereoBlock block(40);
    plugin->processEvents(list.events());
    plugin->processReplacing(nullptr, block.pointers, 40);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(block.left[i], (i >= 10 && i < 30) ? 1.0f : 0.0f) << i;
    EXPECT_EQ(plugin->dispatch(effVendorSpecific, kAskSysex), 1);
    list.clear();
    EXPECT_EQ(list.events()->numEvents, 0);
}

TEST(PluginHost, CloseIsIdempotentAndLeavesAHarmlessObject) {
    auto plugin = loadProbe();
    ASSERT_TRUE(plugin);
    plugin->resume();
    plugin->close();
    plugin->close();
    EXPECT_EQ(plugin->effect(), nullptr);
    EXPECT_EQ(plugin->dispatch(effGetVstVersion), 0);
    EXPECT_EQ(plugin->effectName(), "");
}

// A plug-in asks for the time from its audio thread and from its editor's at once,
// while the host changes the tempo: each caller reads a whole record of its own.
TEST(PluginHost, TimeInfoIsAskedFromTwoThreadsAtOnce) {
    auto plugin = loadProbe();
    ASSERT_TRUE(plugin);
    plugin->resume();
    std::atomic<bool> done{false};
    std::atomic<int> odd{0};
    std::thread editor([&] {
        for (int i = 0; i < 2000; ++i) {
            plugin->setTempo(i % 2 ? 90.0 : 150.0);
            auto* time = reinterpret_cast<VstTimeInfo*>(plugin->answerHostCall(audioMasterGetTime, 0, 0, nullptr, 0));
            if (!time || (time->tempo != 90.0 && time->tempo != 150.0) || time->sampleRate != 44100) ++odd;
        }
        done = true;
    });
    StereoBlock block(32);
    int blocks = 0;
    while (!done || blocks < 10) {
        plugin->processReplacing(nullptr, block.pointers, 32);
        intptr_t tempo = plugin->dispatch(effVendorSpecific, kAskTempo);
        if (tempo != 90000 && tempo != 150000 && tempo != 120000) ++odd;
        ++blocks;
    }
    editor.join();
    EXPECT_EQ(odd.load(), 0);
}

// One thread renders while another sets parameters and makes the plug-in report edits;
// meant for the thread sanitizer build as much as for the checks.
TEST(PluginHost, RenderingAndEditingOnTwoThreads) {
    auto plugin = loadProbe();
    ASSERT_TRUE(plugin);
    plugin->resume();
    std::atomic<bool> done{false};
    std::thread editor([&] {
        for (int i = 0; i < 200; ++i) {
            plugin->setParameter(0, (i % 10) / 10.0f);
            plugin->dispatch(effVendorSpecific, kMakeEdit, i % 5);
        }
        done = true;
    });
    StereoBlock block(32);
    MidiEventList list;
    int blocks = 0;
    while (!done || blocks < 10) {
        list.clear();
        list.add(0, 0x90, 64, 100);
        plugin->processEvents(list.events());
        plugin->processReplacing(nullptr, block.pointers, 32);
        (void)plugin->callCount(audioMasterGetTime);
        ++blocks;
    }
    editor.join();
    const std::vector<int32_t> log = plugin->editLog();
    ASSERT_EQ(log.size(), 400u);
    for (size_t i = 0; i < log.size(); i += 2) EXPECT_EQ(log[i + 1], -(log[i] + 1));
    EXPECT_EQ(plugin->callCount(audioMasterGetTime), blocks);
}

}  // namespace
