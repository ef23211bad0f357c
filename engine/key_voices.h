// The 60 keys (MIDI keys 29..88), one voice each: a string and the attack player that
// strikes it. Striking a sounding key restarts its own voice; no voice is ever taken
// from another key. A released key darkens, drops a little in pitch, then fades.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/attack_player.h"
#include "engine/dormant_strings.h"
#include "engine/string_voice.h"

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
    // The active keys whose strings are awake, in the same order; the others rest in
    // `dormant` until the coupling, a strike or a release wakes them.
    uint8_t keyDormant[128] = {};
    int32_t awakeKeys[kNumKeys] = {};
    int32_t awakeKeyCount = 0;
    DormantStrings dormant;
    bool awakeListChanged = false;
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
    StringVoice stringVoices[kNumKeys];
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
    // Every dormant string back among the awake ones, stepped in full from the next
    // sample on; nothing it plays changes.
    void wakeAll();

    // The sum of every sounding voice for one sample; each string also receives the
    // coupling signal of the pickup stage.
    // `sideWork` runs after each voice: independent work of the caller's, interleaved.
    template <typename SideWork>
    float render(float stringCoupling, SideWork&& sideWork) {
        float sum = 0;
        if (dormant.anyWakes(stringCoupling)) wakeStrings(stringCoupling);
        for (int32_t n = 0; n < awakeKeyCount; ++n) {
            int32_t k = awakeKeys[n];
            if (!keyActive[k]) continue;
            if (keyReleased[k]) releaseStep(k);
            float a = attackPlayers[k - kLowestKey].step();
            float v = stringVoices[k - kLowestKey].step(a + stringCoupling);
            // A silent voice (a string frozen by its gate) would add a zero, which leaves
            // the sum exactly as it is; skipping it keeps such voices off the chain of
            // additions every sample has to wait for.
            if (v != 0)
                sum += v * keyGain[k];
            else if (!keyReleased[k])
                restIfDormant(k);
            sideWork();
        }
        if (voiceEnded) dropEndedKeys();
        if (awakeListChanged) listAwakeKeys();
        return sum;
    }

    // No string is awake: the sum stays 0 until a note-on, or a resting string wakes.
    bool allResting() const { return awakeKeyCount == 0; }

    float render(float stringCoupling) {
        return render(stringCoupling, [] {});
    }

private:
    float baseDamping(int32_t key) const {
        float d = keyTable(key).baseDamping;
        return d > minimumDamping ? d : minimumDamping;
    }
    StringVoice& string(int32_t key) { return stringVoices[key - kLowestKey]; }
    void silenceString(StringVoice& s);
    // Keys whose voices have ended leave the list at once rather than at the next
    // note-on, so they cost nothing while the instrument rests.
    void dropEndedKeys();
    void releaseStep(int32_t k);
    // A held key whose string froze and will stand still moves to `dormant`.
    void restIfDormant(int32_t k);
    void wakeStrings(float stringCoupling);
    void wakeKey(int32_t k);
    void listAwakeKeys();
};
