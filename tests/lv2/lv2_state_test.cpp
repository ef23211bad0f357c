// The LV2 plug-ins' presets, their state, and the messages their editor exchanges with
// them: options, MIDI learn and the values learned controllers set.
#include <gtest/gtest.h>
#include <lv2/time/time.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/instrument_core.h"
#include "core/settings_file.h"
#include "lv2/lv2_messages.h"
#include "tests/lv2/lv2_fixture.h"
#include "tests/plugin/audio_measure.h"

namespace {

constexpr double kRate = 48000;

// The editor's side of the conversation, spoken through the host's map.
class EditorSide {
public:
    // The URIDs and the forge both come from the instance's own map, so the requests written here
    // and the news read back use the same numbers as the plug-in.
    explicit EditorSide(Lv2Instance& plugin) : plugin(plugin) {
        uris = Lv2Uris(*plugin.uridMap());
        lv2_atom_forge_init(&forge, plugin.uridMap());
    }

    void send(EditorRequest::Kind kind, int32_t value = 0) {
        uint8_t buffer[256];
        lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
        // ASSERT_TRUE in a void method only ends this call, so a request that does not fit the 256
        // bytes fails the test but leaves the caller running without queueing anything.
        ASSERT_TRUE(writeRequest(forge, uris, {kind, value}));
        const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer);
        // The queued size is the atom header plus its body, which is the whole forged object.
        plugin.queueAtom(0, atom, uint32_t(sizeof(LV2_Atom) + atom->size));
    }

    // What the plug-in said in its last run.
    std::vector<PluginNews> news() {
        std::vector<PluginNews> all;
        // Only the notifications of the most recent run are read, so each test runs the plug-in
        // between sending and asking.
        for (const auto& event : plugin.notifications()) {
            const auto* atom = reinterpret_cast<const LV2_Atom*>(event.data());
            if (!lv2_atom_forge_is_object_type(&forge, atom->type)) continue;
            PluginNews item = readPluginNews(uris, reinterpret_cast<const LV2_Atom_Object*>(atom));
            if (item.kind != PluginNews::kNone) all.push_back(item);
        }
        return all;
    }

    // The latest value told of one kind, or `missing`.
    static int32_t latest(const std::vector<PluginNews>& news, PluginNews::Kind kind, int32_t missing = -99) {
        // Later news overrides earlier news, so the value reported last in the run wins; -99 marks
        // a kind the plug-in never reported.
        int32_t value = missing;
        for (const PluginNews& n : news)
            if (n.kind == kind) value = n.value;
        return value;
    }

    static double latestTempo(const std::vector<PluginNews>& news) {
        // -1 stands for no tempo reported in the run.
        double tempo = -1;
        for (const PluginNews& n : news)
            if (n.kind == PluginNews::kTempo) tempo = n.tempo;
        return tempo;
    }

    Lv2Uris uris;

private:
    Lv2Instance& plugin;
    LV2_Atom_Forge forge{};
};

// The left channel of a held note, released at the end.
std::vector<float> playNote(Lv2Instance& plugin, uint8_t note, int frames) {
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    plugin.queueMidi(0, {0x90, note, 100});
    // The note plays in chunks of at most 512 frames, the last chunk shorter when frames is not a
    // multiple of 512, and only the left channel is kept.
    for (int at = 0; at < frames; at += 512)
        plugin.run(uint32_t(std::min(512, frames - at)), nullptr, nullptr, left.data() + at, right.data() + at);
    plugin.queueMidi(0, {0x80, note, 0});
    // The release runs 512 frames into the right buffer for both outputs, discarding the tail, so
    // frames must be at least 512.
    plugin.run(512, nullptr, nullptr, right.data(), right.data());
    return left;
}

// A private settings folder for the instances a test makes.
class Lv2Test : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own folder named after the test, emptied first so files from an
        // earlier run cannot leak in.
        folder = std::filesystem::temp_directory_path() /
                 ("quibo-lv2-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "quibo");
        // The tests rely on instances finding their settings under this folder; the state test
        // writes quibo/Quibo.dat here and expects new instances to read it.
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    // Only the folder is removed; the environment variable keeps pointing at it until the next
    // SetUp.
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

}  // namespace

TEST_F(Lv2Test, EachPresetCarriesItsProgramsNumberNameAndValues) {
    Program programs[kNumPrograms];
    // The factory programs are the reference: preset p must be labelled with its 1-based number
    // and name, so program 0 gives "1 " followed by its name.
    writeFactoryPrograms(programs);
    for (bool effect : {false, true}) {
        auto plugin = loadQuiboLv2(effect, kRate);
        ASSERT_TRUE(plugin);
        ASSERT_EQ(plugin->presetLabels().size(), size_t(kNumPrograms));
        for (int p = 0; p < kNumPrograms; ++p) {
            std::string label = presetLabelOf(*plugin, p);
            EXPECT_EQ(label, std::to_string(p + 1) + " " + programs[p].name);
            ASSERT_TRUE(plugin->applyPreset(label));
            // Every parameter port, found by its symbol, must equal the program's value exactly,
            // for both the instrument and the effect build.
            for (int i = 0; i < kNumParams; ++i)
                EXPECT_EQ(plugin->control(uint32_t(plugin->portIndex(kParameterInfo[i].symbol))), programs[p].values[i].load())
                    << label << " " << kParameterInfo[i].symbol;
        }
    }
}

