#include "tests/plugin/plugin_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string builtPluginPath(Build build) { return build == Build::Instrument ? QUIBO_INSTRUMENT_PATH : QUIBO_EFFECT_PATH; }

PluginCopy::PluginCopy(Build build) {
    char pattern[] = "/tmp/quibo-test-XXXXXX";
    folder_ = mkdtemp(pattern);
    std::string source = builtPluginPath(build);
    module_ = folder_ + "/" + fs::path(source).filename().string();
    fs::copy_file(source, module_);
}

PluginCopy::~PluginCopy() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string PluginCopy::settingsPath() const {
    std::string path = module_;
    return path.substr(0, path.size() - 3) + ".dat";
}

std::unique_ptr<PluginInstance> PluginCopy::load(HostOptions options) const {
    std::string error;
    auto plugin = PluginInstance::load(module_, &error, options);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

StereoBuffer render(PluginInstance& plugin, int frames, int block, const StereoBuffer* input) {
    StereoBuffer out{std::vector<float>(frames), std::vector<float>(frames)};
    std::vector<float> silence(block, 0.0f);
    for (int start = 0; start < frames; start += block) {
        int n = std::min(block, frames - start);
        float* outs[2] = {out.left.data() + start, out.right.data() + start};
        float* ins[2] = {silence.data(), silence.data()};
        if (input) {
            ins[0] = const_cast<float*>(input->left.data()) + start;
            ins[1] = const_cast<float*>(input->right.data()) + start;
        }
        plugin.processReplacing(ins, outs, n);
    }
    return out;
}

void sendMidi(PluginInstance& plugin, uint8_t status, uint8_t d1, uint8_t d2) {
    MidiEventList list;
    list.add(0, status, d1, d2);
    plugin.processEvents(list.events());
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
