#include "shell/plugin.h"

#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/denormal_guard.h"

#ifndef QUIBO_VENDOR
#define QUIBO_VENDOR "Quibo Instruments, quibo.example"
#endif

#if QUIBO_HAS_EDITOR
#include "editor/plugin_editor.h"
#endif

namespace {

constexpr const char* kProductName = "Quibo";

// Each build has its own identity, so a host can keep both side by side.
constexpr int32_t kUniqueId = QUIBO_EFFECT_BUILD ? fourCharCode('Q', 'b', '9', 'F') : fourCharCode('Q', 'b', '9', 'K');

// A rate no audio interface runs at (a garbage float from the host) would overflow the
// sizes the engine derives from it: such a rate plays as 44.1 kHz, like one that is
// not a number.
constexpr float kLowestUsableRate = 1000.0f;
constexpr float kHighestUsableRate = 768000.0f;

float engineRateFor(float rate) {
    return rate >= kLowestUsableRate && rate <= kHighestUsableRate ? rate : 44100.0f;
}

void copyString(char* destination, const char* source, size_t capacity) {
    snprintf(destination, capacity, "%s", source);
}

}  // namespace

// Keeps the audio thread and an engine rebuild apart. The rebuilding side waits (it is
// never the audio thread); the audio thread never waits: it plays silence for a block
// in which the engine is being rebuilt.
class CPlugin::EngineLock {
public:
    explicit EngineLock(CPlugin& plugin) : plugin(plugin) {
        while (plugin.engineBusy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    ~EngineLock() { plugin.engineBusy.clear(std::memory_order_release); }
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

private:
    CPlugin& plugin;
};

CPlugin::CPlugin(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, kNumPrograms, kNumParams) {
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

    writeFactoryPrograms(programs);

    settings.velocityCurve = 2;
    settings.transpose = 2;
    curProgram = 0;
    settings.tuning = 4;
    learnArmed = false;
    learnParameter = -1;
    for (int32_t i = 0; i < kNumParams; ++i) settings.controllerMap[i] = kParameterInfo[i].defaultController;

    makeSettingsPath();
    loadSettings();
    buildVelocityTable();
    applyTranspose();

#if QUIBO_HAS_EDITOR
    // The editor registers itself with setEditor, which also announces it to the host.
    new CPluginEditor(this);
#endif
}

CPlugin::~CPlugin() {
    saveSettings();
    delete editor;
    setEditor(nullptr);
    engine.reset();
}

void CPlugin::suspend() {}

void CPlugin::setSampleRate(float rate) { AudioEffect::setSampleRate(rate); }

void CPlugin::setBlockSize(int32_t size) { AudioEffect::setBlockSize(size); }

void CPlugin::resume() {
    // The condition always holds in both builds; it stays for hosts that read it as a
    // statement of intent.
    if ((cEffect.flags & effFlagsIsSynth) || canDo(const_cast<char*>("receiveVstMidiEvent")) == 1) wantEvents(1);

    // Everything is allocated here, before the audio thread is kept out for the swap.
    const int32_t tuning = settings.tuning.load(std::memory_order_relaxed);
    auto fresh = std::make_unique<Engine>(engineRateFor(sampleRate), tuning);
    hostTempo.store(120.0, std::memory_order_relaxed);
    {
        EngineLock lock(*this);
        engine.swap(fresh);
        // A tuning chosen in the editor while the new engine was being built was given
        // to the old voices: the new ones take it now, as the options menu would.
        const int32_t chosen = settings.tuning.load(std::memory_order_relaxed);
        if (chosen != tuning) {
            engine->voices.resetVoices();
            engine->voices.rebuildVoices(chosen);
        }
    }
    engineReady.store(true, std::memory_order_release);
    setProgram(getProgram());
    {
        EngineLock lock(*this);
        applyControlRequests();
    }
    // The replaced engine is freed here, outside the lock.
}

void CPlugin::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    if (sampleFrames <= 0 || !outputs || !outputs[0] || !outputs[1]) return;
    if (!engineReady.load(std::memory_order_acquire)) return;
    DenormalGuard flushDenormals;
    if (engineBusy.test_and_set(std::memory_order_acquire)) {
        memset(outputs[0], 0, sizeof(float) * (size_t)sampleFrames);
        memset(outputs[1], 0, sizeof(float) * (size_t)sampleFrames);
        playQueuedWithoutVoices();
        return;
    }
    const float* input0 = nullptr;
    const float* input1 = nullptr;
    if (QUIBO_EFFECT_BUILD && inputs && inputs[0] && inputs[1]) {
        input0 = inputs[0];
        input1 = inputs[1];
    }
    applyControlRequests();
    engine->readSettings(controls);
    renderWithEvents(input0, input1, outputs[0], outputs[1], sampleFrames);
    engineBusy.clear(std::memory_order_release);
}

void CPlugin::renderWithEvents(const float* input0, const float* input1, float* output0, float* output1, int32_t n) {
    auto renderUpTo = [&](int32_t from, int32_t to) {
        if (to <= from) return;
        engine->render(input0 ? input0 + from : nullptr, input1 ? input1 + from : nullptr, output0 + from,
                       output1 + from, to - from);
    };
    midiQueue.sortByFrame();
    int32_t done = 0;
    for (int32_t i = 0; i < midiQueue.count; ++i) {
        const QueuedMidiEvent& event = midiQueue.events[i];
        int32_t frame = event.frame < 0 ? 0 : (event.frame >= n ? n - 1 : event.frame);
        renderUpTo(done, frame);
        if (frame > done) done = frame;
        handleMidiEvent(event.bytes, true);
        // What the event changed (a controller's parameter, a release) counts from its frame on.
        applyControlRequests();
        engine->readSettings(controls);
    }
    renderUpTo(done, n);
    midiQueue.clear();
}

void CPlugin::applyControlRequests() { engine->applyRequests(controls); }

void CPlugin::releaseAllNotes() { controls.request(kRequestReleaseAll); }

void CPlugin::resetVoices() {
    if (!isEngineReady()) return;
    EngineLock lock(*this);
    engine->voices.resetVoices();
}

void CPlugin::rebuildVoices() {
    if (!isEngineReady()) return;
    EngineLock lock(*this);
    engine->voices.rebuildVoices(settings.tuning.load(std::memory_order_relaxed));
}

void CPlugin::refreshHostTempo() {
    VstTimeInfo* time = getTimeInfo(kVstPpqPosValid | kVstTempoValid | kVstBarsValid);
    if (time) hostTempo.store(time->tempo, std::memory_order_relaxed);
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
