/*
 * Turns a loaded plug-in into a readable report on the given stream: identity and version strings,
 * unique ID, category, flag bits, pins, canDo answers, parameters and programs. printPluginInfo
 * asks the PluginInstance through dispatch and its text queries, and small helpers render the raw
 * numbers as text. Parameter values, displays and program names are read between a resume and a
 * suspend, so the plug-in is resumed while they are asked for and suspended when the report ends.
 */
#include "host/plugin_info.h"

#include <string>
#include <vector>

#include "host/editor_readout.h"

namespace {

const char* const kCanDoQuestions[] = {
    "receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo", "sendVstEvents",
    "sendVstMidiEvent", "offline", "bypass",
};

struct NamedFlag {
    int32_t bit;
    const char* name;
};

// Table order is print order. Bits without a named constant in the ABI header are written as
// shifts, and flagNames shows any set bit missing from this table as unknown.
const NamedFlag kFlagNames[] = {
    {effFlagsHasEditor, "HasEditor"},
    {1 << 1, "HasClip"},
    {1 << 2, "HasVu"},
    {1 << 3, "CanMono"},
    {effFlagsCanReplacing, "CanReplacing"},
    {effFlagsProgramChunks, "ProgramChunks"},
    {effFlagsIsSynth, "IsSynth"},
    {effFlagsNoSoundInStop, "NoSoundInStop"},
    {1 << 10, "ExtIsAsync"},
    {1 << 11, "ExtHasBuffer"},
    {effFlagsCanDoubleReplacing, "CanDoubleReplacing"},
};

// Indexed by the number effGetPlugCategory returns; printPluginInfo checks the range first and
// prints "?" for a negative or too large category.
const char* const kCategoryNames[] = {
    "unknown", "effect", "synth", "analysis", "mastering", "spacializer", "room fx",
    "surround fx", "restoration", "offline process", "shell", "generator",
};

// Reads the most significant byte first, so an ID of 0x41424344 gives "ABCD"; a byte outside
// printable ASCII (32 to 126) becomes '?'. Shifting the unsigned value keeps a negative ID from
// shifting in sign bits.
std::string fourCharacters(int32_t id) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = (char)((uint32_t)id >> shift & 0xff);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

// Joins the names of the set bits with spaces and collects any set bit outside the table into one
// hex value: 0x100002 gives "HasClip unknown 0x100000", and 0 gives "none".
std::string flagNames(int32_t flags) {
    std::string names;
    int32_t known = 0;
    for (const NamedFlag& flag : kFlagNames) {
        known |= flag.bit;
        if (flags & flag.bit) names += (names.empty() ? "" : " ") + std::string(flag.name);
    }
    if (flags & ~known) {
        char rest[24];
        std::snprintf(rest, sizeof rest, "0x%x", (unsigned)(flags & ~known));
        names += (names.empty() ? "unknown " : " unknown ") + std::string(rest);
    }
    return names.empty() ? "none" : names;
}

// Follows the canDo convention: positive means yes, negative no, zero that the plug-in does not
// know.
const char* canDoAnswer(intptr_t answer) {
    return answer > 0 ? "yes" : answer < 0 ? "no" : "don't know";
}

// A pin counts as described only when the dispatch returns 1; any other answer prints a
// placeholder, and the next pin is still tried.
void printPins(PluginInstance& plugin, FILE* out, const char* kind, int32_t opcode, int32_t count) {
    for (int32_t pin = 0; pin < count; ++pin) {
        VstPinProperties properties{};
        if (plugin.dispatch(opcode, pin, 0, &properties) != 1) {
            std::fprintf(out, "  %s %d: (no properties)\n", kind, pin);
            continue;
        }
        // Forces a terminator at the end of each text field, so %s stops inside the arrays even
        // when the plug-in filled them completely.
        properties.label[kVstMaxLabelLen - 1] = 0;
        properties.shortLabel[kVstMaxShortLabelLen - 1] = 0;
        std::fprintf(out, "  %s %d: \"%s\" short \"%s\" flags 0x%x%s%s arrangement %d\n", kind, pin,
                     properties.label, properties.shortLabel, (unsigned)properties.flags,
                     properties.flags & kVstPinIsActive ? " active" : "",
                     properties.flags & kVstPinIsStereo ? " stereo" : "",
                     properties.arrangementType);
    }
}

}  // namespace

