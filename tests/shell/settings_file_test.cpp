/*
 * Checks the settings text through formatSettings, readSettings and settingsFileNameFor. The
 * defaults are written as 26 key=value lines with the platform line end, and a written file reads
 * back whole. Lines are matched by position and key, and values are parsed leniently and clamped
 * to int32. Hostile text leaves the reader working. The file name follows the module path.
 * readFrom presets the fields to 99, so a test can tell a value that was read from one left alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "platform/text_line_end.h"
#include "core/settings_file.h"
#include "tests/support/plugin_defaults.h"

namespace {

// Lines here end with kTextLineEnd, so on Windows each line ends in CR LF.
std::string defaultFile() {
    GlobalSettings s;
    setDefaultSettings(s);
    return formatSettings(s);
}

// The default file with line `number` (1-based) replaced.
std::string withLine(int number, const std::string& text) {
    std::istringstream in(defaultFile());
    std::string line, out;
    // getline splits only at '\n', so with CR LF each kept line keeps its CR while the replacement
    // has none. Every line out ends with '\n'.
    for (int n = 1; std::getline(in, line); ++n) out += (n == number ? text : line) + "\n";
    return out;
}

std::unique_ptr<GlobalSettings> readFrom(const std::string& text) {
    auto result = std::make_unique<GlobalSettings>();
    GlobalSettings& s = *result;
    setDefaultSettings(s);
    for (int i = 0; i < kNumParams; ++i) s.controllerMap[i] = 99;  // shows what was read
    s.tuning = s.velocityCurve = s.transpose = 99;
    std::istringstream in(text);
    readSettings(in, s);
    return result;
}

}  // namespace

TEST(SettingsFile, DefaultsAreWrittenAsTwentySixLinesInOrder) {
    const char* expected =
        "Clavi Brilliant=66\nClavi Treble=70\nClavi Medium=71\nClavi Soft=72\nClavi C/D=31\n"
        "Clavi A/B=30\nClavi Volume=7\nClavi Damper=1\nWahWah On/Off=49\nWahWah Position=4\n"
        "WahWah Mode=0\nWahWah LFO-Speed=0\nWahWah LFO-Waveform=0\nWahWah Auto-Sensitivity=0\n"
        "WahWah Auto-Range=0\nOverdrive On/Off=67\nOverdrive Drive=76\nOverdrive Tone=0\n"
        "Overdrive Level=0\nPhaser On/Off=59\nPhaser Rate=73\nPhaser Depth=84\nPhaser Manual=11\n"
        "Tuning=4\nDynamics=2\nTranspose=2\n";
    std::string withPlatformLineEnds;  // CR LF on Windows
    for (const char* c = expected; *c; ++c) {
        if (*c == '\n')
            withPlatformLineEnds += kTextLineEnd;
        else
            withPlatformLineEnds += *c;
    }
    EXPECT_EQ(defaultFile(), withPlatformLineEnds);
}

TEST(SettingsFile, WhatIsWrittenReadsBackWhole) {
    GlobalSettings s;
    setDefaultSettings(s);
    s.controllerMap[9] = 11;
    // A negative controller number also survives the round trip.
    s.controllerMap[0] = -5;
    s.tuning = 7;
    s.velocityCurve = 4;
    s.transpose = 3;
    // readFrom presets 99, so each field that matches proves it was read from the text.
    auto backRead = readFrom(formatSettings(s));
    GlobalSettings& back = *backRead;
    for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(back.controllerMap[i], s.controllerMap[i]) << i;
    EXPECT_EQ(back.tuning, 7);
    EXPECT_EQ(back.velocityCurve, 4);
    EXPECT_EQ(back.transpose, 3);
}

TEST(SettingsFile, LinesAreTakenByPosition) {
    std::istringstream all(defaultFile());
    std::string lines[26];
    for (auto& l : lines) std::getline(all, l);

    std::string fiveLines;
    for (int i = 0; i < 5; ++i) fiveLines += lines[i] + "\n";
    // Only entries 0 to 4 are read, so entry 4 reads 31. Entry 5 and tuning keep their preset 99.
    auto s = readFrom(fiveLines);
    EXPECT_EQ(s->controllerMap[4], 31);
    EXPECT_EQ(s->controllerMap[5], 99) << "beyond the end every value stays";
    EXPECT_EQ(s->tuning, 99);

    std::string swapped = defaultFile();
    // After the swap each of the two keys sits at the other's position and neither is accepted, so
    // entries 1 and 2 stay 99. Entry 3, at its own position, still reads 72.
    std::swap(lines[1], lines[2]);
    swapped.clear();
    for (auto& l : lines) swapped += l + "\r\n";
    s = readFrom(swapped);
    EXPECT_EQ(s->controllerMap[1], 99);
    EXPECT_EQ(s->controllerMap[2], 99);
    EXPECT_EQ(s->controllerMap[3], 72);
    EXPECT_EQ(s->transpose, 2) << "CR LF line ends are read too";
}

TEST(SettingsFile, ValueReadingCases) {
    struct Case {
        int line;
        std::string text;
        int index;  // controller map entry, or -1 tuning
        int32_t expected;
    } cases[] = {
        {7, "Clavi Volume=  12abc", 6, 12},
        {7, "Clavi Volume=", 6, 0},
        {7, "Clavi Volume:7", 6, 7},
        {7, "Clavi Volume", 6, 0},
        {7, "clavi volume=5", 6, 99},
        {7, "Clavi Volume=+42", 6, 42},
        {7, "Clavi Volume=99999999999999999999", 6, 2147483647},
        {7, "Clavi Volume=-99999999999999999999", 6, -2147483647 - 1},
        {7, "Clavi Volume=-2147483648", 6, -2147483647 - 1},
        {7, "Clavi Volume=" + std::string(100000, '7'), 6, 2147483647},
        {24, "Tuning=-3", -1, -3},
        {24, "Tuning=\t 6", -1, 6},
    };
    for (const Case& c : cases) {
        auto s = readFrom(withLine(c.line, c.text));
        // The fields are atomics, so they are read with load().
        int32_t got = c.index >= 0 ? s->controllerMap[c.index].load() : s->tuning.load();
        EXPECT_EQ(got, c.expected) << c.text.substr(0, 40);
    }
}

TEST(SettingsFile, HostileContentNeverBreaksTheReader) {
    std::string junk;
    // The bytes (i × 7919) mod 256 cover every byte value across 70000 bytes.
    for (int i = 0; i < 70000; ++i) junk += (char)((i * 7919) % 256);
    auto s = readFrom(junk);
    EXPECT_EQ(s->controllerMap[0], 99) << "junk matches no key";
    std::string overlong = std::string(5'000'000, 'x') + "\n" + withLine(1, "-").substr(2);
    s = readFrom(overlong);
    EXPECT_EQ(s->controllerMap[0], 99);
    EXPECT_EQ(s->controllerMap[1], 70) << "the line after an overlong one is read in its place";
    std::string noFinalNewline = defaultFile();
    // Removes the platform line end of whatever length, then turns the final '2' into '3'.
    noFinalNewline.resize(noFinalNewline.size() - std::string(kTextLineEnd).size());
    noFinalNewline.back() = '3';
    EXPECT_EQ(readFrom(noFinalNewline)->transpose, 3);
}

TEST(SettingsFile, FileNameFollowsTheModule) {
#ifdef _WIN32
    // The module's extension is replaced by .dat, or .dat is appended when there is none. Dots in
    // folder names are left alone.
    EXPECT_EQ(settingsFileNameFor("C:\\Program Files\\VstPlugins\\Quibo.dll"), "C:\\Program Files\\VstPlugins\\Quibo.dat");
    EXPECT_EQ(settingsFileNameFor("D:\\plug.ins\\QuiboFX.dll"), "D:\\plug.ins\\QuiboFX.dat");
    // The name is joined to the folder with a backslash, even after a forward slash.
    EXPECT_EQ(settingsFileNameFor("C:/vst.x64/Quibo"), "C:/vst.x64\\Quibo.dat") << "either slash ends a folder";
#else
    EXPECT_EQ(settingsFileNameFor("/home/me/.vst/Quibo.so"), "/home/me/.vst/Quibo.dat");
    EXPECT_EQ(settingsFileNameFor("/usr/lib/vst/QuiboFX.so"), "/usr/lib/vst/QuiboFX.dat");
    EXPECT_EQ(settingsFileNameFor("/opt/plug.ins/Quibo"), "/opt/plug.ins/Quibo.dat");
#endif
}
