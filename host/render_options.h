// Command line of quibo-render.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/wav_file.h"

enum class RenderMode { Render, Info, Gui, Bench, Help };

struct ParameterSetting {
    std::string name;
    float value = 0;
};

struct RenderOptions {
    RenderMode mode = RenderMode::Render;
    std::string pluginPath;  // the first of pluginPaths; empty: the instrument built beside quibo-render
    std::vector<std::string> pluginPaths;  // every plug-in given, in order; several only with --bench
    std::string midiPath;
    bool demo = false;
    std::string inputPath;
    int program = -1;  // -1: leave the plug-in's current program
    std::vector<ParameterSetting> parameters;
    double sampleRate = 0;  // 0: the input file's rate, else 44100 (48000 with --bench)
    int blockSize = 512;
    double tempo = 120;
    std::string outputPath;
    WavSampleFormat outputFormat = WavSampleFormat::Float32;
    double tailSeconds = 2;
    double guiSeconds = 0;  // 0: until the window is closed
    double benchSeconds = 10;
};

constexpr double kMinSampleRate = 8000;
constexpr double kMaxSampleRate = 384000;
constexpr int kMaxBlockSize = 8192;
constexpr double kMaxBenchSeconds = 600;

bool parseRenderOptions(int argc, const char* const* argv, RenderOptions* options,
                        std::string* error);
std::string renderUsage();
