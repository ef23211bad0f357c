// One plug-in, every kind of caller at once: a render thread plays notes block after
// block (and resumes between blocks, as a host may), while other threads automate every
// parameter, switch programs, read names and displays, arm and cancel MIDI learn, and
// open, idle and close the editor offscreen, choosing tunings, velocity curves and
// transposes from its options menu. Run under ThreadSanitizer by scripts/tsan.sh; the
// normal suite runs it briefly. QUIBO_STRESS_SECONDS sets how long (default 1).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "editor/editor_layout.h"
#include "editor/plugin_editor.h"
#include "host/midi_event_list.h"
#include "platform/gui/offscreen_window.h"
#include "shell/plugin.h"
#include "core/program.h"
#include "tests/plugin/audio_measure.h"

namespace {

constexpr int kBlock = 256;

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    // Each calling thread gets its own record: the plug-in may ask from any of them.
    thread_local VstTimeInfo time;
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterGetTime) {
        time = VstTimeInfo{};
        time.tempo = 97;
        time.flags = kVstTempoValid;
        return reinterpret_cast<intptr_t>(&time);
    }
    return 0;
}

double stressSeconds() {
    const char* text = std::getenv("QUIBO_STRESS_SECONDS");
    double seconds = text ? std::atof(text) : 1.0;
    return seconds > 0 ? seconds : 1.0;
}

// Runs `step` over and over on its own thread until told to stop; counts the passes.
class Worker {
public:
    template <typename Step>
    Worker(const std::atomic<bool>& stop, Step step)
        : thread([&stop, step, this]() mutable {
              for (int pass = 0; !stop.load(std::memory_order_relaxed); ++pass) {
                  step(pass);
                  passes.fetch_add(1, std::memory_order_relaxed);
              }
          }) {}
    ~Worker() { join(); }
    void join() {
        if (thread.joinable()) thread.join();
    }
    int count() const { return passes.load(); }

private:
    std::atomic<int> passes{0};
    std::thread thread;
};

std::vector<MidiEventList> blocksOfMidi() {
    std::vector<MidiEventList> blocks(8);
    for (int key = 48; key < 72; key += 3) blocks[0].add(key - 48, 0x90, (uint8_t)key, (uint8_t)(60 + key));
    blocks[1].add(0, 0xB0, 4, 90);    // wah pedal
    blocks[1].add(10, 0xB0, 73, 40);  // phaser rate: asks the host for the tempo
    blocks[2].add(0, 0xD0, 80, 0);
    for (int key = 48; key < 72; key += 6) blocks[3].add(5, 0x80, (uint8_t)key, 0);
    blocks[4].add(0, 0xB0, 20, 77);  // learned while learn is armed
    blocks[4].add(1, 0xB0, 21, 33);
    blocks[5].add(0, 0xB0, 123, 0);
    blocks[6].add(0, 0x90, 60, 127);
    blocks[6].add(100, 0xB0, 7, 100);
    blocks[7].add(0, 0x90, 64, 0);
    return blocks;
}

// Where the editor's pop-up menus are answered, one choice after another.
MenuChoice nextChoice(COptionMenu& menu, int& turn) {
    ++turn;
    if (menu.getTag() == kTagOptionsMenu) {
        int submenu = 2 + turn % 3;  // tuning, velocity curve, transpose
        COptionMenu* choices = menu.getSubMenu(submenu);
        return {choices, (turn / 3) % choices->getNbEntries()};
    }
    return {nullptr, turn % 2 ? 3 : 0};  // "MIDI Learn", or cancel
}

