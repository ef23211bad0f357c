// Loads the built plug-ins through their entry point, as a host does. Each test gets
// its own copy of the module in a fresh folder, so the settings file the plug-in keeps
// beside itself starts absent and is private to the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/midi_event_list.h"
#include "host/plugin_host.h"

enum class Build { Instrument, Effect };

std::string builtPluginPath(Build build);

class PluginCopy {
public:
    explicit PluginCopy(Build build);
    ~PluginCopy();
    const std::string& folder() const { return folder_; }
    const std::string& modulePath() const { return module_; }
    std::string settingsPath() const;
    std::unique_ptr<PluginInstance> load(HostOptions options = {}) const;

private:
    std::string folder_, module_;
};

// Renders `frames` samples in blocks of `block`, with an optional stereo input.
struct StereoBuffer {
    std::vector<float> left, right;
};
StereoBuffer render(PluginInstance& plugin, int frames, int block = 512, const StereoBuffer* input = nullptr);

// One MIDI message delivered before the next block.
void sendMidi(PluginInstance& plugin, uint8_t status, uint8_t d1, uint8_t d2);

std::string readFile(const std::string& path);
