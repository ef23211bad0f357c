// Where the plug-in keeps its settings file, and that concurrent saving never damages it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/plugin/plugin_fixture.h"

namespace fs = std::filesystem;

namespace {

// Counts newline characters only, so a last line without a newline is not counted.
int countLines(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

}  // namespace

TEST(SettingsLocation, ReadOnlyModuleFolderFallsBackToTheUserFolder) {
    PluginCopy copy(Build::Instrument);
    // With the user folder inside the copy's folder, the fallback file also lands within that
    // folder.
    std::string config = copy.folder() + "/config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // A folder where the file should be: it can be neither read nor replaced, even by root.
    fs::create_directory(copy.settingsPath());
    // The test expects this load-and-destroy cycle to leave a complete 26-line file in the
    // fallback place, because the directory at settingsPath blocks the usual one.
    copy.load().reset();
    std::string fallback = config + "/quibo/Quibo.dat";
    EXPECT_EQ(countLines(readFile(fallback)), 26);

    std::string edited = readFile(fallback);
    // If "Tuning=4" is missing, find returns npos and replace throws std::out_of_range, which
    // fails the test.
    edited.replace(edited.find("Tuning=4"), 8, "Tuning=6");
    std::ofstream(fallback) << edited;
    // A second cycle must read the edited file back rather than write over it with the value it
    // started from.
    copy.load().reset();
    EXPECT_NE(readFile(fallback).find("Tuning=6"), std::string::npos) << "read back from the user folder";
    unsetenv("XDG_CONFIG_HOME");
}

// Makes a folder unwritable, even for root, while alive (where the file system allows).
class ImmutableFolder {
public:
    // made records whether chattr succeeded. It fails quietly where the file system or the user's
    // rights do not allow the immutable flag.
    explicit ImmutableFolder(const std::string& folder) : folder(folder) {
        made = std::system(("chattr +i '" + folder + "' 2>/dev/null").c_str()) == 0;
    }
    // Only a folder this object made immutable is released; otherwise that folder could not be
    // written or removed afterwards.
    ~ImmutableFolder() {
        if (made) std::system(("chattr -i '" + folder + "'").c_str());
    }
    std::string folder;
    bool made;
};

TEST(SettingsLocation, ASystemWideInstallKeepsTheUsersChanges) {
    PluginCopy copy(Build::Instrument);
    // The user folder sits beside the copy's folder, not inside it, because no new subfolder can
    // be created in that folder once it is immutable.
    std::string config = copy.folder() + "-config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    copy.load().reset();  // a file beside the module, as an installer might leave it
    std::string beside = readFile(copy.settingsPath());
    // From here on, the file beside the module can still be read but not replaced.
    ImmutableFolder readOnly(copy.folder());
    if (!readOnly.made) GTEST_SKIP() << "this file system cannot make a folder read-only for root";

    copy.load().reset();
    std::string user = config + "/quibo/Quibo.dat";
    EXPECT_EQ(readFile(user), beside) << "saved where it can be";
    std::string changed = beside;
    changed.replace(changed.find("Tuning=4"), 8, "Tuning=6");
    std::ofstream(user) << changed;
    copy.load().reset();
    EXPECT_EQ(readFile(user), changed) << "the user's file is read, not the stale one beside the module";
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(config);
}

TEST(SettingsLocation, TwoProcessesSavingInALoopNeverLeaveADamagedFile) {
    PluginCopy copy(Build::Instrument);
    copy.load().reset();
    std::vector<pid_t> children;
    for (int c = 0; c < 2; ++c) {
        pid_t pid = fork();
        // Each child loads the plug-in 60 times and leaves with _exit, which skips the parent's
        // exit handlers and the test framework's teardown. Status 2 marks a failed load.
        if (pid == 0) {
            for (int i = 0; i < 60; ++i) {
                std::string error;
                auto plugin = PluginInstance::load(copy.modulePath(), &error);
                if (!plugin) _exit(2);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    int reads = 0, damaged = 0;
    bool running = true;
    // Reads go on until neither child is still running, since waitpid with WNOHANG returns 0 only
    // for a child that has not yet exited.
    while (running) {
        std::string text = readFile(copy.settingsPath());
        ++reads;
        // A read counts as damaged unless it has exactly 26 lines and ends with the expected last
        // line.
        if (countLines(text) != 26 || text.compare(text.size() - 12, 12, "Transpose=2\n") != 0) ++damaged;
        running = false;
        for (pid_t pid : children) running = running || waitpid(pid, nullptr, WNOHANG) == 0;
    }
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    EXPECT_EQ(damaged, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 10);
    int leftovers = 0;
    // Any file ending in .tmp left in the copy's folder fails the test.
    for (auto& entry : fs::directory_iterator(copy.folder())) leftovers += entry.path().extension() == ".tmp";
    EXPECT_EQ(leftovers, 0);
}
