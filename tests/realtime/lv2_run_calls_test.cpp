// The LV2 plug-ins' run allocates nothing, takes no lock and touches no file, whatever
// the control ports, the MIDI and the editor's messages ask of it: a new tuning, curve
// and transpose, learn and unbind, a request for everything, the host's tempo.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

#include "lv2/lv2_messages.h"
#include "lv2/lv2_ports.h"
#include "tests/realtime/forbidden_calls.h"

namespace {

// Frames per run; the audio buffers below are this long.
constexpr uint32_t kFrames = 256;
// Capacity of each atom port in bytes.
constexpr uint32_t kAtomBytes = 16384;

// Mapped ahead of the test: the plug-in maps its URIs when it is made, never in run.
struct UriMap {
    std::map<std::string, LV2_URID> ids;
    // A URI not yet known gets a number one above the map's size, so ids stay distinct and never
    // 0, which URID reserves for an unmapped URI.
    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri) {
        auto& ids = static_cast<UriMap*>(handle)->ids;
        auto it = ids.find(uri);
        if (it != ids.end()) return it->second;
        return ids[uri] = LV2_URID(ids.size() + 1);
    }
};

struct AtomPort {
    // 64-bit words give the 8-byte alignment atoms need: 16384 bytes are 2048 words.
    std::vector<uint64_t> words = std::vector<uint64_t>(kAtomBytes / 8);
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(words.data()); }
};

class Lv2Block {
public:
    // The forge uses the same map as the plug-in, so the URIDs it writes mean the same to both.
    explicit Lv2Block(LV2_URID_Map& map) : uris(map) { lv2_atom_forge_init(&forge, &map); }

    // The control port's sequence for one block, made before the block runs.
    void begin(AtomPort& port) {
        // Reset every block, so each sequence is written again from the start of the port.
        lv2_atom_forge_set_buffer(&forge, port.bytes(), kAtomBytes);
        // Unit 0: event times are frames.
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    }
    void midi(uint32_t frame, uint8_t status, uint8_t d1, uint8_t d2) {
        const uint8_t bytes[3] = {status, d1, d2};
        lv2_atom_forge_frame_time(&forge, frame);
        lv2_atom_forge_atom(&forge, 3, uris.midiEvent);
        // Each MIDI event is a frame time followed by a 3-byte atom of the MIDI event type.
        lv2_atom_forge_write(&forge, bytes, 3);
    }
    void request(EditorRequest::Kind kind, int32_t value) {
        lv2_atom_forge_frame_time(&forge, 0);
        writeRequest(forge, uris, {kind, value});
    }
    void tempo(float bpm) {
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_frame_time(&forge, 0);
        // A time:Position object holding only beats per minute, as a host's transport update
        // carries it.
        lv2_atom_forge_object(&forge, &frame, 0, uris.timePosition);
        lv2_atom_forge_key(&forge, uris.timeBeatsPerMinute);
        lv2_atom_forge_float(&forge, bpm);
        lv2_atom_forge_pop(&forge, &frame);
    }
    // Closes the sequence and sets its size; it must come after the block's last event.
    void end() { lv2_atom_forge_pop(&forge, &sequence); }

private:
    Lv2Uris uris;
    LV2_Atom_Forge forge{};
    LV2_Atom_Forge_Frame sequence{};
};

}  // namespace

TEST(Lv2RunCalls, EveryKindOfInputMakesNoForbiddenCall) {
    const std::string binary = std::string(QUIBO_LV2_BUNDLES) + "/Quibo.lv2/quibo_dsp.so";
    void* module = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto descriptorOf = reinterpret_cast<const LV2_Descriptor* (*)(uint32_t)>(dlsym(module, "lv2_descriptor"));
    ASSERT_NE(descriptorOf, nullptr);

    // Both descriptors are run; only index 1 gets audio inputs connected.
    for (uint32_t index : {0u, 1u}) {
        const LV2_Descriptor* d = descriptorOf(index);
        UriMap uriMap;
        LV2_URID_Map map{&uriMap, UriMap::map};
        LV2_Feature mapFeature{LV2_URID__map, &map};
        const LV2_Feature* features[] = {&mapFeature, nullptr};
        LV2_Handle plugin = d->instantiate(d, 48000, QUIBO_LV2_BUNDLES, features);
        ASSERT_NE(plugin, nullptr);
        float controls[kNumParams] = {};
        std::vector<float> left(kFrames), right(kFrames), inLeft(kFrames, 0.1f), inRight(kFrames, -0.1f);
        AtomPort control, notify;
        for (uint32_t p = 0; p < uint32_t(kNumParams); ++p) d->connect_port(plugin, p, &controls[p]);
        d->connect_port(plugin, kControlPort, control.bytes());
        d->connect_port(plugin, kNotifyPort, notify.bytes());
        d->connect_port(plugin, kLeftOutPort, left.data());
        d->connect_port(plugin, kRightOutPort, right.data());
        if (index == 1) {
            d->connect_port(plugin, kLeftInPort, inLeft.data());
            d->connect_port(plugin, kRightInPort, inRight.data());
        }
        d->activate(plugin);
        Lv2Block block(map);
        // Mapped before the counters are reset, like every URI the plug-in maps when it is made.
        const LV2_URID chunk = UriMap::map(&uriMap, LV2_ATOM__Chunk);

        // Reset after instantiate and activate, so only the runs below can count.
        resetForbiddenCalls();
        for (int n = 0; n < 60; ++n) {
            block.begin(control);
            block.midi(0, 0x90, uint8_t(41 + n % 60), 100);
            block.midi(17, 0xB0, uint8_t(1 + n % 90), uint8_t(n * 2));
            block.midi(99, 0xD0, uint8_t(n % 128), 0);
            // Requests cycle by block: n % 6 picks tuning, curve, transpose, learn or unbind (0
            // sends none), every tenth block also asks for everything and every seventh sends a
            // tempo; block 0 gets both.
            if (n % 6 == 1) block.request(EditorRequest::kTuning, 1 + n % 7);
            if (n % 6 == 2) block.request(EditorRequest::kVelocityCurve, 1 + n % 4);
            if (n % 6 == 3) block.request(EditorRequest::kTranspose, 1 + n % 3);
            if (n % 6 == 4) block.request(EditorRequest::kLearn, n % kNumParams);
            if (n % 6 == 5) block.request(EditorRequest::kUnbind, n % kNumParams);
            if (n % 10 == 0) block.request(EditorRequest::kEverything, 0);
            if (n % 7 == 0) block.tempo(90.0f + float(n));
            block.end();
            for (int p = 0; p < kNumParams; ++p) controls[p] = float((n + p) % 3) * 0.5f;
            auto* out = reinterpret_cast<LV2_Atom_Sequence*>(notify.bytes());
            out->atom.type = chunk;
            // The notify port is offered as an empty Chunk whose size is the whole space after the
            // header, 16384 − 8 = 16376 bytes; it is set again each block because run writes its
            // output there.
            out->atom.size = kAtomBytes - sizeof(LV2_Atom);
            // The scope lasts only to the end of the loop body, so it covers run alone; forging
            // events and setting control values above it are never counted.
            AudioCallbackScope audio;
            d->run(plugin, kFrames);
        }
        // Checked once per descriptor, after all 60 runs; the message names the plug-in URI and
        // each kind of call made.
        EXPECT_EQ(forbiddenCallTotal(), 0) << d->URI << ": " << describeForbiddenCalls();
        d->deactivate(plugin);
        d->cleanup(plugin);
    }
    dlclose(module);
}
