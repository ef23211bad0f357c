// The settings file of the Windows DLLs: Quibo.dll keeps Quibo.dat beside itself in
// CR LF text, by wide paths (letters beyond any code page, more than 260 characters),
// each copy its own, and under %APPDATA%\Quibo where the file beside it cannot be made.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/atomic_file.h"
#include "tests/plugin/plugin_fixture.h"

namespace fs = std::filesystem;

namespace {

// Counts only the LF characters that follow a CR; i > 0 keeps text[i - 1] in range.
int countCrLfLines(const std::string& text) {
    int lines = 0;
    for (size_t i = 0; i < text.size(); ++i) lines += text[i] == '\n' && i > 0 && text[i - 1] == '\r';
    return lines;
}

// Counts every LF, bare or not: for "a\r\nb\n" it gives 2 where countCrLfLines gives 1, so equal
// counts mean no bare LF.
int countLineFeeds(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

// A copy of the instrument DLL at a folder below a fresh temporary one.
struct PlacedPlugin {
    // The instrument copy that gives both the temporary folder the subfolder goes under and the
    // DLL copied into it.
    PluginCopy home{Build::Instrument};
    std::string module;
    explicit PlacedPlugin(const std::string& subfolder) {
        // u8path and u8string treat the subfolder names as UTF-8 rather than as the narrow code
        // page, so letters beyond it survive.
        fs::path folder = fs::u8path(home.folder()) / fs::u8path(subfolder);
        fs::create_directories(folder);
        module = (folder / "Quibo.dll").u8string();
        fs::copy_file(fs::u8path(home.modulePath()), fs::u8path(module));
    }
    // The module path with .dat in place of .dll, such as .../plain/Quibo.dat.
    std::string settings() const { return fs::u8path(module).replace_extension(".dat").u8string(); }
    // The instance goes out of scope at once; callers read the settings file only after this has
    // loaded and released the DLL.
    void loadAndClose() const {
        std::string error;
        auto plugin = PluginInstance::load(module, &error);
        ASSERT_TRUE(plugin) << error;
    }
};

void writeText(const std::string& path, const std::string& text) {
    // Binary mode writes the bytes as given, so LF-only text stays LF-only on Windows.
    std::ofstream(fs::u8path(path), std::ios::binary) << text;
}

// Overwrites the one character after the first "Tuning=", so the text must hold that key with a
// one-digit value: "Tuning=4\r\n" with '6' becomes "Tuning=6\r\n".
std::string withTuning(std::string text, char tuning) {
    text[text.find("Tuning=") + 7] = tuning;
    return text;
}

}  // namespace

TEST(WindowsSettingsFile, BesideTheDllInCrLfLinesUnderAnyFolderName) {
    const std::string longName(120, 'x');
    const struct {
        const char* what;
        std::string subfolder;
    } cases[] = {
        {"plain folder", "plain"},
        {"letters beyond the code page", u8"Kl\u00e4nge \u00f1 \u97f3 \u0394"},
        {"path longer than 260 characters", longName + "/" + longName + "/" + u8"\u00e4" + longName},
    };
    for (const auto& c : cases) {
        PlacedPlugin placed(c.subfolder);
        // Only the long case's subfolder is over 260 bytes, and the module path it gives must then
        // be too.
        if (c.subfolder.size() > 260) {
            EXPECT_GT(placed.module.size(), 260u);
        }
        placed.loadAndClose();
        const std::string text = readFile(placed.settings());
        EXPECT_EQ(countCrLfLines(text), 26) << c.what;
        EXPECT_EQ(countLineFeeds(text), 26) << c.what << ": every line ends in CR LF";
        EXPECT_EQ(text.compare(0, 20, "Clavi Brilliant=66\r\n"), 0) << c.what;
    }
}

TEST(WindowsSettingsFile, ReadsLfAndCrLfFilesAndWritesCrLf) {
    PlacedPlugin placed("lines");
    placed.loadAndClose();
    const std::string written = readFile(placed.settings());
    std::string lfOnly;
    // Removes every CR, giving the LF-only form of the same settings, with Tuning set to 6 so that
    // a file rewritten from defaults would show.
    for (char c : withTuning(written, '6'))
        if (c != '\r') lfOnly += c;
    // Each form is written, read by a load and rewritten; both must come back as the CR LF text
    // with Tuning=6.
    for (const std::string& text : {lfOnly, withTuning(written, '6')}) {
        writeText(placed.settings(), text);
        placed.loadAndClose();
        EXPECT_EQ(readFile(placed.settings()), withTuning(written, '6'));
    }
}

TEST(WindowsSettingsFile, TwoCopiesInTwoFoldersKeepTwoFiles) {
    PlacedPlugin first("first"), second("second");
    first.loadAndClose();
    second.loadAndClose();
    // Only the first copy's file is edited; after both load again, the second must still hold its
    // own default Tuning=4.
    writeText(first.settings(), withTuning(readFile(first.settings()), '6'));
    first.loadAndClose();
    second.loadAndClose();
    EXPECT_NE(readFile(first.settings()).find("Tuning=6\r\n"), std::string::npos);
    EXPECT_NE(readFile(second.settings()).find("Tuning=4\r\n"), std::string::npos);
}

// A folder standing where the file belongs can neither be read nor replaced: every
// save then goes to %APPDATA%\Quibo, and is read back from there.
TEST(WindowsSettingsFile, FallsBackToAppDataAndReadsItBack) {
    PlacedPlugin placed("blocked");
    const std::string appData = placed.home.folder() + "\\roaming";
    // Kept so the test can restore APPDATA at its end; an unset variable comes back as empty.
    const std::string previous = getenv("APPDATA") ? getenv("APPDATA") : "";
    ASSERT_EQ(_putenv_s("APPDATA", appData.c_str()), 0);
    // A directory at Quibo.dat's own path keeps the file beside the DLL from being created or
    // replaced.
    fs::create_directory(fs::u8path(placed.settings()));
    placed.loadAndClose();
    const std::string fallback = appData + "\\Quibo\\Quibo.dat";
    const std::string text = readFile(fallback);
    EXPECT_EQ(countCrLfLines(text), 26);
    writeText(fallback, withTuning(text, '6'));
    placed.loadAndClose();
    EXPECT_EQ(readFile(fallback), withTuning(text, '6')) << "read back from %APPDATA%\\Quibo";
    // Put back so later tests in this process see the earlier APPDATA.
    _putenv_s("APPDATA", previous.c_str());
}

TEST(WindowsSettingsFile, ReplacingKeepsNoTemporaryFileAndRefusesMissingFolders) {
    PluginCopy copy(Build::Instrument);
    const std::string target = copy.folder() + "\\Quibo.dat";
    // The first call creates the file, and the second must replace the existing one.
    EXPECT_TRUE(replaceFileAtomically(target, "first\r\n"));
    EXPECT_TRUE(replaceFileAtomically(target, "second\r\n")) << "an existing file is replaced";
    EXPECT_EQ(readFile(target), "second\r\n");
    EXPECT_TRUE(canWriteFolder(copy.folder()));
    EXPECT_FALSE(canWriteFolder(copy.folder() + "\\missing"));
    EXPECT_FALSE(replaceFileAtomically(copy.folder() + "\\missing\\Quibo.dat", "x"));
    int temporaryFiles = 0;
    // Any .tmp file left in the folder would be a temporary that a replace, failed or done, did
    // not remove.
    for (const auto& entry : fs::directory_iterator(fs::u8path(copy.folder())))
        temporaryFiles += entry.path().extension() == ".tmp";
    EXPECT_EQ(temporaryFiles, 0);
}
