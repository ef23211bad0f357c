#include "engine/engine.h"

#include <cmath>

#include "engine/dsp/soft_clip.h"

float usableSampleRate(float sampleRate) {
    // A rate no audio interface runs at (a garbage value from a host) would overflow the
    // sizes derived from it; such a rate, or one that is not a number, plays as 44.1 kHz.
    return sampleRate >= kLowestUsableRate && sampleRate <= kHighestUsableRate ? sampleRate : 44100.0f;
}

Engine::Engine(float rate, int32_t tuning) : sampleRate(usableSampleRate(rate)), rateRatio(48000.0f / sampleRate) {
    voices.allocate(sampleRate);
    voices.rebuildVoices(tuning);
    pickupTone.prepare(sampleRate, rateRatio);
    wah.prepare(sampleRate, rateRatio);
    voices.resetPerKeyState(rateRatio);
    phaser.prepare(sampleRate);
    voices.releaseAllNotes();
    voices.resetVoices();
}

void Engine::applyRequests(EngineControls& c) {
    uint32_t r = c.takeRequests();
    if (!r) return;
    if (r & kRequestReleaseAll) voices.releaseAllNotes();
    if (r & kRequestDamper) voices.applyDamper(c.damperAmount.load(std::memory_order_relaxed));
    if (r & kRequestClearWah) wah.clearFilters();
    if (r & kRequestClearDrive) overdrive.driveToneFilter.clearState();
    if (r & kRequestDriveTone)
        overdrive.driveToneFilter.setCoefficients(c.driveToneCutoff.load(std::memory_order_relaxed),
                                                  kDriveToneResonance);
    if (r & kRequestWahRate) wah.wahLfo.setRate(c.wahLfoRate.load(std::memory_order_relaxed));
    if (r & kRequestPhaserRate) phaser.phaserLfo.setRate(c.phaserRate.load(std::memory_order_relaxed));
}

void Engine::readSettings(const EngineControls& c) {
    auto get = [](const std::atomic<float>& v) { return v.load(std::memory_order_relaxed); };
    toneSettings = {get(c.brilliantGain), get(c.trebleGain),         get(c.mediumGain),
                    get(c.softGain),      get(c.rhythmPickupWeight), get(c.treblePickupWeight),
                    get(c.volumeTarget)};
    wahSettings = {get(c.wahOn),          get(c.wahPedal),     get(c.wahMode),
                   get(c.wahTriangleMix), get(c.wahSquareMix), get(c.wahSensitivity),
                   get(c.wahRange)};
    driveSettings = {get(c.driveOn), get(c.driveGain), get(c.driveLevel)};
    phaserSettings = {get(c.phaserOn), get(c.phaserDepth), get(c.phaserCenter)};
}

void Engine::stepPhaserAndDrive(float* output0, float* output1) {
    StageLine& line = stageLine;
    if (line.phaserSample >= 0) {
        float y = softClip(phaser.process(line.toPhaser, phaserSettings));
        output0[line.phaserSample] = y;
        output1[line.phaserSample] = y;
    }
    line.phaserSample = line.driveSample;
    if (line.driveSample >= 0) line.toPhaser = overdrive.process(line.toDrive, driveSettings);
    line.driveSample = -1;
}

void Engine::stepWahAndTone(const float* input0, const float* input1) {
    StageLine& line = stageLine;
    line.driveSample = line.wahSample;
    if (line.wahSample >= 0) line.toDrive = wah.process(line.toWah, wahSettings);
    line.wahSample = line.toneSample;
    if (line.toneSample >= 0) {
        float x = pickupTone.stepTone(line.toTone, toneSettings);
        // The effect build's input joins after the volume. Sample i of the inputs is
        // read long before sample i of the outputs is written: a host may pass the
        // same buffers for both.
        if (input0) x = x + 0.5f * (input0[line.toneSample] + input1[line.toneSample]);
        line.toWah = x;
    }
    line.toneSample = -1;
}

void Engine::advanceStages(const float* input0, const float* input1, float* output0, float* output1) {
    stepPhaserAndDrive(output0, output1);
    stepWahAndTone(input0, input1);
}

void Engine::drainStages(const float* input0, const float* input1, float* output0, float* output1) {
    for (int step = 0; step < 4; ++step) advanceStages(input0, input1, output0, output1);
}

void Engine::render(const float* input0, const float* input1, float* output0, float* output1, int32_t n) {
    int32_t i = 0;
    if (voices.allResting()) i = renderWhileResting(input0, input1, output0, output1, n);
    if (i < n) renderWithVoices(i, input0, input1, output0, output1, n);
    drainStages(input0, input1, output0, output1);
}

int32_t Engine::renderWhileResting(const float* input0, const float* input1, float* output0, float* output1,
                                   int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (voices.restingSampleWakes(pickupTone.stringCoupling)) return i;
        advanceStages(input0, input1, output0, output1);
        // Every string silent: the voice sum is exactly 0.
        enterStages(0.0f, i);
    }
    return n;
}

void Engine::renderWithVoices(int32_t from, const float* input0, const float* input1, float* output0, float* output1,
                              int32_t n) {
    for (int32_t i = from; i < n; ++i) {
        // The stages work on earlier samples around this sample's strings: the phaser and
        // the overdrive before the strings' step, the wah and the tone stage while the
        // strings are summed. Of the ways tried this is the fastest.
        stepPhaserAndDrive(output0, output1);
        float S = voices.render(pickupTone.stringCoupling, [&] { stepWahAndTone(input0, input1); });
        enterStages(S, i);
    }
}
