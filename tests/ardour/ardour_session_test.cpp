// The LV2 plug-ins in a real host: headless Ardour plays, automates, saves and reopens
// sessions with them, and the takes it records are measured.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/instrument_core.h"
#include "tests/ardour/ardour_session.h"
#include "tests/plugin/audio_measure.h"

namespace {

constexpr double kRate = 48000;
constexpr int kNoteA4 = 69;

// The first frame above -120 dBFS: the instrument's silence is far below that.
int64_t onsetOf(const std::vector<float>& x) {
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > 1e-6f) return int64_t(i);
    return -1;
}

double dB(double ratio) { return 20 * std::log10(ratio + 1e-30); }

double rmsOver(const std::vector<float>& x, int64_t from, int64_t to) {
    return rms(x, size_t(from), size_t(to - from));
}

const Program& factoryProgram(int program) {
    static const Program* programs = [] {
        static Program written[kNumPrograms];
        writeFactoryPrograms(written);
        return written;
    }();
    return programs[program];
}

// A factory program's preset label: "<number> <name>".
std::string presetLabel(int program) { return std::to_string(program + 1) + " " + factoryProgram(program).name; }

std::vector<float> programValues(int program) {
    std::vector<float> values;
    for (const auto& value : factoryProgram(program).values) values.push_back(value);
    return values;
}

// The level of the component at `hz`, by correlation with a sine and a cosine over
// whole periods.
double amplitudeAt(const std::vector<float>& x, int64_t from, int64_t frames, double hz) {
    double c = 0, s = 0;
    for (int64_t i = from; i < from + frames; ++i) {
        double phase = 2 * M_PI * hz * double(i) / kRate;
        c += x[size_t(i)] * std::cos(phase);
        s += x[size_t(i)] * std::sin(phase);
    }
    return 2 * std::hypot(c, s) / double(frames);
}

// Harmonics 2 to 8 against the fundamental, in dB.
double harmonicsBelowFundamental(const std::vector<float>& x, int64_t from, int64_t frames, double hz) {
    double harmonics = 0;
    for (int h = 2; h <= 8; ++h) harmonics += std::pow(amplitudeAt(x, from, frames, h * hz), 2);
    return dB(std::sqrt(harmonics) / amplitudeAt(x, from, frames, hz));
}

}  // namespace

// A note sent on a frame in the middle of Ardour's 1024-frame cycle starts on that very
// frame of the recording, after silence, at A = 440 Hz.
TEST_F(ArdourSession, InstrumentPlaysANoteOnItsFrameAtItsPitch) {
    const int64_t noteFrame = 24000, frames = 72000;
    ASSERT_TRUE(play("render_note", {"session=" + sessionFolder("render"), "frames=" + std::to_string(frames),
                                     "midi=" + midiAt(noteFrame, 0x90, kNoteA4, 100)}));
    RecordProperty("ardour_seconds", std::to_string(lastRunSeconds));
    const Take& take = takes["Clavi"];
    RecordProperty("recording_delay_frames", std::to_string(take.delay));
    ASSERT_GE(take.left.size(), size_t(frames));
    for (const std::vector<float>* side : {&take.left, &take.right}) {
        EXPECT_EQ(onsetOf(*side), noteFrame);
        EXPECT_GT(peakOf(*side), 0.05f);
    }
    double hz = measurePitch(take.left, size_t(noteFrame + 4800), 8192, kRate, 440);
    EXPECT_NEAR(cents(hz, 440), 0, 3) << hz << " Hz";
}

