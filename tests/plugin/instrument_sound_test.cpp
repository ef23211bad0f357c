// The instrument measured from its audio, played through the real plug-in.
#include <cmath>
#include <fstream>

#include "tests/plugin/audio_measure.h"
#include "tests/plugin/plugin_fixture.h"

namespace {

constexpr float kRate = 48000;

void writeSettings(const PluginCopy& copy, int tuning, int curve, int transpose) {
    std::ofstream out(copy.settingsPath());
    out << "Tuning placeholder lines are positional\n";  // line 1: not a key, map entry keeps its default
    for (int i = 1; i < 23; ++i) out << "-\n";
    out << "Tuning=" << tuning << "\nDynamics=" << curve << "\nTranspose=" << transpose << "\n";
}

// The program is chosen after resume(), and every render that follows uses blocks of 512.
std::unique_ptr<PluginInstance> started(const PluginCopy& copy, float rate = kRate, int program = 0) {
    auto plugin = copy.load();
    plugin->setSampleRate(rate);
    plugin->setBlockSize(512);
    plugin->resume();
    plugin->dispatch(effSetProgram, 0, program);
    return plugin;
}

// Tuning shifts the A of key 69 from 436 Hz, so tuning 4 gives 440 Hz. Key 29 at tuning 4 is 440 /
// 2^(40/12), which is about 43.65 Hz.
double keyFrequency(int key, int tuning) { return (436.0 + tuning) * std::pow(2.0, (key - 69) / 12.0); }

}  // namespace

// Keys 29 and 88 are the ends of the keyboard. Tunings 1, 4 and 7 set A to 437, 440 and 443 Hz.
TEST(InstrumentSound, KeysSoundAtTheirPitchForEveryTuning) {
    const int keys[] = {29, 41, 52, 60, 69, 77, 88};
    for (int tuning : {1, 4, 7}) {
        PluginCopy copy(Build::Instrument);
        writeSettings(copy, tuning, 1, 1);  // transpose 1: MIDI note = key
        for (int key : keys) {
            auto plugin = started(copy);
            sendMidi(*plugin, 0x90, key, 127);
            StereoBuffer out = render(*plugin, (int)(0.6 * kRate));
            double expected = keyFrequency(key, tuning);
            // The pitch is measured from 0.15 s to 0.45 s, past the attack, and must fall within 4
            // cents of the expected frequency.
            double measured = measurePitch(out.left, (size_t)(0.15 * kRate), (size_t)(0.3 * kRate), kRate, expected);
            EXPECT_NEAR(cents(measured, expected), 0.0, 4.0) << "key " << key << " tuning " << tuning;
        }
    }
}

// Each transpose setting shifts which notes reach the keys. Transpose 2 maps notes 41 to 100 onto
// keys 29 to 88, an offset of 12. Transpose 1 has no offset, so note 29 is the lowest that sounds.
// Transpose 3 has an offset of 24, so 53 is the lowest.
TEST(InstrumentSound, TransposeChoosesWhichNotesReachTheKeys) {
    struct Case {
        int transpose, note;
        bool sounds;
    } cases[] = {{2, 40, false}, {2, 41, true}, {2, 100, true}, {2, 101, false},
                 {1, 29, true},  {1, 28, false}, {3, 53, true},  {3, 10, false}, {3, 52, false}};
    for (const Case& c : cases) {
        PluginCopy copy(Build::Instrument);
        writeSettings(copy, 4, 1, c.transpose);
        auto plugin = started(copy);
        sendMidi(*plugin, 0x90, c.note, 100);
        StereoBuffer out = render(*plugin, 4800);
        EXPECT_EQ(peakOf(out.left) > 1e-3f, c.sounds) << "transpose " << c.transpose << " note " << c.note;
    }
}

// With no settings file, the default transpose of 2 maps note 41 to key 29.
TEST(InstrumentSound, NoteFortyOneAtNoTransposePlaysTheLowestKey) {
    PluginCopy copy(Build::Instrument);
    auto plugin = started(copy);
    sendMidi(*plugin, 0x90, 41, 127);
    StereoBuffer out = render(*plugin, (int)(0.6 * kRate));
    double measured = measurePitch(out.left, 7200, 14400, kRate, keyFrequency(29, 4));
    EXPECT_NEAR(cents(measured, keyFrequency(29, 4)), 0.0, 4.0);
}

