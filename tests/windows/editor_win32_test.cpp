// Quibo.dll's editor in real Win32 windows under wine: a host thread of our own opens
// it through the DLL's entry point in a top-level window and idles it; the test moves
// and presses the mouse through the system's input queue, as a user would, and reads
// back what the window shows. That must be, to the byte, what the kit's offscreen
// window draws for the same state in this process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "editor/editor_layout.h"
#include "editor/plugin_editor.h"
#include "platform/desktop_probe.h"
#include "platform/gui/offscreen_window.h"
#include "platform/gui/option_menu.h"
#include "platform/gui/png_codec.h"
#include "platform/host_window.h"
#include "tests/plugin/audio_measure.h"
#include "tests/plugin/plugin_fixture.h"
#include "tests/support/plugin_defaults.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A spot of the window over no control, where the pointer rests while pictures are compared.
constexpr CPoint kRestingSpot{700, 300};
constexpr CPoint kBrilliantTab{118, 84};
constexpr CPoint kVolumeKnob{192, 170};
constexpr CPoint kLogo{110, 280};
constexpr CPoint kAboutPlate{377, 162};
constexpr CPoint kWrench{17, 17};

template <typename Condition>
bool waitFor(Condition condition, std::chrono::milliseconds limit = 3000ms) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (condition()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

// The host's user-interface thread: one top-level window per plug-in, its editor
// opened in it, messages served and effEditIdle called about every 30 ms (or never,
// for a host that does not idle editors). Work handed to run() happens on this thread.
class HostThread {
public:
    explicit HostThread(std::vector<PluginInstance*> plugins, bool hostIdles = true)
        : plugins(std::move(plugins)), hostIdles(hostIdles), thread([this] { loop(); }) {
        while (!ready) std::this_thread::sleep_for(5ms);
    }
    ~HostThread() {
        stop = true;
        thread.join();
    }

    bool opened() const { return windows.size() == plugins.size(); }
    void* hostWindow(size_t i) const { return windows[i]->handle(); }
    void* editorWindow(size_t i) const { return firstChildWindow(hostWindow(i)); }
    // Runs `work` on the host thread between two idle passes and waits for it.
    void run(std::function<void()> work) {
        std::atomic<bool> done{false};
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back([&] {
                work();
                done = true;
            });
        }
        while (!done) std::this_thread::sleep_for(5ms);
    }

private:
    void loop() {
        for (size_t i = 0; i < plugins.size(); ++i) {
            // Wine's screen is 1024 x 768 here: two windows fit above each other, and a
            // third covers the right part of the second, leaving its tone tabs in sight.
            int x = i < 2 ? 20 : 300, y = i < 2 ? 30 + 370 * int(i) : 430;
            auto window = HostWindow::create("host " + std::to_string(i), kEditorWidth, kEditorHeight, x, y);
            if (!window) break;
            plugins[i]->dispatch(effEditOpen, 0, 0, window->handle());
            windows.push_back(std::move(window));
        }
        ready = true;
        auto nextIdle = std::chrono::steady_clock::now();
        while (!stop) {
            if (!windows.empty()) windows[0]->pumpMessages();  // every window of this thread
            runQueuedWork();
            if (hostIdles && std::chrono::steady_clock::now() >= nextIdle) {
                for (PluginInstance* plugin : plugins) plugin->dispatch(effEditIdle);
                nextIdle = std::chrono::steady_clock::now() + 30ms;
            }
            if (!windows.empty()) windows[0]->waitForMessages(10);
        }
        for (size_t i = 0; i < windows.size(); ++i) plugins[i]->dispatch(effEditClose);
        windows.clear();
    }
    void runQueuedWork() {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> lock(mutex);
            work.swap(queue);
        }
        for (auto& w : work) w();
    }

    std::vector<PluginInstance*> plugins;
    bool hostIdles;
    std::vector<std::unique_ptr<HostWindow>> windows;
    std::mutex mutex;
    std::vector<std::function<void()>> queue;
    std::atomic<bool> ready{false}, stop{false};
    std::thread thread;
};

// The same editor in this process, drawn by the kit's offscreen window: what the
// DLL's window has to show for the same gestures.
class OffscreenEditor {
public:
    OffscreenEditor() : plugin(&TimeAnsweringHost::callback) {
        useDefaultSettings(plugin);
        plugin.setSampleRate(44100);
        plugin.resume();
        editor = plugin.getPluginEditor();
        editor->open(nullptr);
        window = editor->getFrame()->getOffscreenWindow();
        moveTo(kRestingSpot);
    }
    ~OffscreenEditor() { editor->close(); }

