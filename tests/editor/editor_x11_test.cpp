// The editor of the real Quibo.so, loaded through its entry point, in a real X11
// window under Xvfb, driven with xdotool: a click on a tone tab, a knob drag, the
// MIDI-learn menu held open with the right button, and the options menu.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/editor_layout.h"
#include "host/midi_event_list.h"
#include "host/plugin_host.h"
#include "platform/gui/option_menu.h"
#include "tests/support/host_editor_thread.h"
#include "tests/support/xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The editor thread works at its own pace: give it up to three seconds.
template <typename Condition>
bool waitFor(Condition condition) {
    for (auto end = std::chrono::steady_clock::now() + 3s; std::chrono::steady_clock::now() < end;) {
        if (condition()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

// True once the screen shows the editor's artwork at (x, y) rather than the black
// of the host's window.
bool artworkShownAt(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    bool shown = image && (XGetPixel(image, 0, 0) & 0xffffff) != 0;
    if (image) XDestroyImage(image);
    XCloseDisplay(display);
    return shown;
}

// The plug-in's editor as a VST host opens, idles and closes it.
class VstEditor : public EditorOnThread {
public:
    explicit VstEditor(PluginInstance& plugin) : plugin(plugin) {}
    bool open(Window parent) override {
        plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(parent)));
        return true;
    }
    void idle() override { plugin.dispatch(effEditIdle); }
    void close() override { plugin.dispatch(effEditClose); }

private:
    PluginInstance& plugin;
};

// The editor on a host's editor thread until the test ends.
struct VstEditorThread {
    explicit VstEditorThread(PluginInstance& plugin) : editor(plugin), thread(editor, kEditorWidth, kEditorHeight) {}
    bool isOpen() const { return thread.isOpen(); }

    VstEditor editor;
    HostEditorThread thread;
};

class EditorInXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::system("command -v xdotool >/dev/null") != 0) return;
        server = new XvfbServer(1024, 768);
        display = server->display();
        if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (display.empty()) GTEST_SKIP() << "no Xvfb or xdotool";
        // A private copy of the module, so the settings file it writes beside itself
        // is ours alone.
        folder = fs::path(QUIBO_ARTEFACT_DIR) / "x11-editor" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(QUIBO_INSTRUMENT_PATH, folder / "Quibo.so");
        std::string error;
        plugin = PluginInstance::load((folder / "Quibo.so").string(), &error);
        ASSERT_NE(plugin, nullptr) << error;
        plugin->resume();
        editorThread = std::make_unique<VstEditorThread>(*plugin);
        ASSERT_TRUE(editorThread->isOpen()) << "cannot open display " << display;
        ASSERT_TRUE(waitFor([] { return artworkShownAt(118, 84); })) << "the editor never drew";
    }
    void TearDown() override {
        editorThread.reset();
        plugin.reset();
    }

    static void xdotool(const std::string& arguments) {
        ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
        std::this_thread::sleep_for(250ms);  // a few idle passes of the editor thread
    }
    void screenshot(const std::string& name) {
        std::string command = "import -window root -crop 720x320+0+0 +repage '" + (folder / name).string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::vector<std::string> settingsLines() {
        std::ifstream in(folder / "Quibo.dat");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    static XvfbServer* server;
    static std::string display;
    fs::path folder;
    std::unique_ptr<PluginInstance> plugin;
    std::unique_ptr<VstEditorThread> editorThread;
};

XvfbServer* EditorInXvfb::server = nullptr;
std::string EditorInXvfb::display;

std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }


