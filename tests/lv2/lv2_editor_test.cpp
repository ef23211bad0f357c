// The LV2 editor (the bundle's quibo_editor.so, through its lv2ui_descriptor) in a
// real X11 window under Xvfb, driven with xdotool, connected to the LV2 plug-in the way
// a host connects them: port writes and messages from the editor reach the plug-in
// before its next run, what the plug-in sends reaches the editor at its next idle.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "editor/editor_layout.h"
#include "lv2/lv2_ports.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/option_menu.h"
#include "tests/lv2/lv2_fixture.h"
#include "tests/plugin/audio_measure.h"
#include "tests/support/host_editor_thread.h"
#include "tests/support/xvfb_server.h"

namespace {

using namespace std::chrono_literals;

// What crosses between the editor's thread and the plug-in's, as a host carries it.
struct Crossing {
    // Locked by the editor's callbacks and idle on the editor's thread, and by pump on the test's
    // thread; each member is read or changed only under it.
    std::mutex mutex;
    std::vector<std::pair<uint32_t, float>> portWrites;
    std::vector<std::vector<uint8_t>> toPlugin, toEditor;
    std::vector<std::pair<uint32_t, bool>> touches;
    // The URID of atom:eventTransfer, set in SetUp before the editor opens; writeFromEditor uses
    // it to recognise atom messages and idle uses it to label them.
    uint32_t eventTransfer = 0;
};

// A format of 0 with a float's size is a control value, and the eventTransfer format on
// kControlPort is an atom message for the plug-in; any other write is dropped. The controller is
// the Crossing that was given to instantiate.
void writeFromEditor(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    auto& crossing = *static_cast<Crossing*>(const_cast<void*>(controller));
    std::lock_guard<std::mutex> lock(crossing.mutex);
    if (format == 0 && size == sizeof(float)) crossing.portWrites.push_back({port, *static_cast<const float*>(buffer)});
    if (format == crossing.eventTransfer && port == kControlPort) {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        crossing.toPlugin.emplace_back(bytes, bytes + size);
    }
}

void touchFromEditor(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
    auto& crossing = *static_cast<Crossing*>(handle);
    std::lock_guard<std::mutex> lock(crossing.mutex);
    crossing.touches.push_back({port, grabbed});
}

int resizeFromEditor(LV2UI_Feature_Handle, int, int) { return 0; }

// The bundle's editor as an LV2 host opens it: its own module, the features a host
// gives, and what the plug-in sent handed over at each idle.
class Lv2Editor : public EditorOnThread {
public:
    Lv2Editor(Lv2Instance& plugin, Crossing& crossing) : plugin(plugin), crossing(crossing) {}

    bool open(Window parent) override {
        // RTLD_NOW resolves the editor's symbols at load, so a missing symbol fails here rather
        // than later in the test.
        module = dlopen((std::string(QUIBO_LV2_BUNDLES) + "/Quibo.lv2/quibo_editor.so").c_str(), RTLD_NOW);
        auto descriptorOf = module ? reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(dlsym(module, "lv2ui_descriptor"))
                                   : nullptr;
        descriptor = descriptorOf ? descriptorOf(0) : nullptr;
        if (!descriptor) return false;
        LV2_Feature mapFeature{LV2_URID__map, plugin.uridMap()}, parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
        // These features point at members, so they stay valid for as long as this editor does.
        LV2_Feature touchFeature{LV2_UI__touch, &touch}, resizeFeature{LV2_UI__resize, &resize};
        const LV2_Feature* features[] = {&mapFeature, &parentFeature, &touchFeature, &resizeFeature, nullptr};
        LV2UI_Widget widget = nullptr;
        ui = descriptor->instantiate(descriptor, kInstrumentUri, QUIBO_LV2_BUNDLES, writeFromEditor, &crossing, &widget,
                                     features);
        idleInterface =
            ui ? static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface)) : nullptr;
        // All three are needed, because idle() calls the idle interface without checking it.
        return ui && widget && idleInterface;
    }

    void idle() override {
        std::vector<std::vector<uint8_t>> news;
        {
            std::lock_guard<std::mutex> lock(crossing.mutex);
            // Swapping under the lock takes every queued message at once; the editor then handles
            // them outside the lock while pump adds more.
            news.swap(crossing.toEditor);
        }
        for (const auto& atom : news)
            descriptor->port_event(ui, kNotifyPort, uint32_t(atom.size()), crossing.eventTransfer, atom.data());
        idleInterface->idle(ui);
    }

    void close() override {
        // The editor is cleaned up before its module is unloaded, since its code lives in that
        // module.
        descriptor->cleanup(ui);
        dlclose(module);
    }