void printPluginInfo(PluginInstance& plugin, FILE* out) {
    AEffect* effect = plugin.effect();
    const intptr_t category = plugin.dispatch(effGetPlugCategory);
    const bool knownCategory = category >= 0 && category < (intptr_t)(sizeof kCategoryNames / sizeof *kCategoryNames);
    std::fprintf(out, "effect name:    %s\n", plugin.effectName().c_str());
    std::fprintf(out, "vendor:         %s\n", plugin.vendorString().c_str());
    std::fprintf(out, "product:        %s\n", plugin.productString().c_str());
    std::fprintf(out, "vendor version: %ld\n", (long)plugin.dispatch(effGetVendorVersion));
    std::fprintf(out, "VST version:    %ld\n", (long)plugin.dispatch(effGetVstVersion));
    std::fprintf(out, "unique ID:      %s (0x%08x)\n", fourCharacters(effect->uniqueID).c_str(),
                 (unsigned)effect->uniqueID);
    std::fprintf(out, "plug-in version: %d\n", effect->version);
    std::fprintf(out, "category:       %ld (%s)\n", (long)category,
                 knownCategory ? kCategoryNames[category] : "?");
    std::fprintf(out, "flags:          0x%x (%s)\n", (unsigned)effect->flags, flagNames(effect->flags).c_str());
    std::fprintf(out, "inputs:         %d\n", effect->numInputs);
    std::fprintf(out, "outputs:        %d\n", effect->numOutputs);
    std::fprintf(out, "initial delay:  %d\n", effect->initialDelay);
    std::fprintf(out, "tail size:      %ld\n", (long)plugin.dispatch(effGetTailSize));
    std::fprintf(out, "MIDI channels:  in %ld, out %ld\n", (long)plugin.dispatch(effGetNumMidiInputChannels),
                 (long)plugin.dispatch(effGetNumMidiOutputChannels));
    std::fprintf(out, "pins:\n");
    printPins(plugin, out, "input", effGetInputProperties, effect->numInputs);
    printPins(plugin, out, "output", effGetOutputProperties, effect->numOutputs);
    std::fprintf(out, "canDo:\n");
    for (const char* question : kCanDoQuestions) {
        const intptr_t answer = plugin.canDo(question);
        std::fprintf(out, "  %-20s %2ld (%s)\n", question, (long)answer, canDoAnswer(answer));
    }

    // Parameter displays and program names are read from the resumed plug-in; the suspend at the
    // end pairs this call.
    plugin.resume();
    std::fprintf(out, "parameters: %d\n", effect->numParams);
    // The tempo quibo-render answers is the one the plug-in stored while resuming.
    std::vector<std::string> readouts;
    bool anyReadout = false;
    // A first pass gathers the readouts so the header knows whether any parameter has one, and
    // adds the readout column only then.
    for (int32_t i = 0; i < effect->numParams; ++i) {
        readouts.push_back(editorRateReadout(plugin.parameterName(i), plugin.getParameter(i),
                                             plugin.options().tempo));
        anyReadout = anyReadout || !readouts.back().empty();
    }
    if (effect->numParams > 0)
        std::fprintf(out, "  %3s  %-24s %-12s %-8s %s%s\n", "#", "name", "display", "label",
                     anyReadout ? "value    " : "value", anyReadout ? "editor readout" : "");
    for (int32_t i = 0; i < effect->numParams; ++i) {
        char value[32];
        // Pads the value to eight columns only when a readout follows, so readouts line up under
        // the "value    " heading.
        std::snprintf(value, sizeof value, readouts[i].empty() ? "%g" : "%-8g", plugin.getParameter(i));
        // The label is bracketed so an empty one still shows as "[]".
        std::fprintf(out, "  %3d  %-24s %-12s %-8s %s%s%s\n", i, plugin.parameterName(i).c_str(),
                     plugin.parameterDisplay(i).c_str(), ("[" + plugin.parameterLabel(i) + "]").c_str(),
                     value, readouts[i].empty() ? "" : " ", readouts[i].c_str());
    }
    std::fprintf(out, "programs: %d (current %ld: \"%s\")\n", effect->numPrograms,
                 (long)plugin.dispatch(effGetProgram), plugin.programName().c_str());
    for (int32_t i = 0; i < effect->numPrograms; ++i) {
        std::string name;
        // A program whose name is not given prints a placeholder rather than an empty name.
        if (plugin.programNameIndexed(i, &name))
            std::fprintf(out, "  %3d  %s\n", i, name.c_str());
        else
            std::fprintf(out, "  %3d  (no name given)\n", i);
    }
    plugin.suspend();
}
