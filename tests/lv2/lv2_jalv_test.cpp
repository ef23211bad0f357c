// Our editor in a real LV2 host: jalv.gtk3 under Xvfb, on a private JACK server with the
// dummy backend. The test plays notes into jalv's MIDI input from a JACK client of its own,
// records jalv's output with another, and drives the editor and jalv's menus with xdotool:
// what a user does in the editor is heard, and what jalv saves brings it back.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <fcntl.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/editor_layout.h"
#include "lv2/lv2_ports.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/option_menu.h"
#include "tests/plugin/audio_measure.h"
#include "tests/support/xvfb_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kRate = 48000;
constexpr const char* kJalvClient = "quibo-jalv";
constexpr uint8_t kA5 = 81;
constexpr double kA5Hz = 880;             // at the default tuning, A=440 Hz
constexpr uint32_t kChorusTurn = 160000;  // frames of one sweep of the chorus, at 0.3 Hz

template <typename Condition>
bool waitFor(Condition condition, std::chrono::milliseconds timeout = 5000ms) {
    for (auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;) {
        if (condition()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program the test starts, its standard output and error in files of the test's folder.
// It is ended when this object goes, and dies with the test's process if that crashes.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& command, const fs::path& folder, const std::string& logName,
                 const std::vector<std::string>& extraEnvironment = {}) {
        // Everything is made before fork(): the test runs JACK threads, and the child may
        // only call async-signal-safe functions until exec.
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> environment = extraEnvironment;
        for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
        std::vector<char*> envp;
        for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        const int out = open((folder / (logName + ".out")).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err = open((folder / (logName + ".err")).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(125);
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folder.c_str()) != 0) _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (out >= 0) close(out);
        if (err >= 0) close(err);
    }
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running() {
        if (pid <= 0) return false;
        if (waitpid(pid, nullptr, WNOHANG) == pid) pid = -1;
        return pid > 0;
    }
    // Asks the program to end; one that has not ended after three seconds is killed.
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        if (!waitFor([&] { return !running(); }, 3000ms)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }

private:
    pid_t pid = -1;
};

// Two JACK clients of the test: "keys" plays a note into jalv's MIDI input and "ears"
// records jalv's output from the cycle in which the note starts. Two clients rather than
// one, so that the graph runs keys, jalv, ears in one cycle without a feedback loop.
class KeysAndEars {
public:
    static constexpr size_t kCapacity = 48000;

    KeysAndEars() : take(kCapacity) {}
    ~KeysAndEars() {
        for (jack_client_t* client : {keys, ears})
            if (client) jack_client_close(client);
    }

    // Waits for the server to take clients.
    bool open() {
        // Each refused attempt would print its reasons.
        jack_set_error_function([](const char*) {});
        waitFor(
            [&] {
                keys = jack_client_open("quibo-keys", JackNoStartServer, nullptr);
                return keys != nullptr;
            },
            10000ms);
        jack_set_error_function([](const char* message) { std::fprintf(stderr, "%s\n", message); });
        if (keys) ears = jack_client_open("quibo-ears", JackNoStartServer, nullptr);
        if (!keys || !ears) return false;
        midiOut = jack_port_register(keys, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        for (int channel = 0; channel < 2; ++channel)
            audioIn[channel] =
                jack_port_register(ears, channel ? "right" : "left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(
            keys, [](jack_nframes_t n, void* self) { return static_cast<KeysAndEars*>(self)->playKeys(n); }, this);
        jack_set_process_callback(
            ears, [](jack_nframes_t n, void* self) { return static_cast<KeysAndEars*>(self)->listen(n); }, this);
        return midiOut && audioIn[0] && audioIn[1] && jack_get_sample_rate(keys) == kRate && jack_activate(keys) == 0 &&
               jack_activate(ears) == 0;
    }

    // Connects jalv's ports once it has made them and started: before it starts, JACK
    // refuses to connect them.
    bool connectTo(const std::string& jalv) {
        auto connected = [](jack_client_t* client, const std::string& from, const std::string& to) {
            const int result = jack_connect(client, from.c_str(), to.c_str());
            return result == 0 || result == EEXIST;
        };
        return waitFor(
            [&] {
                return connected(keys, "quibo-keys:midi_out", jalv + ":control") &&
                       connected(ears, jalv + ":out_left", "quibo-ears:left") &&
                       connected(ears, jalv + ":out_right", "quibo-ears:right");
            },
            10000ms);
    }

    // Waits until a client that ended has left the server, so that its name is free.
    bool gone(const std::string& client) {
        return waitFor([&] { return jack_port_by_name(keys, (client + ":control").c_str()) == nullptr; });
    }

    // Starts a note held for `frames` at velocity 100, once the last note has faded, and
    // records the left output from the note's first frame.
    bool start(uint8_t note, size_t frames, std::optional<uint32_t> atFrame = std::nullopt) {
        if (frames > kCapacity || stage.load() != kIdle) return false;
        waitFor([&] { return quietCycles.load() >= 4; }, 2000ms);
        scheduled = atFrame.has_value();
        startFrame = atFrame.value_or(0);
        playing = note;
        length = uint32_t(frames);
        wanted = frames;
        captured = 0;
        stage = kRequested;
        return true;
    }
    // The frame the last note started on.
    uint32_t lastStart() const { return onFrame.load(); }

    // The whole recording once the note is over; empty if the server did not play it in time.
    std::vector<float> recording() {
        const size_t frames = wanted.load();
        const uint32_t ahead = scheduled.load() ? startFrame.load() - jack_frame_time(keys) : 0;
        const auto timeout = std::chrono::milliseconds(int(1000 * double(ahead + frames) / kRate) + 3000);
        const bool done = waitFor([&] { return stage.load() == kReleased && captured.load() >= frames; }, timeout);
        stage = kIdle;
        quietCycles = 0;
        return done ? std::vector<float>(take.begin(), take.begin() + long(frames)) : std::vector<float>{};
    }

private:
    enum Stage { kIdle, kRequested, kSounding, kReleased };

    int playKeys(jack_nframes_t n) {
        void* buffer = jack_port_get_buffer(midiOut, n);
        jack_midi_clear_buffer(buffer);
        const jack_nframes_t now = jack_last_frame_time(keys);
        const uint32_t offset = scheduled.load() ? startFrame.load() - now : 0;
        if (stage.load() == kRequested && offset < n) {
            const jack_midi_data_t on[3] = {0x90, playing, 100};
            jack_midi_event_write(buffer, offset, on, 3);
            onFrame = now + offset;
            stage = kSounding;
        }
        if (stage.load() == kSounding && onFrame.load() + length - now < n) {
            const jack_midi_data_t off[3] = {0x80, playing, 0};
            jack_midi_event_write(buffer, onFrame.load() + length - now, off, 3);
            stage = kReleased;
        }
        return 0;
    }

    int listen(jack_nframes_t n) {
        const auto* left = static_cast<const float*>(jack_port_get_buffer(audioIn[0], n));
        const int current = stage.load();
        const size_t have = captured.load();
        const int32_t skip = std::max(int32_t(onFrame.load() + uint32_t(have) - jack_last_frame_time(ears)), 0);
        if ((current == kSounding || current == kReleased) && have < wanted && skip < int32_t(n)) {
            const size_t count = std::min<size_t>(n - size_t(skip), wanted - have);
            std::copy(left + skip, left + skip + count, take.begin() + long(have));
            captured = have + count;
        }
        float peak = 0;
        for (jack_nframes_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(left[i]));
        if (peak < 1e-4f)
            ++quietCycles;
        else
            quietCycles = 0;
        return 0;
    }

    jack_client_t *keys = nullptr, *ears = nullptr;
    jack_port_t* midiOut = nullptr;
    jack_port_t* audioIn[2] = {nullptr, nullptr};
    std::vector<float> take;
    std::atomic<int> stage{kIdle}, quietCycles{0};
    std::atomic<uint8_t> playing{0};
    std::atomic<uint32_t> length{0}, onFrame{0}, startFrame{0};
    std::atomic<bool> scheduled{false};
    std::atomic<size_t> wanted{0}, captured{0};
};

// The level of one frequency in x[start, start + length), Hann-windowed.
double levelAt(const std::vector<float>& x, size_t start, size_t length, double frequency) {
    double re = 0, im = 0;
    for (size_t i = 0; i < length; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(length));
        const double phase = 2 * M_PI * frequency * double(i) / kRate;
        re += window * x[start + i] * std::cos(phase);
        im += window * x[start + i] * std::sin(phase);
    }
    return 4 * std::hypot(re, im) / double(length);
}

// The screen's position of the editor's own window: the innermost viewable window of the
// editor's size, inside whatever jalv wraps it in.
std::optional<XPoint> editorOrigin() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    std::optional<XPoint> origin;
    int deepest = -1;
    std::vector<std::pair<Window, int>> pending = {{DefaultRootWindow(display), 0}};
    while (!pending.empty()) {
        auto [window, depth] = pending.back();
        pending.pop_back();
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) continue;
        if (attributes.width == kEditorWidth && attributes.height == kEditorHeight && depth > deepest) {
            int x = 0, y = 0;
            Window child;
            XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
            origin = XPoint{short(x), short(y)};
            deepest = depth;
        }
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) pending.push_back({children[i], depth + 1});
            if (children) XFree(children);
        }
    }
    XCloseDisplay(display);
    return origin;
}

