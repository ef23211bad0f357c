/*
 * Keeps the per-key string voices and their strike players, and turns note, pressure and damper
 * events into their settings. Keys are listed in three layers: activeKeys holds every sounding key
 * from the highest down, awakeKeys holds those that are not dormant, and lanes hold copies of the
 * awake strings' state for stepping. Any change to which keys are awake or released first calls
 * unloadLanes, which writes the lane copies back into stringVoices; the next loadLanes rebuilds
 * the lanes from the current lists. Coupling shares are recomputed whenever a key starts or ends.
 */
#include "engine/key_voices.h"

#include <algorithm>
#include <cmath>

#include "engine/coupling_share.h"

// The loop gain is read by rebuildVoices and noteOn; for example, key 60 falls in the second band
// and gets 0.995.
KeyTableRow keyTable(int32_t key) {
    if (key <= 51) return {0.99155f, 0.1f};
    if (key <= 76) return {0.995f, 0.0f};
    if (key <= 83) return {0.997f, 0.0f};
    return {0.9975f, 0.0f};
}

namespace {
constexpr float kLowRateMinimumDamping = 0.1f;
constexpr float kHighestDamping = 0.999f;
}

// Tunings 1 to 7 set the reference A to 437 to 443 Hz; anything else plays as 4, which gives 440
// Hz.
int32_t validTuning(int32_t tuning) { return tuning >= 1 && tuning <= 7 ? tuning : 4; }

void KeyVoices::allocate(float rate) {
    sampleRate = rate;
    // Below 44.1 kHz every key is damped at least this much.
    minimumDamping = rate < 44100 ? kLowRateMinimumDamping : 0.0f;
    int32_t ringSize = stringRingSize(rate);
    lanesLive = false;
    // Each key's ring is the slice starting at j * ringSize, and the lanes are attached to the
    // same memory.
    rings.reset(new float[(size_t)ringSize * (kNumKeys + 1)]());
    for (int32_t j = 0; j < kNumKeys; ++j) {
        stringVoices[j].buffer = rings.get() + (size_t)j * ringSize;
        stringVoices[j].ringSize = ringSize;
    }
    lanes.attach(rings.get(), ringSize, kNumKeys);
    couplingGuard.prepare(rate);
}

void KeyVoices::rebuildVoices(int32_t tuning) {
    // Pitch table: the running product keeps extended precision across the keys and is
    // reduced to single precision only when stored.
    long double base = (436 + validTuning(tuning)) / 64.0L;
    const long double q = 1.059463094359L;
    // Note 0 is base * q^3, so note 69 is base * q^72 = base * 64; with tuning 4 that is 6.875 *
    // 64 = 440 Hz.
    long double f = base * q * q * q;
    for (int32_t n = 0; n < 128; ++n) {
        noteFrequency[n] = (float)f;
        // The period is in samples; 440 Hz at 48 kHz gives 109.09.
        if (n >= kLowestKey && n <= kHighestKey) notePeriod[n] = sampleRate / noteFrequency[n];
        f = f * q;
    }

    // Fresh voices, built in place: the rings were allocated with the engine.
    wakeAll();
    // Lanes must be written back before the voices are rebuilt, or a later unload would overwrite
    // the fresh voices with old lane copies.
    unloadLanes();
    // This per-sample factor halves a value in a quarter of a second.
    float peakDecay = std::pow(0.5f, 1 / (0.25f * sampleRate));
    // 0.0022727272 is 1/440, so tuning 4 gives a ratio of 1.
    float tuningRatio = noteFrequency[69] * 0.0022727272f;
    for (int32_t j = 0; j < kNumKeys; ++j) {
        int32_t k = kLowestKey + j;
        StringVoice& s = stringVoices[j];
        float* ring = s.buffer;
        int32_t ringSize = s.ringSize;
        // Resetting the voice clears everything except its slice of the shared rings.
        s = StringVoice{};
        s.buffer = ring;
        s.ringSize = ringSize;
        s.peakDecay = peakDecay;
        float p = notePeriod[k];
        s.delay = p;
        s.basePeriod = p;
        if (p > 0) s.clearRing();
        s.transmission = 1;
        s.damping = baseDamping(k);
        s.transmission = 1 - s.damping;
        s.loopGain = keyTable(k).loopGain;
        attackPlayers[j] = AttackPlayer(sampleRate, tuningRatio);
    }
}

void KeyVoices::resetPerKeyState(float rateRatio) {
    for (int32_t key = 0; key < 128; ++key) {
        keyDamping[key] = 0;
        // This is the damping a released key ramps toward; key 60 gets 0.999 - 0.048 = 0.951, and
        // higher keys get less.
        releaseDamping[key] = 0.999f - 0.0008f * key;
        keyDetune[key] = 0;
        keyGain[key] = 0;
        keyActive[key] = 0;
        keyReleased[key] = 1;
    }
    wakeAll();
    pressureBend = 0;
    // The per-sample rates are scaled so that each ramp takes the same time as at 48 kHz; at 96
    // kHz each step is half as large.
    dampingRampRate = 0.008f * rateRatio;
    detuneRampRate = 0.0001f * rateRatio;
    fadeRate = 0.00006f * rateRatio;
}