private:
    Lv2Instance& plugin;
    Crossing& crossing;
    LV2UI_Touch touch{&crossing, touchFromEditor};
    LV2UI_Resize resize{nullptr, resizeFromEditor};
    void* module = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle ui = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
};

// The editor on a host's editor thread until the test ends.
struct Lv2EditorThread {
    // editor is declared before thread, so it is built first and destroyed last and exists for the
    // thread's whole life.
    Lv2EditorThread(Lv2Instance& plugin, Crossing& crossing)
        : editor(plugin, crossing), thread(editor, kEditorWidth, kEditorHeight) {}
    bool isOpen() const { return thread.isOpen(); }

    Lv2Editor editor;
    HostEditorThread thread;
};

class Lv2EditorInXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without xdotool no server is made and SetUp skips every test; DISPLAY is set for the
        // whole process, so the editor and xdotool both use Xvfb.
        if (std::system("command -v xdotool >/dev/null") != 0) return;
        server = new XvfbServer(1024, 768);
        if (!server->display().empty()) setenv("DISPLAY", server->display().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (!server || server->display().empty()) GTEST_SKIP() << "no Xvfb or xdotool";
        plugin = loadQuiboLv2(false, kRate);
        ASSERT_TRUE(plugin);
        // This is set before the editor opens, so its first messages are already recognised.
        crossing.eventTransfer = plugin->urid(LV2_ATOM__eventTransfer);
        editor = std::make_unique<Lv2EditorThread>(*plugin, crossing);
        ASSERT_TRUE(editor->isOpen());
        pump();
    }
    void TearDown() override {
        // The editor goes first, because it holds a reference to the plug-in.
        editor.reset();
        plugin.reset();
    }

    // One run of the plug-in with whatever the editor sent, and its news to the editor.
    void pump(uint32_t frames = 256) {
        {
            std::lock_guard<std::mutex> lock(crossing.mutex);
            for (const auto& write : crossing.portWrites) plugin->setControl(write.first, write.second);
            crossing.portWrites.clear();
            for (const auto& atom : crossing.toPlugin) plugin->queueAtom(0, atom.data(), uint32_t(atom.size()));
            crossing.toPlugin.clear();
        }
        std::vector<float> left(frames), right(frames);
        plugin->run(frames, nullptr, nullptr, left.data(), right.data());
        std::lock_guard<std::mutex> lock(crossing.mutex);
        for (auto& atom : plugin->notifications()) crossing.toEditor.push_back(atom);
    }

    template <typename Condition>
    bool pumpUntil(Condition condition) {
        // Pumps and checks every 20 ms for up to three seconds, then checks once more after the
        // deadline.
        for (auto end = std::chrono::steady_clock::now() + 3s; std::chrono::steady_clock::now() < end;) {
            pump();
            if (condition()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return condition();
    }

    std::vector<float> playNote(uint8_t note) {
        // Half a second at 48 kHz, run in 48 blocks of 500 frames. The note-off block is written
        // into the right buffer, so the left channel returned holds only the held note.
        std::vector<float> left(24000), right(24000);
        plugin->queueMidi(0, {0x90, note, 100});
        for (size_t at = 0; at < left.size(); at += 500) plugin->run(500, nullptr, nullptr, &left[at], &right[at]);
        plugin->queueMidi(0, {0x80, note, 0});
        plugin->run(500, nullptr, nullptr, right.data(), right.data());
        return left;
    }

    static void xdotool(const std::string& arguments) {
        ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
        std::this_thread::sleep_for(250ms);
    }
    static std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

    static constexpr double kRate = 48000;
    static XvfbServer* server;
    std::unique_ptr<Lv2Instance> plugin;
    Crossing crossing;
    std::unique_ptr<Lv2EditorThread> editor;
};

XvfbServer* Lv2EditorInXvfb::server = nullptr;

}  // namespace