// The colour on the screen at (x, y) as 0xRRGGBB.
unsigned long pixelAt(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xffffff : 0;
    if (image) XDestroyImage(image);
    XCloseDisplay(display);
    return pixel;
}

bool windowNamed(const std::string& name) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    bool found = false;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            char* title = nullptr;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
                XFetchName(display, children[i], &title) && title)
                found = name == title;
            if (title) XFree(title);
        }
        if (children) XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

// The settings string of a state jalv saved, once the file is complete.
std::string savedSettings(const fs::path& folder) {
    static const std::regex settings("<urn:quibo:state#settings> \"\"\"([^\"]*)\"\"\"");
    std::smatch match;
    const std::string text = readText(folder / "state.ttl");
    return std::regex_search(text, match, settings) ? match[1].str() : std::string();
}

// The port values of a state jalv saved, by symbol.
std::map<std::string, float> savedPortValues(const fs::path& folder) {
    static const std::regex port("lv2:symbol \"([a-z_]+)\" ;\\s*pset:value ([-0-9.eE]+)");
    std::map<std::string, float> values;
    const std::string text = readText(folder / "state.ttl");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), port); it != std::sregex_iterator(); ++it)
        values[(*it)[1].str()] = std::stof((*it)[2].str());
    return values;
}

class JalvWithEditor : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* tool : {"/usr/bin/jalv.gtk3", "/usr/bin/jackd", "/usr/bin/xdotool"})
            if (access(tool, X_OK) != 0) {
                missing = tool;
                return;
            }
        server = new XvfbServer(1024, 768);
        if (!server->display().empty()) setenv("DISPLAY", server->display().c_str(), 1);
        // A server of our own, whatever else runs on the machine.
        setenv("JACK_DEFAULT_SERVER", ("quibo-jalv-test-" + std::to_string(getpid())).c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (Debian: jalv, jackd2, xdotool)";
        ASSERT_FALSE(server->display().empty()) << "no Xvfb";
        folder =
            fs::path(QUIBO_ARTEFACT_DIR) / "jalv" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder / "no-settings");
        jackd = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "1024"},
            folder, "jackd");
        studio = std::make_unique<KeysAndEars>();
        ASSERT_TRUE(studio->open()) << "no JACK server at 48 kHz: " << readText(folder / "jackd.err");
    }
    void TearDown() override {
        jalv.reset();
        studio.reset();
        jackd.reset();
    }

    // jalv.gtk3 with our instrument and its editor, its messages between plug-in and editor
    // dumped line by line, optionally from a saved state. Returns once the editor has drawn.
    void startJalv(const std::vector<std::string>& options = {}) {
        std::vector<std::string> command = {"/usr/bin/stdbuf", "-oL",       "/usr/bin/jalv.gtk3", "--dump",
                                            "--jack-name",     kJalvClient, "--exact-jack-name"};
        command.insert(command.end(), options.begin(), options.end());
        command.push_back(kInstrumentUri);
        jalv = std::make_unique<ChildProcess>(
            command, folder, "jalv",
            std::vector<std::string>{"LV2_PATH=" QUIBO_LV2_BUNDLES ":/usr/lib/lv2",
                                     "XDG_CONFIG_HOME=" + (folder / "no-settings").string(),
                                     // English mnemonics in jalv's dialogs; no desktop services.
                                     "LC_ALL=C.UTF-8", "LANGUAGE=C", "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"});
        ASSERT_TRUE(studio->connectTo(kJalvClient)) << readText(folder / "jalv.err");
        // Drawn once the Brilliant tab's red is at its place.
        ASSERT_TRUE(waitFor([&] {
            auto found = editorOrigin();
            if (found) origin = *found;
            unsigned long tab = found ? pixelAt(origin.x + 118, origin.y + 84) : 0;
            return found && (tab >> 16) > 0x80 && ((tab >> 8) & 0xff) < 0x60;
        })) << "jalv never showed the editor: "
            << readText(folder / "jalv.err");
    }

    void stopJalv() {
        jalv.reset();
        ASSERT_TRUE(studio->gone(kJalvClient)) << "jalv's ports outlived it";
    }

    // jalv's File > Save (Ctrl+S) into a new folder of that name beside jalv's working folder.
    fs::path saveState(const std::string& name) {
        const fs::path saved = folder / name;
        xdotool("mousemove " + at(origin.x + 300, std::max(0, origin.y - 12)) + " key ctrl+s");
        EXPECT_TRUE(waitFor([] { return windowNamed("Save State"); })) << "jalv showed no save dialog";
        xdotool("type --delay 20 " + name);
        xdotool("key alt+s");
        EXPECT_TRUE(waitFor([&] { return !savedSettings(saved).empty(); })) << "jalv saved nothing in " << saved;
        return saved;
    }

    // Whether jalv's dump shows a message setting an option, from "UI" to "Plugin" or back.
    bool dumped(const std::string& from, const std::string& to, const std::string& option, int value) {
        const std::regex message("## " + from + " => " + to + " \\(\\d+ bytes\\) ##\n\\[\\]\n\ta patch:Set ;\n" +
                                 "\tpatch:property <urn:quibo:option#" + option + "> ;\n\tpatch:value \"" +
                                 std::to_string(value) + "\"\\^\\^xsd:int");
        const std::string text = readText(folder / "jalv.out");
        return std::regex_search(text, message);
    }

    void screenshot(const std::string& name) {
        const std::string command = "import -window root -crop " + std::to_string(kEditorWidth) + "x" +
                                    std::to_string(origin.y + kEditorHeight) + "+0+0 +repage '" +
                                    (folder / name).string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    // A5, the note the measurements below are made on, held for half a second; at a given
    // frame of the server or at once.
    std::vector<float> playA5(std::optional<uint32_t> atFrame = std::nullopt) {
        const size_t frames = 24000;
        EXPECT_TRUE(studio->start(kA5, frames, atFrame));
        std::vector<float> sound = studio->recording();
        EXPECT_EQ(sound.size(), frames) << "the note was not recorded in time";
        sound.resize(frames);
        return sound;
    }

    static void xdotool(const std::string& arguments) {
        ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
        std::this_thread::sleep_for(250ms);  // a few idles of the editor and of jalv
    }
    static std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

    static XvfbServer* server;
    static std::string missing;
    fs::path folder;
    std::unique_ptr<ChildProcess> jackd, jalv;
    std::unique_ptr<KeysAndEars> studio;
    XPoint origin{0, 0};
};

