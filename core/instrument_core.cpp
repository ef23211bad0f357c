#include "core/instrument_core.h"

#include <cstring>
#include <thread>

#include "platform/denormal_guard.h"

namespace {

// A rate no audio interface runs at (a garbage float from the host) would overflow the
// sizes the engine derives from it: such a rate plays as 44.1 kHz, like one that is
// not a number.
constexpr float kLowestUsableRate = 1000.0f;
constexpr float kHighestUsableRate = 768000.0f;

float engineRateFor(float rate) {
    return rate >= kLowestUsableRate && rate <= kHighestUsableRate ? rate : 44100.0f;
}

}  // namespace

// Keeps the audio thread and an engine rebuild apart. The rebuilding side waits (it is
// never the audio thread); the audio thread never waits: it plays silence for a block
// in which the engine is being rebuilt.
class InstrumentCore::EngineLock {
public:
    explicit EngineLock(InstrumentCore& core) : core(core) {
        while (core.engineBusy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    ~EngineLock() { core.engineBusy.clear(std::memory_order_release); }
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

private:
    InstrumentCore& core;
};

InstrumentCore::InstrumentCore(bool effect, std::string settingsPath, HostTempo* tempo)
    : effect(effect), tempo(tempo), settingsPath(std::move(settingsPath)) {
    writeFactoryPrograms(programs);
    settings.velocityCurve = 2;
    settings.transpose = 2;
    settings.tuning = 4;
    for (int32_t i = 0; i < kNumParams; ++i) settings.controllerMap[i] = kParameterInfo[i].defaultController;
    loadSettings();
    buildVelocityTable();
    applyTranspose();
}

InstrumentCore::~InstrumentCore() {
    saveSettings();
    engine.reset();
}

void InstrumentCore::resume() {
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
            engine->resetVoices();
            engine->rebuildVoices(chosen);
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

void InstrumentCore::render(const float* input0, const float* input1, float* output0, float* output1, int32_t n) {
    if (n <= 0) return;
    if (!engineReady.load(std::memory_order_acquire)) {
        memset(output0, 0, sizeof(float) * (size_t)n);
        memset(output1, 0, sizeof(float) * (size_t)n);
        midiQueue.clear();
        return;
    }
    DenormalGuard flushDenormals;
    if (engineBusy.test_and_set(std::memory_order_acquire)) {
        memset(output0, 0, sizeof(float) * (size_t)n);
        memset(output1, 0, sizeof(float) * (size_t)n);
        playQueuedWithoutVoices();
        return;
    }
    if (!effect || !input0 || !input1) input0 = input1 = nullptr;
    applyControlRequests();
    engine->readSettings(controls);
    renderWithEvents(input0, input1, output0, output1, n);
    engineBusy.clear(std::memory_order_release);
}

void InstrumentCore::renderWithEvents(const float* input0, const float* input1, float* output0, float* output1,
                                      int32_t n) {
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

void InstrumentCore::applyControlRequests() { engine->applyRequests(controls); }

void InstrumentCore::releaseAllNotes() { controls.request(kRequestReleaseAll); }

void InstrumentCore::resetVoices() {
    if (!isEngineReady()) return;
    EngineLock lock(*this);
    engine->resetVoices();
}

void InstrumentCore::rebuildVoices() {
    if (!isEngineReady()) return;
    EngineLock lock(*this);
    engine->rebuildVoices(settings.tuning.load(std::memory_order_relaxed));
}

void InstrumentCore::applyTuning() {
    resetVoices();
    rebuildVoices();
}

void InstrumentCore::applyVelocityCurve() {
    releaseAllNotes();
    buildVelocityTable();
}

void InstrumentCore::applyTransposeOption() {
    releaseAllNotes();
    applyTranspose();
}

void InstrumentCore::refreshHostTempo() {
    double bpm = 0;
    if (tempo && tempo->currentTempo(&bpm)) hostTempo.store(bpm, std::memory_order_relaxed);
}