TEST(InstrumentSound, HeldNoteRingsReleasedNoteEnds) {
    PluginCopy copy(Build::Instrument);
    // Both instances are loaded from the same copy and struck alike. They differ only in the
    // note-off sent to one of them after 0.1 s.
    auto held = started(copy);
    auto released = started(copy);
    for (auto* p : {held.get(), released.get()}) sendMidi(*p, 0x90, 72, 110);
    render(*held, 4800);
    render(*released, 4800);
    sendMidi(*released, 0x80, 72, 0);
    StereoBuffer ringing = render(*held, 48000);
    StereoBuffer ended = render(*released, 48000);
    // The window runs from 0.5 s to 0.6 s into the second render.
    EXPECT_GT(rms(ringing.left, 24000, 4800), 1e-3);
    EXPECT_LT(rms(ended.left, 24000, 4800), 1e-6) << "released and faded within half a second";
}

TEST(InstrumentSound, AllTabsOffIsSilentWhateverIsPlayed) {
    PluginCopy copy(Build::Instrument);
    auto plugin = started(copy);
    // Parameters 0 to 3 are the four tab switches.
    for (int tab = 0; tab < 4; ++tab) plugin->setParameter(tab, 0.0f);
    for (int key : {45, 60, 64, 67}) sendMidi(*plugin, 0x90, key + 12, 127);
    StereoBuffer out = render(*plugin, 9600);
    EXPECT_LT(peakOf(out.left), 1e-6f);
}

// One event list carries volume 0, a note and volume 127, all on frame 0. They are handled in list
// order, so the note meets volume 0 and is dropped, even though the volume ends at 1.0.
TEST(InstrumentSound, VolumeZeroDropsNotesUntilRaisedAgain) {
    PluginCopy copy(Build::Instrument);
    auto plugin = started(copy);
    MidiEventList gated;
    gated.add(0, 0xB0, 7, 0);  // volume through its default controller
    gated.add(0, 0x90, 60, 127);
    gated.add(0, 0xB0, 7, 127);
    plugin->processEvents(gated.events());
    StereoBuffer dropped = render(*plugin, 4800);
    EXPECT_EQ(plugin->getParameter(6), 1.0f);
    EXPECT_LT(peakOf(dropped.left), 1e-6f) << "the note arrived while the volume was 0";
    sendMidi(*plugin, 0x90, 62, 127);
    StereoBuffer played = render(*plugin, 4800);
    EXPECT_GT(peakOf(played.left), 1e-2f);
}

TEST(InstrumentSound, OutputStaysFiniteAtEveryRate) {
    // These rates span 22.05 kHz to 192 kHz, each with three programs. After half a second of
    // seven notes, controller 123 (all notes off) starts a second half second that must also stay
    // finite.
    for (float rate : {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
        for (int program : {0, 2, 5}) {
            PluginCopy copy(Build::Instrument);
            auto plugin = started(copy, rate, program);
            for (int key : {41, 53, 60, 64, 67, 72, 100}) sendMidi(*plugin, 0x90, key, 120);
            StereoBuffer out = render(*plugin, (int)(rate * 0.5), 512);
            sendMidi(*plugin, 0xB0, 123, 0);
            StereoBuffer tail = render(*plugin, (int)(rate * 0.5), 512);
            bool finite = true;
            for (float v : out.left) finite = finite && std::isfinite(v);
            for (float v : tail.left) finite = finite && std::isfinite(v);
            EXPECT_TRUE(finite) << rate << " Hz program " << program;
            EXPECT_GT(peakOf(out.left), 1e-3f) << rate << " Hz program " << program;
            EXPECT_LT(peakOf(out.left), 2.0f) << rate << " Hz program " << program;
        }
    }
}

// A second resume() must silence keys that are still held, even though no note-off was sent.
TEST(InstrumentSound, SecondResumeSilencesEvenHeldKeys) {
    PluginCopy copy(Build::Instrument);
    auto plugin = started(copy);
    sendMidi(*plugin, 0x90, 64, 127);
    render(*plugin, 4800);
    plugin->resume();
    StereoBuffer out = render(*plugin, 4800);
    EXPECT_LT(peakOf(out.left), 1e-6f);
}
