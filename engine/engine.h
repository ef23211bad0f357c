// The whole sound engine of one plug-in instance: key voices, pickup and tone stage,
// wah, overdrive and phaser, rendered one sample at a time in that order. Built for
// one sample rate; a new rate means a new engine.
#pragma once

#include <cstdint>

#include "engine/engine_controls.h"
#include "engine/key_voices.h"
#include "engine/overdrive.h"
#include "engine/phaser.h"
#include "engine/pickup_tone.h"
#include "engine/wah.h"

// Rates outside what audio interfaces run at, or not numbers, are played as 44.1 kHz.
constexpr float kLowestUsableRate = 1000.0f;
constexpr float kHighestUsableRate = 768000.0f;
float usableSampleRate(float sampleRate);

class Engine {
public:
    float sampleRate;
    float rateRatio;  // 48000 / sampleRate: coefficients are written for 48 kHz
    PickupToneStage pickupTone;
    Wah wah;
    Overdrive overdrive;
    Phaser phaser;

    // After the strings the instrument works like an assembly line: in one sample step
    // the phaser takes the sample the overdrive passed on, the overdrive the one from
    // the wah, the wah the one from the tone stage, and the tone stage the one the
    // strings passed on in the step before. The stages work on different samples, each
    // one ready before its step begins, so none waits for another or for the strings;
    // each output sample is written four steps after its strings were stepped.
    struct StageLine {
        float toTone = 0, toWah = 0, toDrive = 0, toPhaser = 0;
        // The sample each stage holds; -1 for none.
        int32_t toneSample = -1, wahSample = -1, driveSample = -1, phaserSample = -1;
    } stageLine;

    PickupToneSettings toneSettings;
    WahSettings wahSettings;
    OverdriveSettings driveSettings;
    PhaserSettings phaserSettings;

    // Allocates everything the engine will ever use; every voice silent.
    Engine(float sampleRate, int32_t tuning);

    // What the instrument does to its voices; the voices themselves are the engine's.
    void noteOn(int32_t key, int32_t velocity) {
        voices.noteOn(key, velocity);
        pickupTone.updateChorusRate(voices.activeKeyCount);
    }
    void noteOff(int32_t key) { voices.noteOff(key); }
    void applyChannelPressure(int32_t pressure) { voices.applyChannelPressure(pressure); }
    // Every voice silent at once, and voices rebuilt for another tuning.
    void resetVoices() { voices.resetVoices(); }
    void rebuildVoices(int32_t tuning) { voices.rebuildVoices(tuning); }

    // The engine's own tests look inside.
    KeyVoices& voicesForTesting() { return voices; }

    // Carries out what other threads asked for; run by whoever holds the engine.
    void applyRequests(EngineControls& controls);
    // Copies the parameter-derived values for the coming block.
    void readSettings(const EngineControls& controls);

    // Renders n samples; the inputs (both or neither) are mixed in after the volume.
    void render(const float* input0, const float* input1, float* output0, float* output1, int32_t n);

private:
    KeyVoices voices;

    // Each stage of the line takes its next sample; the phaser's goes out.
    void advanceStages(const float* input0, const float* input1, float* output0, float* output1);
    // The two halves of one step of the line, in this order: the overdrive must pass
    // its sample on before the wah overwrites what the overdrive takes.
    void stepPhaserAndDrive(float* output0, float* output1);
    void stepWahAndTone(const float* input0, const float* input1);
    // Sample i of the strings, through the band filters, waits for the tone stage.
    void enterStages(float S, int32_t i) {
        stageLine.toTone = pickupTone.stepBands(S);
        stageLine.toneSample = i;
    }
    // Every sample still in the line goes out.
    void drainStages(const float* input0, const float* input1, float* output0, float* output1);
    // While no string is awake the voice sum is 0: renders until a resting string wakes
    // (or to the end) and returns where it stopped.
    int32_t renderWhileResting(const float* input0, const float* input1, float* output0, float* output1, int32_t n);
    void renderWithVoices(int32_t from, const float* input0, const float* input1, float* output0, float* output1,
                          int32_t n);
};
