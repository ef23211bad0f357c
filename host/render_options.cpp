/*
 * Turns the command line into a RenderOptions record. parseRenderOptions walks argv once and fills
 * a local copy: options that take a value go through the handler table from valueOptions, mode
 * flags and --demo are set directly, any other word starting with '-' is refused, and bare words
 * are collected as plug-in paths. The paths are settled against the mode, and the combination is
 * checked, only after the whole line is read, because --bench may come after the paths it applies
 * to. The caller's options are overwritten only when every step succeeds; on failure error holds a
 * single message.
 */
#include "host/render_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

// Accepts only text that strtod consumes completely, so "1.5x" is refused, and so are overflow or
// underflow (ERANGE) and "inf" or "nan". On refusal value is left untouched.
bool parseNumber(const std::string& text, double* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno only on a range error and never clears it, so it must be reset first or an
    // old error would reject good input.
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != 0 || !std::isfinite(parsed)) return false;
    *value = parsed;
    return true;
}

// Same rule as parseNumber for base-10 whole numbers. "12" passes, "12.0" stops at '.', "0x10"
// stops at 'x', and values beyond long fail on ERANGE.
bool parseInteger(const std::string& text, long* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != 0) return false;
    *value = parsed;
    return true;
}

// %g keeps limits short in messages: 0.001 prints as "0.001", and 8000 and 384000 print without a
// decimal point.
std::string formatLimit(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Parses text and checks the closed range, with both ends allowed. The message names the option
// and repeats the text as given, so "--tempo 5" gives "--tempo must be between 10 and 999, got 5".
// A range failure has already written value; the handlers write into a local record, which the
// caller then discards.
bool numberInRange(const std::string& option, const std::string& text, double low, double high,
                   double* value, std::string* error) {
    if (!parseNumber(text, value)) {
        *error = option + " needs a number, got '" + text + "'";
        return false;
    }
    if (*value < low || *value > high) {
        *error = option + " must be between " + formatLimit(low) + " and " + formatLimit(high) +
                 ", got " + text;
        return false;
    }
    return true;
}

// Like numberInRange for whole numbers. For example, "--program 2000000" fails because the limit 1
// << 20 is 1048576.
bool integerInRange(const std::string& option, const std::string& text, long low, long high,
                    long* value, std::string* error) {
    if (!parseInteger(text, value)) {
        *error = option + " needs a whole number, got '" + text + "'";
        return false;
    }
    if (*value < low || *value > high) {
        *error = option + " must be between " + std::to_string(low) + " and " + std::to_string(high) +
                 ", got " + text;
        return false;
    }
    return true;
}

// Splits NAME=VALUE at the first '=', so a name can never contain '=' and "a=b=1" fails because
// "b=1" is not a number. No range is enforced, so values outside 0..1 pass.
bool parseParameter(const std::string& text, ParameterSetting* setting, std::string* error) {
    const size_t equals = text.find('=');
    // An empty name such as "=0.5" is refused here. An empty value such as "gain=" fails later in
    // parseNumber.
    if (equals == std::string::npos || equals == 0) {
        *error = "--param needs NAME=VALUE, got '" + text + "'";
        return false;
    }
    double value;
    const std::string valueText = text.substr(equals + 1);
    if (!parseNumber(valueText, &value)) {
        *error = "--param " + text.substr(0, equals) + " needs a number, got '" + valueText + "'";
        return false;
    }
    setting->name = text.substr(0, equals);
    // Narrowed to float, which is the width ParameterSetting stores.
    setting->value = (float)value;
    return true;
}

// Only --bench takes several plug-ins, and it may come after them, so every path is kept
// until the mode is known.
void addPluginPath(const std::string& path, RenderOptions* options) {
    options->pluginPaths.push_back(path);
}

// Options that take a value, each with what it does to the options.
using ValueHandler = std::function<bool(const std::string&, RenderOptions*, std::string*)>;

// Built once on first use and shared by every parse. Keys are exact spellings, so "-o" and
// "--output" set the same field and a later occurrence overwrites an earlier one, while --plugin
// and --param append.
const std::map<std::string, ValueHandler>& valueOptions() {
    static const std::map<std::string, ValueHandler> handlers = {
        {"--plugin", [](const std::string& v, RenderOptions* o, std::string*) { addPluginPath(v, o); return true; }},
        {"--midi", [](const std::string& v, RenderOptions* o, std::string*) { o->midiPath = v; return true; }},
        {"--input", [](const std::string& v, RenderOptions* o, std::string*) { o->inputPath = v; return true; }},
        {"-o", [](const std::string& v, RenderOptions* o, std::string*) { o->outputPath = v; return true; }},
        {"--output", [](const std::string& v, RenderOptions* o, std::string*) { o->outputPath = v; return true; }},
        {"--program", [](const std::string& v, RenderOptions* o, std::string* e) {
             long n;
             // The upper bound keeps the int cast below from overflowing.
             if (!integerInRange("--program", v, 0, 1 << 20, &n, e)) return false;
             o->program = (int)n;
             return true;
         }},
        {"--param", [](const std::string& v, RenderOptions* o, std::string* e) {
             ParameterSetting setting;
             if (!parseParameter(v, &setting, e)) return false;
             o->parameters.push_back(setting);
             return true;
         }},
        {"--rate", [](const std::string& v, RenderOptions* o, std::string* e) {
             // Writes straight into sampleRate. A rejected value is left there, but the whole
             // record is discarded on failure.
             return numberInRange("--rate", v, kMinSampleRate, kMaxSampleRate, &o->sampleRate, e);
         }},
        {"--block", [](const std::string& v, RenderOptions* o, std::string* e) {
             long n;
             if (!integerInRange("--block", v, 1, kMaxBlockSize, &n, e)) return false;
             o->blockSize = (int)n;
             return true;
         }},
        {"--tempo", [](const std::string& v, RenderOptions* o, std::string* e) {
             return numberInRange("--tempo", v, 10, 999, &o->tempo, e);
         }},
        {"--tail", [](const std::string& v, RenderOptions* o, std::string* e) {
             return numberInRange("--tail", v, 0, 600, &o->tailSeconds, e);
         }},
        {"--gui-seconds", [](const std::string& v, RenderOptions* o, std::string* e) {
             // The lower bound excludes 0, so the no-timeout default is only had by leaving the
             // option out.
             return numberInRange("--gui-seconds", v, 0.001, 86400, &o->guiSeconds, e);
         }},
        {"--bench-seconds", [](const std::string& v, RenderOptions* o, std::string* e) {
             return numberInRange("--bench-seconds", v, 0.01, kMaxBenchSeconds, &o->benchSeconds, e);
         }},
        {"--format", [](const std::string& v, RenderOptions* o, std::string* e) {
             // Only the exact words "float" and "24" are accepted, and case matters.
             if (v == "float") o->outputFormat = WavSampleFormat::Float32;
             else if (v == "24") o->outputFormat = WavSampleFormat::Pcm24;
             else {
                 *e = "--format must be 'float' or '24', got '" + v + "'";
                 return false;
             }
             return true;
         }},
    };
    return handlers;
}

// Runs after the whole line is read, once mode is final. Outside bench mode a second path is an
// error naming the first two. Otherwise pluginPath becomes the first path, or stays empty when
// none was given.
bool settlePluginPaths(RenderOptions* options, std::string* error) {
    const std::vector<std::string>& paths = options->pluginPaths;
    if (options->mode != RenderMode::Bench && paths.size() > 1) {
        *error = "more than one plug-in given: '" + paths[0] + "' and '" + paths[1] + "'";
        return false;
    }
    if (!paths.empty()) options->pluginPath = paths[0];
    return true;
}

// Bench mode supplies its own input signal and writes no file, so it refuses --demo together with
// --midi, any output path and any input file.
bool checkBenchCombination(const RenderOptions& options, std::string* error) {
    if (options.demo && !options.midiPath.empty()) {
        *error = "--demo and --midi exclude each other";
        return false;
    }
    if (!options.outputPath.empty()) {
        *error = "--bench writes no file: leave out -o";
        return false;
    }
    if (!options.inputPath.empty()) {
        *error = "--bench feeds a sine mix of its own to the inputs: leave out --input";
        return false;
    }
    return true;
}

// Only Render and Bench have required combinations, so Info, Gui and Help accept anything else
// given. Render needs a source and an output path; "--input a.wav -o b.wav" is enough. The order
// of the checks decides which message is reported.
bool checkCombination(const RenderOptions& options, std::string* error) {
    if (options.mode == RenderMode::Bench) return checkBenchCombination(options, error);
    if (options.mode != RenderMode::Render) return true;
    if (options.demo && !options.midiPath.empty()) {
        *error = "--demo and --midi exclude each other";
        return false;
    }
    if (!options.demo && options.midiPath.empty() && options.inputPath.empty()) {
        *error = "nothing to render: give --midi FILE, --demo or --input FILE (or --info, --gui, --bench)";
        return false;
    }
    if (options.outputPath.empty()) {
        *error = "no output file: give -o OUT.wav";
        return false;
    }
    return true;
}

}  // namespace

