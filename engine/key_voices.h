// The 60 keys (MIDI keys 29..88), one voice each: a string and the attack player that
// strikes it. Striking a sounding key restarts its own voice; no voice is ever taken
// from another key. A released key darkens, drops a little in pitch, then fades.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/attack_player.h"
#include "engine/string_voices.h"

constexpr int32_t kLowestKey = 29;
constexpr int32_t kHighestKey = 88;
constexpr int32_t kNumKeys = kHighestKey - kLowestKey + 1;

struct KeyTableRow {
    float loopGain;
    float baseDamping;
};

// Loop gain and base damping of a key's string.
KeyTableRow keyTable(int32_t key);

// Tuning indices 1..7 give A = 437..443 Hz; anything else falls back to 440 Hz.
int32_t validTuning(int32_t tuning);

struct KeyVoices {
    float sampleRate = 44100;
    float noteFrequency[128] = {};
    float notePeriod[128] = {};
    uint8_t keyActive[128] = {};
    uint8_t keyReleased[128] = {};
    int32_t activeKeys[kNumKeys] = {};
    int32_t activeKeyCount = 0;
    float keyDamping[128] = {};
    float releaseDamping[128] = {};
    float keyDetune[128] = {};
    float keyGain[128] = {};
    float pressureBend = 0;
    float dampingRampRate = 0;
    float detuneRampRate = 0;
    float fadeRate = 0;
    float damperAmount = 0;
    // Below 44.1 kHz the shortest strings are only a few samples long, and the
    // interpolated read overshoots near Nyquist enough to let their loops run away;
    // there every string gets at least this much damping. Zero at the usual rates.
    float minimumDamping = 0;
    StringVoices stringVoices;  // slot j is key 29 + j
    AttackPlayer attackPlayers[kNumKeys];
    std::unique_ptr<float[]> rings;  // one ring per string, allocated once per engine
    bool voiceEnded = false;         // a release ran out in this sample

    // Allocates the string rings for this rate; run while the engine is being built.
    void allocate(float rate);

    void rebuildVoices(int32_t tuning);
    void resetPerKeyState(float rateRatio);
    void noteOn(int32_t key, int32_t velocity);
    void noteOff(int32_t key);
    void releaseAllNotes();
    void applyChannelPressure(int32_t pressure);
    void resetVoices();
    void applyDamper(float amount);

    // The sum of every sounding voice for one sample; each string also receives the
    // coupling signal of the pickup stage. `sideWork` is independent work of the
    // caller's, run between the voices so the two can overlap.
    template <typename SideWork>
    float render(float stringCoupling, SideWork&& sideWork) {
        if (activeKeyCount >= kFourAtOnceFrom) return renderFourAtOnce(stringCoupling, sideWork);
        float sum = 0;
        for (int32_t n = 0; n < activeKeyCount; ++n) {
            int32_t k = activeKeys[n];
            if (!keyActive[k]) continue;
            if (keyReleased[k]) releaseStep(k);
            float a = attackPlayers[k - kLowestKey].step();
            float v = stringVoices.step(k - kLowestKey, a + stringCoupling);
            // A silent voice (a string frozen by its gate) would add a zero, which leaves
            // the sum exactly as it is; skipping it keeps such voices off the chain of
            // additions every sample has to wait for.
            if (v != 0) sum += v * keyGain[k];
            sideWork();
        }
        if (voiceEnded) dropEndedKeys();
        return sum;
    }

    float render(float stringCoupling) {
        return render(stringCoupling, [] {});
    }

private:
    // With this many keys in the list the strings are stepped four at a time. Each key
    // takes the same steps as above, in the same order for itself: release, strike,
    // string; the voices are summed in list order.
    static constexpr int32_t kFourAtOnceFrom = 32;

    template <typename SideWork>
    float renderFourAtOnce(float stringCoupling, SideWork& sideWork) {
        alignas(16) float input[kStringSlots];
        alignas(16) float output[kStringSlots];
        alignas(16) uint8_t run[kStringSlots] = {};
        for (int32_t n = 0; n < activeKeyCount; ++n) {
            int32_t k = activeKeys[n];
            if (!keyActive[k]) continue;
            if (keyReleased[k]) releaseStep(k);
            int32_t slot = k - kLowestKey;
            input[slot] = attackPlayers[slot].step() + stringCoupling;
            run[slot] = 1;
        }
        for (int32_t first = 0; first < kStringSlots; first += 4) {
            int32_t running = run[first] + run[first + 1] + run[first + 2] + run[first + 3];
            if (running >= 3) {
                stringVoices.stepFour(first, input + first, run + first, output + first);
            } else if (running > 0) {  // too few to be worth a vector step
                for (int32_t slot = first; slot < first + 4; ++slot)
                    if (run[slot]) output[slot] = stringVoices.step(slot, input[slot]);
            } else {
                continue;
            }
            sideWork();
        }
        float sum = 0;
        for (int32_t n = 0; n < activeKeyCount; ++n) {
            int32_t k = activeKeys[n];
            int32_t slot = k - kLowestKey;
            if (run[slot] && output[slot] != 0) sum += output[slot] * keyGain[k];
        }
        if (voiceEnded) dropEndedKeys();
        return sum;
    }

    float baseDamping(int32_t key) const {
        float d = keyTable(key).baseDamping;
        return d > minimumDamping ? d : minimumDamping;
    }
    void silenceString(int32_t key);
    // Keys whose voices have ended leave the list at once rather than at the next
    // note-on, so they cost nothing while the instrument rests.
    void dropEndedKeys();
    void releaseStep(int32_t k);
};
