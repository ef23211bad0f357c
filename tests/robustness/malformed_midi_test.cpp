// Event lists no well-behaved host sends: data bytes above 127, messages without a
// status byte, events that claim to be shorter than they are, null entries, sysex and
// other event types, and a list of 100000 events. The plug-in plays on unharmed and a
// proper note afterwards still sounds.
#include <functional>
#include <vector>

#include "tests/robustness/robustness_fixture.h"

namespace {

// Builds a VstEvents record by hand, so that sizes, types and null entries can be
// anything; every pointer it hands out stays valid until the list is destroyed.
class RawEventList {
public:
    void midi(uint8_t status, uint8_t d1, uint8_t d2, int32_t byteSize = sizeof(VstMidiEvent), int32_t delta = 0) {
        auto event = std::make_unique<VstMidiEvent>();
        event->type = kVstMidiType;
        event->byteSize = byteSize;
        event->deltaFrames = delta;
        event->midiData[0] = (char)status;
        event->midiData[1] = (char)d1;
        event->midiData[2] = (char)d2;
        pointers_.push_back(reinterpret_cast<VstEvent*>(event.get()));
        midi_.push_back(std::move(event));
    }
    void sysex(std::vector<char> dump) {
        auto event = std::make_unique<VstMidiSysexEvent>();
        event->type = kVstSysExType;
        event->byteSize = sizeof(VstMidiSysexEvent);
        dumps_.push_back(std::move(dump));
        event->dumpBytes = (int32_t)dumps_.back().size();
        event->sysexDump = dumps_.back().empty() ? nullptr : dumps_.back().data();
        pointers_.push_back(reinterpret_cast<VstEvent*>(event.get()));
        sysex_.push_back(std::move(event));
    }
    void other(int32_t type) {
        auto event = std::make_unique<VstEvent>();
        event->type = type;
        event->byteSize = sizeof(VstEvent);
        for (int i = 0; i < 16; ++i) event->data[i] = (char)(0x90 + i);  // looks like MIDI, is not
        pointers_.push_back(event.get());
        others_.push_back(std::move(event));
    }
    void null() { pointers_.push_back(nullptr); }

    VstEvents* events() {
        block_.assign(2 + (pointers_.size() < 2 ? 2 : pointers_.size()), nullptr);
        auto* header = reinterpret_cast<VstEvents*>(block_.data());
        header->numEvents = (int32_t)pointers_.size();
        std::copy(pointers_.begin(), pointers_.end(), block_.begin() + 2);
        return header;
    }

private:
    std::vector<VstEvent*> pointers_;
    std::vector<std::unique_ptr<VstMidiEvent>> midi_;
    std::vector<std::unique_ptr<VstMidiSysexEvent>> sysex_;
    std::vector<std::unique_ptr<VstEvent>> others_;
    std::vector<std::vector<char>> dumps_;
    std::vector<VstEvent*> block_;
};
static_assert(sizeof(VstEvents) == 4 * sizeof(VstEvent*), "header of two pointer sizes, then two slots");

struct MidiCase {
    const char* name;
    std::function<void(RawEventList&)> fill;
};

const MidiCase kCases[] = {
    {"DataBytesAbove127", [](RawEventList& l) {
         l.midi(0x90, 200, 255);  // key 200 & 0x7F, velocity 255 & 0x7F
         l.midi(0xB0, 7, 255);    // volume 255/127
         l.midi(0xB0, 200, 255);  // a controller number no map entry holds
         l.midi(0xB0, 4, 255);    // wah pedal beyond its top
         l.midi(0xD0, 255, 255);  // channel pressure 255
         l.midi(0x90, 60, 255);
     }},
    {"MissingStatusBytes", [](RawEventList& l) {
         l.midi(0x90, 60, 100);
         l.midi(62, 100, 0);  // running status as a host might pass it on, unparsed
         l.midi(64, 100, 0);
         l.midi(0x00, 0x00, 0x00);
         l.midi(0x7F, 0x7F, 0x7F);
     }},
    {"TruncatedByteSizes", [](RawEventList& l) {
         for (int32_t size : {0, 1, 4, 8, 16, -1, 1 << 30}) l.midi(0x90, (uint8_t)(48 + size % 7), 100, size);
     }},
    {"WildDeltaFrames", [](RawEventList& l) {
         for (int32_t delta : {-1, 1 << 30, -(1 << 30), 100000}) l.midi(0x90, 55, 90, sizeof(VstMidiEvent), delta);
     }},
    {"NullEntries", [](RawEventList& l) {
         l.null();
         l.midi(0x90, 60, 100);
         l.null();
         l.null();
         l.midi(0x90, 67, 100);
     }},
    {"SysexAndOtherTypes", [](RawEventList& l) {
         l.sysex({(char)0xF0, 0x7E, 0x7F, 0x09, 0x01, (char)0xF7});
         l.sysex({});
         l.sysex(std::vector<char>(4096, (char)0x90));
         for (int32_t type : {0, 2, 3, 4, 5, 7, -1, 1 << 20}) l.other(type);
         l.midi(0x90, 60, 100);
     }},
    {"HundredThousandEvents", [](RawEventList& l) {
         for (int i = 0; i < 100000; ++i) {
             uint8_t key = (uint8_t)(41 + i % 60);
             switch (i % 5) {
             case 0: l.midi(0x90, key, (uint8_t)(i % 128)); break;
             case 1: l.midi(0x80, key, 0); break;
             case 2: l.midi(0xB0, (uint8_t)(i % 128), (uint8_t)(i * 7 % 128)); break;
             case 3: l.midi(0xD0, (uint8_t)(i % 128), 0); break;
             default: l.midi((uint8_t)i, (uint8_t)(i >> 8), (uint8_t)(i >> 16)); break;
             }
         }
     }},
};

class MalformedMidi : public ::testing::TestWithParam<std::tuple<Build, MidiCase>> {};

TEST_P(MalformedMidi, PlaysOnAndStillAnswersNotes) {
    Build build = std::get<0>(GetParam());
    const MidiCase& c = std::get<1>(GetParam());
    PluginCopy copy(build);
    auto plugin = copy.load();
    ASSERT_TRUE(plugin);
    plugin->resume();
    playWithAllEffects(*plugin);

    RawEventList list;
    c.fill(list);
    plugin->processEvents(list.events());
    EXPECT_EQ(firstInsaneSample(render(*plugin, 8192)), "");

    // Whatever the junk switched, a program change and a proper note make sound again.
    plugin->dispatch(effSetProgram, 0, 0);
    sendMidi(*plugin, 0x90, 60, 100);
    StereoBuffer after = render(*plugin, 4096);
    EXPECT_EQ(firstInsaneSample(after), "");
    EXPECT_GT(energyOf(after), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Lists, MalformedMidi,
                         ::testing::Combine(::testing::Values(Build::Instrument, Build::Effect),
                                            ::testing::ValuesIn(kCases)),
                         BuildAndCaseName());

}  // namespace