bool parseRenderOptions(int argc, const char* const* argv, RenderOptions* options,
                        std::string* error) {
    // Parsed into a local so that a failure anywhere leaves *options unchanged.
    RenderOptions result;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        std::string inlineValue;
        bool hasInlineValue = false;
        const size_t equals = argument.find('=');
        // Only "--" options may carry an inline value. "--rate=48000" splits into "--rate" and
        // "48000", and "--param=gain=0.5" keeps "gain=0.5" whole, while "-o=x" is not split and is
        // refused as unknown.
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
            hasInlineValue = true;
        }
        const auto handler = valueOptions().find(argument);
        if (handler != valueOptions().end()) {
            // A separate value is the next word even if it starts with '-', so "--midi --demo"
            // sets midiPath to "--demo".
            if (!hasInlineValue && i + 1 >= argc) {
                *error = argument + " needs a value";
                return false;
            }
            const std::string value = hasInlineValue ? inlineValue : argv[++i];
            if (!handler->second(value, &result, error)) return false;
        } else if (argument == "--info" || argument == "--gui" || argument == "--bench") {
            // Mode flags overwrite each other, so the last of --info, --gui, --bench and --help
            // decides the mode.
            result.mode = argument == "--info" ? RenderMode::Info
                          : argument == "--gui" ? RenderMode::Gui
                                                : RenderMode::Bench;
        } else if (argument == "--demo") {
            result.demo = true;
        } else if (argument == "--help" || argument == "-h") {
            result.mode = RenderMode::Help;
        } else if (!argument.empty() && argument[0] == '-' && argument != "-") {
            *error = "unknown option '" + std::string(argv[i]) + "' (see --help)";
            return false;
        } else {
            // Any other word becomes a plug-in path, including a lone "-" and an empty argument.
            addPluginPath(argument, &result);
        }
    }
    // The || stops at the first failure, so error keeps that first message.
    if (!settlePluginPaths(&result, error) || !checkCombination(result, error)) return false;
    *options = result;
    return true;
}