    void moveTo(CPoint p) {
        window->setPointer(p.x, p.y);
        editor->idle();
    }
    void click(CPoint p) {
        moveTo(p);
        window->setButtons(kLButton);
        window->setButtons(0);
        editor->idle();
    }
    void dragUp(CPoint from, int pixels) {
        moveTo(from);
        window->setButtons(kLButton);
        moveTo({from.x, from.y - pixels});
        window->setButtons(0);
        editor->idle();
    }
    const PixelImage& picture() const { return editor->getFrame()->getImage(); }

private:
    CPlugin plugin;
    CPluginEditor* editor = nullptr;
    OffscreenWindow* window = nullptr;
};

int differingPixels(const PixelImage& a, const PixelImage& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) count += (a.pixels[i] & 0xffffff) != (b.pixels[i] & 0xffffff);
    return count;
}

class EditorWin32 : public ::testing::Test {
protected:
    void SetUp() override {
        // Wine opens windows on the X display in DISPLAY; scripts/test_windows.sh starts one.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY for wine's windows";
        instrument = std::make_unique<PluginCopy>(Build::Instrument);
        plugin = instrument->load();
        ASSERT_TRUE(plugin);
        plugin->resume();
    }

    void openHost(bool hostIdles = true) {
        host = std::make_unique<HostThread>(std::vector<PluginInstance*>{plugin.get()}, hostIdles);
        ASSERT_TRUE(host->opened()) << "no window on DISPLAY=" << std::getenv("DISPLAY");
        ASSERT_NE(host->editorWindow(0), nullptr);
        ASSERT_TRUE(waitFor([&] { return shows(kBrilliantTab); })) << "the editor never drew";
    }
    void TearDown() override {
        // Editors close before their plug-ins go.
        host.reset();
        others.clear();
        plugin.reset();
    }

    // The screen point of a point of editor i's window.
    CPoint onScreen(CPoint p, size_t i = 0) const {
        CPoint origin = clientOrigin(host->editorWindow(i));
        return {origin.x + p.x, origin.y + p.y};
    }
    void moveTo(CPoint p, size_t i = 0) {
        CPoint s = onScreen(p, i);
        moveMouseTo(s.x, s.y);
        std::this_thread::sleep_for(60ms);
    }
    void click(CPoint p, size_t i = 0) {
        moveTo(p, i);
        pressMouse(MouseButton::Left);
        std::this_thread::sleep_for(60ms);
        releaseMouse(MouseButton::Left);
        std::this_thread::sleep_for(150ms);  // a few idle passes
    }
    // True once the screen shows the artwork rather than the host's black at p.
    bool shows(CPoint p, size_t i = 0) const {
        PixelImage screen;
        return captureFromScreen(host->editorWindow(i), screen) && (screen.at(p.x, p.y) & 0xffffff) != 0;
    }

    // Both ways of reading the window back must give the offscreen picture (only the
    // printed one for a window that another covers in part).
    void expectPicture(const PixelImage& expected, const std::string& name, size_t i = 0, bool onScreen = true) {
        moveTo(kRestingSpot, i);
        std::this_thread::sleep_for(150ms);
        PixelImage printed, screen;
        ASSERT_TRUE(printClientArea(host->editorWindow(i), printed));
        ASSERT_TRUE(captureFromScreen(host->editorWindow(i), screen));
        fs::path folder = fs::path(QUIBO_ARTEFACT_DIR) / "win32-editor";
        fs::create_directories(folder);
        encodePngFile(screen, (folder / (name + "-screen.png")).string());
        EXPECT_EQ(differingPixels(printed, expected), 0) << name << ": WM_PRINTCLIENT";
        if (!onScreen) return;
        EXPECT_EQ(differingPixels(screen, expected), 0) << name << ": on screen";
        if (differingPixels(screen, expected) != 0)
            encodePngFile(expected, (folder / (name + "-expected.png")).string());
    }

    std::unique_ptr<PluginCopy> instrument;
    std::unique_ptr<PluginInstance> plugin;
    std::unique_ptr<PluginCopy> effectCopy;
    std::vector<std::unique_ptr<PluginInstance>> others;
    std::unique_ptr<HostThread> host;
};

}  // namespace

TEST_F(EditorWin32, WindowIsAChildOfTheHostsAndShowsTheOffscreenPicture) {
    openHost();
    void* editor = host->editorWindow(0);
    EXPECT_EQ(childWindowCount(host->hostWindow(0)), 1);
    EXPECT_EQ(windowClassName(editor).rfind("QuiboEditor-", 0), 0u) << windowClassName(editor);
    OffscreenEditor reference;
    expectPicture(reference.picture(), "opened");
}

