#include "shell/plugin.h"

#include <cstdio>
#include <cstring>

#ifndef QUIBO_VENDOR
#define QUIBO_VENDOR "Quibo Instruments, quibo.example"
#endif

#if QUIBO_HAS_EDITOR
#include "editor/plugin_editor.h"
#include "platform/vst2/vst_editor.h"
#include "shell/vst_instrument_link.h"
#endif

namespace {

constexpr const char* kProductName = "Quibo";

// Each build has its own identity, so a host can keep both side by side.
constexpr int32_t kUniqueId = QUIBO_EFFECT_BUILD ? fourCharCode('Q', 'b', '9', 'F') : fourCharCode('Q', 'b', '9', 'K');

void copyString(char* destination, const char* source, size_t capacity) {
    snprintf(destination, capacity, "%s", source);
}

}  // namespace

CPlugin::CPlugin(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, kNumPrograms, kNumParams),
      core(QUIBO_EFFECT_BUILD, settingsPathForModule("Quibo.so"), this) {
    if (QUIBO_EFFECT_BUILD) {
        noSoundInStop();
        canProcessReplacing();
        setNumInputs(2);
    } else {
        isSynth();
        canProcessReplacing();
        setNumInputs(0);
    }
    setNumOutputs(2);
    setUniqueID(kUniqueId);

#if QUIBO_HAS_EDITOR
    // The host-facing editor registers itself with setEditor, which also announces it
    // to the host.
    editorLink = std::make_unique<VstInstrumentLink>(*this);
    auto owned = std::make_unique<CPluginEditor>(*editorLink);
    pluginEditor = owned.get();
    new VstEditor(this, std::move(owned));
#endif
}

CPlugin::~CPlugin() {
    delete editor;
    setEditor(nullptr);
    pluginEditor = nullptr;
}

void CPlugin::suspend() {}

void CPlugin::setSampleRate(float rate) {
    AudioEffect::setSampleRate(rate);
    core.setSampleRate(rate);
}

void CPlugin::setBlockSize(int32_t size) { AudioEffect::setBlockSize(size); }

void CPlugin::resume() {
    // The condition always holds in both builds; it stays for hosts that read it as a
    // statement of intent.
    if ((cEffect.flags & effFlagsIsSynth) || canDo(const_cast<char*>("receiveVstMidiEvent")) == 1) wantEvents(1);
    core.resume();
}

void CPlugin::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    if (sampleFrames <= 0 || !outputs || !outputs[0] || !outputs[1]) return;
    // Before the first resume the host's buffers are left as they are.
    if (!core.isEngineReady()) return;
    const bool haveInputs = QUIBO_EFFECT_BUILD && inputs && inputs[0] && inputs[1];
    core.render(haveInputs ? inputs[0] : nullptr, haveInputs ? inputs[1] : nullptr, outputs[0], outputs[1],
                sampleFrames);
}

int32_t CPlugin::processEvents(VstEvents* events) {
    if (!events || events->numEvents <= 0) return 1;
    // Hosts put as many slots after the header as there are events, more than the two
    // the record declares: index them through a pointer, not the declared array.
    VstEvent* const* list = events->events;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = list[i];
        if (!event || event->type != kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const uint8_t bytes[3] = {(uint8_t)midi->midiData[0], (uint8_t)midi->midiData[1], (uint8_t)midi->midiData[2]};
        core.queueMidi(midi->deltaFrames, bytes);
    }
    return 1;
}

bool CPlugin::currentTempo(double* bpm) {
    VstTimeInfo* time = getTimeInfo(kVstPpqPosValid | kVstTempoValid | kVstBarsValid);
    if (!time) return false;
    *bpm = time->tempo;
    return true;
}

// The editor takes the change from the core at its next idle pass.
void CPlugin::setParameter(int32_t index, float value) { core.setParameter(index, value); }

float CPlugin::getParameter(int32_t index) { return core.getParameter(index); }

int32_t CPlugin::getProgram() { return core.getProgram(); }

void CPlugin::setProgram(int32_t program) { core.setProgram(program); }

void CPlugin::setProgramName(char* name) { core.setProgramName(name); }

void CPlugin::getProgramName(char* name) {
    int32_t current = core.getProgram();
    if (strcmp(core.programName(current), "Init") == 0)
        snprintf(name, kProgramNameSize, "Init %d", current + 1);
    else
        snprintf(name, kProgramNameSize, "%s", core.programName(current));
}

bool CPlugin::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    if (index < 0 || index >= kNumPrograms) return false;
    snprintf(text, kProgramNameSize, "%s", core.programName(index));
    return true;
}

void CPlugin::getParameterName(int32_t index, char* text) {
    snprintf(text, kVstMaxProgNameLen, "%s", index >= 0 && index < kNumParams ? kParameterInfo[index].name : "");
}

void CPlugin::getParameterLabel(int32_t index, char* label) {
    snprintf(label, kVstMaxProgNameLen, "%s", index >= 0 && index < kNumParams ? kParameterInfo[index].label : "");
}

void CPlugin::getParameterDisplay(int32_t index, char* text) {
    // "%f" of a huge value runs to dozens of characters; the dispatcher hands the host
    // no more than its buffer holds.
    if (index >= 0 && index < kNumParams)
        snprintf(text, 64, "%f", getParameter(index));
    else
        text[0] = 0;
}

bool CPlugin::getInputProperties(int32_t index, VstPinProperties* properties) {
    if (!QUIBO_EFFECT_BUILD) return false;
    return getOutputProperties(index, properties);
}

bool CPlugin::getOutputProperties(int32_t index, VstPinProperties* properties) {
    if (index != 0 && index != 1) return false;
    copyString(properties->label, kProductName, sizeof properties->label);
    copyString(properties->shortLabel, kProductName, sizeof properties->shortLabel);
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}

bool CPlugin::getEffectName(char* name) {
    copyString(name, kProductName, kVstMaxEffectNameLen);
    return true;
}

bool CPlugin::getVendorString(char* text) {
    copyString(text, QUIBO_VENDOR, kVstMaxVendorStrLen);
    return true;
}

bool CPlugin::getProductString(char* text) {
    copyString(text, kProductName, kVstMaxProductStrLen);
    return true;
}

int32_t CPlugin::canDo(char* text) {
    static const char* const kCapabilities[] = {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo"};
    for (const char* capability : kCapabilities)
        if (strcmp(text, capability) == 0) return 1;
    return -1;
}

int32_t CPlugin::getPlugCategory() { return QUIBO_EFFECT_BUILD ? kPlugCategEffect : kPlugCategSynth; }
