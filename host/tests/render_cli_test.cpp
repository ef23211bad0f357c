// quibo-render run as a subprocess, the way people and scripts use it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/midi_file.h"
#include "host/tests/test_files.h"
#include "host/wav_file.h"

namespace {

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

std::string readText(const std::string& path) {
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

RunResult runRender(const TemporaryFolder& folder, const std::vector<std::string>& arguments) {
    std::string command = quoted(QUIBO_RENDER_PATH);
    for (const std::string& argument : arguments) command += " " + quoted(argument);
    command += " >" + quoted(folder.file("stdout.txt")) + " 2>" + quoted(folder.file("stderr.txt"));
    const int status = std::system(command.c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readText(folder.file("stdout.txt"));
    result.err = readText(folder.file("stderr.txt"));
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
    TemporaryFolder folder;
    writeBytes(folder.file("text.so"), {'n', 'o', 't', ' ', 'E', 'L', 'F', '\n'});
    const std::vector<uint8_t> midi = smallMidiFile();
    writeBytes(folder.file("song.mid"), midi);
    writeBytes(folder.file("cut.mid"), std::vector<uint8_t>(midi.begin(), midi.begin() + 25));
    writeBytes(folder.file("bad.wav"), {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't'});
    const std::string out = folder.file("out.wav");
    const std::string probe = FIXTURE_PROBE;
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* expected;  // part of the error line
    };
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
    };
    for (const Case& c : cases) {
        const RunResult result = runRender(folder, c.arguments);
        EXPECT_NE(result.exitCode, 0) << c.what;
        EXPECT_LT(result.exitCode, 128) << c.what << " crashed";
        EXPECT_NE(result.err.find(c.expected), std::string::npos) << c.what << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.what << ": " << result.err;
        EXPECT_FALSE(fileExists(out)) << c.what;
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
    const RunResult result = runRender(folder, {"--plugin", FIXTURE_PROBE, "--midi", folder.file("song.mid"),
                                                "--rate", "8000", "--block", "100", "--tail", "0.25",
                                                "--param", "gain=0.5", "-o", folder.file("out.wav")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("0.75 s, peak -8.1 dBFS"), std::string::npos) << result.out;
    AudioBuffer audio;
    std::string error;
    ASSERT_TRUE(readWav(folder.file("out.wav"), &audio, &error)) << error;
    EXPECT_EQ(audio.channels, 2);
    ASSERT_EQ(audio.frames(), 6000);  // (0.5 s + 0.25 s) at 8 kHz
    const float level = 100 / 127.0f * 0.5f;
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
    for (int i = 0; i < 3001; ++i) {
        input.samples.push_back(((i * 37) % 200) / 200.0f - 0.5f);
        input.samples.push_back(((i * 11) % 300) / 300.0f - 0.5f);
    }
    std::string error;
    ASSERT_TRUE(writeWav(folder.file("in.wav"), input, WavSampleFormat::Float32, &error));
    const RunResult result = runRender(folder, {FIXTURE_PROBE, "--input", folder.file("in.wav"), "--block", "256",
                                                "-o", folder.file("out.wav")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    AudioBuffer output;
    ASSERT_TRUE(readWav(folder.file("out.wav"), &output, &error)) << error;
    EXPECT_EQ(output.sampleRate, 22050);
    EXPECT_EQ(output.samples, input.samples);
}

TEST(RenderCli, InfoShowsWhatAHostSees) {
    TemporaryFolder folder;
    const RunResult result = runRender(folder, {"--info", FIXTURE_PROBE});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* expected : {"effect name:    Probe", "QbPr (0x51625072)", "HasEditor CanReplacing IsSynth",
                                 "Offset", "1  Second", "receiveVstEvents"})
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
}

}  // namespace
