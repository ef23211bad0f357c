// Writes the Turtle files of the LV2 bundle: manifest.ttl, quibo.ttl (the instrument,
// the effect and the editor) and presets.ttl (the factory programs of each), all from
// the parameter table and the programs the plug-ins themselves use.
//   write_lv2_description BUNDLE-FOLDER [--with-editor]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/instrument_core.h"
#include "lv2/lv2_ports.h"

namespace {

const char* const kPrefixes =
    "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
    "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi:  <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix patch: <http://lv2plug.in/ns/ext/patch#> .\n"
    "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix rsz:   <http://lv2plug.in/ns/ext/resize-port#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix time:  <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n";

// Enough digits to give back the very float the programs hold.
std::string number(float value) {
    // "%.9g" keeps nine significant digits, enough for the float to read back as the same value.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    std::string s = text;
    // A bare "1" would read as a Turtle integer, so ".0" is appended: 1.0f becomes "1.0". "0.5"
    // and "1e-05" already read as decimal and double and are left alone.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// Builds a Turtle string literal by escaping quotes and backslashes, so a name like Say "hi"
// becomes "Say \"hi\"".
std::string quoted(const char* text) {
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        if (*p == '"' || *p == '\\') out += '\\';
        out += *p;
    }
    return out + "\"";
}

// One plug-in of the bundle. effect adds the two audio input ports, and lv2Class is written as its
// second rdf type.
struct PluginKind {
    const char* uri;
    const char* name;
    const char* lv2Class;
    bool effect;
};

const PluginKind kPlugins[] = {
    {kInstrumentUri, "Quibo", "lv2:InstrumentPlugin", false},
    {kEffectUri, "QuiboFX", "lv2:ModulatorPlugin", true},
};

// Presets are numbered from one: program 0 of the instrument becomes "urn:quibo:clavi#program1".
// The manifest and presets.ttl both build their URIs here, so the two files name the same presets.
std::string presetUri(const PluginKind& plugin, int32_t program) {
    return std::string(plugin.uri) + "#program" + std::to_string(program + 1);
}

// The label shows the same one-based number in front of the program's name, e.g. "1 " followed by
// the name of program 0.
std::string presetLabel(const Program& program, int32_t index) {
    return std::to_string(index + 1) + " " + program.name;
}

// Describes one parameter port. Index, symbol, name and help come from the parameter table, and
// the range is always 0..1 to match the values the plug-ins use. The default is whatever the
// caller passes.
std::string controlPort(int32_t index, float defaultValue) {
    const ParameterInfo& info = kParameterInfo[index];
    std::ostringstream out;
    out << "    [\n"
        << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << info.symbol << "\" ;\n"
        << "        lv2:name " << quoted(info.name) << " ;\n"
        << "        rdfs:comment " << quoted(info.help) << " ;\n"
        << "        lv2:default " << number(defaultValue) << " ;\n"
        << "        lv2:minimum 0.0 ;\n"
        << "        lv2:maximum 1.0";
    // Switch parameters are marked toggled, so hosts show them as on/off.
    if (info.kind == ParameterKind::Switch) out << " ;\n        lv2:portProperty lv2:toggled";
    // Any Mode parameter becomes an enumeration whose scale points are the entries of
    // kWahModePositions. rdf:value here needs the rdf prefix that only quibo.ttl declares.
    if (info.kind == ParameterKind::Mode) {
        out << " ;\n        lv2:portProperty lv2:enumeration";
        for (const WahModePosition& position : kWahModePositions)
            out << " ;\n        lv2:scalePoint [ rdfs:label " << quoted(position.name) << " ; rdf:value "
                << number(position.value) << " ]";
    }
    out << "\n    ]";
    return out.str();
}

// The input port takes MIDI, patch messages and time positions. The output carries only patch
// messages. The symbol "notify" must match the one editorDescription names in its port
// notifications.
std::string atomPort(uint32_t index, bool input) {
    std::ostringstream out;
    out << "    [\n"
        << "        a " << (input ? "lv2:InputPort" : "lv2:OutputPort") << " , atom:AtomPort ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports " << (input ? "midi:MidiEvent , patch:Message , time:Position" : "patch:Message")
        << " ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        lv2:portProperty lv2:connectionOptional ;\n"
        << "        rsz:minimumSize 16384 ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << (input ? "control" : "notify") << "\" ;\n"
        << "        lv2:name \"" << (input ? "MIDI and editor in" : "Editor out") << "\"\n"
        << "    ]";
    return out.str();
}

std::string audioPort(uint32_t index, bool input, const char* symbol, const char* name) {
    std::ostringstream out;
    out << "    [\n"
        << "        a " << (input ? "lv2:InputPort" : "lv2:OutputPort") << " , lv2:AudioPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << symbol << "\" ;\n"
        << "        lv2:name \"" << name << "\"\n"
        << "    ]";
    return out.str();
}

// Ports are listed in their index order: every parameter, then the control and notify atom ports,
// then the audio outputs. The effect also gets the audio inputs. Entries are joined with " ,\n"
// and the statement ends with " .", which is why the effect's inputs begin with a separator.
std::string pluginDescription(const PluginKind& plugin, const Program& defaults, bool withEditor) {
    std::ostringstream out;
    out << "<" << plugin.uri << ">\n"
        << "    a lv2:Plugin , " << plugin.lv2Class << " ;\n"
        << "    doap:name \"" << plugin.name << "\" ;\n"
        << "    lv2:minorVersion 2 ;\n"
        << "    lv2:microVersion 0 ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , urid:map ;\n"
        << "    lv2:extensionData state:interface ;\n";
    // The editor is linked only when the bundle is written with it.
    if (withEditor) out << "    ui:ui <" << kEditorUri << "> ;\n";
    out << "    lv2:port\n";
    for (int32_t i = 0; i < kNumParams; ++i)
        out << controlPort(i, defaults.values[i].load()) << " ,\n";
    out << atomPort(kControlPort, true) << " ,\n" << atomPort(kNotifyPort, false) << " ,\n";
    out << audioPort(kLeftOutPort, false, "out_left", "Left") << " ,\n";
    out << audioPort(kRightOutPort, false, "out_right", "Right");
    if (plugin.effect) {
        out << " ,\n" << audioPort(kLeftInPort, true, "in_left", "Left in") << " ,\n";
        out << audioPort(kRightInPort, true, "in_right", "Right in");
    }
    out << " .\n\n";
    return out.str();
}

// Adds one port notification per plug-in, so the editor receives the notify port of whichever
// plug-in it is opened for.
std::string editorDescription() {
    std::ostringstream out;
    out << "<" << kEditorUri << ">\n"
        << "    a ui:X11UI ;\n"
        << "    lv2:requiredFeature urid:map , ui:parent ;\n"
        << "    lv2:optionalFeature ui:resize , ui:noUserResize , ui:touch ;\n"
        << "    lv2:extensionData ui:idleInterface ;\n";
    for (const PluginKind& plugin : kPlugins)
        out << "    ui:portNotification [ ui:plugin <" << plugin.uri << "> ; lv2:symbol \"notify\" ;"
            << " ui:protocol atom:eventTransfer ] ;\n";
    out << "    rdfs:label \"Quibo editor\" .\n\n";
    return out.str();
}

// Binary mode writes "\n" untranslated. The result is the stream's state after the write, so
// failing to open the file also gives false.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return bool(file);
}

}  // namespace