TEST_F(EditorWin32, ClicksDragsAndTheWheelChangeParametersInsideEditGestures) {
    openHost();
    OffscreenEditor reference;
    ASSERT_EQ(plugin->getParameter(kBrilliant), 1.0f);
    click(kBrilliantTab);
    EXPECT_TRUE(waitFor([&] { return plugin->getParameter(kBrilliant) == 0.0f; }));
    reference.click(kBrilliantTab);

    // Linear knobs: 200 pixels up span the whole range, so 50 move the volume by a quarter.
    ASSERT_EQ(plugin->getParameter(kVolume), 0.5f);
    moveTo(kVolumeKnob);
    pressMouse(MouseButton::Left);
    for (int dy = 10; dy <= 50; dy += 10) moveTo({kVolumeKnob.x, kVolumeKnob.y - dy});
    releaseMouse(MouseButton::Left);
    EXPECT_TRUE(waitFor([&] { return plugin->editLog().size() == 4u; }));
    EXPECT_EQ(plugin->getParameter(kVolume), 0.75f);
    EXPECT_EQ(plugin->editLog(), (std::vector<int32_t>{kBrilliant, -(kBrilliant + 1), kVolume, -(kVolume + 1)}));
    reference.dragUp(kVolumeKnob, 50);
    reference.moveTo(kRestingSpot);
    // The tab, the knob's dot and the readout with "75.00 %".
    expectPicture(reference.picture(), "after-click-and-drag");

    CPoint damper = onScreen({264, 170});
    float before = plugin->getParameter(kDamper);
    sendWheel(host->editorWindow(0), damper.x, damper.y, 1.0f);
    EXPECT_TRUE(waitFor([&] { return std::fabs(plugin->getParameter(kDamper) - (before + 0.1f)) < 1e-6f; }))
        << before << " -> " << plugin->getParameter(kDamper);
}

TEST_F(EditorWin32, OptionsMenuDismissesWithEscapeAndItsTuningIsHeard) {
    openHost();
    // Where the kit lays out the options menu and its tuning submenu.
    COptionMenu top(CRect(), nullptr, 0), tuning(CRect(), nullptr, 0);
    for (const char* entry : {"-TGlobal Options", "-", "Global Tuning", "Velocity Curve", "Octave Transpose"})
        top.addEntry(entry);
    for (const char* entry : {"A=437 Hz", "A=438 Hz", "A=439 Hz", "A=440 Hz", "A=441 Hz", "A=442 Hz", "A=443 Hz"})
        tuning.addEntry(entry);
    PixelImage scratch(1, 1);
    auto measure = createDrawContext(scratch);
    MenuPage page = layoutMenuPage(top, {0, 34}, *measure);
    const CRect& tuningRow = page.rows[2];
    MenuPage sub = layoutMenuPage(tuning, {page.bounds.right - 2, tuningRow.top - 2}, *measure);

    auto pitchOfA = [&] {
        constexpr uint8_t kNoteA = 81;  // the reference A with no transpose
        sendMidi(*plugin, 0x90, kNoteA, 100);
        StereoBuffer out = render(*plugin, 22050);
        sendMidi(*plugin, 0x80, kNoteA, 0);
        render(*plugin, 44100);
        return measurePitch(out.left, 6615, 13230, 44100, 440.0);
    };
    auto chooseTuning = [&](int entry) {
        const CRect& row = sub.rows[size_t(entry)];
        click(kWrench);
        moveTo({20, tuningRow.top + tuningRow.height() / 2});
        moveTo({row.left + 20, row.top + row.height() / 2});
        click({row.left + 20, row.top + row.height() / 2});
        std::string saved = "Tuning=" + std::to_string(entry + 1);
        EXPECT_TRUE(waitFor([&] { return readFile(instrument->settingsPath()).find(saved) != std::string::npos; }))
            << saved;
    };

    // The help line stays blank while the pointer is over no control, as here and on the menu's way.
    moveTo(kRestingSpot);
    std::this_thread::sleep_for(150ms);
    PixelImage before;
    ASSERT_TRUE(captureFromScreen(host->editorWindow(0), before));
    click(kWrench);
    moveTo({20, tuningRow.top + tuningRow.height() / 2});
    PixelImage menu;
    ASSERT_TRUE(captureFromScreen(host->editorWindow(0), menu));
    EXPECT_GT(differingPixels(menu, before), 2000) << "no menu on the screen";
    fs::create_directories(fs::path(QUIBO_ARTEFACT_DIR) / "win32-editor");
    encodePngFile(menu, (fs::path(QUIBO_ARTEFACT_DIR) / "win32-editor" / "options-menu-screen.png").string());
    pressAndReleaseEscape();
    EXPECT_TRUE(waitFor([&] {
        PixelImage now;
        return captureFromScreen(host->editorWindow(0), now) && differingPixels(now, before) == 0;
    })) << "Escape left the menu up";

    for (int entry : {0, 6}) {
        chooseTuning(entry);
        EXPECT_NEAR(cents(pitchOfA(), 437.0 + entry), 0.0, 4.0) << "A=" << 437 + entry;
    }
}