XvfbServer* JalvWithEditor::server = nullptr;
std::string JalvWithEditor::missing;

}  // namespace

TEST_F(JalvWithEditor, ATabClickAndAKnobDragAreHeardAndJalvKeepsThemAsPortValues) {
    // The instrument's chorus gives each strike its own colour and level, by a decibel or
    // two, unless the notes are a whole turn of its 0.3 Hz sweep apart.
    startJalv();
    const std::vector<float> bright = playA5();
    const uint32_t firstNote = studio->lastStart();
    xdotool("mousemove " + at(origin.x + 118, origin.y + 84) + " click 1");
    const std::vector<float> dull = playA5(firstNote + kChorusTurn);
    xdotool("mousemove " + at(origin.x + 192, origin.y + 170) + " mousedown 1 mousemove " +
            at(origin.x + 192, origin.y + 150) + " mousemove " + at(origin.x + 192, origin.y + 120) + " mouseup 1");
    const std::vector<float> loud = playA5(firstNote + 2 * kChorusTurn);
    screenshot("jalv-editor.png");

    // Without the Brilliant tab, the partials around its band near 5.6 kHz (the sixth to
    // eighth of A5) lose far more than a strike varies from the next.
    auto bandLevel = [](const std::vector<float>& x) {
        double power = 0;
        for (int k = 6; k <= 8; ++k) power += std::pow(levelAt(x, 4000, 8000, k * kA5Hz), 2);
        return 10 * std::log10(power);
    };
    const double bandDrop = bandLevel(bright) - bandLevel(dull);
    // The volume scales the instrument's output in proportion: 0.5 to 0.75 is half as loud again.
    const double louder = rms(loud, 4000, 16000) / rms(dull, 4000, 16000);
    std::printf("without Brilliant: %.1f dB less near 5.6 kHz; volume 0.5 to 0.75: level x%.3f\n", bandDrop, louder);
    EXPECT_GT(bandDrop, 5);
    EXPECT_NEAR(louder, 1.5, 0.05);

    // jalv holds the editor's writes as its port values: they are what it saves.
    const std::map<std::string, float> ports = savedPortValues(saveState("after-drag"));
    ASSERT_EQ(ports.size(), size_t(kNumParams));
    EXPECT_EQ(ports.at("brilliant"), 0.0f);
    EXPECT_EQ(ports.at("volume"), 0.75f);
    EXPECT_EQ(ports.at("treble"), 1.0f);
}

