// Plays the recorded strike of a key: the recording of its zone, shifted to the key's
// pitch, shortened and darkened for soft strikes, faded out, and cut short on release.
#pragma once

#include <cstdint>

struct SampleZone {
    const float* data;  // mono, with two silent frames after the last one
    int32_t frameCount;
    float zoneRate;
    int32_t rootKey;
    int32_t unused1, unused2;
    int32_t lowKey, highKey;
    int32_t lowVelocity, highVelocity;
};

constexpr int kSampleZoneCount = 10;
extern const SampleZone sampleZones[kSampleZoneCount];

struct AttackPlayer {
    float hostRate = 0;
    float tuningRatio = 0;  // reference A of the current tuning / 440
    int32_t zone = -1;
    int32_t playLength = 0;
    float increment = 0;
    float position = 0;
    float amount = 0;
    float inverseLength = 0;
    float smoothing = 0;
    float drive = 0;
    float state = 0;

    AttackPlayer() = default;
    AttackPlayer(float hostRate, float tuningRatio) : hostRate(hostRate), tuningRatio(tuningRatio) {}

    void start(int32_t note, int32_t velocity);
    void release();

    // Played out: every further step gives 0 until the next start.
    bool finished() const { return zone < 0 || position >= playLength; }

    float step() {
        if (finished()) return 0;
        const SampleZone& z = sampleZones[zone];
        position = position + increment;
        int32_t i = (int32_t)position;
        // Two silent frames follow every recording; a big step at a low host rate can
        // land beyond them, and that reads as silence too.
        float s = i > z.frameCount ? 0.0f : z.data[i] + (position - i) * (z.data[i + 1] - z.data[i]);
        state = s * (1 - position * inverseLength) * drive + smoothing * state;
        return state;
    }
};