TEST_F(EditorWin32, AboutPanelOpensOnTheLogoAndClosesOnItself) {
    openHost();
    OffscreenEditor reference;
    click(kLogo);
    reference.click(kLogo);
    reference.moveTo(kRestingSpot);
    expectPicture(reference.picture(), "about-open");
    click(kAboutPlate);
    reference.click(kAboutPlate);
    reference.moveTo(kRestingSpot);
    expectPicture(reference.picture(), "about-closed");
}

TEST_F(EditorWin32, EditorClosesAndReopensAndItsClassGoesWithTheLastWindow) {
    openHost();
    OffscreenEditor reference;
    void* hostWindow = host->hostWindow(0);
    std::string className = windowClassName(host->editorWindow(0));
    for (int round = 0; round < 5; ++round) {
        host->run([&] { plugin->dispatch(effEditClose); });
        EXPECT_EQ(childWindowCount(hostWindow), 0) << round;
        EXPECT_FALSE(moduleHasWindowClass(instrument->modulePath(), className)) << round;
        host->run([&] { plugin->dispatch(effEditOpen, 0, 0, hostWindow); });
        ASSERT_EQ(childWindowCount(hostWindow), 1) << round;
        EXPECT_TRUE(moduleHasWindowClass(instrument->modulePath(), className)) << round;
        // Every open draws the whole picture anew.
        expectPicture(reference.picture(), "reopened-" + std::to_string(round));
    }
    click(kBrilliantTab);
    EXPECT_TRUE(waitFor([&] { return plugin->getParameter(kBrilliant) == 0.0f; }));
}

TEST_F(EditorWin32, SeveralInstancesAndBothDllsHaveTheirEditorsOpenAtOnce) {
    effectCopy = std::make_unique<PluginCopy>(Build::Effect);
    others.push_back(instrument->load());
    others.push_back(effectCopy->load());
    PluginInstance* second = others[0].get();
    PluginInstance* effect = others[1].get();
    ASSERT_TRUE(second && effect);
    second->resume();
    effect->resume();
    host = std::make_unique<HostThread>(std::vector<PluginInstance*>{plugin.get(), second, effect});
    ASSERT_TRUE(host->opened());
    for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(waitFor([&] { return shows(kBrilliantTab, i); })) << i;
    // One class per module: the two instances of Quibo.dll share theirs.
    EXPECT_EQ(windowClassName(host->editorWindow(0)), windowClassName(host->editorWindow(1)));
    EXPECT_NE(windowClassName(host->editorWindow(0)), windowClassName(host->editorWindow(2)));

    OffscreenEditor reference;
    for (size_t i = 0; i < 3; ++i) expectPicture(reference.picture(), "instance-" + std::to_string(i), i, i == 0);

    // Closing the first editor leaves the class to the second, which still answers.
    // (A click raises its window: the third, on top, is clicked first.)
    host->run([&] { plugin->dispatch(effEditClose); });
    click(kBrilliantTab, 2);
    EXPECT_TRUE(waitFor([&] { return effect->getParameter(kBrilliant) == 0.0f; }));
    click(kBrilliantTab, 1);
    EXPECT_TRUE(waitFor([&] { return second->getParameter(kBrilliant) == 0.0f; }));
    EXPECT_EQ(plugin->getParameter(kBrilliant), 1.0f);
}

TEST_F(EditorWin32, WindowHandlesTheMouseAndRedrawsWhenTheHostNeverIdles) {
    openHost(/*hostIdles=*/false);
    OffscreenEditor reference;
    click(kBrilliantTab);
    EXPECT_TRUE(waitFor([&] { return plugin->getParameter(kBrilliant) == 0.0f; }));
    reference.click(kBrilliantTab);
    reference.moveTo(kRestingSpot);
    expectPicture(reference.picture(), "without-host-idle");
}
