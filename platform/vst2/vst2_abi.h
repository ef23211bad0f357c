// The VST 2.4 binary interface as hosts see it: records, opcodes and flags.
// Written from the published field orders, sizes and numeric values; every record
// is checked against its known size and offsets at compile time below.
#pragma once

#include <cstddef>
#include <cstdint>

// Declared ahead so that the callback types below can name it.
struct AEffect;

// Every function of the interface uses the C calling convention. On 32-bit Windows
// that must be said: hosts call through cdecl pointers, and a stdcall function would
// leave the stack unbalanced. Elsewhere there is only one convention.
#if defined(_WIN32) && !defined(_WIN64)
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

// The host's side: the plug-in calls it with its own record and an audioMaster opcode.
typedef intptr_t (VSTCALLBACK *audioMasterCallback)(AEffect* effect, int32_t opcode, int32_t index,
                                        intptr_t value, void* ptr, float opt);
// The plug-in's side, in the same six-argument shape, called with eff opcodes.
typedef intptr_t (VSTCALLBACK *AEffectDispatcherProc)(AEffect* effect, int32_t opcode, int32_t index,
                                          intptr_t value, void* ptr, float opt);
// Inputs and outputs are arrays of channel pointers, each channel holding sampleFrames samples.
typedef void (VSTCALLBACK *AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs,
                                   int32_t sampleFrames);
// AudioEffect never fills this slot, so it stays null after the constructor's memset.
typedef void (VSTCALLBACK *AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                         int32_t sampleFrames);
typedef void (VSTCALLBACK *AEffectSetParameterProc)(AEffect* effect, int32_t index, float value);
typedef float (VSTCALLBACK *AEffectGetParameterProc)(AEffect* effect, int32_t index);

// Four characters packed big-endian: the first character lands in the top byte.
constexpr int32_t fourCharCode(char a, char b, char c, char d) {
    // Each char goes through uint8_t first, so a character with its top bit set is not
    // sign-extended; for example, fourCharCode('a', 'b', 'c', 'd') is 0x61626364.
    return (int32_t)(((uint32_t)(uint8_t)a << 24) | ((uint32_t)(uint8_t)b << 16) |
                     ((uint32_t)(uint8_t)c << 8) | (uint32_t)(uint8_t)d);
}

// A host checks this value in the record's first field.
constexpr int32_t kEffectMagic = fourCharCode('V', 's', 't', 'P');
// Answered for effGetVstVersion: version 2.4 written as 2400.
constexpr int32_t kVstVersion = 2400;

// Laid out exactly as hosts read it; the static_asserts at the end pin its size and offsets.
struct AEffect {
    int32_t magic;
    // On 64-bit targets four bytes of padding follow magic, so this pointer starts at offset 8.
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // accumulating, deprecated but still called by some hosts
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    // A set of AEffectFlags bits.
    int32_t flags;
    intptr_t resvd1;  // belongs to the host
    intptr_t resvd2;  // belongs to the host
    // AudioEffect's constructor leaves this and both quality fields at 0.
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    // Set to 1.0 by AudioEffect's constructor.
    float ioRatio;
    void* object;  // our C++ object
    void* user;
    // Zero until setUniqueID is called.
    int32_t uniqueID;
    int32_t version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Pads the record to 192 bytes on 64-bit targets and to 144 on 32-bit ones.
    char future[56];
};

// Bits of AEffect::flags; the gaps between these values are bits that are not named here.
enum AEffectFlags : int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    // AudioEffect never sets this bit itself.
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Values run on from 0 in declaration order, so each entry's place is its number: effClose is 1,
// effGetVstVersion is 58. Removing or reordering an entry would shift every later number.
enum AEffectOpcodes : int32_t {
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effGetVu,
    effSetSampleRate,
    effSetBlockSize,
    effMainsChanged,
    effEditGetRect,
    effEditOpen,
    effEditClose,
    // Like several entries here, this one only holds its place in the numbering; the dispatchers
    // answer 0 for it.
    effEditDraw,
    effEditMouse,
    effEditKey,
    effEditIdle,
    effEditTop,
    effEditSleep,
    effIdentify,
    effGetChunk,
    effSetChunk,
    effProcessEvents,
    effCanBeAutomated,
    effString2Parameter,
    effGetNumProgramCategories,
    effGetProgramNameIndexed,
    effCopyProgram,
    effConnectInput,
    effConnectOutput,
    effGetInputProperties,
    effGetOutputProperties,
    effGetPlugCategory,
    effGetCurrentPosition,
    effGetDestinationBuffer,
    effOfflineNotify,
    effOfflinePrepare,
    effOfflineRun,
    effProcessVarIo,
    effSetSpeakerArrangement,
    effSetBlockSizeAndSampleRate,
    effSetBypass,
    effGetEffectName,
    effGetErrorText,
    effGetVendorString,
    effGetProductString,
    effGetVendorVersion,
    effVendorSpecific,
    effCanDo,
    effGetTailSize,
    effIdle,
    effGetIcon,
    effSetViewPosition,
    effGetParameterProperties,
    effKeysRequired,
    effGetVstVersion,
    effEditKeyDown,
    effEditKeyUp,
    effSetEditKnobMode,
    effGetMidiProgramName,
    effGetCurrentMidiProgram,
    effGetMidiProgramCategory,
    effHasMidiProgramsChanged,
    effGetMidiKeyName,
    effBeginSetProgram,
    effEndSetProgram,
    effGetSpeakerArrangement,
    effShellGetNextPlugin,
    effStartProcess,
    effStopProcess,
    effSetTotalSampleToProcess,
    effSetPanLaw,
    effBeginLoadBank,
    effBeginLoadProgram,
    effSetProcessPrecision,
    effGetNumMidiInputChannels,
    effGetNumMidiOutputChannels,
};

