// The 23 automatable parameters: their order binds the host, the programs, the
// controller map, the settings file and the editor's control tags. This table is the
// one place that names and describes them; every plug-in format's description of
// them (the LV2 Turtle files included) is made from it.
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

// How a value is read: a switch is off at 0 and on above it, a mode takes one of a few
// fixed positions, a continuous control any value of 0..1.
enum class ParameterKind { Switch, Mode, Continuous };

struct ParameterInfo {
    const char* name;
    const char* label;
    const char* symbol;  // a C identifier; LV2 sessions and presets store it: never change one
    ParameterKind kind;
    int32_t defaultController;  // 0 = none
    const char* help;           // the editor's help line over the control
};

extern const ParameterInfo kParameterInfo[kNumParams];

// The positions of the wah's mode switch, the only mode parameter.
struct WahModePosition {
    float value;
    const char* name;
};
constexpr int32_t kWahModeCount = 3;
extern const WahModePosition kWahModePositions[kWahModeCount];
