// MIDI from the host: notes through the velocity curve and the transpose, controllers
// through the controller map, MIDI learn, channel pressure. Each event takes effect on
// its own frame of the block it belongs to, so a performance sounds the same whatever
// the host's block size.
#include <cmath>

#include "core/instrument_core.h"

namespace {

constexpr float kControllerScale = 1.0f / 127.0f;  // single precision, just below 1/127
constexpr int32_t kAllSoundOff = 120;
constexpr int32_t kResetControllers = 121;
constexpr int32_t kAllNotesOff = 123;

// x to the power n by repeated squaring and multiplying, in double precision.
double power(double x, int32_t n) {
    double result = 1;
    while (n > 0) {
        if (n & 1) result *= x;
        x *= x;
        n >>= 1;
    }
    return result;
}

}  // namespace

void InstrumentCore::queueMidi(int32_t frame, const uint8_t bytes[3]) {
    if (!engineReady.load(std::memory_order_acquire)) {
        // Before the first resume nothing plays and no value changes; a learn waiting
        // for a controller still takes it.
        if ((bytes[0] & 0xF0) == 0xB0) learnController(bytes[1]);
        return;
    }
    if (!midiQueue.push(frame, bytes)) playAtOnce(bytes);
}

void InstrumentCore::playAtOnce(const uint8_t bytes[3]) {
    // Notes need the voices, which only one thread touches at a time; while a rebuild
    // holds them the notes are dropped (the rebuild silences every voice anyway).
    bool haveVoices = !engineBusy.test_and_set(std::memory_order_acquire);
    handleMidiEvent(bytes, haveVoices);
    if (!haveVoices) return;
    applyControlRequests();
    engineBusy.clear(std::memory_order_release);
}

void InstrumentCore::playQueuedWithoutVoices() {
    for (int32_t i = 0; i < midiQueue.count; ++i) handleMidiEvent(midiQueue.events[i].bytes, false);
    midiQueue.clear();
}

void InstrumentCore::handleMidiEvent(const uint8_t bytes[3], bool haveVoices) {
    uint8_t status = bytes[0], d1 = bytes[1], d2 = bytes[2];
    // Keys are 8-bit: a transpose below note 0 wraps to 232 and up, which no key plays.
    int32_t key = (uint8_t)((d1 & 0x7F) + transposeSemitones.load(std::memory_order_relaxed));
    int32_t velocity = velocityTable[d2 & 0x7F].load(std::memory_order_relaxed);
    // With the volume at zero no note event gets through.
    if (controls.volumeTarget.load(std::memory_order_relaxed) == 0) key = velocity = 0;

    switch (status & 0xF0) {
    case 0x90:
        if (!haveVoices || key < kLowestKey) break;
        if (velocity > 0)
            engine->noteOn(key, velocity);
        else
            engine->noteOff(key);
        break;
    case 0x80:
        if (haveVoices && key >= kLowestKey) engine->noteOff(key);
        break;
    case 0xB0:
        handleController(d1, d2);
        break;
    case 0xD0:
        if (haveVoices) engine->applyChannelPressure(d1);
        break;
    default:
        break;
    }
}

void InstrumentCore::handleController(int32_t controller, int32_t value) {
    if (controller == 0 || controller == kResetControllers) return;
    if (controller == kAllSoundOff || controller == kAllNotesOff) {
        if (value == 0 && isEngineReady()) releaseAllNotes();
        return;
    }
    learnController(controller);
    float parameterValue = (float)value * kControllerScale;
    for (int32_t j = 0; j < kNumParams; ++j)
        if (settings.controllerMap[j].load(std::memory_order_relaxed) == controller) setParameter(j, parameterValue);
}

void InstrumentCore::learnController(int32_t controller) {
    if (controller == 0 || controller == kResetControllers || controller == kAllSoundOff || controller == kAllNotesOff)
        return;
    // The editor publishes the target before the flag, so the target read after
    // seeing the flag is never stale.
    if (!learnArmed.load(std::memory_order_acquire)) return;
    int32_t target = learnParameter.load(std::memory_order_relaxed);
    if (target >= 0 && target < kNumParams) settings.controllerMap[target].store(controller, std::memory_order_relaxed);
    learnArmed.store(false, std::memory_order_relaxed);
}

void InstrumentCore::buildVelocityTable() {
    int32_t n = settings.velocityCurve.load(std::memory_order_relaxed);
    for (int32_t v = 0; v < 128; ++v) {
        int32_t mapped = v;
        if (n >= 2) {
            // In double precision: the scale sits just below 1/127, so 127 stays below 1.
            double x = v * (double)kControllerScale;
            mapped = (int32_t)std::floor(127 * power(x, n));
        }
        velocityTable[v].store(mapped, std::memory_order_relaxed);
    }
}

void InstrumentCore::applyTranspose() {
    switch (settings.transpose.load(std::memory_order_relaxed)) {
    case 1: transposeSemitones = 0; break;
    case 2: transposeSemitones = -12; break;
    case 3: transposeSemitones = -24; break;
    default: break;  // an unknown option keeps the offset it had (no transpose at start)
    }
}