TEST(ThreadStress, RenderingWhileEveryOtherCallerChangesThePlugIn) {
    CPlugin plugin(&hostCallback);
    AEffect* effect = plugin.getAeffect();
    auto* editor = plugin.getPluginEditor();
    ASSERT_NE(editor, nullptr);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, kBlock, nullptr, 0);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);

    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::atomic<int> menuChoices{0};
    std::vector<MidiEventList> midi = blocksOfMidi();
    std::vector<VstEvents*> events;
    for (MidiEventList& list : midi) events.push_back(list.events());

    Worker render(stop, [&](int pass) {
        thread_local std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        // A host resumes only while it is not processing: here, between two blocks.
        if (pass % 40 == 39) effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
        effect->dispatcher(effect, effProcessEvents, 0, 0, events[pass % events.size()], 0);
        effect->processReplacing(effect, nullptr, outputs, kBlock);
        for (int i = 0; i < kBlock; ++i)
            if (!std::isfinite(left[i]) || !std::isfinite(right[i])) finite.store(false);
    });
    Worker automation(stop, [&](int pass) {
        for (int32_t i = 0; i < kNumParams; ++i) {
            effect->setParameter(effect, i, (float)((pass + i) % 5) * 0.25f);
            (void)effect->getParameter(effect, i);
        }
    });
    Worker programs(stop, [&](int pass) {
        char text[64];
        effect->dispatcher(effect, effSetProgram, 0, pass % kNumPrograms, nullptr, 0);
        effect->dispatcher(effect, effGetProgramName, 0, 0, text, 0);
        effect->dispatcher(effect, effGetProgramNameIndexed, pass % kNumPrograms, 0, text, 0);
        effect->dispatcher(effect, effGetParamDisplay, pass % kNumParams, 0, text, 0);
        effect->dispatcher(effect, effGetParamName, pass % kNumParams, 0, text, 0);
    });
    Worker learn(stop, [&](int pass) {
        // The learn menu's own stores, in its order: target first, then the flag.
        plugin.learnParameter.store(pass % kNumParams, std::memory_order_release);
        plugin.learnArmed.store(true, std::memory_order_release);
        std::this_thread::yield();
        plugin.learnArmed.store(false, std::memory_order_release);
    });
    Worker userInterface(stop, [&](int pass) {
        effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0);  // no parent: offscreen
        OffscreenWindow* window = editor->getFrame()->getOffscreenWindow();
        int turn = pass;
        window->setMenuHook([&](COptionMenu& menu, CPoint) {
            menuChoices.fetch_add(1);
            return nextChoice(menu, turn);
        });
        const CRect& control = kControlLayout[pass % kNumParams].rect;
        // Opening is slow next to a menu choice: the wrench several times per opening,
        // then the learn menu of one control.
        for (int32_t button : {kLButton, kLButton, kLButton, kRButton}) {
            CPoint at = button == kLButton ? CPoint{10, 10}
                                           : CPoint{(control.left + control.right) / 2, (control.top + control.bottom) / 2};
            window->setPointer(at.x, at.y);
            window->setButtons(button);
            effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0);
            window->setButtons(0);
            effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0);
        }
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0);
    });

    std::this_thread::sleep_for(std::chrono::duration<double>(stressSeconds()));
    // On a loaded machine an editor opening can take a while: every caller gets at least
    // one full pass (within a bounded wait) before the run ends.
    for (int wait = 0; wait < 3000 && (userInterface.count() == 0 || menuChoices.load() == 0 || render.count() == 0);
         ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop.store(true);
    for (Worker* w : {&render, &automation, &programs, &learn, &userInterface}) w->join();

    std::printf("%d blocks rendered, %d editor opens, %d menu choices, %d automation and %d program passes\n",
                render.count(), userInterface.count(), menuChoices.load(), automation.count(), programs.count());
    EXPECT_TRUE(finite.load());
    EXPECT_GT(render.count(), 0);
    EXPECT_GT(userInterface.count(), 0);
    EXPECT_GT(menuChoices.load(), 0) << "the options and learn menus were used";
    // Whatever happened on the way, the plug-in still plays. Automation wrote into
    // whichever program was current (a volume of 0 keeps every note out), so the
    // factory values go back in first.
    effect->dispatcher(effect, effSetProgram, 0, 0, nullptr, 0);
    static Program factory[kNumPrograms];
    writeFactoryPrograms(factory);
    for (int32_t i = 0; i < kNumParams; ++i) effect->setParameter(effect, i, factory[0].values[i].load());
    MidiEventList note;
    note.add(0, 0x90, 60, 120);
    effect->dispatcher(effect, effProcessEvents, 0, 0, note.events(), 0);
    std::vector<float> left(kBlock), right(kBlock);
    float* outputs[2] = {left.data(), right.data()};
    float peak = 0;
    for (int b = 0; b < 20; ++b) {
        effect->processReplacing(effect, nullptr, outputs, kBlock);
        for (float s : left) peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.001f);
}

// The host resumes on its thread while the user chooses a tuning in the editor: the
// tuning chosen is the one that sounds afterwards, whichever finishes first.
TEST(ThreadStress, ATuningChosenWhileTheHostResumesIsTheOneThatSounds) {
    constexpr float kRate = 48000;
    CPlugin plugin(&hostCallback);
    AEffect* effect = plugin.getAeffect();
    plugin.settings.velocityCurve = 1;
    plugin.settings.transpose = 1;  // MIDI note = key
    plugin.buildVelocityTable();
    plugin.applyTranspose();
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, kRate);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);

    MidiEventList note, silence;
    note.add(0, 0x90, 69, 127);
    silence.add(0, 0xB0, 123, 0);
    std::vector<float> left(kBlock * 94), right(left.size());  // half a second
    int wrong = 0;
    for (int round = 0; round < 40; ++round) {
        const int32_t before = round % 2 ? 7 : 1, chosen = 8 - before;
        plugin.settings.tuning.store(before);
        plugin.rebuildVoices();

        std::atomic<int> arrived{0};
        auto meet = [&arrived] {
            arrived.fetch_add(1);
            while (arrived.load() < 2) std::this_thread::yield();
        };
        std::thread host([&] {
            meet();
            effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
        });
        meet();
        // The options menu's steps for a tuning choice.
        plugin.settings.tuning.store(chosen);
        plugin.resetVoices();
        plugin.rebuildVoices();
        host.join();

        effect->dispatcher(effect, effProcessEvents, 0, 0, note.events(), 0);
        for (size_t start = 0; start < left.size(); start += kBlock) {
            float* outputs[2] = {left.data() + start, right.data() + start};
            effect->processReplacing(effect, nullptr, outputs, kBlock);
        }
        effect->dispatcher(effect, effProcessEvents, 0, 0, silence.events(), 0);
        double expected = 436.0 + chosen;
        double measured = measurePitch(left, (size_t)(0.1 * kRate), (size_t)(0.25 * kRate), kRate, expected);
        if (std::fabs(cents(measured, expected)) > 4) {
            ++wrong;
            std::printf("round %d: chose A=%d Hz, sounds %.1f Hz\n", round, (int)expected, measured);
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
