/*
 * Plays one recorded attack for a note. Each of ten zones covers a key range and one recording
 * with its root key. start picks the zone, the pitch step and a length scaled by velocity, and
 * release shortens what remains to at most 10 frames.
 */
#include "engine/attack_player.h"

#include <cmath>

#include "engine/attack_recordings.h"

namespace {

// Every zone shares the values 16000.0f, 0, 0, 0 and 127; only the row, root and key range differ.
SampleZone zone(int row, int32_t rootKey, int32_t lowKey, int32_t highKey) {
    return {kAttackRecordingData[row], kAttackRecordingFrames[row], 16000.0f, rootKey, 0, 0,
            lowKey, highKey, 0, 127};
}

}  // namespace

// The notes 41..100 (keys 29..88 plus an octave) are covered without gap or overlap.
const SampleZone sampleZones[kSampleZoneCount] = {
    zone(0, 41, 41, 46), zone(1, 48, 47, 52), zone(2, 53, 53, 57), zone(3, 60, 58, 63),
    zone(4, 65, 64, 71), zone(5, 72, 72, 76), zone(6, 77, 77, 83), zone(7, 84, 84, 88),
    zone(8, 89, 89, 95), zone(9, 96, 96, 100),
};

// The first zone whose key range holds the note wins; for example, note 50 falls in zone 1
// (47..52).
void AttackPlayer::start(int32_t note, int32_t velocity) {
    zone = -1;
    playLength = 0;
    for (int row = 0; row < kSampleZoneCount; ++row) {
        if (sampleZones[row].lowKey <= note && note <= sampleZones[row].highKey) {
            zone = row;
            break;
        }
    }
    // A note no zone covers stays silent (the keys never produce one).
    const SampleZone& z = sampleZones[zone < 0 ? 0 : zone];
    // The step is 2^(semitones/12) times the rate ratio and tuning; note 43 in zone 0 (root 41)
    // steps about 1.12 times 16000/hostRate.
    increment = std::pow(2.0f, (note - z.rootKey) * 0.083333336f) * (z.zoneRate / hostRate) * tuningRatio;
    // Velocity 64 gives 0.704 and velocity 127 gives 1.2, clamped to 1.
    amount = velocity * (1.0f / 127.0f) + 0.2f;
    if (amount > 1) amount = 1;
    playLength = (int32_t)(z.frameCount * amount);
    inverseLength = 1.0f / playLength;
    drive = amount - 0.2f;
    smoothing = 1 - drive;
    state = 0;
    position = 0;
}

void AttackPlayer::release() {
    // If more than 10 frames are left, the end moves to 10 past the current position; otherwise
    // zone becomes -1, as for a note with no zone.
    if (playLength - 10 > position) {
        playLength = (int32_t)position + 10;
        inverseLength = 1.0f / playLength;
    } else {
        zone = -1;
    }
}
