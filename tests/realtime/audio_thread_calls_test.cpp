// The audio callback allocates nothing, takes no lock and touches no file, whatever
// the MIDI input and the automation ask of it. Every such call made on the test thread
// while it is inside processEvents, processReplacing or an automation call from the
// audio thread is counted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include "host/midi_event_list.h"
#include "core/parameters.h"
#include "tests/plugin/plugin_fixture.h"
#include "tests/realtime/forbidden_calls.h"
#include "tests/realtime/lock_free_host.h"
#include "tests/shell/shell_fixture.h"

namespace {

constexpr int kBlock = 512;

// Every controller of the default map, each taken to 0, the middle and the top.
std::vector<int> mappedControllers() {
    std::vector<int> controllers;
    for (int i = 0; i < kNumParams; ++i)
        if (kParameterInfo[i].defaultController) controllers.push_back(kParameterInfo[i].defaultController);
    return controllers;
}

// One event list per block: notes, chords, releases, every mapped controller, the
// all-sound-off and all-notes-off controllers, channel pressure and messages we ignore.
std::vector<MidiEventList> performance(const std::vector<int>& controllers) {
    std::vector<MidiEventList> blocks;
    auto block = [&]() -> MidiEventList& { return blocks.emplace_back(); };

    block().add(0, 0x90, 60, 100);
    MidiEventList& chord = block();
    int delta = 0;
    for (int key : {48, 52, 55, 60, 64, 67}) chord.add(delta += 40, 0x90, (uint8_t)key, 90);
    MidiEventList& releases = block();
    releases.add(10, 0x80, 60, 64);
    releases.add(200, 0x90, 52, 0);
    for (int controller : controllers) {
        MidiEventList& list = block();
        list.add(0, 0x90, (uint8_t)(50 + controller % 30), 110);
        list.add(100, 0xB0, (uint8_t)controller, 0);
        list.add(200, 0xB1, (uint8_t)controller, 64);  // any channel is heard
        list.add(300, 0xB0, (uint8_t)controller, 127);
    }
    MidiEventList& pressure = block();
    pressure.add(0, 0xD0, 100, 0);
    pressure.add(256, 0xD0, 0, 0);
    MidiEventList& allKeys = block();
    for (int key = 41; key <= 100; ++key) allKeys.add(key % 64, 0x90, (uint8_t)key, (uint8_t)(key + 20));
    MidiEventList& ignored = block();
    ignored.add(0, 0xE0, 0, 80);
    ignored.add(1, 0xC0, 3, 0);
    ignored.addSysex(2, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    ignored.add(3, 0x90, 20, 100);   // below the lowest key
    ignored.add(4, 0x90, 127, 100);  // above the highest
    MidiEventList& silence = block();
    silence.add(0, 0xB0, 120, 0);
    silence.add(10, 0x90, 72, 100);
    silence.add(20, 0xB0, 123, 0);
    silence.add(30, 0xB0, 121, 0);
    block().add(0, 0x90, 65, 127);
    return blocks;
}

struct Output {
    float peak = 0;
    bool finite = true;
    void take(const std::vector<float>& samples) {
        for (float s : samples) {
            finite = finite && std::isfinite(s);
            peak = std::max(peak, std::fabs(s));
        }
    }
};

class AudioThreadCalls : public ::testing::TestWithParam<Build> {};

TEST_P(AudioThreadCalls, PlayingAutomatingAndSwitchingProgramsMakesNoForbiddenCall) {
    PluginCopy copy(GetParam());
    auto host = LockFreeHost::load(copy.modulePath());
    ASSERT_TRUE(host);
    AEffect* effect = host->effect();

    std::vector<MidiEventList> blocks = performance(mappedControllers());
    std::vector<VstEvents*> events;
    for (MidiEventList& list : blocks) events.push_back(list.events());
    std::vector<float> left(kBlock), right(kBlock), inLeft(kBlock), inRight(kBlock);
    for (int i = 0; i < kBlock; ++i) inLeft[i] = inRight[i] = 0.3f * std::sin(0.05f * i);
    float* outputs[2] = {left.data(), right.data()};
    float* inputs[2] = {inLeft.data(), inRight.data()};
    Output output;

    // The editor is open (offscreen) and idles between blocks, so every change the
    // audio thread makes is also handed to it.
    ASSERT_EQ(host->dispatch(effEditOpen), 1);
    resetForbiddenCalls();
    for (int round = 0; round < 3; ++round) {
        for (size_t b = 0; b < blocks.size(); ++b) {
            // Program changes come from the host's main thread, between blocks.
            if (b % 5 == 0) host->dispatch(effSetProgram, (int32_t)((b / 5 + round) % 8));
            host->dispatch(effEditIdle);
            {
                AudioCallbackScope audio;
                host->dispatch(effProcessEvents, 0, 0, events[b]);
            }
            for (int repeat = 0; repeat < 2; ++repeat) {
                AudioCallbackScope audio;
                // Some hosts play automation back from inside the process call.
                int32_t index = (int32_t)((b + repeat) % kNumParams);
                effect->setParameter(effect, index, (float)((b * 7 + round) % 11) / 10.0f);
                effect->processReplacing(effect, inputs, outputs, kBlock);
            }
            output.take(left);
            output.take(right);
        }
    }
    EXPECT_EQ(forbiddenCallTotal(), 0) << describeForbiddenCalls();
    host->dispatch(effEditClose);
    EXPECT_TRUE(output.finite);
    EXPECT_GT(output.peak, 0.01f) << "the performance was heard";
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, AudioThreadCalls, ::testing::Values(Build::Instrument, Build::Effect),
                         [](const auto& info) { return info.param == Build::Instrument ? "Instrument" : "Effect"; });

// MIDI learn binds on the audio thread: the binding itself and playing the learned
// controllers stay within the rules.
class LearnOnAudioThread : public ShellTest {
protected:
    void play(MidiEventList& list) {
        VstEvents* events = list.events();
        float* outputs[2] = {left.data(), right.data()};
        AudioCallbackScope audio;
        plugin->processEvents(events);
        plugin->processReplacing(nullptr, outputs, kBlock);
    }
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
};

TEST_F(LearnOnAudioThread, LearningAndPlayingLearnedControllersMakesNoForbiddenCall) {
    start();
    ASSERT_TRUE(plugin->getEditor()->open(nullptr));
    MidiEventList notes;
    notes.add(0, 0x90, 62, 100);
    play(notes);

    resetForbiddenCalls();
    int controller = 20;
    for (int32_t p = 0; p < kNumParams; ++p) {
        if (kParameterInfo[p].defaultController) continue;
        // The editor's arming order: the target first, then the flag.
        plugin->learnParameter.store(p, std::memory_order_release);
        plugin->learnArmed.store(true, std::memory_order_release);
        MidiEventList learn;
        learn.add(0, 0xB0, (uint8_t)controller, 100);
        learn.add(50, 0xB0, (uint8_t)controller, 30);
        play(learn);
        EXPECT_FALSE(plugin->learnArmed.load());
        EXPECT_EQ(plugin->settings.controllerMap[p].load(), controller);
        EXPECT_EQ(plugin->getParameter(p), 30.0f * (1.0f / 127.0f));
        plugin->getEditor()->idle();
        ++controller;
    }
    EXPECT_EQ(forbiddenCallTotal(), 0) << describeForbiddenCalls();
    plugin->getEditor()->close();
}

// The interception itself: a deliberate allocation, lock and file opening inside the
// audio callback are each counted, and the same calls outside it are not.
TEST(ForbiddenCallInterception, CallsInsideTheAudioCallbackAreCounted) {
    // Called through volatile pointers so the compiler cannot drop the pair.
    void* (*volatile allocate)(size_t) = malloc;
    void (*volatile release)(void*) = free;
    std::mutex mutex;

    resetForbiddenCalls();
    release(allocate(64));
    EXPECT_EQ(forbiddenCallTotal(), 0) << "outside the callback: " << describeForbiddenCalls();

    {
        AudioCallbackScope audio;
        release(allocate(64));
    }
    EXPECT_EQ(forbiddenCallCount(ForbiddenCall::Malloc), 1);
    EXPECT_EQ(forbiddenCallCount(ForbiddenCall::Free), 1);
    EXPECT_EQ(forbiddenCallTotal(), 2) << describeForbiddenCalls();

    {
        AudioCallbackScope audio;
        mutex.lock();
        mutex.unlock();
        FILE* file = fopen("/dev/null", "r");
        if (file) fclose(file);
    }
    EXPECT_EQ(forbiddenCallCount(ForbiddenCall::MutexLock), 1);
    EXPECT_EQ(forbiddenCallCount(ForbiddenCall::Fopen), 1);
}

// ... and inside a module loaded with dlopen: a resume, which builds the engine, is
// seen allocating when it is (wrongly) called as if from the audio callback.
TEST(ForbiddenCallInterception, AllocationsInsideTheLoadedPlugInAreCounted) {
    PluginCopy copy(Build::Instrument);
    auto host = LockFreeHost::load(copy.modulePath());
    ASSERT_TRUE(host);
    resetForbiddenCalls();
    {
        AudioCallbackScope audio;
        host->dispatch(effMainsChanged, 0, 1);
    }
    EXPECT_GT(forbiddenCallCount(ForbiddenCall::New), 0) << describeForbiddenCalls();
}

}  // namespace