TEST_F(Lv2Test, ATuningChosenInTheEditorIsHeardAndToldBack) {
    auto plugin = loadQuiboLv2(false, kRate);
    ASSERT_TRUE(plugin);
    EditorSide editor(*plugin);
    // Asking for everything makes the plug-in report its options, and the test expects the default
    // tuning option to be 4.
    editor.send(EditorRequest::kEverything);
    plugin->run(64, nullptr, nullptr, std::vector<float>(64).data(), std::vector<float>(64).data());
    EXPECT_EQ(EditorSide::latest(editor.news(), PluginNews::kTuning), 4);

    // MIDI 81 plays key 69 without transpose: A at the reference tuning.
    std::vector<float> before = playNote(*plugin, 81, 24000);
    EXPECT_NEAR(cents(measurePitch(before, 8000, 4096, kRate, 440), 440), 0, 2);

    // The request is consumed in the first run inside playNote, before the note sounds; the test
    // expects option 7 to put A at 443 Hz.
    editor.send(EditorRequest::kTuning, 7);
    std::vector<float> after = playNote(*plugin, 81, 24000);
    EXPECT_NEAR(cents(measurePitch(after, 8000, 4096, kRate, 443), 443), 0, 2);
}

TEST_F(Lv2Test, LearnBindsTheNextControllerWhoseValuesTheEditorIsTold) {
    auto plugin = loadQuiboLv2(false, kRate);
    ASSERT_TRUE(plugin);
    EditorSide editor(*plugin);
    std::vector<float> left(64), right(64);
    auto run = [&] { plugin->run(64, nullptr, nullptr, left.data(), right.data()); };

    // While the plug-in waits for a controller, it reports the parameter being learned.
    editor.send(EditorRequest::kLearn, kDamper);
    run();
    EXPECT_EQ(EditorSide::latest(editor.news(), PluginNews::kLearn), kDamper);

    // The first controller after the learn request, here CC 20 at frame 10, is bound; the learn
    // report then falls back to -1.
    plugin->queueMidi(10, {0xB0, 20, 64});
    run();
    std::vector<PluginNews> news = editor.news();
    EXPECT_EQ(EditorSide::latest(news, PluginNews::kLearn), -1);
    const PluginNews* controllers = nullptr;
    const PluginNews* damper = nullptr;
    for (const PluginNews& n : news) {
        if (n.kind == PluginNews::kControllers) controllers = &n;
        if (n.kind == PluginNews::kParameter && n.value == kDamper) damper = &n;
    }
    ASSERT_NE(controllers, nullptr);
    EXPECT_EQ(controllers->controllers[kDamper], 20);
    ASSERT_NE(damper, nullptr) << "the value the controller set";
    // A parameter report carries the parameter index in value and the controller's value scaled to
    // 0..1 in number: 64 gives 64 / 127, about 0.504.
    EXPECT_FLOAT_EQ(damper->number, 64 * (1.0f / 127.0f));

    // After unbinding, the damper's controller entry reads 0 and a later CC 20 must produce no
    // damper report.
    editor.send(EditorRequest::kUnbind, kDamper);
    plugin->queueMidi(0, {0xB0, 20, 100});
    run();
    news = editor.news();
    for (const PluginNews& n : news) {
        if (n.kind == PluginNews::kControllers) {
            EXPECT_EQ(n.controllers[kDamper], 0);
        }
        EXPECT_FALSE(n.kind == PluginNews::kParameter && n.value == kDamper) << "an unbound controller moves nothing";
    }
}

TEST_F(Lv2Test, TheHostsTempoReachesTheEditorForItsReadouts) {
    auto plugin = loadQuiboLv2(false, kRate);
    ASSERT_TRUE(plugin);
    EditorSide editor(*plugin);
    std::vector<float> left(64), right(64);
    plugin->run(64, nullptr, nullptr, left.data(), right.data());
    // Before any position arrives from the host, the plug-in reports 120 beats per minute.
    EXPECT_EQ(EditorSide::latestTempo(editor.news()), 120.0) << "before the host tells";

    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, plugin->uridMap());
    // The buffer is aligned to 8 bytes for the forged atom object.
    alignas(8) uint8_t buffer[128];
    lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
    LV2_Atom_Forge_Frame frame;
    // A time:Position object whose only property is beatsPerMinute, just as a host sends one.
    lv2_atom_forge_object(&forge, &frame, 0, plugin->urid(LV2_TIME__Position));
    lv2_atom_forge_key(&forge, plugin->urid(LV2_TIME__beatsPerMinute));
    lv2_atom_forge_float(&forge, 93.5f);
    lv2_atom_forge_pop(&forge, &frame);
    const auto* position = reinterpret_cast<const LV2_Atom*>(buffer);
    plugin->queueAtom(0, position, uint32_t(sizeof(LV2_Atom) + position->size));
    plugin->run(64, nullptr, nullptr, left.data(), right.data());
    EXPECT_EQ(EditorSide::latestTempo(editor.news()), 93.5);
}

