/*
 * Gives each test a private, disposable copy of a built plug-in module, plus helpers to drive it.
 * A PluginCopy makes a fresh, randomly named folder under the system temp folder and copies the
 * module into it. The destructor removes the whole folder, including the settings file that the
 * plug-in writes beside the module. load() hands the copy to PluginInstance::load and reports any
 * failure as a test failure. render() and sendMidi() then feed an instance audio in fixed blocks
 * and single MIDI messages.
 */
#include "tests/plugin/plugin_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

std::string builtPluginPath(Build build) { return build == Build::Instrument ? QUIBO_INSTRUMENT_PATH : QUIBO_EFFECT_PATH; }

namespace {

std::string newTemporaryFolder() {
    std::random_device random;
    // create_directory returns false when the name already exists, so a clash simply draws another
    // number. After 100 clashes the function throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("quibo-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) return candidate.u8string();
    }
    throw std::runtime_error("cannot make a temporary folder");
}

}  // namespace

PluginCopy::PluginCopy(Build build) {
    folder_ = newTemporaryFolder();
    std::string source = builtPluginPath(build);
    // The copy keeps the module's file name, so the plug-in finds its settings file at the same
    // relative place in the new folder.
    module_ = (fs::u8path(folder_) / fs::u8path(source).filename()).u8string();
    fs::copy_file(fs::u8path(source), fs::u8path(module_));
}

PluginCopy::~PluginCopy() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing inside a destructor.
    fs::remove_all(fs::u8path(folder_), ignored);
}

// The settings file sits next to the module and shares its name, with the extension changed to
// .dat.
std::string PluginCopy::settingsPath() const { return fs::u8path(module_).replace_extension(".dat").u8string(); }

std::unique_ptr<PluginInstance> PluginCopy::load(HostOptions options) const {
    std::string error;
    auto plugin = PluginInstance::load(module_, &error, options);
    // A failed load is recorded as a non-fatal failure, and the null pointer is still returned.
    // The caller decides whether to stop.
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

StereoBuffer render(PluginInstance& plugin, int frames, int block, const StereoBuffer* input) {
    StereoBuffer out{std::vector<float>(frames), std::vector<float>(frames)};
    std::vector<float> silence(block, 0.0f);
    for (int start = 0; start < frames; start += block) {
        // The last block is shortened to what remains. For example, 4800 frames in blocks of 512
        // give nine full blocks and one of 192.
        int n = std::min(block, frames - start);
        float* outs[2] = {out.left.data() + start, out.right.data() + start};
        // Without an input, both channels read the same zero buffer, which is one block long.
        float* ins[2] = {silence.data(), silence.data()};
        if (input) {
            // processReplacing takes non-const pointers, hence the cast. The input must hold at
            // least `frames` samples per channel.
            ins[0] = const_cast<float*>(input->left.data()) + start;
            ins[1] = const_cast<float*>(input->right.data()) + start;
        }
        plugin.processReplacing(ins, outs, n);
    }
    return out;
}

void sendMidi(PluginInstance& plugin, uint8_t status, uint8_t d1, uint8_t d2) {
    MidiEventList list;
    // The message is placed on frame 0 of the next processed block.
    list.add(0, status, d1, d2);
    plugin.processEvents(list.events());
}

std::string readFile(const std::string& path) {
    std::ifstream in(fs::u8path(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
