// The 60 keys (MIDI keys 29..88), one voice each: a string and the attack player that
// strikes it. Striking a sounding key restarts its own voice; no voice is ever taken
// from another key. A released key darkens, drops a little in pitch, then fades.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/attack_player.h"
#include "engine/coupling_guard.h"
#include "engine/dormant_strings.h"
#include "engine/string_lanes.h"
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
    // Each key's share of the coupling signal (coupling_share.h): 1 unless another key
    // of its pitch class sounds. Recomputed when a key starts or its voice ends.
    float couplingShare[128];
    CouplingGuard couplingGuard;
    float pressureBend = 0;
    float dampingRampRate = 0;
    float detuneRampRate = 0;
    float fadeRate = 0;
    float damperAmount = 0;
    // Below 44.1 kHz the shortest strings are only a few samples long, and the
    // interpolated read overshoots near Nyquist enough to let their loops run away;
    // there every string gets at least this much damping. Zero at the usual rates.
    float minimumDamping = 0;
    AttackPlayer attackPlayers[kNumKeys];
    StepStrings stepStrings = fastestStringStep();  // the four-wide step is the same to the bit
    std::unique_ptr<float[]> rings;  // one ring per string and a spare, allocated once per engine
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

    // The string of a key as it stands after the last step.
    const StringVoice& stringOf(int32_t key) { return string(key); }

    KeyVoices() {
        for (float& share : couplingShare) share = 1;
    }

    // The coupling signal as the strings receive it, before each one's share.
    float guardedCoupling(float stringCoupling) const {
        return stringCoupling * couplingGuard.gain;
    }

    // The sum of every sounding voice for one sample; each string also receives its
    // share of the coupling signal of the pickup stage, after the coupling guard, which
    // then weighs this sample's strings. `sideWork` is independent work of the
    // caller's. It runs between the strings' step and their sum: the sum, and the band
    // filters and coupling after it, are what the next sample's strings wait for, and
    // the side work fills that wait. Run before the step it made the instrument about
    // a fifth slower.
    template <typename SideWork>
    float render(float stringCoupling, SideWork&& sideWork) {
        float coupling = guardedCoupling(stringCoupling);
        if (dormant.anyWakes(coupling)) wakeStrings(coupling);
        if (!lanesLive) loadLanes();
        for (int32_t n = 0; n < releasedLaneCount; ++n) releaseStep(releasedLanes[n]);
        bool struck = strikingLaneCount > 0;
        if (struck) stepStrikes();
        // Each awake string's output times its key's gain, in the order of the list.
        alignas(32) float contribution[StringLanes::kCapacity];
        stepStrings(lanes, struck ? lanes.strike : nullptr, coupling, contribution);
        sideWork();
        float sum = 0;
        if (!lanes.silentSeen && lanes.count > 0) {
            // The coupling guard's sums go along over the lanes it weighs, which come
            // first; folded into one loop it costs less than a loop of its own.
            __m128 guardSums = _mm_setzero_ps();
            if (lanes.guardedCount > 0) guardSums = withGuardTerms(guardSums, 0);
            sum = contribution[0];
            int32_t l = 1;
            for (; l < lanes.guardedCount; ++l) {
                sum += contribution[l];
                guardSums = withGuardTerms(guardSums, l);
            }
            for (; l < lanes.count; ++l) sum += contribution[l];
            updateGuard(stringCoupling, guardSums);
        } else {
            weighStrings(stringCoupling);
            // A silent voice (a string frozen by its gate) adds a zero, which leaves the
            // sum exactly as it is; skipping it keeps such voices off the chain of
            // additions every sample has to wait for. For the same reason the sum starts
            // with the first voice that sounds rather than with 0 + that voice, which is
            // the same.
            int32_t l = 0;
            while (l < lanes.count && contribution[l] == 0) ++l;
            if (l < lanes.count) sum = contribution[l++];
            for (; l < lanes.count; ++l)
                if (contribution[l] != 0) sum += contribution[l];
        }
        if (lanes.frozenSeen) restFrozenStrings();
        if (voiceEnded) dropEndedKeys();
        if (awakeListChanged) listAwakeKeys();
        return sum;
    }

    // No string is awake: the sum stays 0 until a note-on, or a resting string wakes.
    bool allResting() const { return awakeKeyCount == 0; }

    // One sample while every string rests: whether one wakes in it (then it must be
    // rendered in full); if none does, the guard has weighed the silent sample.
    bool restingSampleWakes(float stringCoupling) {
        if (dormant.count > 0 && dormant.anyWakes(guardedCoupling(stringCoupling))) return true;
        if (!couplingGuard.atRest()) couplingGuard.update(stringCoupling, 0.0f, 0.0f);
        return false;
    }

    float render(float stringCoupling) {
        return render(stringCoupling, [] {});
    }

private:
    float baseDamping(int32_t key) const {
        float d = keyTable(key).baseDamping;
        return d > minimumDamping ? d : minimumDamping;
    }
    // A string's record, brought up to date from its lane first.
    StringVoice& string(int32_t key) {
        unloadLanes();
        return stringVoices[key - kLowestKey];
    }
    void silenceString(StringVoice& s);
    // The coupling guard weighs the strings just stepped. Summed in the order of the
    // list, like the voices, so a resting string (which adds nothing) changes nothing.
    // Both sums at once, each in the list's order: the low two lanes of a vector.
    __m128 withGuardTerms(__m128 sums, int32_t lane) const {
        double pair;  // the lane's two terms, side by side
        std::memcpy(&pair, lanes.guardTerms + 2 * lane, sizeof pair);
        return _mm_add_ps(sums, _mm_castpd_ps(_mm_set_sd(pair)));
    }
    void updateGuard(float stringCoupling, __m128 sums) {
        // Sums of nothing would leave a guard at rest as it is.
        if (lanes.guardedCount == 0 && couplingGuard.atRest()) return;
        alignas(16) float total[4];
        _mm_store_ps(total, sums);
        couplingGuard.update(stringCoupling, total[0], total[1]);
    }
    void weighStrings(float stringCoupling) {
        __m128 sums = _mm_setzero_ps();
        for (int32_t l = 0; l < lanes.guardedCount; ++l) sums = withGuardTerms(sums, l);
        updateGuard(stringCoupling, sums);
    }
    void updateCouplingShares();
    // The awake strings go into lanes before a render step, and back to their records
    // before anything else reads or changes them.
    void loadLanes();
    void unloadLanes();
    // Keys whose voices have ended leave the list at once rather than at the next
    // note-on, so they cost nothing while the instrument rests.
    void dropEndedKeys();
    void releaseStep(int32_t lane);
    // The strike samples of the lanes whose attacks play; played-out ones leave the list.
    void stepStrikes();
    // Held keys whose strings froze and will stand still move to `dormant`.
    void restFrozenStrings();
    void restIfDormant(int32_t lane);
    void wakeStrings(float stringCoupling);
    void wakeKey(int32_t k);
    void listAwakeKeys();

    StringVoice stringVoices[kNumKeys];
    StringLanes lanes;
    bool lanesLive = false;  // the lanes, not the records, hold the awake strings
    // Lanes of released keys, and of keys whose strikes still play; listed when the
    // lanes are loaded, so the render loop visits no other lane one by one.
    int32_t releasedLanes[kNumKeys] = {};
    int32_t releasedLaneCount = 0;
    int32_t strikingLanes[kNumKeys] = {};
    int32_t strikingLaneCount = 0;
};
