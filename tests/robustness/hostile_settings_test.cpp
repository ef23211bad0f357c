// Settings files no instance of ours ever writes, placed beside the module before it
// loads: the plug-in loads, plays, and the file it writes when destroyed holds all 26
// settings again, one per line.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "tests/robustness/robustness_fixture.h"

namespace {

// These are the same 26 lines that the settings-file test expects for the defaults. Cases rewrite
// single lines of it with replaced, so the other lines keep their text and position.
const char* const kDefaultFile =
    "Clavi Brilliant=66\nClavi Treble=70\nClavi Medium=71\nClavi Soft=72\nClavi C/D=31\nClavi A/B=30\n"
    "Clavi Volume=7\nClavi Damper=1\nWahWah On/Off=49\nWahWah Position=4\nWahWah Mode=0\n"
    "WahWah LFO-Speed=0\nWahWah LFO-Waveform=0\nWahWah Auto-Sensitivity=0\nWahWah Auto-Range=0\n"
    "Overdrive On/Off=67\nOverdrive Drive=76\nOverdrive Tone=0\nOverdrive Level=0\nPhaser On/Off=59\n"
    "Phaser Rate=73\nPhaser Depth=84\nPhaser Manual=11\nTuning=4\nDynamics=2\nTranspose=2\n";

// Binary mode keeps every byte as given, with no line-end translation. A failed open is not
// reported.
void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// Only the first occurrence is replaced. `from` must occur in the text, because find returning
// npos would make replace throw std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

struct SettingsCase {
    const char* name;
    // Called with the settings path before the module loads. It may create a file or a directory
    // there.
    std::function<void(const std::string& path)> place;
    // A line the written file must hold, where the case decides a value; empty if none.
    const char* expectedLine;
};

// Each case is combined with both builds below, so each one runs twice.
const SettingsCase kCases[] = {
    {"BinaryJunk",
     [](const std::string& path) {
         // The fixed seed gives the same 64 KiB of junk on every run, so a failure repeats.
         std::mt19937 random(7);
         std::string junk(64 * 1024, 0);
         for (char& c : junk) c = (char)(random() & 0xFF);
         writeFile(path, junk);
     },
     ""},
    {"HundredMegabytes",
     [](const std::string& path) {
         writeFile(path, "Clavi Brilliant=12\n");
         // The 19-byte file grows to 100 << 20 = 104857600 bytes. Its first line still sets
         // Brilliant to 12, which the written file must keep.
         ASSERT_EQ(truncate(path.c_str(), 100 << 20), 0);  // the rest reads as NUL bytes
     },
     "Clavi Brilliant=12"},
    {"OverlongLines",
     [](const std::string& path) {
         // The Treble value becomes 13 followed by 100000 fives, far beyond int32, so it must come
         // back clamped to 2147483647.
         std::string text = replaced(kDefaultFile, "Clavi Treble=70", "Clavi Treble=13" + std::string(100000, '5'));
         // Cutting after the first '\n' drops the Brilliant line. A 1 MiB line of 'x' with no '='
         // takes its place, so Treble stays second.
         writeFile(path, std::string(1 << 20, 'x') + "\n" + text.substr(text.find('\n') + 1));
     },
     "Clavi Treble=2147483647"},
    {"NumbersBeyond32Bits",
     [](const std::string& path) {
         // Only Volume is checked exactly. The three values below need only come back as integers
         // on their own lines; 2147483648 is one past the int32 maximum.
         std::string text = replaced(kDefaultFile, "Clavi Volume=7", "Clavi Volume=99999999999999999999");
         text = replaced(text, "Tuning=4", "Tuning=-99999999999");
         text = replaced(text, "Dynamics=2", "Dynamics=-4294967297");
         writeFile(path, replaced(text, "Transpose=2", "Transpose=2147483648"));
     },
     "Clavi Volume=2147483647"},
    {"NoFinalLineEnd",
     [](const std::string& path) {
         // Dropping the last '\n' leaves the Transpose line ending at end of file.
         std::string text = replaced(kDefaultFile, "Transpose=2\n", "Transpose=3");
         writeFile(path, text);
     },
     "Transpose=3"},
    {"DirectoryInItsPlace", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0); }, ""},
};

// getline drops each '\n', so a final line end adds no empty line. A CR before it would stay in
// the line and fail isInteger.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Accepts an optional leading '-' and then at least one digit: "-" and "" fail, "+5" fails, "007"
// passes.
bool isInteger(const std::string& text) {
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}

class HostileSettings : public ::testing::TestWithParam<std::tuple<Build, SettingsCase>> {
protected:
    // XDG_CONFIG_HOME is cleared on both sides, so neither the environment nor the previous case
    // decides where the file goes.
    void SetUp() override { unsetenv("XDG_CONFIG_HOME"); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
};

TEST_P(HostileSettings, LoadsPlaysAndWritesAWholeFile) {
    const SettingsCase& c = std::get<1>(GetParam());
    PluginCopy copy(std::get<0>(GetParam()));
    // Where the file beside the module cannot be written, the user folder takes it:
    // keep that inside the test's own folder.
    const std::string userFolder = copy.folder() + "/config";
    setenv("XDG_CONFIG_HOME", userFolder.c_str(), 1);
    c.place(copy.settingsPath());

    auto plugin = copy.load();
    ASSERT_TRUE(plugin);
    std::vector<std::string> keys;
    // The first 23 keys come from the plug-in's own parameter names, and the last three are fixed.
    // keys[i] is the key expected on line i+1.
    for (int32_t i = 0; i < 23; ++i) keys.push_back(plugin->parameterName(i));
    keys.insert(keys.end(), {"Tuning", "Dynamics", "Transpose"});
    plugin->resume();
    playWithAllEffects(*plugin);
    sendMidi(*plugin, 0x90, 60, 127);
    StereoBuffer out = render(*plugin, 8192);
    EXPECT_EQ(firstInsaneSample(out), "");
    EXPECT_GT(energyOf(out), 1e-3);
    // The settings file is written when the instance is destroyed, so it is closed before the file
    // is read.
    plugin->close();

    // Zero-initialised, so when stat fails, S_ISDIR on mode 0 is false and the path beside the
    // module stays.
    struct stat info {};
    std::string written = copy.settingsPath();
    // With a directory blocking the path, the file goes under the user folder. The next line then
    // gives the effect build its own name.
    if (stat(written.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) written = userFolder + "/quibo/" + "Quibo.dat";
    if (std::get<0>(GetParam()) == Build::Effect && S_ISDIR(info.st_mode)) written = userFolder + "/quibo/QuiboFX.dat";
    std::string text = readFile(written);
    ASSERT_FALSE(text.empty()) << "nothing written to " << written;
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> lines = linesOf(text);
    // This is an assert, because the loop below indexes both lines and keys, which has 26 entries.
    ASSERT_EQ(lines.size(), 26u) << text;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].substr(0, keys[i].size() + 1), keys[i] + "=") << "line " << i + 1;
        // The rest after '=' must be a whole integer, with no spaces or CR.
        EXPECT_TRUE(isInteger(lines[i].substr(keys[i].size() + 1))) << lines[i];
    }
    // An empty expectedLine has '\0' as its first character, which skips the check.
    if (*c.expectedLine) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.expectedLine), lines.end()) << text;
    }
}

// 2 builds × 6 cases give 12 tests, named like Effect_BinaryJunk.
INSTANTIATE_TEST_SUITE_P(Files, HostileSettings,
                         ::testing::Combine(::testing::Values(Build::Instrument, Build::Effect),
                                            ::testing::ValuesIn(kCases)),
                         BuildAndCaseName());

}  // namespace
