// MIDI events take effect on their own frame of the block, so a performance sounds the
// same whatever block size the host renders it in.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/plugin/audio_measure.h"
#include "tests/plugin/plugin_fixture.h"

namespace {

struct TimedEvent {
    int32_t frame;  // from the start of the performance
    uint8_t status, data1, data2;
};

// Notes, releases, pressure, controllers (damper, wah pedal, volume, phaser rate) and
// all-notes-off, none of them on a multiple of a common block size.
std::vector<TimedEvent> performance() {
    std::vector<TimedEvent> events;
    const uint8_t keys[] = {60, 64, 67, 72, 55, 79, 48, 62};
    for (int i = 0; i < 8; ++i) {
        events.push_back({1 + i * 1713, 0x90, keys[i], (uint8_t)(70 + i * 7)});
        events.push_back({700 + i * 1713 + 2900, 0x80, keys[i], 0});
    }
    events.push_back({3333, 0xD0, 90, 0});
    events.push_back({5001, 0xD0, 0, 0});
    events.push_back({4097, 0xB0, 1, 60});   // damper
    events.push_back({6203, 0xB0, 4, 30});   // wah pedal
    events.push_back({7777, 0xB0, 7, 100});  // volume
    events.push_back({8191, 0xB0, 73, 90});  // phaser rate
    events.push_back({9000, 0x90, 60, 127});
    events.push_back({9000, 0x90, 72, 127});
    events.push_back({9000, 0x80, 60, 0});  // on and off on one frame: in list order
    events.push_back({11111, 0xB0, 123, 0});
    events.push_back({13000, 0x90, 67, 100});
    return events;
}

std::vector<float> renderInBlocks(Build build, int block, const std::vector<TimedEvent>& events, int frames) {
    PluginCopy copy(build);
    auto plugin = copy.load();
    plugin->setSampleRate(48000);
    plugin->setBlockSize(block);
    plugin->resume();
    plugin->dispatch(effSetProgram, 0, 2);  // wah, overdrive and phaser on
    std::vector<float> out, inL(block), inR(block), left(block), right(block);
    float* outputs[2] = {left.data(), right.data()};
    float* inputs[2] = {inL.data(), inR.data()};
    for (int start = 0; start < frames; start += block) {
        MidiEventList list;
        for (const TimedEvent& e : events)
            if (e.frame >= start && e.frame < start + block) list.add(e.frame - start, e.status, e.data1, e.data2);
        for (int i = 0; i < block; ++i) inL[i] = inR[i] = 0.2f * (float)(((start + i) % 97) - 48) / 48;
        plugin->processEvents(list.events());
        plugin->processReplacing(inputs, outputs, block);
        out.insert(out.end(), left.begin(), left.end());
    }
    out.resize(frames);
    return out;
}

}  // namespace

TEST(EventTiming, EveryBlockSizeGivesTheSameSamples) {
    const int frames = 16384;
    for (Build build : {Build::Instrument, Build::Effect}) {
        std::vector<float> reference = renderInBlocks(build, 1, performance(), frames);
        ASSERT_GT(peakOf(reference), 0.05f);
        for (int block : {64, 333, 512, 4096}) {
            std::vector<float> out = renderInBlocks(build, block, performance(), frames);
            int first = -1;
            for (int i = 0; i < frames && first < 0; ++i)
                if (out[i] != reference[i]) first = i;
            EXPECT_EQ(first, -1) << (build == Build::Effect ? "effect" : "instrument") << ", blocks of " << block
                                 << ": first different sample";
        }
    }
}

// A note sounds from its own frame on; frames past the block's end play on its last
// frame, and earlier ones on its first.
TEST(EventTiming, NotesStartOnTheirFrame) {
    struct Case {
        int32_t delta;
        int expectedFrom;
    } cases[] = {{0, 0}, {1, 1}, {700, 700}, {1023, 1023}, {5000, 1023}, {-40, 0}};
    for (const Case& c : cases) {
        PluginCopy copy(Build::Instrument);
        auto plugin = copy.load();
        plugin->setSampleRate(48000);
        plugin->resume();
        render(*plugin, 48000, 1024);  // the volume has glided up, the filters have settled
        MidiEventList note;
        note.add(c.delta, 0x90, 72, 120);
        plugin->processEvents(note.events());
        std::vector<float> left(1024), right(1024);
        float* outputs[2] = {left.data(), right.data()};
        plugin->processReplacing(nullptr, outputs, 1024);
        // Before the note the output holds only the filters' tiny offsets.
        int from = 0;
        while (from < 1024 && std::fabs(left[from]) < 1e-6f) ++from;
        EXPECT_EQ(from, c.expectedFrom) << "delta " << c.delta;
    }
}