TEST_F(JalvWithEditor, ATuningChosenInTheOptionsMenuIsHeardSavedAndRestoredByJalv) {
    const double a443 = kA5Hz * 443 / 440;
    auto centsFrom = [](double expected, const std::vector<float>& sound) {
        return cents(measurePitch(sound, 8000, 4096, kRate, expected), expected);
    };
    startJalv();
    const double untuned = centsFrom(kA5Hz, playA5());

    // Where the kit puts the options menu and its tuning submenu, below the editor's corner.
    COptionMenu top(CRect(), nullptr, 0);
    for (const char* entry : {"-TGlobal Options", "-", "Global Tuning", "Velocity Curve", "Octave Transpose"})
        top.addEntry(entry);
    PixelImage scratch(1, 1);
    auto measure = createDrawContext(scratch);
    MenuPage page = layoutMenuPage(top, {origin.x, origin.y + 34}, *measure);
    const CRect& tuningRow = page.rows[2];
    const int subLeft = page.bounds.right - 2 + 10, rowHeight = page.rows[0].height();
    const int a443Row = tuningRow.top + 6 * rowHeight + rowHeight / 2;  // the seventh entry of the submenu

    xdotool("mousemove " + at(origin.x + 17, origin.y + 17) + " click 1");
    xdotool("mousemove " + at(origin.x + 20, tuningRow.top + 5));
    screenshot("jalv-tuning-menu.png");
    xdotool("mousemove " + at(subLeft, a443Row) + " click 1");
    // jalv carried the editor's message to the plug-in, and the plug-in's answer back.
    EXPECT_TRUE(waitFor([&] { return dumped("UI", "Plugin", "tuning", 7) && dumped("Plugin", "UI", "tuning", 7); }))
        << readText(folder / "jalv.out");
    const double tuned = centsFrom(a443, playA5());

    const fs::path saved = saveState("tuned");
    const std::string settings = savedSettings(saved);
    EXPECT_NE(settings.find("\nTuning=7\n"), std::string::npos) << settings;

    // A new jalv from that state plays at A=443, and its editor is told so.
    stopJalv();
    startJalv({"--load", saved.string()});
    const double restored = centsFrom(a443, playA5());
    EXPECT_TRUE(waitFor([&] { return dumped("Plugin", "UI", "tuning", 7); })) << readText(folder / "jalv.out");
    EXPECT_FALSE(dumped("Plugin", "UI", "tuning", 4));

    // A=443 Hz is 11.8 cents above A=440 Hz.
    std::printf("A5 %+.2f cents from 880 Hz, then %+.2f and, restored, %+.2f cents from 886 Hz\n", untuned, tuned,
                restored);
    EXPECT_NEAR(untuned, 0, 2);
    EXPECT_NEAR(tuned, 0, 2);
    EXPECT_NEAR(restored, 0, 2);
}
