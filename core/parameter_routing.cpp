// Setting, reading and describing the 23 parameters, and deriving the engine's values
// from each of them.
#include "engine/pickup_tone.h"
#include "core/instrument_core.h"

namespace {

// Out-of-range values are stored as given, but where one would make a filter or an
// oscillator unstable (or is not a number) the engine uses the nearest value of 0..1.
float unitRange(float x) { return x >= 0 ? (x <= 1 ? x : 1) : 0; }

float switchValue(float x) { return x > 0 ? 1.0f : 0.0f; }

// Output levels go straight into the signal: a value above 1 plays louder, as given,
// but an absurd one (1e30, infinite) would overflow the soft clipper into NaN, so the
// engine never sees more than twice the control's range, and NaN plays as silence.
constexpr float kLevelLimit = 2.0f;
float levelRange(float x) { return x >= -kLevelLimit ? (x <= kLevelLimit ? x : kLevelLimit) : (x < 0 ? -kLevelLimit : 0.0f); }

void store(std::atomic<float>& field, float value) { field.store(value, std::memory_order_relaxed); }

}  // namespace

void InstrumentCore::setParameter(int32_t index, float value) {
    if (index < 0 || index >= kNumParams) return;
    programs[getProgram()].values[index].store(value, std::memory_order_relaxed);
    // Hosts restore a saved plug-in's values before its first resume, which derives
    // them all from the current program; until then there is nothing to derive.
    if (engineReady.load(std::memory_order_acquire)) deriveEngineValues(index, value);
    changedParameters.fetch_or(1u << index, std::memory_order_release);
}

float InstrumentCore::getParameter(int32_t index) const {
    if (index < 0 || index >= kNumParams) return 0.0f;
    return programs[getProgram()].values[index].load(std::memory_order_relaxed);
}

void InstrumentCore::deriveEngineValues(int32_t index, float x) {
    EngineControls& c = controls;
    switch (index) {
    case kBrilliant: store(c.brilliantGain, x > 0 ? 1.1f : 0.0f); break;
    case kTreble: store(c.trebleGain, x > 0 ? 1.0f : 0.0f); break;
    case kMedium: store(c.mediumGain, x > 0 ? 0.4f : 0.0f); break;
    case kSoft: store(c.softGain, x > 0 ? 0.6f : 0.0f); break;
    case kPickupCD:
        // The pickup mix depends on both switches: recompute it from the stored A/B.
        setParameter(kPickupAB, getParameter(kPickupAB));
        break;
    case kPickupAB: {
        PickupWeights w = pickupWeights(getParameter(kPickupCD), x);
        store(c.rhythmPickupWeight, w.rhythm);
        store(c.treblePickupWeight, w.treble);
        break;
    }
    case kVolume: {
        float target = 0.25f * levelRange(x);
        store(c.volumeTarget, target);
        if (target == 0) releaseAllNotes();
        break;
    }
    case kDamper:
        store(c.damperAmount, 0.85f * unitRange(x));
        c.request(kRequestDamper);
        break;
    case kWahOn:
        store(c.wahOn, switchValue(x));
        c.request(kRequestClearWah);
        break;
    case kWahPosition: store(c.wahPedal, wahPedalFor(x)); break;
    case kWahMode: store(c.wahMode, x); break;
    case kWahLfoSpeed:
        refreshHostTempo();
        store(c.wahLfoRate, wahLfoRateFor(unitRange(x)));
        c.request(kRequestWahRate);
        break;
    case kWahLfoWave:
        store(c.wahTriangleMix, wahTriangleMixFor(x));
        store(c.wahSquareMix, wahSquareMixFor(x));
        break;
    case kWahSensitivity: store(c.wahSensitivity, wahSensitivityFor(x)); break;
    case kWahRange: store(c.wahRange, x); break;
    case kDriveOn:
        store(c.driveOn, switchValue(x));
        c.request(kRequestClearDrive);
        break;
    case kDrive: store(c.driveGain, driveGainFor(unitRange(x))); break;
    case kDriveTone:
        store(c.driveToneCutoff, driveToneCutoffFor(unitRange(x)));
        c.request(kRequestDriveTone);
        break;
    case kDriveLevel: store(c.driveLevel, driveLevelFor(levelRange(x))); break;
    case kPhaserOn: store(c.phaserOn, switchValue(x)); break;
    case kPhaserRate:
        refreshHostTempo();
        store(c.phaserRate, phaserRateFor(unitRange(x)));
        c.request(kRequestPhaserRate);
        break;
    case kPhaserDepth: store(c.phaserDepth, phaserDepthFor(unitRange(x))); break;
    case kPhaserManual: store(c.phaserCenter, phaserCenterFor(unitRange(x))); break;
    default: break;
    }
}