// Static help text. The ranges it lists are checked separately in valueOptions and the header
// constants, so a changed limit needs changing in both places.
std::string renderUsage() {
    return "usage: quibo-render [PLUGIN] (--midi FILE.mid | --demo | --input FILE.wav) -o OUT.wav [options]\n"
           "       quibo-render --info [PLUGIN]\n"
           "       quibo-render --gui [PLUGIN] [--gui-seconds N]\n"
           "       quibo-render --bench [PLUGIN ...] [--bench-seconds S] [--midi FILE.mid] [options]\n"
           "PLUGIN defaults to the Quibo.so built beside quibo-render (also --plugin PATH).\n"
           "options:\n"
           "  --midi FILE.mid     play a standard MIDI file (format 0 or 1)\n"
           "  --demo              play a built-in clavi riff at the tempo\n"
           "  --input FILE.wav    audio into the plug-in's inputs; sets the length without MIDI\n"
           "  -o, --output FILE   the WAV file to write (stereo)\n"
           "  --format float|24   32-bit float (default) or 24-bit integer samples\n"
           "  --program N         select program N first\n"
           "  --param NAME=VALUE  set a parameter by name (repeatable), value normally 0..1\n"
           "  --rate HZ           sample rate, 8000..384000 (default: the input's, else 44100)\n"
           "  --block N           frames per process call, 1..8192 (default 512)\n"
           "  --tempo BPM         host tempo and demo tempo (default 120)\n"
           "  --tail SECONDS      render this long after the last event (default 2)\n"
           "  --gui-seconds N     with --gui: close the window by itself after N seconds\n"
           "  --bench             print each plug-in's real-time factor (audio seconds per CPU\n"
           "                      second) and peak; 48000 Hz unless --rate, the demo riff unless\n"
           "                      --midi, looped with its tail; inputs get a quiet sine mix\n"
           "  --bench-seconds S   with --bench: audio rendered per run, best of 3 runs (default 10)\n";
}
