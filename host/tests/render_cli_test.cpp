// quibo-render run as a subprocess, the way people and scripts use it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/midi_file.h"
#include "host/tests/test_files.h"
#include "host/wav_file.h"

namespace {

// Filled by runRender. exitCode stays -1 only if the status is never decoded, and out and err hold
// the complete captured streams.
struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

// Wraps the text in single quotes for the shell that std::system runs. Each embedded quote becomes
// '\'' (close, escaped quote, reopen), so it's turns into 'it'\''s'. Spaces and quotes in paths
// therefore arrive as one argument.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// Reads the whole file as text. A file that cannot be opened gives empty text, which the tests
// then see as missing output.
std::string readText(const std::string& path) {
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Runs quibo-render through the shell with each argument quoted, sending stdout and stderr to
// files in the folder. A normal exit gives its code. Death by a signal gives 128 plus the signal
// number, the way shells report it, so a crash from SIGSEGV (11) reads as 139, and tests can tell
// a crash from a reported error.
RunResult runRender(const TemporaryFolder& folder, const std::vector<std::string>& arguments) {
    std::string command = quoted(QUIBO_RENDER_PATH);
    for (const std::string& argument : arguments) command += " " + quoted(argument);
    command += " >" + quoted(folder.file("stdout.txt")) + " 2>" + quoted(folder.file("stderr.txt"));
    const int status = std::system(command.c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readText(folder.file("stdout.txt"));
    result.err = readText(folder.file("stderr.txt"));
    // The capture files are deleted so that folder.entries() in the tests counts only what the
    // program and the test itself left behind.
    unlink(folder.file("stdout.txt").c_str());
    unlink(folder.file("stderr.txt").c_str());
    return result;
}

// A two-note tune: note on at 0 s, note off at 0.5 s (120 BPM, 96 ticks per quarter).
std::vector<uint8_t> smallMidiFile() {
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
            'M', 'T', 'r', 'k', 0, 0, 0, 12, 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xff, 0x2f, 0x00};
}

// Every kind of bad input: a non-zero exit, one line on stderr, no output file.
TEST(RenderCli, BadInputFailsCleanly) {
    // Exactly four fixture files are written below (text.so, song.mid, cut.mid, bad.wav), which
    // the final entries() count relies on. Any leftover output or temporary file would raise it.
    TemporaryFolder folder;
    // Named like a plug-in but holding plain text, so the loader itself must refuse it.
    writeBytes(folder.file("text.so"), {'n', 'o', 't', ' ', 'E', 'L', 'F', '\n'});
    const std::vector<uint8_t> midi = smallMidiFile();
    writeBytes(folder.file("song.mid"), midi);
    // The first 25 bytes of the valid tune, giving a MIDI file that ends early.
    writeBytes(folder.file("cut.mid"), std::vector<uint8_t>(midi.begin(), midi.begin() + 25));
    // Only the start of a RIFF/WAVE header, so the WAV reader must refuse it.
    writeBytes(folder.file("bad.wav"), {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't'});
    // Every case names this same output path, and none may create it.
    const std::string out = folder.file("out.wav");
    const std::string probe = FIXTURE_PROBE;
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* expected;  // part of the error line
    };
    // Each case has exactly one mistake and is otherwise a valid command, so the expected fragment
    // shows which check fired.
    const std::vector<Case> cases = {
        {"plug-in missing", {folder.file("none.so"), "--demo", "-o", out}, "not found"},
        {"text file named .so", {folder.file("text.so"), "--demo", "-o", out}, "not a loadable shared object"},
        {"no entry point", {FIXTURE_NO_ENTRY, "--demo", "-o", out}, "neither VSTPluginMain nor main"},
        {"entry returns null", {FIXTURE_NULL_ENTRY, "--demo", "-o", out}, "refused"},
        {"wrong magic", {FIXTURE_WRONG_MAGIC, "--demo", "-o", out}, "wrong magic"},
        {"info on a broken plug-in", {"--info", FIXTURE_WRONG_MAGIC}, "wrong magic"},
        {"truncated MIDI file", {probe, "--midi", folder.file("cut.mid"), "-o", out}, "damaged MIDI file"},
        {"MIDI file missing", {probe, "--midi", folder.file("none.mid"), "-o", out}, "none.mid"},
        {"damaged WAV input", {probe, "--input", folder.file("bad.wav"), "-o", out}, "bad.wav"},
        {"unknown parameter", {probe, "--demo", "--param", "Volume=0.5", "-o", out}, "unknown parameter 'Volume'"},
        {"value not a number", {probe, "--demo", "--param", "Gain=loud", "-o", out}, "needs a number"},
        {"rate too low", {probe, "--demo", "--rate", "4000", "-o", out}, "--rate must be between"},
        {"rate not a number", {probe, "--demo", "--rate", "fast", "-o", out}, "--rate needs a number"},
        {"block too large", {probe, "--demo", "--block", "8193", "-o", out}, "--block must be between"},
        {"block of zero", {probe, "--demo", "--block", "0", "-o", out}, "--block must be between"},
        {"program out of range", {probe, "--demo", "--program", "2", "-o", out}, "out of range"},
        {"unknown option", {probe, "--demo", "--loud", "-o", out}, "unknown option '--loud'"},
        {"no output given", {probe, "--demo"}, "-o OUT.wav"},
        {"output folder missing", {probe, "--demo", "-o", folder.file("missing/out.wav")}, "missing/out.wav"},
        {"two plug-ins to render", {probe, probe, "--demo", "-o", out}, "more than one plug-in given"},
        {"bench asked to write a file", {"--bench", probe, "-o", out}, "--bench writes no file"},
        {"bench of no length", {"--bench", probe, "--bench-seconds", "0"}, "--bench-seconds must be between"},
    };
    for (const Case& c : cases) {
        const RunResult result = runRender(folder, c.arguments);
        EXPECT_NE(result.exitCode, 0) << c.what;
        // Below 128 means the program reported the failure rather than being killed by a signal
        // (see runRender).
        EXPECT_LT(result.exitCode, 128) << c.what << " crashed";
        EXPECT_NE(result.err.find(c.expected), std::string::npos) << c.what << ": " << result.err;
        // Exactly one newline means a single error line, with no usage text or extra warnings
        // around it.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.what << ": " << result.err;
        EXPECT_FALSE(fileExists(out)) << c.what;
        // The output-folder case must not create the folder it names.
        EXPECT_FALSE(fileExists(folder.file("missing"))) << c.what;
    }
    // Nothing but our fixtures is left: no temporary output either.
    EXPECT_EQ(folder.entries().size(), 4u);
}

// A render through the probe plug-in: the length is the last event plus the tail, the
// note sounds from its sample on (block size 100 does not divide the note's start),
// and a parameter given by name in another case reaches the plug-in.
TEST(RenderCli, RendersMidiWithTailAndParameters) {
    TemporaryFolder folder;
    writeBytes(folder.file("song.mid"), smallMidiFile());
    // Gain is given in lowercase, while the error cases use Gain, so the run shows that names
    // match regardless of case. The rate of 8000 Hz and block of 100 keep the expected numbers
    // small.
    const RunResult result = runRender(folder, {"--plugin", FIXTURE_PROBE, "--midi", folder.file("song.mid"),
                                                "--rate", "8000", "--block", "100", "--tail", "0.25",
                                                "--param", "gain=0.5", "-o", folder.file("out.wav")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // 0.75 s is the note off at 0.5 s plus the 0.25 s tail. The peak is 20·log10(100/127·0.5) =
    // 20·log10(0.394) ≈ -8.1 dBFS.
    EXPECT_NE(result.out.find("0.75 s, peak -8.1 dBFS"), std::string::npos) << result.out;
    AudioBuffer audio;
    std::string error;
    ASSERT_TRUE(readWav(folder.file("out.wav"), &audio, &error)) << error;
    EXPECT_EQ(audio.channels, 2);
    // 0.75 s × 8000 Hz = 6000 frames.
    ASSERT_EQ(audio.frames(), 6000);  // (0.5 s + 0.25 s) at 8 kHz
    // Velocity 100 of 127 times gain 0.5 ≈ 0.394. Exact float equality below means the probe's
    // output reaches the file without rescaling.
    const float level = 100 / 127.0f * 0.5f;
    // Only the right channel (index 2i+1) is checked. Frames 0–3999 (0.5 s × 8000) carry the note
    // and the tail frames are silent, so the note is placed to the sample rather than to block
    // boundaries.
    for (int64_t i = 0; i < audio.frames(); ++i)
        ASSERT_EQ(audio.samples[2 * i + 1], i < 4000 ? level : 0.0f) << "frame " << i;
}

// An effect render: the input's length and rate set the render, and the probe's
// pass-through comes back bit for bit.
TEST(RenderCli, InputFilePassesThrough) {
    TemporaryFolder folder;
    AudioBuffer input;
    input.channels = 2;
    input.sampleRate = 22050;
    // 3001 frames is not a multiple of the 256-frame block (11 × 256 + 185), so the last block is
    // a partial one.
    for (int i = 0; i < 3001; ++i) {
        // The two channels follow different patterns in [-0.5, 0.5), so swapped or mixed channels
        // would fail the comparison.
        input.samples.push_back(((i * 37) % 200) / 200.0f - 0.5f);
        input.samples.push_back(((i * 11) % 300) / 300.0f - 0.5f);
    }
    std::string error;
    // Float32 keeps every value exactly, so a bit-for-bit comparison is possible.
    ASSERT_TRUE(writeWav(folder.file("in.wav"), input, WavSampleFormat::Float32, &error));
    // No --rate is given, so the 22050 Hz checked below must come from the input file.
    const RunResult result = runRender(folder, {FIXTURE_PROBE, "--input", folder.file("in.wav"), "--block", "256",
                                                "-o", folder.file("out.wav")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    AudioBuffer output;
    ASSERT_TRUE(readWav(folder.file("out.wav"), &output, &error)) << error;
    EXPECT_EQ(output.sampleRate, 22050);
    // Equality also requires the same length: the render keeps the input's 3001 frames with
    // nothing appended.
    EXPECT_EQ(output.samples, input.samples);
}

// The unique ID is expected both as four characters and as the same value in hex.
TEST(RenderCli, InfoShowsWhatAHostSees) {
    TemporaryFolder folder;
    const RunResult result = runRender(folder, {"--info", FIXTURE_PROBE});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* expected : {"effect name:    Probe", "QbPr (0x51625072)", "HasEditor CanReplacing IsSynth",
                                 "Offset", "1  Second", "receiveVstEvents"})
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
    // Another vendor's plug-in keeps its settings by rules we cannot know.
    EXPECT_EQ(result.out.find("settings file:"), std::string::npos) << result.out;
    // Unlike Quibo's parameter table, the probe's output contains no readout in Hz.
    EXPECT_EQ(result.out.find(" Hz"), std::string::npos) << result.out;
}

// A trailing newline adds no empty last element, and empty text gives an empty list.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

// rfind(start, 0) == 0 is a prefix test. An empty result stands for "no such line", and callers
// check for it.
std::string lineStartingWith(const std::string& text, const std::string& start) {
    for (const std::string& line : lines(text))
        if (line.rfind(start, 0) == 0) return line;
    return "";
}

// Each plug-in's line names it and gives a real-time factor; a plug-in that does not load
// costs one error line and the exit code, never the figures of the others.
TEST(RenderCli, BenchMeasuresEachPluginAndReportsTheOnesThatFail) {
    TemporaryFolder folder;
    const std::string missing = folder.file("none.so");
    struct Measured {
        std::string path;
        const char* name;
        const char* peak;  // exact dBFS text, or null: any audible level
    };
    struct Failed {
        std::string path;
        const char* reason;
    };
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<Measured> measured;
        std::vector<Failed> failed;
    };
    std::vector<Case> cases = {
        {"a missing plug-in first", {missing, FIXTURE_PROBE}, {{FIXTURE_PROBE, "Probe", nullptr}},
         {{missing, "not found"}}},
        {"a broken plug-in last", {FIXTURE_PROBE, FIXTURE_WRONG_MAGIC}, {{FIXTURE_PROBE, "Probe", nullptr}},
         {{FIXTURE_WRONG_MAGIC, "wrong magic"}}},
        // With its note level at 0 the probe passes its input through: the quiet sine mix alone.
        {"the input reaches an effect, the parameter every run", {FIXTURE_PROBE, "--param", "Gain=0"},
         {{FIXTURE_PROBE, "Probe", "-20.0"}}, {}},
    };
#ifdef QUIBO_INSTRUMENT_PATH
    cases.push_back({"both builds", {QUIBO_INSTRUMENT_PATH, QUIBO_EFFECT_PATH},
                     {{QUIBO_INSTRUMENT_PATH, "Quibo", nullptr}, {QUIBO_EFFECT_PATH, "Quibo", nullptr}}, {}});
#endif
    for (const Case& c : cases) {
        // The bench options come first and 0.5 s keeps each run short. The case arguments follow.
        std::vector<std::string> arguments = {"--bench", "--bench-seconds", "0.5"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const RunResult result = runRender(folder, arguments);
        const std::vector<std::string> out = lines(result.out);
        // One header line, plus one line for each plug-in that loaded. Failing plug-ins write only
        // to stderr.
        ASSERT_EQ(out.size(), 1 + c.measured.size()) << c.what << "\n" << result.out << result.err;
        EXPECT_EQ(out[0].rfind("bench: 48000 Hz, block 512, 0.5 s of the demo riff at 120 BPM", 0), 0u)
            << c.what << ": " << out[0];
        for (size_t i = 0; i < c.measured.size(); ++i) {
            const Measured& expected = c.measured[i];
            const std::string& line = out[1 + i];
            EXPECT_EQ(line.rfind(expected.path + " (" + expected.name + "): ", 0), 0u) << c.what << ": " << line;
            // The factor is the token just before "x real time", found by searching back to the
            // preceding space. For example, in "…: 35.2x real time, peak -20.0 dBFS" the factor is
            // 35.2.
            const size_t factorEnd = line.find("x real time, peak ");
            ASSERT_NE(factorEnd, std::string::npos) << c.what << ": " << line;
            const size_t factorStart = line.rfind(' ', factorEnd) + 1;
            EXPECT_GT(std::atof(line.substr(factorStart, factorEnd - factorStart).c_str()), 0.0) << line;
            // 18 is the length of "x real time, peak ", so the peak is the text up to " dBFS",
            // e.g. "-20.0".
            const std::string peak = line.substr(factorEnd + 18, line.find(" dBFS") - factorEnd - 18);
            // The exact text when the case pins it. Otherwise anything above -40 dBFS counts as
            // audible.
            if (expected.peak)
                EXPECT_EQ(peak, expected.peak) << c.what << ": " << line;
            else
                EXPECT_GT(std::atof(peak.c_str()), -40.0) << c.what << ": " << line;
            EXPECT_EQ(line.find("NON-FINITE"), std::string::npos) << line;
        }
        const std::vector<std::string> errors = lines(result.err);
        // One stderr line per failed plug-in, in the order the plug-ins were given.
        ASSERT_EQ(errors.size(), c.failed.size()) << c.what << "\n" << result.err;
        for (size_t i = 0; i < c.failed.size(); ++i) {
            EXPECT_NE(errors[i].find(c.failed[i].path), std::string::npos) << c.what << ": " << errors[i];
            EXPECT_NE(errors[i].find(c.failed[i].reason), std::string::npos) << c.what << ": " << errors[i];
        }
        // Exit code 1 if any plug-in failed, yet the loop above still requires full figures for
        // the ones that loaded.
        EXPECT_EQ(result.exitCode, c.failed.empty() ? 0 : 1) << c.what;
    }
    // Empty also confirms that runRender removed its capture files.
    EXPECT_TRUE(folder.entries().empty()) << "the bench writes no file";
}

#ifdef QUIBO_INSTRUMENT_PATH
// --info names the file the plug-in keeps its options in, and the plug-in, saving it as
// it closes, agrees: that file is the one that appears.
TEST(RenderCli, InfoNamesTheSettingsFileThePluginWrites) {
    // The second name has two dots, so only the final .so may be replaced.
    for (const char* moduleName : {"Quibo.so", "my.clavi.so"}) {
        TemporaryFolder folder;
        writeBytes(folder.file(moduleName), readBytes(QUIBO_INSTRUMENT_PATH));
        // Drops the three characters of ".so" and adds ".dat", so "my.clavi.so" becomes
        // "my.clavi.dat".
        const std::string settings = folder.file(std::string(moduleName).substr(0, std::strlen(moduleName) - 3) + ".dat");
        const RunResult result = runRender(folder, {"--info", folder.file(moduleName)});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The newlines on both sides require the line to hold that path and nothing more.
        EXPECT_NE(result.out.find("\nsettings file: " + settings + "\n"), std::string::npos) << result.out;
        EXPECT_TRUE(fileExists(settings)) << settings;
        // Exactly the copied module and the settings file it wrote.
        EXPECT_EQ(folder.entries().size(), 2u);
    }
}

// Factory program 0 has both LFO rates at 0.5 (2.50 Hz); the beat frequency follows the
// tempo quibo-render answers with, cut to whole beats per minute.
TEST(RenderCli, InfoShowsTheEditorsRateReadoutsAtTheHostTempo) {
    TemporaryFolder folder;
    struct Case {
        std::vector<std::string> tempo;
        const char* readout;
    };
    // A beat frequency of 2.00 Hz is 120 BPM / 60. 90.7 is cut to 90 BPM, which gives 1.50 Hz,
    // whereas rounding to 91 would give 1.52.
    const std::vector<Case> cases = {{{}, "2.50/2.00 Hz"}, {{"--tempo", "90.7"}, "2.50/1.50 Hz"}};
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--info", QUIBO_INSTRUMENT_PATH};
        arguments.insert(arguments.end(), c.tempo.begin(), c.tempo.end());
        const RunResult result = runRender(folder, arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        for (const char* name : {"   11  WahWah LFO-Speed ", "   20  Phaser Rate "}) {
            const std::string line = lineStartingWith(result.out, name);
            ASSERT_FALSE(line.empty()) << name << "\n" << result.out;
            // The readout must end the line.
            EXPECT_EQ(line.substr(line.size() - std::strlen(c.readout)), c.readout) << line;
        }
        // Depth is not a rate, so its row carries no Hz readout.
        EXPECT_EQ(lineStartingWith(result.out, "   21  Phaser Depth ").find(" Hz"), std::string::npos);
        EXPECT_NE(lineStartingWith(result.out, "    #  name ").find("editor readout"), std::string::npos);
    }
}
#endif

}  // namespace
