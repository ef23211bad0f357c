// What a host sees of both builds through the entry point and the dispatcher.
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include "platform/text_line_end.h"
#include "tests/plugin/audio_measure.h"
#include "tests/plugin/plugin_fixture.h"

namespace {

// Each test gets its own module copy and a loaded instance that has not been resumed. Tests that
// need audio must call resume() themselves.
class BothBuilds : public ::testing::TestWithParam<Build> {
protected:
    PluginCopy copy{GetParam()};
    std::unique_ptr<PluginInstance> plugin = copy.load();
    bool effect() const { return GetParam() == Build::Effect; }
};

INSTANTIATE_TEST_SUITE_P(Quibo, BothBuilds, ::testing::Values(Build::Instrument, Build::Effect),
                         [](const auto& info) { return info.param == Build::Effect ? "Effect" : "Instrument"; });

// This is the expected output stage, x(x² + 27) / (9x² + 27). Its slope is 1 at 0, x = 1 gives
// 7/9, and x = 0.3 gives about 0.29223.
float softClipReference(double x) { return (float)(x * (x * x + 27) / (9 * x * x + 27)); }

}  // namespace

TEST_P(BothBuilds, IdentityMatchesTheBuild) {
    AEffect* e = plugin->effect();
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->numPrograms, 8);
    EXPECT_EQ(e->numParams, 23);
    EXPECT_EQ(e->numInputs, effect() ? 2 : 0);
    EXPECT_EQ(e->numOutputs, 2);
    // The editor flag is expected only in builds made with the editor.
    EXPECT_EQ(e->flags, (effect() ? 0x210 : 0x110) | (QUIBO_WITH_EDITOR ? effFlagsHasEditor : 0));
    EXPECT_EQ(e->uniqueID, effect() ? fourCharCode('Q', 'b', '9', 'F') : fourCharCode('Q', 'b', '9', 'K'));
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_EQ(plugin->dispatch(effGetPlugCategory), effect() ? 1 : 2);
    EXPECT_EQ(plugin->effectName(), "Quibo");
    EXPECT_EQ(plugin->productString(), "Quibo");
    EXPECT_EQ(plugin->vendorString(), "Quibo Instruments, quibo.example");
    EXPECT_EQ(plugin->dispatch(effGetVendorVersion), 1100);
    EXPECT_EQ(plugin->dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(plugin->dispatch(effGetNumMidiInputChannels), 1);
    EXPECT_EQ(plugin->dispatch(effGetNumMidiOutputChannels), 0);
    EXPECT_EQ(plugin->dispatch(effGetTailSize), 0);
    EXPECT_EQ(plugin->dispatch(effGetChunk, 0, 0, nullptr), 0);
    // Index 22 is the last of the 23 parameters.
    EXPECT_EQ(plugin->dispatch(effCanBeAutomated, 22), 1);
}

// The match must be exact and case-sensitive. Any string that is not supported, including an empty
// one or one with a trailing space, must get -1, never 0.
TEST_P(BothBuilds, CanDoAnswersYesOrNoNeverDontKnow) {
    struct Case {
        const char* text;
        intptr_t answer;
    } cases[] = {{"receiveVstEvents", 1},  {"receiveVstMidiEvent", 1}, {"receiveVstTimeInfo", 1},
                 {"sendVstMidiEvent", -1}, {"ReceiveVstEvents", -1},   {"receiveVstEvents ", -1},
                 {"", -1},                 {"bypass", -1}};
    for (const Case& c : cases) EXPECT_EQ(plugin->canDo(c.text), c.answer) << '"' << c.text << '"';
}

TEST_P(BothBuilds, PinsDescribeOneStereoPair) {
    for (int32_t opcode : {effGetOutputProperties, effGetInputProperties}) {
        // Output pins answer in both builds, but input pins answer only in the effect build. Only
        // indices 0 and 1 exist.
        bool answers = opcode == effGetOutputProperties || effect();
        for (int32_t index = 0; index < 3; ++index) {
            VstPinProperties pin;
            // Filling the struct with 0x5A shows afterwards whether the plug-in wrote to it.
            memset(&pin, 0x5A, sizeof pin);
            intptr_t result = plugin->dispatch(opcode, index, 0, &pin);
            if (answers && index < 2) {
                EXPECT_EQ(result, 1);
                EXPECT_STREQ(pin.label, "Quibo");
                EXPECT_STREQ(pin.shortLabel, "Quibo");
                EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
            } else {
                EXPECT_EQ(result, 0) << "opcode " << opcode << " index " << index;
                EXPECT_EQ((unsigned char)pin.label[0], 0x5A) << "nothing written";
            }
        }
    }
}

