/*
 * Defines the fixed performances the reference tests replay and how each is played.
 * playPerformance loads a fresh copy of the chosen build, sets its rate and program, then feeds
 * 160 blocks of 256 frames. Each block is preceded by the MIDI events scheduled for it, and the
 * rendered blocks are appended in order. The input is two sines from performanceInput unless the
 * caller passes its own. hashSamples folds one channel's float bits into the value stored with
 * each performance, so any change to the schedule, block size or input changes every hash.
 */
#include "tests/plugin/reference_performances.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const std::vector<ReferencePerformance>& referencePerformances() {
    // Built once, on the first call. Each stored hash holds only for exactly this build, rate,
    // program and schedule.
    static const std::vector<ReferencePerformance> performances = {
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
    return performances;
}

std::string performanceName(const ReferencePerformance& p) {
    return std::string(p.build == Build::Effect ? "effect" : "instrument") + "-" + std::to_string((int)p.rate) + "-p" +
           std::to_string(p.program) + (p.many ? "-all" : "");
}

uint64_t hashSamples(const std::vector<float>& samples) {
    // Each float's bit pattern is copied out with memcpy and hashed low byte first. So 0.0 and
    // -0.0, or two NaNs with different payloads, give different hashes.
    uint64_t h = 1469598103934665603ull;
    for (float v : samples) {
        uint32_t bits;
        memcpy(&bits, &v, sizeof bits);
        for (int byte = 0; byte < 4; ++byte) h = (h ^ ((bits >> (8 * byte)) & 0xFF)) * 1099511628211ull;
    }
    return h;
}

namespace {

constexpr int kBlock = 256;
// 160 blocks of 256 give 40960 frames, about 0.85 s at 48000 Hz.
constexpr int kBlocks = 160;

}  // namespace

StereoBuffer performanceInput(const ReferencePerformance& p) {
    StereoBuffer input{std::vector<float>(kBlock * kBlocks), std::vector<float>(kBlock * kBlocks)};
    for (int n = 0; n < kBlock * kBlocks; ++n) {
        float t = n / p.rate;
        input.left[n] = 0.25f * std::sin(6.2831853f * 220 * t);
        input.right[n] = 0.2f * std::sin(6.2831853f * 331 * t);
    }
    return input;
}

StereoBuffer playPerformance(const ReferencePerformance& p, const StereoBuffer* givenInput) {
    PluginCopy copy(p.build);
    auto plugin = copy.load();
    // A module that fails to load yields empty buffers instead of stopping here.
    if (!plugin) return {};
    plugin->setSampleRate(p.rate);
    plugin->resume();
    plugin->dispatch(effSetProgram, 0, p.program);
    // The performance's own input is computed only when none is given. whole then refers to
    // whichever buffer applies, and it must hold at least 40960 frames per channel.
    const StereoBuffer ownInput = givenInput ? StereoBuffer{} : performanceInput(p);
    const StereoBuffer& whole = givenInput ? *givenInput : ownInput;
    StereoBuffer input{std::vector<float>(kBlock), std::vector<float>(kBlock)};
    StereoBuffer played;
    const uint8_t line[] = {52, 55, 57, 59, 62, 64, 67, 71, 76, 88, 100};
    for (int block = 0; block < kBlocks; ++block) {
        std::copy_n(whole.left.begin() + block * kBlock, kBlock, input.left.begin());
        std::copy_n(whole.right.begin() + block * kBlock, kBlock, input.right.begin());
        MidiEventList events;
        // A note starts every eight blocks, with a velocity that steps with the block: block 16
        // plays line[2] = 57 at 40 + 112 % 88 = 64. The block with block % 8 == 5 releases that
        // same key, because block / 8 is unchanged.
        if (block % 8 == 0) events.add(0, 0x90, line[(block / 8) % 11], (uint8_t)(40 + (block * 7) % 88));
        if (block % 8 == 5) events.add(0, 0x80, line[(block / 8) % 11], 0);
        if (block == 20) for (uint8_t k : {56, 62, 66, 71}) events.add(0, 0x90, k, 110);
        if (p.many && block % 40 == 30)  // every key at once, some of them let go soon after
            for (uint8_t k = 41; k <= 100; ++k) events.add(0, 0x90, k, (uint8_t)(30 + (k * 13 + block) % 97));
        // Blocks 34, 74, 114 and 154 release every third key (41, 44 … 98), which is twenty of the
        // sixty keys struck four blocks earlier.
        if (p.many && block % 40 == 34)
            for (uint8_t k = 41; k <= 100; k += 3) events.add(0, 0x80, k, 0);
        if (block == 60) events.add(0, 0xD0, 90, 0);
        if (block == 70) events.add(0, 0xD0, 0, 0);
        if (block == 80) events.add(0, 0xB0, 123, 0);
        if (block == 90) events.add(0, 0xB0, 1, 50);   // damper
        if (block == 100) events.add(0, 0xB0, 4, 20);  // wah pedal
        if (block == 110) events.add(0, 0xB0, 73, 90); // phaser rate
        plugin->processEvents(events.events());
        StereoBuffer out = render(*plugin, kBlock, kBlock, &input);
        played.left.insert(played.left.end(), out.left.begin(), out.left.end());
        played.right.insert(played.right.end(), out.right.begin(), out.right.end());
    }
    return played;
}