void KeyVoices::noteOn(int32_t key, int32_t velocity) {
    if (key > kHighestKey) return;
    keyActive[key] = 1;
    keyReleased[key] = 0;
    // The render loop visits keys in this descending order; ended voices drop out here.
    activeKeyCount = 0;
    for (int32_t k = kHighestKey; k >= kLowestKey; --k)
        if (keyActive[k]) activeKeys[activeKeyCount++] = k;
    wakeKey(key);
    listAwakeKeys();

    AttackPlayer& player = attackPlayers[key - kLowestKey];
    // The strike player gets the note an octave above the key.
    player.start(key + 12, velocity);
    KeyTableRow row = keyTable(key);
    StringVoice& s = string(key);
    keyDamping[key] = baseDamping(key) + damperAmount;
    s.damping = keyDamping[key];
    s.transmission = 1 - keyDamping[key];
    // Velocity scales the loop gain from 0.99 to 1.0 times the table value; key 60 at velocity 64
    // gives about 0.99005.
    s.loopGain = (velocity * (1.0f / 127.0f) * 0.01f + 0.99f) * row.loopGain;
    keyDetune[key] = pressureBend;
    s.delay = (1 - keyDetune[key]) * s.basePeriod;
    // A positive detune shortens the delay and raises the strike's increment by 2^(3 * detune).
    player.increment = player.increment * std::pow(2.0f, 3 * keyDetune[key]);
    keyGain[key] = 1;
    // This runs after loopGain is set, because the shares are weighed by it.
    updateCouplingShares();
}

void KeyVoices::updateCouplingShares() {
    float loopGain[kNumKeys];
    for (int32_t j = 0; j < kNumKeys; ++j) loopGain[j] = stringVoices[j].loopGain;
    computeCouplingShares(keyActive, loopGain, kLowestKey, kHighestKey, couplingShare);
    dormant.refreshShares(couplingShare);
    // Lanes carry the shares they were loaded with.
    unloadLanes();
}

void KeyVoices::noteOff(int32_t key) {
    if (key > kHighestKey) return;
    // Lanes must be unloaded before the key is marked released, because loadLanes builds
    // releasedLanes from keyReleased.
    unloadLanes();  // the key's lane joins the released ones
    keyReleased[key] = 1;
    attackPlayers[key - kLowestKey].release();
    // Only held keys rest, so a released key is woken to run its release steps.
    if (keyDormant[key]) {
        wakeKey(key);
        listAwakeKeys();
    }
}

void KeyVoices::releaseAllNotes() {
    for (int32_t k = kLowestKey; k <= kHighestKey; ++k) {
        keyReleased[k] = 1;
        attackPlayers[k - kLowestKey].release();
    }
    wakeAll();
    for (int32_t k = 0; k < 128; ++k) keyDetune[k] = 0;
    pressureBend = 0;
}

void KeyVoices::applyChannelPressure(int32_t pressure) {
    // Pressure 127 gives about 0.00806, which shortens every delay by that fraction.
    float amount = pressure * pressure * 0.00001f * 0.05f;
    for (int32_t k = kLowestKey; k <= kHighestKey; ++k) {
        pressureBend = amount;
        keyDetune[k] = amount;
        string(k).delay = string(k).basePeriod * (1 - amount);
    }
}

void KeyVoices::silenceString(StringVoice& s) {
    if (s.delay > 0) s.clearRing();
    s.transmission = 0;
    s.damping = 0;
    s.loopState = 0;
}

void KeyVoices::resetVoices() {
    for (int32_t k = 0; k < 128; ++k) {
        keyActive[k] = 0;
        keyReleased[k] = 1;
    }
    activeKeyCount = 0;
    wakeAll();
    unloadLanes();
    for (StringVoice& s : stringVoices) silenceString(s);
    for (float& share : couplingShare) share = 1;
    couplingGuard.reset();
}

void KeyVoices::applyDamper(float amount) {
    damperAmount = amount;
    for (int32_t k = kLowestKey; k <= kHighestKey; ++k) {
        if (keyReleased[k]) continue;
        StringVoice& s = string(k);
        s.damping = baseDamping(k) + damperAmount;
        s.transmission = 1 - s.damping;
    }
}

// Called each sample for each released lane. Damping ramps toward releaseDamping while, in turn,
// the detune sinks, then the gain fades, then the key ends. For key 60 with no pressure at 48 kHz,
// the detune takes 300 samples to fall to -0.03, then the gain falls from 1 by 0.00006 per sample,
// about 16667 samples.
void KeyVoices::releaseStep(int32_t lane) {
    int32_t j = lanes.stringIndex[lane];
    int32_t k = kLowestKey + j;
    if (releaseDamping[k] > keyDamping[k]) {
        // At low rates one ramp step is large enough to carry the damping past 1, where
        // the loop filter would grow instead of darken; at the usual rates it never gets there.
        keyDamping[k] = std::min(keyDamping[k] + dampingRampRate, kHighestDamping);
        lanes.damping[lane] = keyDamping[k];
        lanes.transmission[lane] = 1 - keyDamping[k];
    }
    float threshold = k < 52 ? -0.08f : -0.03f;
    if (keyDetune[k] > pressureBend + threshold) {
        keyDetune[k] = keyDetune[k] - detuneRampRate;
        lanes.delay[lane] = (1 - keyDetune[k]) * stringVoices[j].basePeriod;
    } else if (keyGain[k] > 0) {
        keyGain[k] = keyGain[k] - fadeRate;
        lanes.gain[lane] = keyGain[k];
    } else {
        keyActive[k] = 0;
        lanes.silence(lane);
        // This flag tells the render loop to call dropEndedKeys.
        voiceEnded = true;
    }
}