TEST_P(BothBuilds, ParametersAreNamedWithEmptyLabelsAndRawDisplay) {
    const char* names[23] = {"Clavi Brilliant",   "Clavi Treble",        "Clavi Medium",
                             "Clavi Soft",        "Clavi C/D",           "Clavi A/B",
                             "Clavi Volume",      "Clavi Damper",        "WahWah On/Off",
                             "WahWah Position",   "WahWah Mode",         "WahWah LFO-Speed",
                             "WahWah LFO-Waveform", "WahWah Auto-Sensitivity", "WahWah Auto-Range",
                             "Overdrive On/Off",  "Overdrive Drive",     "Overdrive Tone",
                             "Overdrive Level",   "Phaser On/Off",       "Phaser Rate",
                             "Phaser Depth",      "Phaser Manual"};
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(plugin->parameterName(i), names[i]);
        EXPECT_EQ(plugin->parameterLabel(i), "");
    }
    // Display text is the raw stored value with six decimals. Before any resume, parameter 6 reads
    // 0.5 and parameter 0 reads 1.0.
    EXPECT_EQ(plugin->parameterDisplay(6), "0.500000");
    EXPECT_EQ(plugin->parameterDisplay(0), "1.000000");
    // Indices outside 0 to 22 read as 0.
    EXPECT_EQ(plugin->getParameter(23), 0.0f);
    EXPECT_EQ(plugin->getParameter(-1), 0.0f);
}

// Hosts restore a saved plug-in's values in different orders: before its first resume
// (a copy made when a track gains inputs), or some before and all of them again between
// two resumes (a session reopened). Every order keeps the values and sounds exactly as
// values set after the resume.
TEST_P(BothBuilds, ValuesSetBeforeTheFirstResumeAreKeptAndPlayed) {
    std::vector<float> values(23);
    for (int i = 0; i < 23; ++i) values[i] = plugin->getParameter(i);
    values[6] = 0.9f;    // volume
    values[7] = 0.37f;   // damper
    values[21] = 0.61f;  // phaser depth
    values[19] = 1;      // phaser on
    auto setAll = [&](PluginInstance& p) {
        for (int i = 0; i < 23; ++i) p.setParameter(i, values[i]);
    };
    auto start = [](PluginInstance& p) {
        p.setSampleRate(48000);
        p.resume();
    };
    const std::vector<std::pair<const char*, std::function<void(PluginInstance&)>>> orders = {
        {"set after the resume", [&](PluginInstance& p) { start(p); setAll(p); }},
        {"set before the first resume", [&](PluginInstance& p) { setAll(p); start(p); }},
        {"some before, all between two resumes", [&](PluginInstance& p) {
             // These are the volume, damper and phaser depth parameters, set before the first
             // resume. The full set is then written again between two resumes.
             for (int i : {6, 7, 21}) p.setParameter(i, values[i]);
             start(p);
             setAll(p);
             start(p);
         }},
    };
    std::vector<float> reference;
    // Every order starts on a fresh copy, so no settings file carries over. The first order's
    // samples become the reference that the others must match exactly.
    for (const auto& [name, order] : orders) {
        SCOPED_TRACE(name);
        PluginCopy fresh(GetParam());
        auto p = fresh.load();
        order(*p);
        for (int i = 0; i < 23; ++i) EXPECT_EQ(p->getParameter(i), values[i]) << i;
        sendMidi(*p, 0x90, 72, 110);
        std::vector<float> out = render(*p, 9600).left;
        ASSERT_GT(peakOf(out), 0.01f);
        if (reference.empty()) reference = out;
        EXPECT_EQ(out, reference);
    }
}