// Loading factory presets by their labels sets Ardour's parameters to the programs'
// values, and the two programs sound different.
TEST_F(ArdourSession, PresetSetsTheProgramsValuesAndSound) {
    const int64_t frames = 48000;
    ASSERT_TRUE(play("presets", {"session=" + sessionFolder("presets"), "frames=" + std::to_string(frames),
                                 "first=" + presetLabel(0), "second=" + presetLabel(2),
                                 "parameters=" + std::to_string(kNumParams), "midi=" + midiAt(2400, 0x90, 60, 100)}));
    RecordProperty("ardour_seconds", std::to_string(lastRunSeconds));
    EXPECT_EQ(parameters["first"], programValues(0));
    EXPECT_EQ(parameters["second"], programValues(2));
    ASSERT_EQ(parameters["second"].size(), size_t(kNumParams));
    for (int switched : {kWahOn, kDriveOn, kPhaserOn}) EXPECT_EQ(parameters["second"][switched], 1.0f);

    const std::vector<float>& first = takes["first"].left;
    const std::vector<float>& second = takes["second"].left;
    ASSERT_GE(std::min(first.size(), second.size()), size_t(frames));
    std::vector<float> difference(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i) difference[size_t(i)] = second[size_t(i)] - first[size_t(i)];
    double firstLevel = rmsOver(first, 2400, frames), secondLevel = rmsOver(second, 2400, frames);
    double differenceLevel = rmsOver(difference, 2400, frames);
    RecordProperty("difference_db", std::to_string(dB(differenceLevel / firstLevel)));
    EXPECT_GT(firstLevel, 1e-3);
    EXPECT_GT(secondLevel, 1e-3);
    EXPECT_GT(dB(differenceLevel / firstLevel), -6) << "the two presets sound alike";
}

// Automation of the volume from 1 to 0 halfway through a held note silences the
// second half; the same note without automation only decays.
TEST_F(ArdourSession, AutomatedVolumePlays) {
    const int64_t noteFrame = 2400, drop = 24000, frames = 48000;
    ASSERT_TRUE(
        play("automation", {"session=" + sessionFolder("automation"), "frames=" + std::to_string(frames),
                            "midi=" + midiAt(noteFrame, 0x90, kNoteA4, 100), "parameter=" + std::to_string(kVolume),
                            "points=0:1," + std::to_string(drop) + ":1," + std::to_string(drop + 1) + ":0"}));
    RecordProperty("ardour_seconds", std::to_string(lastRunSeconds));
    const std::vector<float>& steady = takes["steady"].left;
    const std::vector<float>& automated = takes["automated"].left;
    ASSERT_GE(std::min(steady.size(), automated.size()), size_t(frames));
    const int64_t settle = 2400;  // the volume glides to its new value
    double before = rmsOver(automated, noteFrame + settle, drop);
    double after = rmsOver(automated, drop + settle, frames);
    double steadyBefore = rmsOver(steady, noteFrame + settle, drop);
    double steadyAfter = rmsOver(steady, drop + settle, frames);
    RecordProperty("automated_after_db", std::to_string(dB(after / before)));
    RecordProperty("steady_after_db", std::to_string(dB(steadyAfter / steadyBefore)));
    // Two instances differ a little: the instrument's note depends slightly on how long
    // it ran before (here up to 3 dB in peak level).
    EXPECT_NEAR(dB(before / steadyBefore), 0, 3) << "the automation took effect before its point";
    EXPECT_GT(dB(steadyAfter / steadyBefore), -20);
    EXPECT_LT(dB(after / before), -60);
}

