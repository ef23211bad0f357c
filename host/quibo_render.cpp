// quibo-render: loads a VST 2.4 plug-in and shows what a host sees (--info), plays a
// MIDI file or the demo riff through it into a WAV file, opens its editor (--gui), or
// measures the speed of one or more plug-ins side by side (--bench).
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <strings.h>

#include "host/demo_riff.h"
#include "host/editor_window.h"
#include "host/midi_file.h"
#include "host/offline_render.h"
#include "host/plugin_bench.h"
#include "host/plugin_host.h"
#include "host/plugin_info.h"
#include "host/progress_bar.h"
#include "host/render_options.h"
#include "host/render_summary.h"
#include "host/settings_location.h"
#include "host/wav_file.h"
#include "platform/module_path.h"
#include "platform/program_arguments.h"

namespace {

// Exit codes: 1 when a step fails, 2 when the arguments cannot be parsed.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr double kDefaultSampleRate = 44100;
constexpr double kBenchSampleRate = 48000;
// Longest render prepareRequest accepts, in seconds of audio.
constexpr double kMaxRenderSeconds = 3600;
// A progress bar is offered only for renders longer than this many seconds of audio, however long
// the rendering itself takes.
constexpr double kProgressBarAboveSeconds = 5;

// Prints the message to stderr with the program prefix and hands back the code, so callers can
// return its result directly.
int failWith(const std::string& message, int code = kExitFailure) {
    std::fprintf(stderr, "quibo-render: %s\n", message.c_str());
    return code;
}

#ifdef _WIN32
constexpr const char* kInstrumentFileName = "Quibo.dll";
#else
constexpr const char* kInstrumentFileName = "Quibo.so";
#endif

// Cuts the running program's path at its last separator; a path without one yields the current
// folder ".".
std::string executableFolder() {
    const std::string path = runningProgramPath();
    const size_t separator = path.find_last_of(kPathSeparators);
    return separator == std::string::npos ? "." : path.substr(0, separator);
}

bool fileExists(const std::string& path) {
    std::error_code error;
    // The error_code overload makes a filesystem error count as a missing file instead of
    // throwing.
    return std::filesystem::exists(std::filesystem::u8path(path), error);
}

// The instrument from the same build tree, else one lying beside the executable.
bool defaultPluginPath(std::string* path) {
#ifdef QUIBO_DEFAULT_PLUGIN
    if (fileExists(QUIBO_DEFAULT_PLUGIN)) {
        *path = QUIBO_DEFAULT_PLUGIN;
        return true;
    }
#endif
    const std::string beside = executableFolder() + kPathSeparator + kInstrumentFileName;
    if (!fileExists(beside)) return false;
    *path = beside;
    return true;
}

// Strips spaces and tabs from both ends; an all-blank text gives an empty string.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Settings are applied in order, each to the first parameter whose trimmed name matches ignoring
// case. An unknown name stops with an error listing every parameter name, and the settings applied
// before it stay applied.
bool applyParameters(PluginInstance& plugin, const std::vector<ParameterSetting>& settings,
                     std::string* error) {
    const int32_t count = plugin.effect()->numParams;
    for (const ParameterSetting& setting : settings) {
        int32_t found = -1;
        std::string known;
        // The search stops at a match, so known holds every name only when nothing matched, which
        // is the only case in which it is reported.
        for (int32_t i = 0; i < count && found < 0; ++i) {
            const std::string name = trimmed(plugin.parameterName(i));
            if (strcasecmp(name.c_str(), trimmed(setting.name).c_str()) == 0) found = i;
            known += (i ? ", " : "") + name;
        }
        if (found < 0) {
            *error = "unknown parameter '" + setting.name + "' (the plug-in has: " + known + ")";
            return false;
        }
        plugin.setParameter(found, setting.value);
    }
    return true;
}

bool selectProgram(PluginInstance& plugin, int program, std::string* error) {
    // A negative number means no program was asked for; otherwise 0 to numPrograms - 1 is valid,
    // so with 8 programs --program 8 is refused.
    if (program < 0) return true;
    if (program >= plugin.effect()->numPrograms) {
        *error = "--program " + std::to_string(program) + " is out of range (the plug-in has " +
                 std::to_string(plugin.effect()->numPrograms) + " programs, from 0)";
        return false;
    }
    plugin.dispatch(effSetProgram, 0, program);
    return true;
}

double lastEventSeconds(const std::vector<MidiFileEvent>& events) {
    double last = 0;
    // Takes the maximum, so the events need not be sorted.
    for (const MidiFileEvent& event : events) last = std::max(last, event.seconds);
    return last;
}

// Reads the music and the input audio and works out rate and length.
bool prepareRequest(const RenderOptions& options, AudioBuffer* input, RenderRequest* request,
                    std::string* error) {
    MidiFile music;
    if (options.demo) music = demoRiff(options.tempo);
    if (!options.midiPath.empty() && !readMidiFile(options.midiPath, &music, error)) return false;
    // The render length counts the music only when the demo or a MIDI file was asked for.
    const bool hasMusic = options.demo || !options.midiPath.empty();

    // --rate when given, else 44100 Hz; an input file then sets the rate itself, and an explicit
    // --rate that differs from it is an error.
    request->sampleRate = options.sampleRate > 0 ? options.sampleRate : kDefaultSampleRate;
    if (!options.inputPath.empty()) {
        if (!readWav(options.inputPath, input, error)) return false;
        if (options.sampleRate > 0 && options.sampleRate != input->sampleRate) {
            *error = "input " + options.inputPath + " runs at " + std::to_string((int)input->sampleRate) +
                     " Hz but --rate asks for " + std::to_string((int)options.sampleRate) + " Hz";
            return false;
        }
        if (input->sampleRate < kMinSampleRate || input->sampleRate > kMaxSampleRate) {
            *error = "input " + options.inputPath + " has an unsupported sample rate";
            return false;
        }
        request->sampleRate = input->sampleRate;
        request->input = input;
    }
    // The music lasts to its last event plus the tail, and input audio extends the render when
    // longer. Example: last event at 4 s, tail 2 s and 7.5 s of input give 7.5 s, which at 44100
    // Hz rounds to 330750 frames.
    double seconds = hasMusic ? lastEventSeconds(music.events) + options.tailSeconds : 0;
    if (request->input) seconds = std::max(seconds, input->frames() / input->sampleRate);
    if (seconds > kMaxRenderSeconds) {
        *error = "render would last " + std::to_string((long)seconds) + " s, more than the limit of 1 hour";
        return false;
    }
    request->frames = (int64_t)(seconds * request->sampleRate + 0.5);
    // Nothing to render when there is neither music nor input audio, for example with an empty
    // input file and no events.
    if (request->frames <= 0) {
        *error = "nothing to render: the input is empty and there are no events";
        return false;
    }
    request->events = std::move(music.events);
    request->blockSize = options.blockSize;
    return true;
}

bool resolvePluginPath(const std::string& given, std::string* path, std::string* error) {
    *path = given;
    // A given path is used as it stands, without checking that it exists; only an empty one falls
    // back to the default search.
    if (!path->empty() || defaultPluginPath(path)) return true;
    *error = std::string("no plug-in given and no ") + kInstrumentFileName +
             " found beside quibo-render (use --plugin PATH)";
    return false;
}

std::unique_ptr<PluginInstance> loadPluginAt(const std::string& path, const RenderOptions& options,
                                             double sampleRate, std::string* error) {
    HostOptions host;
    host.tempo = options.tempo;
    host.sampleRate = sampleRate;
    // load already sets the rate from host.sampleRate and a block size of 512; the calls below
    // send the rate again and the requested block size.
    std::unique_ptr<PluginInstance> plugin = PluginInstance::load(path, error, host);
    if (plugin) {
        plugin->setSampleRate((float)sampleRate);
        plugin->setBlockSize(options.blockSize);
    }
    return plugin;
}

std::unique_ptr<PluginInstance> loadPlugin(const RenderOptions& options, double sampleRate,
                                           std::string* error) {
    std::string path;
    if (!resolvePluginPath(options.pluginPath, &path, error)) return nullptr;
    return loadPluginAt(path, options, sampleRate, error);
}

int runRender(const RenderOptions& options) {
    std::string error;
    AudioBuffer input;
    RenderRequest request;
    // The request is prepared before loading, so the plug-in is loaded at its final rate, which an
    // input file may have changed.
    if (!prepareRequest(options, &input, &request, &error)) return failWith(error);
    std::unique_ptr<PluginInstance> plugin = loadPlugin(options, request.sampleRate, &error);
    if (!plugin) return failWith(error);
    plugin->resume();
    if (!selectProgram(*plugin, options.program, &error)) return failWith(error);
    if (!applyParameters(*plugin, options.parameters, &error)) return failWith(error);

    RenderResult result;
    {
        // At 44100 Hz the bar appears only for more than 220500 frames.
        ProgressBar progress(request.frames > kProgressBarAboveSeconds * request.sampleRate);
        if (!renderOffline(*plugin, request, &progress, &result, &error)) return failWith(error);
    }
    plugin->close();
    if (!writeWav(options.outputPath, result.output, options.outputFormat, &error)) return failWith(error);
    std::printf("%s: %s\n", options.outputPath.c_str(), renderSummary(result.output, result.cpuSeconds).c_str());
    return 0;
}

int runInfo(const RenderOptions& options) {
    std::string error, path;
    const double rate = options.sampleRate > 0 ? options.sampleRate : kDefaultSampleRate;
    if (!resolvePluginPath(options.pluginPath, &path, &error)) return failWith(error);
    std::unique_ptr<PluginInstance> plugin = loadPluginAt(path, options, rate, &error);
    if (!plugin) return failWith(error);
    printPluginInfo(*plugin, stdout);
    // The settings file line is printed only when isQuiboBuild accepts the plug-in's unique ID.
    if (isQuiboBuild(plugin->effect()->uniqueID))
        std::printf("settings file: %s\n", settingsFileLocation(path).c_str());
    return 0;
}

// The conditions every plug-in of one --bench run shares.
bool prepareBench(const RenderOptions& options, BenchRequest* request, std::string* header, std::string* error) {
    MidiFile music;
    std::string musicName;
    // Without a MIDI file the bench plays the demo riff at the requested tempo.
    if (options.midiPath.empty()) {
        music = demoRiff(options.tempo);
        char text[64];
        std::snprintf(text, sizeof text, "the demo riff at %g BPM", options.tempo);
        musicName = text;
    } else {
        if (!readMidiFile(options.midiPath, &music, error)) return false;
        musicName = options.midiPath;
    }
    // --rate when given, else 48000 Hz; 10 seconds of bench at 48000 Hz make 480000 frames, and at
    // least one frame is always asked for.
    request->sampleRate = options.sampleRate > 0 ? options.sampleRate : kBenchSampleRate;
    request->blockSize = options.blockSize;
    request->frames = (int64_t)(options.benchSeconds * request->sampleRate + 0.5);
    if (request->frames < 1) request->frames = 1;
    // The length of one pass of the music, its last event plus the tail, which loopedEvents gets
    // together with the bench length.
    const double passSeconds = lastEventSeconds(music.events) + options.tailSeconds;
    request->events = loopedEvents(music.events, passSeconds, options.benchSeconds);
    request->input = benchInput(request->sampleRate, request->frames);

    // The header names every condition shared by the benched plug-ins; the buffer is reused for
    // each parameter suffix, and snprintf cuts anything beyond its size.
    char text[512];
    std::snprintf(text, sizeof text,
                  "bench: %g Hz, block %d, %g s of %s with a %g s tail, looped; inputs get a sine mix "
                  "peaking at %s dBFS; best of %d runs",
                  request->sampleRate, request->blockSize, options.benchSeconds, musicName.c_str(),
                  options.tailSeconds, decibelsText(kBenchInputPeak).c_str(), request->runs);
    *header = text;
    if (options.program >= 0) *header += "; program " + std::to_string(options.program);
    for (const ParameterSetting& setting : options.parameters) {
        std::snprintf(text, sizeof text, "; %s=%g", setting.name.c_str(), setting.value);
        *header += text;
    }
    return true;
}

bool benchOnePlugin(const std::string& path, const RenderOptions& options, const BenchRequest& request,
                    std::string* line, std::string* error) {
    std::unique_ptr<PluginInstance> plugin = loadPluginAt(path, options, request.sampleRate, error);
    if (!plugin) return false;
    PluginInstance& loaded = *plugin;
    // The lambda captures the loaded plug-in and the options by reference and gives benchPlugin a
    // way to set program and parameters.
    const auto prepare = [&](std::string* failure) {
        return selectProgram(loaded, options.program, failure) &&
               applyParameters(loaded, options.parameters, failure);
    };
    BenchResult result;
    if (!benchPlugin(loaded, request, prepare, &result, error)) return false;
    *line = benchLine(path, loaded.effectName(), result);
    plugin->close();
    return true;
}

// Every plug-in is tried, also after one fails, so a bad path costs no other figure.
int runBench(const RenderOptions& options) {
    std::string error, header;
    BenchRequest request;
    if (!prepareBench(options, &request, &header, &error)) return failWith(error);
    std::vector<std::string> paths = options.pluginPaths;
    // With no paths given, the default instrument is benched alone; failing to find it stops the
    // run before the header is printed.
    if (paths.empty()) {
        std::string path;
        if (!resolvePluginPath("", &path, &error)) return failWith(error);
        paths.push_back(path);
    }
    std::printf("%s\n", header.c_str());
    // Flushing after the header and after each line shows every result as soon as its plug-in
    // finishes, also when stdout is a pipe.
    std::fflush(stdout);
    int failures = 0;
    for (const std::string& path : paths) {
        std::string line;
        if (benchOnePlugin(path, options, request, &line, &error)) {
            std::printf("%s\n", line.c_str());
        } else {
            // The failure goes to stderr together with the path; failWith's return value is not
            // needed here.
            failWith(path + ": " + error);
            ++failures;
        }
        std::fflush(stdout);
    }
    // Exits with 1 if any plug-in failed, even when others succeeded.
    return failures ? kExitFailure : 0;
}

int runGui(const RenderOptions& options) {
    std::string error;
    const double rate = options.sampleRate > 0 ? options.sampleRate : kDefaultSampleRate;
    std::unique_ptr<PluginInstance> plugin = loadPlugin(options, rate, &error);
    if (!plugin) return failWith(error);
    // Same preparation as a render (resume, program, parameters), then the editor window runs for
    // guiSeconds.
    plugin->resume();
    if (!selectProgram(*plugin, options.program, &error)) return failWith(error);
    if (!applyParameters(*plugin, options.parameters, &error)) return failWith(error);
    if (!runEditorWindow(*plugin, options.guiSeconds, &error)) return failWith(error);
    plugin->close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> arguments = programArguments(argc, argv);
        std::vector<const char*> argumentTexts;
        // The pointers stay valid while arguments lives, which covers the parse.
        for (const std::string& argument : arguments) argumentTexts.push_back(argument.c_str());
        RenderOptions options;
        std::string error;
        if (!parseRenderOptions((int)argumentTexts.size(), argumentTexts.data(), &options, &error))
            return failWith(error, kExitUsage);
        switch (options.mode) {
            case RenderMode::Help:
                std::fputs(renderUsage().c_str(), stdout);
                return 0;
            case RenderMode::Info:
                return runInfo(options);
            case RenderMode::Gui:
                return runGui(options);
            case RenderMode::Bench:
                return runBench(options);
            case RenderMode::Render:
                return runRender(options);
        }
    } catch (const std::exception& failure) {
        // Any exception that escapes a mode ends with exit code 1 and its message.
        return failWith(std::string("unexpected failure: ") + failure.what());
    }
    // Reached only when the mode matches no case.
    return kExitFailure;
}