TEST_P(BothBuilds, ProgramChosenBeforeTheFirstResumeIsTheOneThatPlays) {
    plugin->dispatch(effSetProgram, 0, 5);
    EXPECT_EQ(plugin->dispatch(effGetProgram), 5);
    // Parameter 9 is the wah position; program 5 stores 0.66 for it.
    EXPECT_FLOAT_EQ(plugin->getParameter(9), 0.66f);
    // MIDI before the first resume plays nothing, then or later.
    sendMidi(*plugin, 0x90, 72, 110);
    // Controller 7 is the volume. Like the note above it, it arrives before the first resume and
    // must be ignored.
    sendMidi(*plugin, 0xB0, 7, 0);
    plugin->setSampleRate(48000);
    plugin->resume();
    EXPECT_EQ(plugin->dispatch(effGetProgram), 5);
    EXPECT_FLOAT_EQ(plugin->getParameter(9), 0.66f);
    EXPECT_NE(plugin->getParameter(6), 0.0f) << "the controller before the resume changed nothing";
    EXPECT_LT(peakOf(render(*plugin, 4800).left), 1e-6f) << "the note before the resume does not sound";
}

TEST_P(BothBuilds, ParameterValuesAreStoredAsGiven) {
    plugin->setSampleRate(48000);
    plugin->resume();
    EXPECT_EQ(plugin->getParameter(6), 0.5f) << "resume applies program 0";
    // Values outside 0 to 1 are neither clamped nor rejected.
    plugin->setParameter(6, 1.5f);
    EXPECT_EQ(plugin->getParameter(6), 1.5f) << "stored unchanged";
    EXPECT_EQ(plugin->parameterDisplay(6), "1.500000");
    plugin->setParameter(0, 0.3f);
    EXPECT_EQ(plugin->parameterDisplay(0), "0.300000");
}

TEST_P(BothBuilds, FactoryProgramsAndNaming) {
    const char* names[8] = {"Groovatron Quibo", "Very Superstitious", "Vonnes' solo", "Monkey comping",
                            "Space Fun",        "Outta time",         "Slow arpeggio", "Dynamic mute"};
    for (int i = 0; i < 8; ++i) {
        std::string name;
        EXPECT_TRUE(plugin->programNameIndexed(i, &name));
        EXPECT_EQ(name, names[i]);
    }
    // An index without a program answers 0 and leaves the host's buffer as it was.
    for (int index : {-1, 8, 1000}) {
        char text[64];
        memset(text, 'x', sizeof text);
        EXPECT_EQ(plugin->dispatch(effGetProgramNameIndexed, index, 0, text), 0) << index;
        EXPECT_EQ(std::string(text, sizeof text), std::string(sizeof text, 'x')) << index;
    }
    EXPECT_EQ(plugin->programName(), "Groovatron Quibo");

    plugin->setSampleRate(44100);
    plugin->resume();
    plugin->dispatch(effSetProgram, 0, 5);
    EXPECT_EQ(plugin->dispatch(effGetProgram), 5);
    EXPECT_FLOAT_EQ(plugin->getParameter(9), 0.66f);
    EXPECT_EQ(plugin->getParameter(20), 0.0f);
    // Program numbers out of range leave the current program unchanged.
    for (intptr_t bad : {8, -1}) {
        plugin->dispatch(effSetProgram, 0, bad);
        EXPECT_EQ(plugin->dispatch(effGetProgram), 5);
    }

    plugin->dispatch(effSetProgram, 0, 3);
    char init[] = "Init";
    plugin->dispatch(effSetProgramName, 0, 0, init);
    // The current-program name comes back as "Init 4", with the one-based number appended, while
    // the indexed name stays "Init". The longer name "Initial" below gets no number.
    EXPECT_EQ(plugin->programName(), "Init 4");
    std::string indexed;
    plugin->programNameIndexed(3, &indexed);
    EXPECT_EQ(indexed, "Init");
    char initial[] = "Initial";
    plugin->dispatch(effSetProgramName, 0, 0, initial);
    EXPECT_EQ(plugin->programName(), "Initial");
    char longName[] = "A name far longer than twenty-three characters";
    plugin->dispatch(effSetProgramName, 0, 0, longName);
    // A stored name keeps at most 23 characters, which fills a 24-byte buffer with its terminator.
    EXPECT_EQ(plugin->programName(), std::string(longName, 23));
}