TEST_F(Lv2EditorInXvfb, ATabClickAndAKnobDragReachThePluginInsideTouchesAndAreHeard) {
    const uint32_t brilliant = kBrilliant, volume = kVolume;
    ASSERT_EQ(plugin->control(brilliant), 1.0f);
    double before = rms(playNote(81), 4000, 8000);

    xdotool("mousemove " + at(118, 84) + " click 1");
    // Clicking the Brilliant tab turns it off, so its control goes from 1 to 0.
    EXPECT_TRUE(pumpUntil([&] { return plugin->control(brilliant) == 0.0f; }));
    // An upward drag of 50 pixels on the volume knob, released where it stops.
    xdotool("mousemove " + at(192, 170) + " mousedown 1 mousemove " + at(192, 150) + " mousemove " + at(192, 120) +
            " mouseup 1");
    EXPECT_TRUE(pumpUntil([&] { return plugin->control(volume) == 0.75f; })) << plugin->control(volume);
    {
        std::lock_guard<std::mutex> lock(crossing.mutex);
        // Each gesture is one touch, grabbed and then released, in the order the gestures were
        // made.
        const std::vector<std::pair<uint32_t, bool>> expected = {
            {brilliant, true}, {brilliant, false}, {volume, true}, {volume, false}};
        EXPECT_EQ(crossing.touches, expected);
    }
    // From volume 0.5 to 0.75, without the brilliance filter: louder by about half.
    double after = rms(playNote(81), 4000, 8000);
    EXPECT_GT(after / before, 1.2) << before << " " << after;
}

TEST_F(Lv2EditorInXvfb, ATuningChosenInTheOptionsMenuIsHeardAndKeptInTheState) {
    // Where the kit puts the options menu and its tuning submenu.
    COptionMenu top(CRect(), nullptr, 0);
    for (const char* entry : {"-TGlobal Options", "-", "Global Tuning", "Velocity Curve", "Octave Transpose"})
        top.addEntry(entry);
    PixelImage scratch(1, 1);
    auto measure = createDrawContext(scratch);
    MenuPage page = layoutMenuPage(top, {0, 34}, *measure);
    const CRect& tuningRow = page.rows[2];
    // subLeft is 2 pixels back from the page's right edge and 10 pixels into the submenu; each
    // submenu row is taken to be as tall as the title row.
    int subLeft = page.bounds.right - 2 + 10, rowHeight = page.rows[0].height();
    // The submenu's first row lines up with the tuning row, so the middle of its seventh row is
    // 6.5 rows below that.
    int a443 = tuningRow.top + 6 * rowHeight + rowHeight / 2;  // the seventh entry of the submenu

    // (17, 17) is the middle of the 34-pixel menu view.
    xdotool("mousemove " + at(17, 17) + " click 1");
    xdotool("mousemove " + at(20, tuningRow.top + 5));
    xdotool("mousemove " + at(subLeft, a443) + " click 1");
    // The chosen tuning is expected in the saved state as Tuning=7.
    EXPECT_TRUE(pumpUntil([&] { return plugin->saveState().find("Tuning=7") != std::string::npos; }));
    EXPECT_NEAR(cents(measurePitch(playNote(81), 8000, 4096, kRate, 443), 443), 0, 2);
}