TEST_F(Lv2Test, OptionsBindingsAndValuesTravelInTheStateOverTheGlobalDefaults) {
    std::string saved;
    {
        auto plugin = loadQuiboLv2(false, kRate);
        ASSERT_TRUE(plugin);
        EditorSide editor(*plugin);
        editor.send(EditorRequest::kTuning, 2);
        editor.send(EditorRequest::kTranspose, 1);
        // The learn request is queued at frame 0 and the controller at frame 1, so CC 33 arrives
        // after learning starts and binds phaser depth within the same run.
        editor.send(EditorRequest::kLearn, kPhaserDepth);
        plugin->queueMidi(1, {0xB0, 33, 5});
        plugin->setControl(uint32_t(plugin->portIndex("volume")), 0.3f);
        std::vector<float> left(64), right(64);
        plugin->run(64, nullptr, nullptr, left.data(), right.data());
        // The state is saved after one run, so that run has already applied the options, the
        // binding and the volume.
        saved = plugin->saveState();
    }
    ASSERT_NE(saved.find("Tuning=2"), std::string::npos) << saved;

    // Defaults a new instance would take from the global file instead.
    GlobalSettings defaults;
    defaults.tuning = 6;
    // The global file sets tuning 6, which differs from both the default and the saved 2, so each
    // source can be told apart.
    std::ofstream(folder / "quibo" / "Quibo.dat") << formatSettings(defaults);
    auto restored = loadQuiboLv2(false, kRate);
    ASSERT_TRUE(restored);
    EditorSide editor(*restored);
    std::vector<float> left(64), right(64);
    editor.send(EditorRequest::kEverything);
    restored->run(64, nullptr, nullptr, left.data(), right.data());
    EXPECT_EQ(EditorSide::latest(editor.news(), PluginNews::kTuning), 6) << "defaults from the global file";

    // Restoring the state must override the global defaults: tuning 2, transpose 1, CC 33 on
    // phaser depth and volume 0.3 all come back.
    ASSERT_TRUE(restored->restoreState(saved));
    restored->run(64, nullptr, nullptr, left.data(), right.data());
    std::vector<PluginNews> news = editor.news();
    EXPECT_EQ(EditorSide::latest(news, PluginNews::kTuning), 2);
    EXPECT_EQ(EditorSide::latest(news, PluginNews::kTranspose), 1);
    bool bound = false;
    for (const PluginNews& n : news)
        if (n.kind == PluginNews::kControllers) bound = n.controllers[kPhaserDepth] == 33;
    EXPECT_TRUE(bound);
    EXPECT_FLOAT_EQ(restored->control(uint32_t(restored->portIndex("volume"))), 0.3f);
}

// Hosts may save the state while the plug-in runs: a save sees whole options and
// bindings while learned controllers and the editor's messages change them.
TEST_F(Lv2Test, SavingWhileRunningSeesWholeSettings) {
    // The audio thread keeps learning parameters and sending controllers while this thread saves;
    // neither tuning nor transpose is ever sent, so each save must still show the values the test
    // expects by default, 4 and 2.
    auto plugin = loadQuiboLv2(false, kRate);
    ASSERT_TRUE(plugin);
    EditorSide editor(*plugin);
    std::atomic<bool> done{false};
    std::atomic<int> saves{0};
    std::thread audio([&] {
        std::vector<float> left(64), right(64);
        // Runs on until the other thread has saved a few times, however the two are scheduled.
        for (int block = 0; block < 400 || saves.load() < 20; ++block) {
            editor.send(EditorRequest::kLearn, block % kNumParams);
            plugin->queueMidi(0, {0xB0, uint8_t(20 + block % 50), 64});
            plugin->run(64, nullptr, nullptr, left.data(), right.data());
        }
        done = true;
    });
    // The done flag is atomic because the audio thread sets it while this thread polls it.
    while (!done) {
        std::string saved = plugin->saveState();
        EXPECT_NE(saved.find("Tuning=4"), std::string::npos);
        EXPECT_NE(saved.find("Transpose=2"), std::string::npos);
        ++saves;
    }
    audio.join();
    EXPECT_GE(saves.load(), 20);
}
