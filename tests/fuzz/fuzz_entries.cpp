#include "tests/fuzz/fuzz_entries.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "shell/plugin.h"
#include "core/settings_file.h"
#include "tests/support/plugin_defaults.h"

namespace {

// Hands out the input bytes as the values a host would pass; past the end every
// value reads as 0, so any input, however short, is a complete run.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return position_ >= size_; }
    uint8_t u8() { return position_ < size_ ? data_[position_++] : 0; }
    template <typename T>
    T raw() {
        T value{};
        uint8_t bytes[sizeof(T)] = {};
        for (uint8_t& b : bytes) b = u8();
        memcpy(&value, bytes, sizeof(T));
        return value;
    }
    std::string text(size_t maxLength) {
        size_t length = u8() % (maxLength + 1);
        std::string s;
        for (size_t i = 0; i < length && !empty(); ++i) s += (char)u8();
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// The host side: a version, and a time record whose tempo the input may spoil.
using FuzzHost = TimeAnsweringHost;

// Rates a host may really use, from a telephone line to far beyond studio rates.
constexpr float kRates[] = {44100, 48000, 8000, 11025, 22050, 32000, 88200, 96000, 192000, 384000};

// A fresh instance with the default global options, whatever an earlier run left in
// the settings file beside the program, so every input replays alike.
std::unique_ptr<CPlugin> makePlugin() {
    FuzzHost::answerTime = true;
    FuzzHost::timeInfo = VstTimeInfo{};
    FuzzHost::timeInfo.tempo = 120;
    auto plugin = std::make_unique<CPlugin>(&FuzzHost::callback);
    setDefaultSettings(plugin->settings);
    plugin->buildVelocityTable();
    plugin->applyTranspose();
    return plugin;
}

// An event list as a host lays it out: header plus one pointer per event, the events
// in storage of their own. Every pointer handed over is valid for the call.
class EventBlock {
public:
    static constexpr int kMaxEvents = 48;

    void build(ByteReader& in) {
        int count = in.u8() % (kMaxEvents + 1);
        pointers_.assign(offsetof(VstEvents, events) / sizeof(VstEvent*) + (count < 2 ? 2 : count), nullptr);
        for (int i = 0; i < count; ++i) slot(i) = makeEvent(i, in);
        header()->numEvents = count;
        header()->reserved = 0;
    }

    VstEvents* events() { return header(); }

private:
    VstEvents* header() { return reinterpret_cast<VstEvents*>(pointers_.data()); }
    // Past the two declared slots, as hosts lay it out: reached through a pointer, not
    // the declared array, so no bounds rule is broken on our side.
    VstEvent*& slot(int i) { return pointers_[offsetof(VstEvents, events) / sizeof(VstEvent*) + i]; }

    VstEvent* makeEvent(int i, ByteReader& in) {
        uint8_t kind = in.u8() % 10;
        if (kind == 9) return nullptr;
        if (kind == 8) {  // an event of another type, with any contents
            VstEvent& e = others_[i];
            e = in.raw<VstEvent>();
            if (e.type == kVstMidiType || e.type == kVstSysExType) e.type = 2 + (in.u8() % 4);
            return &e;
        }
        if (kind == 7) {  // sysex: a real dump of the length it claims
            VstMidiSysexEvent& e = sysex_[i];
            e = VstMidiSysexEvent{};
            e.type = kVstSysExType;
            e.byteSize = (int32_t)sizeof e;
            e.deltaFrames = in.raw<int32_t>();
            e.dumpBytes = in.u8() % (int)sizeof dumps_[i];
            for (int b = 0; b < e.dumpBytes; ++b) dumps_[i][b] = (char)in.u8();
            e.sysexDump = dumps_[i];
            return reinterpret_cast<VstEvent*>(&e);
        }
        // MIDI with any bytes: data above 127, missing status, wrong sizes and offsets.
        VstMidiEvent& e = midi_[i];
        e = VstMidiEvent{};
        e.type = kVstMidiType;
        uint8_t sizeChoice = in.u8();
        e.byteSize = sizeChoice < 200 ? (int32_t)sizeof e : (int32_t)(int8_t)sizeChoice;
        e.deltaFrames = kind < 4 ? 0 : in.raw<int32_t>();
        for (int b = 0; b < 4; ++b) e.midiData[b] = (char)in.u8();
        return reinterpret_cast<VstEvent*>(&e);
    }

    std::vector<VstEvent*> pointers_;
    VstMidiEvent midi_[kMaxEvents];
    VstMidiSysexEvent sysex_[kMaxEvents];
    VstEvent others_[kMaxEvents];
    char dumps_[kMaxEvents][64];
};

// Renders one block through the host-facing entry and checks every sample. Outputs
// start at zero: before the first resume the plug-in is not asked to write them.
std::string renderAndCheck(AEffect* effect, int32_t frames, float inputLevel) {
    static std::vector<float> in0, in1, out0, out1;
    in0.assign(frames, inputLevel);
    in1.assign(frames, -0.5f * inputLevel);
    out0.assign(frames, 0.0f);
    out1.assign(frames, 0.0f);
    float* inputs[2] = {in0.data(), in1.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    effect->processReplacing(effect, inputs, outputs, frames);
    for (int32_t i = 0; i < frames; ++i) {
        if (!std::isfinite(out0[i]) || !std::isfinite(out1[i]))
            return "sample " + std::to_string(i) + " of a block of " + std::to_string(frames) + " is not finite";
        if (out0[i] != out1[i]) return "the two outputs differ at sample " + std::to_string(i);
    }
    return {};
}

bool sameSettings(const GlobalSettings& a, const GlobalSettings& b) {
    if (a.tuning != b.tuning || a.velocityCurve != b.velocityCurve || a.transpose != b.transpose) return false;
    for (int i = 0; i < kNumParams; ++i)
        if (a.controllerMap[i] != b.controllerMap[i]) return false;
    return true;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text queries and the bytes the host's buffer may receive, NUL included.
size_t textLimitOf(int32_t opcode) {
    switch (opcode) {
    case effGetProgramName:
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
    case effGetProgramNameIndexed:
        return 24;
    case effGetEffectName:
        return 32;
    case effGetVendorString:
    case effGetProductString:
    case effShellGetNextPlugin:
        return 64;
    default:
        return 0;
    }
}

bool isEditorWindowRequest(int32_t opcode) {
    return opcode == effEditGetRect || opcode == effEditOpen || opcode == effEditClose || opcode == effEditIdle;
}

constexpr size_t kRoomyBytes = 1024;
constexpr char kGuardByte = 0x5A;

// One dispatcher request with arguments that are valid for its opcode.
std::string dispatchOne(AEffect* effect, ByteReader& in, EventBlock& events) {
    uint8_t choice = in.u8();
    int32_t opcode = choice < 240 ? choice % 80 : in.raw<int32_t>();
    if (opcode == effClose || isEditorWindowRequest(opcode)) return {};
    uint8_t indexChoice = in.u8();
    int32_t index = indexChoice < 224 ? (int32_t)(int8_t)indexChoice : in.raw<int32_t>();
    uint8_t valueChoice = in.u8();
    intptr_t value = valueChoice < 224 ? (intptr_t)(int8_t)valueChoice : in.raw<intptr_t>();
    uint8_t optChoice = in.u8();
    float opt = optChoice < 128 ? kRates[optChoice % (sizeof kRates / sizeof kRates[0])] : in.raw<float>();

    // Heap buffers of exact size, so the address sanitizer sees any write past them.
    std::vector<char> buffer(kRoomyBytes, kGuardByte);
    std::vector<char> second(kRoomyBytes, 0);
    void* ptr = buffer.data();
    switch (opcode) {
    case effSetProgramName:
    case effCanDo:
    case effString2Parameter: {
        std::string text = in.text(kRoomyBytes - 1);
        memcpy(buffer.data(), text.c_str(), text.size() + 1);
        break;
    }
    case effProcessEvents:
        events.build(in);
        ptr = events.events();
        break;
    case effSetChunk:
        value = (intptr_t)((size_t)value % kRoomyBytes);
        break;
    case effSetSpeakerArrangement:
    case effGetSpeakerArrangement:
        value = reinterpret_cast<intptr_t>(second.data());
        break;
    default:
        break;
    }
    intptr_t answer = effect->dispatcher(effect, opcode, index, value, ptr, opt);

    size_t limit = textLimitOf(opcode);
    if (limit) {
        for (size_t i = limit; i < kRoomyBytes; ++i)
            if (buffer[i] != kGuardByte)
                return "opcode " + std::to_string(opcode) + " index " + std::to_string(index) + " wrote byte " +
                       std::to_string(i) + " of its text answer, past " + std::to_string(limit);
        // The name queries always answer; the others say with 1 that they did.
        bool answered = answer != 0 || (opcode >= effGetProgramName && opcode <= effGetParamName);
        if (answered && memchr(buffer.data(), 0, limit) == nullptr)
            return "opcode " + std::to_string(opcode) + " left its text without an end";
    }
    return {};
}

}  // namespace

std::string fuzzMidiEvents(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    auto plugin = makePlugin();
    AEffect* effect = plugin->getAeffect();
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, kRates[in.u8() % (sizeof kRates / sizeof kRates[0])]);
    uint8_t setup = in.u8();
    if (setup % 8 != 0) effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
    // Every effect on now and then, so events also meet the whole chain.
    if (setup & 0x10)
        for (int32_t p : {kWahOn, kDriveOn, kPhaserOn}) effect->setParameter(effect, p, 1.0f);
    if (setup & 0x20) effect->setParameter(effect, kWahMode, (setup & 0x40) ? 1.0f : 0.5f);
    EventBlock events;
    while (!in.empty()) {
        events.build(in);
        effect->dispatcher(effect, effProcessEvents, 0, 0, events.events(), 0);
        int32_t frames = 1 + in.u8() % 128;
        std::string problem = renderAndCheck(effect, frames, 0.0f);
        if (!problem.empty()) return problem;
    }
    return renderAndCheck(effect, 2048, 0.0f);
}

std::string fuzzSettingsReader(const uint8_t* data, size_t size) {
    // A path of our own beside the program, as the plug-in works it out; nothing in a
    // user folder may stand in for a missing file.
    static const std::string path = [] {
        setenv("XDG_CONFIG_HOME", "/nonexistent/quibo-fuzz", 1);
        return makePlugin()->getSettingsPath();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);

    GlobalSettings fromStream;
    setDefaultSettings(fromStream);
    {
        std::istringstream stream(text);
        readSettings(stream, fromStream);
    }
    GlobalSettings again;
    {
        std::istringstream stream(formatSettings(fromStream));
        readSettings(stream, again);
    }
    if (!sameSettings(fromStream, again)) return "settings written and read again differ";

    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), (std::streamsize)text.size());
    }
    {
        CPlugin plugin(&FuzzHost::callback);
        if (!sameSettings(plugin.settings, fromStream)) return "the file and the stream read differently";
        AEffect* effect = plugin.getAeffect();
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
        VstMidiEvent note{};
        note.type = kVstMidiType;
        note.byteSize = sizeof note;
        // Any key and velocity through whatever transpose and curve the file chose.
        note.midiData[0] = (char)0x90;
        note.midiData[1] = (char)(size ? data[0] & 0x7F : 60);
        note.midiData[2] = (char)100;
        VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<VstEvent*>(&note);
        effect->dispatcher(effect, effProcessEvents, 0, 0, &list, 0);
        std::string problem = renderAndCheck(effect, 256, 0.0f);
        if (!problem.empty()) return problem;
    }
    if (readWholeFile(path) != formatSettings(fromStream)) return "the file written at destruction is not the settings read";
    return {};
}

std::string fuzzDispatcher(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    auto plugin = makePlugin();
    AEffect* effect = plugin->getAeffect();
    EventBlock events;
    while (!in.empty()) {
        uint8_t action = in.u8() % 8;
        std::string problem;
        if (action < 4) {
            problem = dispatchOne(effect, in, events);
        } else if (action < 6) {
            int32_t index = (int32_t)(int8_t)in.u8();
            float value = in.raw<float>();
            effect->setParameter(effect, index, value);
            float stored = effect->getParameter(effect, index);
            if (index >= 0 && index < kNumParams && plugin->isEngineReady() && memcmp(&stored, &value, sizeof value) != 0)
                problem = "parameter " + std::to_string(index) + " did not keep the value it was given";
        } else if (action == 6) {
            problem = renderAndCheck(effect, 1 + in.u8() % 256, (float)(int8_t)in.u8() / 64.0f);
        } else {
            effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
        }
        if (!problem.empty()) return problem;
    }
    return renderAndCheck(effect, 512, 0.0f);
}