int main(int argc, char** argv) {
    // A missing bundle folder exits with status 2, separate from the write failure's 1.
    if (argc < 2) {
        std::fprintf(stderr, "usage: write_lv2_description BUNDLE-FOLDER [--with-editor]\n");
        return 2;
    }
    const std::string bundle = argv[1];
    // The editor is included only when the second argument is exactly "--with-editor".
    const bool withEditor = argc > 2 && std::strcmp(argv[2], "--with-editor") == 0;
    Program programs[kNumPrograms];
    // These are the programs the plug-ins themselves load. Program 0 also supplies every port's
    // default below.
    writeFactoryPrograms(programs);

    std::ostringstream manifest;
    manifest << kPrefixes;
    // Both plug-ins point at the same binary. Each preset is announced in the manifest with its
    // label, and presets.ttl holds its values.
    for (const PluginKind& plugin : kPlugins) {
        manifest << "<" << plugin.uri << ">\n    a lv2:Plugin ;\n    lv2:binary <quibo_dsp.so> ;\n"
                 << "    rdfs:seeAlso <quibo.ttl> .\n\n";
        for (int32_t p = 0; p < kNumPrograms; ++p)
            manifest << "<" << presetUri(plugin, p) << ">\n    a pset:Preset ;\n    lv2:appliesTo <" << plugin.uri
                     << "> ;\n    rdfs:label " << quoted(presetLabel(programs[p], p).c_str())
                     << " ;\n    rdfs:seeAlso <presets.ttl> .\n\n";
    }
    if (withEditor)
        manifest << "<" << kEditorUri << ">\n    a ui:X11UI ;\n    ui:binary <quibo_editor.so> ;\n"
                 << "    rdfs:seeAlso <quibo.ttl> .\n";

    std::ostringstream description;
    // The rdf prefix is added only here because rdf:value appears only in the scale points of
    // quibo.ttl.
    description << kPrefixes << "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n\n";
    for (const PluginKind& plugin : kPlugins) description << pluginDescription(plugin, programs[0], withEditor);
    if (withEditor) description << editorDescription();

    std::ostringstream presets;
    presets << kPrefixes;
    for (const PluginKind& plugin : kPlugins) {
        for (int32_t p = 0; p < kNumPrograms; ++p) {
            presets << "<" << presetUri(plugin, p) << ">\n    a pset:Preset ;\n    lv2:appliesTo <" << plugin.uri
                    << "> ;\n    rdfs:label " << quoted(presetLabel(programs[p], p).c_str()) << " ;\n    lv2:port";
            // The first port entry is preceded by a newline and each later one by " ,\n", so the
            // list has no trailing comma before the closing " .".
            for (int32_t i = 0; i < kNumParams; ++i)
                presets << (i ? " ,\n" : "\n") << "        [ lv2:symbol \"" << kParameterInfo[i].symbol
                        << "\" ; pset:value " << number(programs[p].values[i].load()) << " ]";
            presets << " .\n\n";
        }
    }

    // The && chain stops at the first failed file, leaving any later ones unwritten. The exit
    // status is then 1.
    bool ok = writeFile(bundle + "/manifest.ttl", manifest.str()) && writeFile(bundle + "/quibo.ttl", description.str()) &&
              writeFile(bundle + "/presets.ttl", presets.str());
    if (!ok) std::fprintf(stderr, "cannot write the Turtle files into %s\n", bundle.c_str());
    return ok ? 0 : 1;
}