TEST_P(BothBuilds, EditsStayWithTheirProgram) {
    plugin->resume();
    plugin->setParameter(7, 0.25f);
    plugin->dispatch(effSetProgram, 0, 1);
    // Program 1 holds 0.325 for the damper. Switching back to program 0 must restore the edited
    // 0.25, not the factory value.
    EXPECT_FLOAT_EQ(plugin->getParameter(7), 0.325f);
    plugin->dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(plugin->getParameter(7), 0.25f);
}

TEST_P(BothBuilds, NoAudioIsWrittenBeforeTheFirstResumeOrForEmptyBlocks) {
    float left[64], right[64], in[64] = {};
    std::fill(left, left + 64, 7.0f);
    std::fill(right, right + 64, 7.0f);
    float* outs[2] = {left, right};
    float* ins[2] = {in, in};
    // Before the first resume, processing writes nothing to the outputs.
    plugin->processReplacing(ins, outs, 64);
    EXPECT_EQ(left[0], 7.0f);
    plugin->resume();
    // After resume, a frame count of zero or below still leaves the outputs untouched.
    plugin->processReplacing(ins, outs, 0);
    plugin->processReplacing(ins, outs, -5);
    EXPECT_EQ(left[0], 7.0f);
    EXPECT_EQ(right[63], 7.0f);
    plugin->processReplacing(ins, outs, 64);
    EXPECT_NE(left[0], 7.0f);
}

TEST_P(BothBuilds, NullBuffersAreAnsweredWithZero) {
    // Each of these opcodes, given a null pointer, must return 0.
    for (int32_t opcode : {effGetProgramName, effGetParamLabel, effGetParamDisplay, effGetParamName,
                           effGetProgramNameIndexed, effGetInputProperties, effGetOutputProperties,
                           effGetEffectName, effGetVendorString, effGetProductString, effCanDo,
                           effProcessEvents, effEditGetRect, effSetProgramName, effGetChunk})
        EXPECT_EQ(plugin->dispatch(opcode, 0, 0, nullptr), 0) << "opcode " << opcode;
}

TEST_P(BothBuilds, TextAnswersFitEveryHostsBuffer) {
    plugin->resume();
    const float extremes[] = {1e30f, -1e30f, NAN, INFINITY, -3.4e38f};
    char buffer[512];
    for (float v : extremes) {
        // Extreme, NaN and infinite values must still display in at most 23 characters, leaving
        // byte 24 of the host's buffer untouched.
        plugin->setParameter(4, v);
        memset(buffer, 0x5A, sizeof buffer);
        plugin->dispatch(effGetParamDisplay, 4, 0, buffer);
        EXPECT_LT(strlen(buffer), 24u) << v;
        EXPECT_EQ((unsigned char)buffer[24], 0x5A) << v;
    }
    struct Limit {
        int32_t opcode;
        size_t bytes;
    } limits[] = {{effGetParamName, 24}, {effGetParamLabel, 24}, {effGetProgramName, 24},
                  {effGetEffectName, 32}, {effGetVendorString, 64}, {effGetProductString, 64}};
    for (const Limit& l : limits) {
        for (int32_t index = 0; index < 23; ++index) {
            memset(buffer, 0x5A, sizeof buffer);
            plugin->dispatch(l.opcode, index, 0, buffer);
            EXPECT_EQ((unsigned char)buffer[l.bytes], 0x5A) << "opcode " << l.opcode;
        }
    }
}

TEST_P(BothBuilds, OutputChannelsAreIdentical) {
    plugin->setSampleRate(48000);
    plugin->resume();
    plugin->dispatch(effSetProgram, 0, 2);
    StereoBuffer input{std::vector<float>(4800), std::vector<float>(4800)};
    for (int i = 0; i < 4800; ++i) {
        input.left[i] = 0.3f * std::sin(i * 0.05f);
        // The two input channels carry different sines. Identical outputs therefore show that the
        // inputs are combined and the same signal goes to both sides.
        input.right[i] = 0.2f * std::sin(i * 0.031f);
    }
    sendMidi(*plugin, 0x90, 60, 100);
    StereoBuffer out = render(*plugin, 4800, 256, &input);
    EXPECT_EQ(out.left, out.right);
}