TEST_F(EditorInXvfb, MouseClicksAndDragsChangeParametersInsideEditGestures) {
    ASSERT_EQ(plugin->getParameter(kBrilliant), 1.0f);
    xdotool("mousemove " + at(118, 84) + " click 1");
    EXPECT_TRUE(waitFor([&] { return plugin->getParameter(kBrilliant) == 0.0f; }));

    ASSERT_EQ(plugin->getParameter(kVolume), 0.5f);
    xdotool("mousemove " + at(192, 170) + " mousedown 1 mousemove " + at(192, 150) + " mousemove " + at(192, 120) +
            " mouseup 1");
    EXPECT_TRUE(waitFor([&] { return plugin->getParameter(kVolume) == 0.75f; })) << plugin->getParameter(kVolume);
    EXPECT_EQ(plugin->editLog(), (std::vector<int32_t>{kBrilliant, -(kBrilliant + 1), kVolume, -(kVolume + 1)}));
    screenshot("editor-after-drag.png");
}

TEST_F(EditorInXvfb, HeldRightButtonOpensTheLearnMenuAndItsChoiceArmsLearning) {
    plugin->setParameter(kWahPosition, 0.3f);
    xdotool("mousemove " + at(400, 200) + " mousedown 3");
    screenshot("editor-learn-menu.png");
    // The menu's top-left corner is at the pointer: "MIDI Learn" is its fourth row,
    // below two entries and a separator.
    xdotool("mousemove " + at(430, 261) + " mouseup 3");
    std::this_thread::sleep_for(200ms);  // the choice is made inside the editor's idle
    MidiEventList controller;
    controller.add(0, 0xB0, 20, 127);  // the next controller binds itself to the pedal
    plugin->processEvents(controller.events());
    float left = 0, right = 0;
    float* outputs[2] = {&left, &right};
    plugin->processReplacing(nullptr, outputs, 1);
    EXPECT_EQ(plugin->getParameter(kWahPosition), 1.0f);
}

TEST_F(EditorInXvfb, OptionsMenuChoiceIsSavedBesideTheModule) {
    // Where the kit puts the options menu and its velocity submenu.
    COptionMenu top(CRect(), nullptr, 0), velocity(CRect(), nullptr, 0);
    for (const char* entry : {"-TGlobal Options", "-", "Global Tuning", "Velocity Curve", "Octave Transpose"})
        top.addEntry(entry);
    PixelImage scratch(1, 1);
    auto measure = createDrawContext(scratch);
    MenuPage page = layoutMenuPage(top, {0, 34}, *measure);
    const CRect& velocityRow = page.rows[3];
    int subLeft = page.bounds.right - 2 + 10, subRowHeight = page.rows[0].height();
    int veryHardY = velocityRow.top + 3 * subRowHeight + subRowHeight / 2;  // fourth entry of the submenu

    xdotool("mousemove " + at(17, 17) + " click 1");
    xdotool("mousemove " + at(20, velocityRow.top + 5));
    screenshot("editor-options-menu.png");
    xdotool("mousemove " + at(subLeft, veryHardY) + " click 1");
    std::vector<std::string> lines;
    ASSERT_TRUE(waitFor([&] { return (lines = settingsLines()).size() == 26u; }));
    EXPECT_EQ(lines[24].substr(lines[24].find('=')), "=4") << lines[24];
}

}  // namespace

// Nothing the module links keeps it in memory: a host that unloads it and loads it
// again gets a fresh copy whose editor opens and draws as the first one did.
TEST_F(EditorInXvfb, ModuleUnloadsAndItsEditorOpensAgainAfterReloading) {
    const std::string path = (folder / "Quibo.so").string();
    for (int round = 0; round < 3; ++round) {
        editorThread.reset();
        plugin.reset();
        EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded after round " << round;
        ASSERT_TRUE(waitFor([] { return !artworkShownAt(118, 84); })) << "the closed editor is still on screen";

        std::string error;
        plugin = PluginInstance::load(path, &error);
        ASSERT_NE(plugin, nullptr) << error;
        plugin->resume();
        editorThread = std::make_unique<VstEditorThread>(*plugin);
        ASSERT_TRUE(editorThread->isOpen());
        EXPECT_TRUE(waitFor([] { return artworkShownAt(118, 84); })) << "round " << round;
    }
}
