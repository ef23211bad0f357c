#include "engine/key_voices.h"

#include <algorithm>
#include <cmath>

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

int32_t validTuning(int32_t tuning) { return tuning >= 1 && tuning <= 7 ? tuning : 4; }

void KeyVoices::allocate(float rate) {
    sampleRate = rate;
    minimumDamping = rate < 44100 ? kLowRateMinimumDamping : 0.0f;
    int32_t ringSize = stringRingSize(rate);
    rings.reset(new float[(size_t)ringSize * kNumKeys]());
    stringVoices.rings = rings.get();
    stringVoices.ringSize = ringSize;
}

void KeyVoices::rebuildVoices(int32_t tuning) {
    // Pitch table: the running product keeps extended precision across the keys and is
    // reduced to single precision only when stored.
    long double base = (436 + validTuning(tuning)) / 64.0L;
    const long double q = 1.059463094359L;
    long double f = base * q * q * q;
    for (int32_t n = 0; n < 128; ++n) {
        noteFrequency[n] = (float)f;
        if (n >= kLowestKey && n <= kHighestKey) notePeriod[n] = sampleRate / noteFrequency[n];
        f = f * q;
    }

    // Fresh voices, built in place: the rings were allocated with the engine.
    float peakDecay = std::pow(0.5f, 1 / (0.25f * sampleRate));
    float tuningRatio = noteFrequency[69] * 0.0022727272f;
    StringVoices& s = stringVoices;
    for (int32_t j = 0; j < kNumKeys; ++j) {
        int32_t k = kLowestKey + j;
        s.writeIndex[j] = 0;
        s.readPosition[j] = s.loopState[j] = s.tap[j] = s.smoothedGain[j] = s.peak[j] = 0;
        s.gainKeep[j] = 0.99f;
        s.gainTake[j] = 1 - 0.99f;
        s.peakDecay[j] = peakDecay;
        float p = notePeriod[k];
        s.delay[j] = p;
        s.basePeriod[j] = p;
        if (p > 0) s.clearRing(j);
        s.damping[j] = baseDamping(k);
        s.transmission[j] = 1 - s.damping[j];
        s.loopGain[j] = keyTable(k).loopGain;
        attackPlayers[j] = AttackPlayer(sampleRate, tuningRatio);
    }
}

void KeyVoices::resetPerKeyState(float rateRatio) {
    for (int32_t key = 0; key < 128; ++key) {
        keyDamping[key] = 0;
        releaseDamping[key] = 0.999f - 0.0008f * key;
        keyDetune[key] = 0;
        keyGain[key] = 0;
        keyActive[key] = 0;
        keyReleased[key] = 1;
    }
    pressureBend = 0;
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

    AttackPlayer& player = attackPlayers[key - kLowestKey];
    player.start(key + 12, velocity);
    KeyTableRow row = keyTable(key);
    StringVoices& s = stringVoices;
    int32_t j = key - kLowestKey;
    keyDamping[key] = baseDamping(key) + damperAmount;
    s.damping[j] = keyDamping[key];
    s.transmission[j] = 1 - keyDamping[key];
    s.loopGain[j] = (velocity * (1.0f / 127.0f) * 0.01f + 0.99f) * row.loopGain;
    keyDetune[key] = pressureBend;
    s.delay[j] = (1 - keyDetune[key]) * s.basePeriod[j];
    player.increment = player.increment * std::pow(2.0f, 3 * keyDetune[key]);
    keyGain[key] = 1;
}

void KeyVoices::noteOff(int32_t key) {
    if (key > kHighestKey) return;
    keyReleased[key] = 1;
    attackPlayers[key - kLowestKey].release();
}

void KeyVoices::releaseAllNotes() {
    for (int32_t k = kLowestKey; k <= kHighestKey; ++k) {
        keyReleased[k] = 1;
        attackPlayers[k - kLowestKey].release();
    }
    for (int32_t k = 0; k < 128; ++k) keyDetune[k] = 0;
    pressureBend = 0;
}

void KeyVoices::applyChannelPressure(int32_t pressure) {
    float amount = pressure * pressure * 0.00001f * 0.05f;
    for (int32_t k = kLowestKey; k <= kHighestKey; ++k) {
        pressureBend = amount;
        keyDetune[k] = amount;
        int32_t j = k - kLowestKey;
        stringVoices.delay[j] = stringVoices.basePeriod[j] * (1 - amount);
    }
}

void KeyVoices::silenceString(int32_t key) {
    int32_t j = key - kLowestKey;
    if (stringVoices.delay[j] > 0) stringVoices.clearRing(j);
    stringVoices.transmission[j] = 0;
    stringVoices.damping[j] = 0;
    stringVoices.loopState[j] = 0;
}

void KeyVoices::resetVoices() {
    for (int32_t k = 0; k < 128; ++k) {
        keyActive[k] = 0;
        keyReleased[k] = 1;
    }
    activeKeyCount = 0;
    for (int32_t k = kLowestKey; k <= kHighestKey; ++k) silenceString(k);
}

void KeyVoices::applyDamper(float amount) {
    damperAmount = amount;
    for (int32_t k = kLowestKey; k <= kHighestKey; ++k) {
        if (keyReleased[k]) continue;
        int32_t j = k - kLowestKey;
        stringVoices.damping[j] = baseDamping(k) + damperAmount;
        stringVoices.transmission[j] = 1 - stringVoices.damping[j];
    }
}

void KeyVoices::releaseStep(int32_t k) {
    StringVoices& s = stringVoices;
    int32_t j = k - kLowestKey;
    if (releaseDamping[k] > keyDamping[k]) {
        // At low rates one ramp step is large enough to carry the damping past 1, where
        // the loop filter would grow instead of darken; at the usual rates it never gets there.
        keyDamping[k] = std::min(keyDamping[k] + dampingRampRate, kHighestDamping);
        s.damping[j] = keyDamping[k];
        s.transmission[j] = 1 - keyDamping[k];
    }
    float threshold = k < 52 ? -0.08f : -0.03f;
    if (keyDetune[k] > pressureBend + threshold) {
        keyDetune[k] = keyDetune[k] - detuneRampRate;
        s.delay[j] = (1 - keyDetune[k]) * s.basePeriod[j];
    } else if (keyGain[k] > 0) {
        keyGain[k] = keyGain[k] - fadeRate;
    } else {
        keyActive[k] = 0;
        silenceString(k);
        voiceEnded = true;
    }
}

void KeyVoices::dropEndedKeys() {
    int32_t kept = 0;
    for (int32_t n = 0; n < activeKeyCount; ++n)
        if (keyActive[activeKeys[n]]) activeKeys[kept++] = activeKeys[n];
    activeKeyCount = kept;
    voiceEnded = false;
}
