// Reference renders: the plug-ins' output for fixed performances, reduced to a hash of
// every sample's bits. A faster engine must produce the very same samples. They were
// last captured when the coupling between the strings came to be shared within each
// pitch class: every one of these performances holds octaves at some point. The one
// with the damper set by its program changed once more when MIDI events came to be
// played on their frames: a program's damper now reaches the engine before the first
// note, not just after it.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "tests/plugin/plugin_fixture.h"

namespace {

uint64_t hashSamples(const std::vector<float>& samples, uint64_t h = 1469598103934665603ull) {
    for (float v : samples) {
        uint32_t bits;
        memcpy(&bits, &v, sizeof bits);
        for (int byte = 0; byte < 4; ++byte) h = (h ^ ((bits >> (8 * byte)) & 0xFF)) * 1099511628211ull;
    }
    return h;
}

// Chords, a line, releases, pressure and controller moves, in blocks of 256.
uint64_t performance(Build build, float rate, int program, bool many) {
    PluginCopy copy(build);
    auto plugin = copy.load();
    plugin->setSampleRate(rate);
    plugin->resume();
    plugin->dispatch(effSetProgram, 0, program);
    StereoBuffer input{std::vector<float>(256), std::vector<float>(256)};
    uint64_t h = 1469598103934665603ull;
    const uint8_t line[] = {52, 55, 57, 59, 62, 64, 67, 71, 76, 88, 100};
    for (int block = 0; block < 160; ++block) {
        for (int i = 0; i < 256; ++i) {
            float t = (block * 256 + i) / rate;
            input.left[i] = 0.25f * std::sin(6.2831853f * 220 * t);
            input.right[i] = 0.2f * std::sin(6.2831853f * 331 * t);
        }
        MidiEventList events;
        if (block % 8 == 0) events.add(0, 0x90, line[(block / 8) % 11], (uint8_t)(40 + (block * 7) % 88));
        if (block % 8 == 5) events.add(0, 0x80, line[(block / 8) % 11], 0);
        if (block == 20) for (uint8_t k : {56, 62, 66, 71}) events.add(0, 0x90, k, 110);
        if (many && block % 40 == 30)  // every key at once, some of them let go soon after
            for (uint8_t k = 41; k <= 100; ++k) events.add(0, 0x90, k, (uint8_t)(30 + (k * 13 + block) % 97));
        if (many && block % 40 == 34)
            for (uint8_t k = 41; k <= 100; k += 3) events.add(0, 0x80, k, 0);
        if (block == 60) events.add(0, 0xD0, 90, 0);
        if (block == 70) events.add(0, 0xD0, 0, 0);
        if (block == 80) events.add(0, 0xB0, 123, 0);
        if (block == 90) events.add(0, 0xB0, 1, 50);   // damper
        if (block == 100) events.add(0, 0xB0, 4, 20);  // wah pedal
        if (block == 110) events.add(0, 0xB0, 73, 90); // phaser rate
        plugin->processEvents(events.events());
        StereoBuffer out = render(*plugin, 256, 256, &input);
        h = hashSamples(out.left, h);
    }
    return h;
}

}  // namespace

TEST(ReferenceRender, OutputIsBitForBitTheReference) {
    struct Case {
        Build build;
        float rate;
        int program;
        bool many;  // also strikes all sixty keys now and then
        uint64_t hash;
    } cases[] = {
        {Build::Instrument, 48000, 0, false, 0x0b4660c6b035df3e},
        {Build::Instrument, 48000, 2, false, 0xb5f8609c86e2c920},
        {Build::Instrument, 44100, 5, false, 0xeb90bfed7a1eaa62},
        {Build::Instrument, 48000, 0, true, 0x79564f3c975f1e88},
        {Build::Instrument, 22050, 3, true, 0xb61a88c1f0cddea7},
        {Build::Instrument, 96000, 7, false, 0xf91acde43477f10c},
        {Build::Instrument, 96000, 2, true, 0x6b7d77d61aaafc6f},
        {Build::Effect, 48000, 2, false, 0xa535c48224ed9d22},
        {Build::Effect, 44100, 3, false, 0x5022950e7b9f54a7},
    };
    for (const Case& c : cases) {
        uint64_t h = performance(c.build, c.rate, c.program, c.many);
        EXPECT_EQ(h, c.hash) << (c.build == Build::Effect ? "effect" : "instrument") << " " << c.rate << " Hz program "
                             << c.program << (c.many ? " all keys" : "") << ": 0x" << std::hex << h;
    }
}