// The options and controller bindings a new instance took from the global settings
// file (A = 443 Hz, the volume on controller 20) are saved with the session and come
// back when it is opened again, over a global file that now says otherwise; a new
// instance then takes the new file's (A = 440 Hz, the volume on controller 7).
TEST_F(ArdourSession, OptionsAndBindingsComeBackWithTheSession) {
    const int64_t noteFrame = 2400, controllerFrame = 36000, frames = 60000;
    const std::string midi =
        "midi=" + midiAt(noteFrame, 0x90, kNoteA4, 100) + "," + midiAt(controllerFrame, 0xB0, 20, 0);
    writeGlobalSettings(7, {{kVolume, 20}});
    ASSERT_TRUE(play("save_session", {"session=" + sessionFolder("saved")}));
    double seconds = lastRunSeconds;
    writeGlobalSettings(4, {});
    ASSERT_TRUE(
        play("reopen_session", {"session=" + sessionFolder("saved"), "frames=" + std::to_string(frames), midi}));
    seconds += lastRunSeconds;
    const std::vector<float> reopened = takes["Clavi"].left;
    ASSERT_TRUE(play("render_note", {"session=" + sessionFolder("new"), "frames=" + std::to_string(frames), midi}));
    RecordProperty("ardour_seconds", std::to_string(seconds + lastRunSeconds));
    const std::vector<float>& fresh = takes["Clavi"].left;
    ASSERT_GE(std::min(reopened.size(), fresh.size()), size_t(frames));

    const struct {
        const char* name;
        const std::vector<float>& take;
        double hz;
        bool volumeOnController20;
    } cases[] = {{"reopened", reopened, 443, true}, {"new", fresh, 440, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double hz = measurePitch(c.take, size_t(noteFrame + 4800), 8192, kRate, c.hz);
        EXPECT_NEAR(cents(hz, c.hz), 0, 3) << hz << " Hz";
        const int64_t settle = 2400;  // the volume glides to its new value
        double before = rmsOver(c.take, controllerFrame - 12000, controllerFrame);
        double after = rmsOver(c.take, controllerFrame + settle, frames);
        RecordProperty(std::string(c.name) + "_hz", std::to_string(hz));
        RecordProperty(std::string(c.name) + "_after_controller_db", std::to_string(dB(after / before)));
        if (c.volumeOnController20)
            EXPECT_LT(dB(after / before), -60);
        else
            EXPECT_GT(dB(after / before), -20);
    }
}

// The effect on an audio track: with every pedal off a sine comes through at its level
// and clean; with the overdrive on it keeps its pitch and gains harmonics.
TEST_F(ArdourSession, EffectProcessesAnAudioTrack) {
    const double hz = 220;
    const int64_t frames = 48000, from = 4800, length = 38400;  // length: a whole number of periods
    const std::string set = "set=" + std::to_string(kDriveOn) + ":1," + std::to_string(kDrive) + ":0.8";
    ASSERT_TRUE(play("effect", {"session=" + sessionFolder("effect"), "frames=" + std::to_string(frames),
                                "frequency=220", "peak=0.25", set, "parameters=" + std::to_string(kNumParams)}));
    RecordProperty("ardour_seconds", std::to_string(lastRunSeconds));
    ASSERT_EQ(parameters["effect"].size(), size_t(kNumParams));
    EXPECT_EQ(parameters["effect"][kDriveOn], 1.0f);
    EXPECT_FLOAT_EQ(parameters["effect"][kDrive], 0.8f);
    const std::vector<float>& dry = takes["dry"].left;
    const std::vector<float>& through = takes["through"].left;
    const std::vector<float>& driven = takes["effect"].left;
    ASSERT_GE(std::min({dry.size(), through.size(), driven.size()}), size_t(frames));

    // The takes hold the sine the tracks generated.
    EXPECT_NEAR(amplitudeAt(dry, from, length, hz), 0.25, 0.001);
    double throughGain = dB(amplitudeAt(through, from, length, hz) / amplitudeAt(dry, from, length, hz));
    RecordProperty("through_gain_db", std::to_string(throughGain));
    EXPECT_NEAR(throughGain, 0, 0.5);

    double drivenHz = measurePitch(driven, size_t(from), 8192, kRate, hz);
    EXPECT_NEAR(cents(drivenHz, hz), 0, 3) << drivenHz << " Hz";
    EXPECT_GT(rmsOver(driven, from, from + length), 0.01);
    const struct {
        const char* name;
        const std::vector<float>& take;
        double atMost, atLeast;  // harmonics against the fundamental, dB
    } cases[] = {{"dry", dry, -100, -1000}, {"through", through, -40, -1000}, {"driven", driven, 0, -35}};
    for (const auto& c : cases) {
        double harmonics = harmonicsBelowFundamental(c.take, from, length, hz);
        RecordProperty(std::string(c.name) + "_harmonics_db", std::to_string(harmonics));
        EXPECT_LT(harmonics, c.atMost) << c.name;
        EXPECT_GT(harmonics, c.atLeast) << c.name;
    }
}