void KeyVoices::dropEndedKeys() {
    // Compacting in place keeps the descending order.
    int32_t kept = 0;
    for (int32_t n = 0; n < activeKeyCount; ++n)
        if (keyActive[activeKeys[n]]) activeKeys[kept++] = activeKeys[n];
    activeKeyCount = kept;
    voiceEnded = false;
    awakeListChanged = true;
    // An ended key no longer counts in its pitch class's share.
    updateCouplingShares();
}

void KeyVoices::restFrozenStrings() {
    for (int32_t l = 0; l < lanes.count; ++l)
        if (lanes.isFrozen(l) && !keyReleased[kLowestKey + lanes.stringIndex[l]]) restIfDormant(l);
}

void KeyVoices::restIfDormant(int32_t lane) {
    int32_t j = lanes.stringIndex[lane];
    // A string may rest only when it is frozen, its strike has played out, and its smoothed gain
    // has settled.
    if (!lanes.isFrozen(lane) || !attackPlayers[j].finished() || !lanes.gainSettled(lane)) return;
    // Its next step would compute smoothedGain * loopState + coupling, and nothing
    // else of it changes while it stays under the gate.
    keyDormant[kLowestKey + j] = 1;
    dormant.add(kLowestKey + j, lanes.smoothedGain[lane] * lanes.loopState[lane], couplingShare[kLowestKey + j]);
    awakeListChanged = true;
}

void KeyVoices::wakeStrings(float stringCoupling) {
    // removeAt moves the last entry into j; going downward means the moved entry has already been
    // tested.
    for (int32_t j = dormant.count - 1; j >= 0; --j) {
        if (!dormant.wakesAt(j, stringCoupling)) continue;
        keyDormant[dormant.keys[j]] = 0;
        dormant.removeAt(j);
    }
    listAwakeKeys();
}

void KeyVoices::wakeKey(int32_t k) {
    if (!keyDormant[k]) return;
    keyDormant[k] = 0;
    for (int32_t j = 0; j < dormant.count; ++j)
        if (dormant.keys[j] == k) {
            dormant.removeAt(j);
            break;
        }
}

void KeyVoices::wakeAll() {
    for (uint8_t& d : keyDormant) d = 0;
    dormant.clear();
    listAwakeKeys();
}

void KeyVoices::loadLanes() {
    lanes.clear();
    releasedLaneCount = strikingLaneCount = 0;
    for (int32_t n = 0; n < awakeKeyCount; ++n) {
        int32_t k = awakeKeys[n];
        if (!keyActive[k]) continue;
        int32_t lane = lanes.count;
        // Keys are listed from the highest down, so guardedCount ends just past the last key at or
        // above kGuardedLowestKey.
        lanes.load(k - kLowestKey, stringVoices[k - kLowestKey], keyGain[k], couplingShare[k]);
        // The list runs from the highest key down: the guarded keys come first.
        if (k >= kGuardedLowestKey) lanes.guardedCount = lanes.count;
        if (keyReleased[k]) releasedLanes[releasedLaneCount++] = lane;
        if (!attackPlayers[k - kLowestKey].finished()) strikingLanes[strikingLaneCount++] = lane;
    }
    lanesLive = true;
}

void KeyVoices::stepStrikes() {
    // Going downward lets a finished entry be replaced by the last one, which has already been
    // visited.
    for (int32_t n = strikingLaneCount - 1; n >= 0; --n) {
        int32_t lane = strikingLanes[n];
        AttackPlayer& player = attackPlayers[lanes.stringIndex[lane]];
        // A finished strike writes 0 into its lane once and then leaves the list.
        if (player.finished()) {
            lanes.strike[lane] = 0;
            strikingLanes[n] = strikingLanes[--strikingLaneCount];
        } else {
            lanes.strike[lane] = player.step();
        }
    }
}

void KeyVoices::unloadLanes() {
    if (!lanesLive) return;
    for (int32_t l = 0; l < lanes.count; ++l) lanes.unload(l, stringVoices[lanes.stringIndex[l]]);
    lanes.count = 0;
    lanesLive = false;
}

void KeyVoices::listAwakeKeys() {
    // The lanes mirror the awake list, so they are written back before the list changes.
    unloadLanes();
    awakeKeyCount = 0;
    for (int32_t n = 0; n < activeKeyCount; ++n)
        if (!keyDormant[activeKeys[n]]) awakeKeys[awakeKeyCount++] = activeKeys[n];
    awakeListChanged = false;
}