TEST(EntryPoint, AHostThatGivesNoVersionGetsNoInstance) {
    PluginCopy copy(Build::Instrument);
    std::string error;
    HostOptions old;
    // A host that answers 0 to the version query gets no instance. No settings file appears
    // either, because no plug-in object was created.
    old.versionAnswer = 0;
    auto plugin = PluginInstance::load(copy.modulePath(), &error, old);
    EXPECT_FALSE(plugin);
    EXPECT_FALSE(std::ifstream(copy.settingsPath()).good()) << "no object was created";
}

TEST(Lifecycle, DestroyingAnUnresumedInstanceWritesTheSettingsFile) {
    PluginCopy copy(Build::Instrument);
    copy.load().reset();
    std::string contents = readFile(copy.settingsPath());
    const std::string end = kTextLineEnd;
    // The 18 characters are "Clavi Brilliant=66", written as the first line of the file. The
    // defaults Tuning=4, Dynamics=2 and Transpose=2 also appear as consecutive lines, using the
    // platform's line end.
    EXPECT_EQ(contents.substr(0, 18 + end.size()), "Clavi Brilliant=66" + end);
    EXPECT_NE(contents.find("Tuning=4" + end + "Dynamics=2" + end + "Transpose=2" + end), std::string::npos);
}

TEST(EffectBuild, InputPassesThroughTheOutputStage) {
    PluginCopy copy(Build::Effect);
    auto plugin = copy.load();
    plugin->setSampleRate(44100);
    plugin->resume();
    const int frames = 2048;
    StereoBuffer input{std::vector<float>(frames), std::vector<float>(frames)};
    for (int i = 0; i < frames; ++i) {
        input.left[i] = std::sin(i * 0.01f) * 1.7f;
        input.right[i] = std::cos(i * 0.013f) * 0.9f;
    }
    // Blocks of 300 make the 2048 frames end on a partial block of 248. Every 37th sample must
    // equal the soft clip of the mean of left and right.
    StereoBuffer out = render(*plugin, frames, 300, &input);
    for (int i = 0; i < frames; i += 37) {
        float expected = softClipReference(0.5 * (input.left[i] + input.right[i]));
        EXPECT_NEAR(out.left[i], expected, 1e-6) << i;
    }

    StereoBuffer fullScale{std::vector<float>(512, 1.0f), std::vector<float>(512, 1.0f)};
    StereoBuffer loud = render(*plugin, 512, 512, &fullScale);
    // Full-scale input on both channels has a mean of 1, and softClipReference(1) is 7/9.
    EXPECT_NEAR(loud.left.back(), 7.0f / 9.0f, 1e-6);
}

TEST(EffectBuild, VolumeDoesNotScaleTheInput) {
    PluginCopy copy(Build::Effect);
    auto plugin = copy.load();
    plugin->resume();
    // Volume 0 still lets the input through. The mean of 0.4 and 0.2 is 0.3, which clips to about
    // 0.29223.
    plugin->setParameter(6, 0.0f);
    StereoBuffer input{std::vector<float>(256, 0.4f), std::vector<float>(256, 0.2f)};
    StereoBuffer out = render(*plugin, 256, 256, &input);
    EXPECT_NEAR(out.left.back(), softClipReference(0.3), 1e-6);
}

TEST(EffectBuild, InPlaceBuffersGiveTheSameOutput) {
    PluginCopy copyA(Build::Effect), copyB(Build::Effect);
    auto separate = copyA.load();
    auto inPlace = copyB.load();
    for (auto* p : {separate.get(), inPlace.get()}) {
        p->resume();
        p->dispatch(effSetProgram, 0, 5);
    }
    const int n = 1024;
    std::vector<float> l(n), r(n);
    for (int i = 0; i < n; ++i) {
        l[i] = 0.5f * std::sin(i * 0.07f);
        r[i] = 0.4f * std::sin(i * 0.11f);
    }
    StereoBuffer input{l, r};
    StereoBuffer expected = render(*separate, n, n, &input);
    float* buffers[2] = {l.data(), r.data()};
    // Input and output share the same buffers here. The result must equal the separate-buffer
    // render bit for bit.
    inPlace->processReplacing(buffers, buffers, n);
    EXPECT_EQ(l, expected.left);
    EXPECT_EQ(r, expected.right);
}
