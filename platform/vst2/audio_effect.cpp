/*
 * Adapts a C++ plug-in object to the VST 2.4 host interface. The constructor fills the AEffect
 * record with static entry functions and a pointer back to the object, and each entry function
 * recovers the object through that pointer and forwards to virtual methods. AudioEffect's
 * dispatcher handles program, parameter, editor and chunk opcodes; AudioEffectX's dispatcher
 * handles the 2.x ones and hands every other opcode down to the base. Text answers pass through a
 * scratch buffer and are cut to fixed sizes before they reach the host, and every request to the
 * host goes through callHost.
 */
#include "audio_effect.h"

#include <algorithm>
#include <cstring>

namespace {

// Hosts hand out buffers of very different sizes; these are the sizes every known host
// provides, so no text answer ever writes past them, whatever the plug-in formats.
constexpr size_t kShortTextBytes = 24;
// Effect names get a larger limit than program and parameter texts; vendor and product strings get
// the largest.
constexpr size_t kEffectNameBytes = 32;
constexpr size_t kVendorTextBytes = 64;

// Lets the plug-in write its text into a roomy scratch area, then hands the host at
// most `capacity` bytes including the terminating NUL.
template <typename Query>
void copyText(void* hostBuffer, size_t capacity, Query query) {
    // Zeroed, so a query that writes nothing still yields an empty string.
    char scratch[512] = {};
    query(scratch);
    // A terminator at the last byte keeps strlen inside the scratch area, even if the plug-in
    // filled all 512 bytes without one.
    scratch[sizeof scratch - 1] = 0;
    // Example: with capacity 24 and a 30-character answer, 23 characters are copied and the NUL
    // lands at offset 23.
    size_t length = std::min(strlen(scratch), capacity - 1);
    memcpy(hostBuffer, scratch, length);
    static_cast<char*>(hostBuffer)[length] = 0;
}

// The same for the queries that answer whether they have a text: without one the
// host's buffer is left as it was.
template <typename Query>
intptr_t copyTextAnswer(void* hostBuffer, size_t capacity, Query query) {
    char scratch[512] = {};
    // A false answer returns 0 before anything touches the host's buffer.
    if (!query(scratch)) return 0;
    // The filled scratch becomes copyText's query, and copyText then trims and terminates it.
    copyText(hostBuffer, capacity, [&](char* t) { memcpy(t, scratch, sizeof scratch); });
    return 1;
}

// The constructor set the record's object field to this, so the cast recovers the plug-in object.
AudioEffect* owner(AEffect* e) { return static_cast<AudioEffect*>(e->object); }

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
    // Zeroing first leaves every field not set below at 0: reserved words, delay, qualities,
    // uniqueID, user and future.
    memset(&cEffect, 0, sizeof cEffect);
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffect;
    cEffect.process = processEffect;
    cEffect.setParameter = setParameterEffect;
    cEffect.getParameter = getParameterEffect;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    // One input and two outputs until a subclass calls setNumInputs or setNumOutputs.
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    // Replacing processing is declared from the start; canProcessReplacing(false) can clear the
    // flag.
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    // The back pointer through which every static entry finds this object.
    cEffect.object = this;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEffect;
}

// The editor last passed to setEditor is deleted together with the effect.
AudioEffect::~AudioEffect() {
    delete editor;
}

// Only the pointer and the HasEditor bit change; an editor set earlier is not deleted here.
void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    if (editor)
        cEffect.flags |= effFlagsHasEditor;
    else
        cEffect.flags &= ~effFlagsHasEditor;
}

// Without a host callback every request answers 0.
intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

// A host that answers 0, or no host callback at all, counts as version 1.
intptr_t AudioEffect::getMasterVersion() {
    intptr_t version = callHost(audioMasterVersion);
    return version ? version : 1;
}

