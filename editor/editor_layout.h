// Where everything sits in the 720 x 320 window, which artwork draws it, and the tags
// of the views that are not parameters.
#pragma once

#include <cstdint>

#include "platform/gui/gui_types.h"
#include "core/parameters.h"

enum ArtworkId : int32_t {
    kBmpBackground = 101,
    kBmpAbout = 102,
    kBmpTabBrilliant = 105,
    kBmpTabTreble = 106,
    kBmpTabMedium = 107,
    kBmpTabSoft = 108,
    kBmpTabPickupCD = 109,
    kBmpTabPickupAB = 110,
    kBmpWahPedal = 111,
    kBmpSmallKnob = 112,
    kBmpModeSwitch = 113,
    kBmpToggle = 114,
    kBmpLed = 115,
    kBmpFootswitch = 116,
    kBmpKnobDot = 1000,
};

enum EditorTag : int32_t {
    kTagDriveLed = 101,
    kTagPhaserLed = 102,
    kTagAbout = 1002,
    kTagLearnMenu = 1005,
    kTagOptionsMenu = 10000,
    kTagTuningMenu = 10001,
    kTagVelocityMenu = 10002,
    kTagTransposeMenu = 10003,
};

constexpr int kEditorWidth = 720;
constexpr int kEditorHeight = 320;

enum class ControlKind { OnOffButton, Knob, AnimKnob, VerticalSwitch };

// One control per parameter, in creation order (= parameter order); the tag is the
// parameter index. A knob's artwork is its handle; the others draw film strips.
struct ControlLayout {
    ParameterIndex parameter;
    ControlKind kind;
    CRect rect;
    int32_t artwork;
    int32_t frames;
    int32_t frameHeight;
};

extern const ControlLayout kControlLayout[kNumParams];

// The pedal LEDs, created right after the last knob of their pedal.
struct LedLayout {
    int32_t tag;
    ParameterIndex after;
    ParameterIndex follows;  // the on/off switch the LED shows
    CRect rect;
};

extern const LedLayout kLedLayout[2];

constexpr int32_t kLedFrames = 2;
constexpr int32_t kLedFrameHeight = 20;
const CRect kAboutClickRect(30, 242, 190, 320);
const CPoint kAboutPlateOrigin{220, 70};
const CRect kReadoutRect(220, 300, 300, 316);
const CRect kHelpLineRect(40, 1, 680, 19);
const CRect kOptionsMenuRect(0, 0, 34, 34);