// Values are written out because the numbering has gaps, for example from 3 to 6.
enum AudioMasterOpcodes : int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Text sizes including the terminating NUL.
enum VstStringSizes : int32_t {
    // The same 24 bytes as kShortTextBytes in audio_effect.cpp.
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8,
};

// Answers for effGetPlugCategory; AudioEffectX answers kPlugCategUnknown unless overridden.
enum VstPlugCategory : int32_t {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

enum VstEventTypes : int32_t {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

// The header that every event record shares in its first four fields, 32 bytes in all, so any
// event can be reached through a VstEvent pointer.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

// The same 32 bytes as VstEvent, with the data area split into MIDI fields.
struct VstMidiEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    // The raw MIDI bytes, at offset 24 as asserted below.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// A system-exclusive message; the dump belongs to the sender and lives only during the call.
struct VstMidiSysexEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    // Length of the block that sysexDump points to.
    int32_t dumpBytes;
    // On 64-bit targets the int32 fields end at 20, so padding moves this field to 24 and
    // sysexDump to 32.
    intptr_t resvd1;
    char* sysexDump;
    intptr_t resvd2;
};

// Hosts allocate the header followed by numEvents pointers; two slots are declared.
struct VstEvents {
    // How many pointers from events onward hold valid events.
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[2];
};

enum VstTimeInfoFlags : int32_t {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
};

// Eight doubles followed by six int32 fields: 88 bytes without padding, with tempo at 32 and flags
// at 84.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    // A set of VstTimeInfoFlags bits.
    int32_t flags;
};

enum VstPinPropertiesFlags : int32_t {
    kVstPinIsActive = 1,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

// 128 bytes: a 64-byte label, two int32 fields, an 8-byte short label and 48 reserved bytes.
struct VstPinProperties {
    // Sized from VstStringSizes, so a change to those constants breaks the asserted layout.
    char label[kVstMaxLabelLen];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

// An editor hands the host a pointer to one of these through effEditGetRect.
struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Built by AudioEffectX::dispatcher from the host's index, value and opt arguments.
struct VstKeyCode {
    int32_t character;
    unsigned char virt;
    unsigned char modifier;
};

#if INTPTR_MAX == INT64_MAX
// On 64-bit targets pointers and intptr_t take 8 bytes aligned to 8, which adds padding after
// magic and after flags; these offsets pin that layout.
static_assert(sizeof(AEffect) == 192, "AEffect layout");
static_assert(offsetof(AEffect, dispatcher) == 8, "AEffect layout");
static_assert(offsetof(AEffect, numPrograms) == 40, "AEffect layout");
static_assert(offsetof(AEffect, flags) == 56, "AEffect layout");
static_assert(offsetof(AEffect, resvd1) == 64, "AEffect layout");
static_assert(offsetof(AEffect, initialDelay) == 80, "AEffect layout");
static_assert(offsetof(AEffect, object) == 96, "AEffect layout");
static_assert(offsetof(AEffect, uniqueID) == 112, "AEffect layout");
static_assert(offsetof(AEffect, processReplacing) == 120, "AEffect layout");
static_assert(offsetof(AEffect, future) == 136, "AEffect layout");
static_assert(offsetof(VstEvents, events) == 16, "VstEvents layout");
static_assert(sizeof(VstMidiSysexEvent) == 48, "VstMidiSysexEvent layout");
static_assert(offsetof(VstMidiSysexEvent, sysexDump) == 32, "VstMidiSysexEvent layout");
#else
// On 32-bit targets every field takes 4 bytes, so the offsets run on without padding.
static_assert(sizeof(AEffect) == 144, "AEffect layout");
static_assert(offsetof(AEffect, dispatcher) == 4, "AEffect layout");
static_assert(offsetof(AEffect, numPrograms) == 20, "AEffect layout");
static_assert(offsetof(AEffect, resvd1) == 40, "AEffect layout");
static_assert(offsetof(AEffect, object) == 64, "AEffect layout");
static_assert(offsetof(AEffect, uniqueID) == 72, "AEffect layout");
static_assert(offsetof(AEffect, processReplacing) == 80, "AEffect layout");
static_assert(offsetof(AEffect, future) == 88, "AEffect layout");
static_assert(offsetof(VstEvents, events) == 8, "VstEvents layout");
#endif
// Records without pointer fields have the same size on both targets.
static_assert(sizeof(VstEvent) == 32, "VstEvent layout");
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent layout");
static_assert(offsetof(VstMidiEvent, midiData) == 24, "VstMidiEvent layout");
static_assert(sizeof(VstTimeInfo) == 88, "VstTimeInfo layout");
static_assert(offsetof(VstTimeInfo, tempo) == 32, "VstTimeInfo layout");
static_assert(offsetof(VstTimeInfo, flags) == 84, "VstTimeInfo layout");
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties layout");
static_assert(offsetof(VstPinProperties, shortLabel) == 72, "VstPinProperties layout");
static_assert(sizeof(ERect) == 8, "ERect layout");