bool AudioEffect::beginEdit(int32_t index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffect::endEdit(int32_t index) { return callHost(audioMasterEndEdit, index) != 0; }

void AudioEffect::masterIdle() { callHost(audioMasterIdle); }

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        // The object deletes itself after close(); the AEffect record lives inside it, so the host
        // must not use the record afterwards.
        delete this;
        return 1;
    case effSetProgram:
        // Program numbers at or above numPrograms are ignored.
        if (value < numPrograms) setProgram((int32_t)value);
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr) setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        // Program and parameter texts are cut to kShortTextBytes: at most 23 characters plus the
        // NUL.
        if (ptr) copyText(ptr, kShortTextBytes, [&](char* t) { getProgramName(t); });
        return 0;
    case effGetParamLabel:
        if (ptr) copyText(ptr, kShortTextBytes, [&](char* t) { getParameterLabel(index, t); });
        return 0;
    case effGetParamDisplay:
        if (ptr) copyText(ptr, kShortTextBytes, [&](char* t) { getParameterDisplay(index, t); });
        return 0;
    case effGetParamName:
        if (ptr) copyText(ptr, kShortTextBytes, [&](char* t) { getParameterName(index, t); });
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize((int32_t)value);
        return 0;
    case effMainsChanged:
        // A nonzero value switches the effect on through resume, zero switches it off through
        // suspend.
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        // Answers 1 only when an editor exists and its getRect reports success; the rectangle's
        // address is written through ptr.
        return editor && ptr && editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        // The host's window handle arrives in ptr; the base editor stores it but still answers 0.
        return editor && editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor) editor->close();
        return 0;
    case effEditIdle:
        if (editor) editor->idle();
        return 0;
    case effIdentify:
        return fourCharCode('N', 'v', 'E', 'f');
    case effGetChunk:
        // index is passed on as a yes/no flag and the plug-in's answer is returned unchanged; a
        // null ptr answers 0.
        return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        // value carries the chunk's byte count, narrowed to int32.
        return ptr ? setChunk(ptr, (int32_t)value, index != 0) : 0;
    default:
        return 0;
    }
}

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
    case effProcessEvents:
        return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effGetProgramNameIndexed:
        if (!ptr) return 0;
        // value carries the program number and index the category; the answer is 1 only when the
        // plug-in supplied a name.
        return copyTextAnswer(ptr, kShortTextBytes, [&](char* t) { return getProgramNameIndexed((int32_t)value, index, t); });
    case effGetInputProperties:
        return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    // Both settings arrive in one call: the block size in value, the sample rate in opt.
    case effSetBlockSizeAndSampleRate:
        setBlockSize((int32_t)value);
        setSampleRate(opt);
        return 0;
    case effGetEffectName:
        if (!ptr) return 0;
        return copyTextAnswer(ptr, kEffectNameBytes, [&](char* t) { return getEffectName(t); });
    case effGetVendorString:
        if (!ptr) return 0;
        return copyTextAnswer(ptr, kVendorTextBytes, [&](char* t) { return getVendorString(t); });
    case effGetProductString:
        if (!ptr) return 0;
        return copyTextAnswer(ptr, kVendorTextBytes, [&](char* t) { return getProductString(t); });
    case effGetVendorVersion:
        return getVendorVersion();
    case effCanDo:
        return ptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetTailSize:
        return getGetTailSize();
    case effGetVstVersion:
        return kVstVersion;
    case effEditKeyDown:
    case effEditKeyUp: {
        if (!editor) return 0;
        // The host packs the character in index, the virtual key in value and the modifiers in
        // opt; the last two are cut to one byte each.
        VstKeyCode key{index, (unsigned char)value, (unsigned char)opt};
        return (opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key)) ? 1 : 0;
    }
    case effSetEditKnobMode:
        if (!editor) return 0;
        editor->setKnobMode((int32_t)value);
        // Answers 1 whenever an editor exists, whatever setKnobMode returns.
        return 1;
    case effSetTotalSampleToProcess:
        // The host's sample count is echoed back unchanged.
        return value;
    case effGetNumMidiInputChannels:
        return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels:
        return getNumMidiOutputChannels();
    default:
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

