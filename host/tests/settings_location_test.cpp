// Where quibo-render says a Quibo build keeps its settings: beside the module when that
// folder can be written, else in the user's folder.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "host/settings_location.h"
#include "host/tests/test_files.h"

namespace {

// Sets or clears an environment variable for one scope.
class EnvironmentVariable {
public:
    // Remembers whether the variable was set and to what, then sets it or, for a null value,
    // removes it.
    EnvironmentVariable(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        hadValue_ = old != nullptr;
        if (old) oldValue_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts the variable back exactly as found, including leaving it unset.
    ~EnvironmentVariable() {
        if (hadValue_)
            setenv(name_, oldValue_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. The test passes string
    // literals.
    const char* name_;
    bool hadValue_ = false;
    std::string oldValue_;
};

TEST(SettingsLocation, BesideAWritableModuleElseInTheUserFolder) {
    TemporaryFolder folder;
    const std::string missing = folder.file("missing");  // access(W_OK) fails, also for root
    // Used to predict where a module path starting with ./ resolves.
    char current[PATH_MAX];
    ASSERT_NE(getcwd(current, sizeof current), nullptr);
    struct Case {
        const char* what;
        std::string module;
        const char* xdgConfigHome;  // null: unset
        const char* home;
        std::string expected;
    };
    // The folder under missing does not exist, so those modules fall back first to an absolute
    // XDG_CONFIG_HOME, then to HOME/.config. With neither usable, the location stays beside the
    // module.
    const std::vector<Case> cases = {
        {"writable folder", folder.file("Quibo.so"), "/cfg", "/home/u", folder.file("Quibo.dat")},
        {"only the last extension goes", folder.file("my.clavi.so"), "/cfg", "/home/u", folder.file("my.clavi.dat")},
        {"no extension", folder.file("Quibo"), "/cfg", "/home/u", folder.file("Quibo.dat")},
        {"hidden file", folder.file(".so"), "/cfg", "/home/u", folder.file(".so.dat")},
        {"relative to the current folder", "./Quibo.so", "/cfg", "/home/u", std::string(current) + "/Quibo.dat"},
        {"unwritable: XDG_CONFIG_HOME", missing + "/Quibo.so", "/cfg", "/home/u", "/cfg/quibo/Quibo.dat"},
        {"unwritable: relative XDG_CONFIG_HOME is ignored", missing + "/QuiboFX.so", "cfg", "/home/u",
         "/home/u/.config/quibo/QuiboFX.dat"},
        {"unwritable: no XDG_CONFIG_HOME", missing + "/Quibo.so", nullptr, "/home/u",
         "/home/u/.config/quibo/Quibo.dat"},
        {"unwritable and no usable home: the plug-in still reads beside itself", missing + "/Quibo.so", nullptr,
         nullptr, missing + "/Quibo.dat"},
    };
    // Both objects are destroyed at the end of each pass, in reverse order, which restores the
    // environment before the next case and after the test.
    for (const Case& c : cases) {
        EnvironmentVariable config("XDG_CONFIG_HOME", c.xdgConfigHome);
        EnvironmentVariable home("HOME", c.home);
        EXPECT_EQ(settingsFileLocation(c.module), c.expected) << c.what;
    }
}

}  // namespace
