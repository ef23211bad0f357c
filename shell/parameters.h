// The 23 automatable parameters: their order binds the host, the programs, the
// controller map, the settings file and the editor's control tags.
#pragma once

#include <cstdint>

enum ParameterIndex : int32_t {
    kBrilliant = 0,
    kTreble,
    kMedium,
    kSoft,
    kPickupCD,
    kPickupAB,
    kVolume,
    kDamper,
    kWahOn,
    kWahPosition,
    kWahMode,
    kWahLfoSpeed,
    kWahLfoWave,
    kWahSensitivity,
    kWahRange,
    kDriveOn,
    kDrive,
    kDriveTone,
    kDriveLevel,
    kPhaserOn,
    kPhaserRate,
    kPhaserDepth,
    kPhaserManual,
    kNumParams
};

struct ParameterInfo {
    const char* name;
    const char* label;
    int32_t defaultController;  // 0 = none
};

extern const ParameterInfo kParameterInfo[kNumParams];