// The host returns the time record's address as an integer; an answer of 0 becomes a null pointer.
VstTimeInfo* AudioEffectX::getTimeInfo(int32_t filter) {
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::wantEvents(int32_t filter) { return callHost(audioMasterWantMidi, 0, filter) != 0; }

void AudioEffectX::isSynth(bool state) {
    if (state)
        cEffect.flags |= effFlagsIsSynth;
    else
        cEffect.flags &= ~effFlagsIsSynth;
}

void AudioEffectX::noSoundInStop(bool state) {
    if (state)
        cEffect.flags |= effFlagsNoSoundInStop;
    else
        cEffect.flags &= ~effFlagsNoSoundInStop;
}

// Only the flag changes; the processReplacing entry stays in the record either way.
void AudioEffectX::canProcessReplacing(bool state) {
    if (state)
        cEffect.flags |= effFlagsCanReplacing;
    else
        cEffect.flags &= ~effFlagsCanReplacing;
}

// Example: 600 frames give slices of 256, 256 and 88 frames, each rendered into scratch and then
// added to outputs at offsets 0, 256 and 512.
void AudioEffect::processAccumulating(float** inputs, float** outputs, int32_t sampleFrames) {
    // Rendered in slices through a scratch area on the stack, so the audio thread
    // never allocates.
    constexpr int32_t kSlice = 256;
    constexpr int32_t kMaxChannels = 8;
    // Eight channels of 256 floats, 8 KiB of stack; channels beyond the eighth are neither fed nor
    // summed.
    float scratch[kMaxChannels][kSlice];
    float* sliceOut[kMaxChannels];
    // Zero-filled, so the pointers for channels past ins are null rather than indeterminate.
    float* sliceIn[kMaxChannels] = {};
    int32_t outs = std::min(cEffect.numOutputs, kMaxChannels);
    int32_t ins = std::min(cEffect.numInputs, kMaxChannels);
    for (int32_t c = 0; c < outs; ++c) sliceOut[c] = scratch[c];
    for (int32_t start = 0; start < sampleFrames; start += kSlice) {
        int32_t n = std::min(kSlice, sampleFrames - start);
        // Each input pointer moves to the slice's start; a null inputs array is passed on as null.
        for (int32_t c = 0; c < ins; ++c) sliceIn[c] = inputs ? inputs[c] + start : nullptr;
        processReplacing(inputs ? sliceIn : nullptr, sliceOut, n);
        for (int32_t c = 0; c < outs; ++c)
            for (int32_t i = 0; i < n; ++i) outputs[c][start + i] += scratch[c][i];
    }
}

intptr_t AudioEffect::dispatchEffect(AEffect* e, int32_t opcode, int32_t index, intptr_t value,
                                     void* ptr, float opt) {
    // A null record, or one whose object field is null, answers 0.
    AudioEffect* effect = e ? owner(e) : nullptr;
    return effect ? effect->dispatcher(opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::processEffect(AEffect* e, float** inputs, float** outputs, int32_t sampleFrames) {
    // Calls without output buffers are dropped, since the slices are added into them.
    if (e && outputs) owner(e)->processAccumulating(inputs, outputs, sampleFrames);
}

void AudioEffect::processReplacingEffect(AEffect* e, float** inputs, float** outputs,
                                         int32_t sampleFrames) {
    if (e && outputs) owner(e)->processReplacing(inputs, outputs, sampleFrames);
}

void AudioEffect::setParameterEffect(AEffect* e, int32_t index, float value) {
    if (e) owner(e)->setParameter(index, value);
}

float AudioEffect::getParameterEffect(AEffect* e, int32_t index) {
    // A null record reads as 0.
    return e ? owner(e)->getParameter(index) : 0.0f;
}
