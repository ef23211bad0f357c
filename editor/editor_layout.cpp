/*
 * Fixed layout tables that the editor reads at open: one row per parameter giving the control
 * kind, its rectangle, its artwork id and its film-strip geometry, and one row per pedal LED. A
 * film strip's frame height matches its rectangle's height, e.g. the wah pedal's 9 frames of 300
 * pixels fill 15..315. Knobs ignore frames and frameHeight, since makeControl passes neither to a
 * knob.
 */
#include "editor/editor_layout.h"

// Rows must stay in parameter order, since the editor adds the views in array order. The small
// knob artwork is a 97-frame strip of 32-pixel frames, matching its 32-pixel-high rectangles.
const ControlLayout kControlLayout[kNumParams] = {
    {kBrilliant, ControlKind::OnOffButton, CRect(103, 50, 133, 118), kBmpTabBrilliant, 2, 68},
    {kTreble, ControlKind::OnOffButton, CRect(133, 50, 163, 118), kBmpTabTreble, 2, 68},
    {kMedium, ControlKind::OnOffButton, CRect(163, 50, 193, 118), kBmpTabMedium, 2, 68},
    {kSoft, ControlKind::OnOffButton, CRect(193, 50, 223, 118), kBmpTabSoft, 2, 68},
    {kPickupCD, ControlKind::OnOffButton, CRect(223, 50, 253, 118), kBmpTabPickupCD, 2, 68},
    {kPickupAB, ControlKind::OnOffButton, CRect(253, 50, 283, 118), kBmpTabPickupAB, 2, 68},
    {kVolume, ControlKind::Knob, CRect(175, 153, 209, 187), kBmpKnobDot, 1, 6},
    {kDamper, ControlKind::Knob, CRect(247, 153, 281, 187), kBmpKnobDot, 1, 6},
    {kWahOn, ControlKind::OnOffButton, CRect(480, 35, 506, 92), kBmpToggle, 2, 57},
    {kWahPosition, ControlKind::AnimKnob, CRect(331, 15, 456, 315), kBmpWahPedal, 9, 300},
    {kWahMode, ControlKind::VerticalSwitch, CRect(520, 50, 530, 80), kBmpModeSwitch, 3, 30},
    {kWahLfoSpeed, ControlKind::AnimKnob, CRect(570, 20, 602, 52), kBmpSmallKnob, 97, 32},
    {kWahLfoWave, ControlKind::AnimKnob, CRect(640, 20, 672, 52), kBmpSmallKnob, 97, 32},
    {kWahSensitivity, ControlKind::AnimKnob, CRect(570, 60, 602, 92), kBmpSmallKnob, 97, 32},
    {kWahRange, ControlKind::AnimKnob, CRect(640, 60, 672, 92), kBmpSmallKnob, 97, 32},
    {kDriveOn, ControlKind::OnOffButton, CRect(475, 240, 562, 295), kBmpFootswitch, 2, 55},
    {kDrive, ControlKind::Knob, CRect(483, 134, 504, 155), kBmpKnobDot, 1, 6},
    {kDriveTone, ControlKind::Knob, CRect(533, 134, 554, 155), kBmpKnobDot, 1, 6},
    {kDriveLevel, ControlKind::Knob, CRect(508, 155, 528, 175), kBmpKnobDot, 1, 6},
    {kPhaserOn, ControlKind::OnOffButton, CRect(600, 240, 687, 295), kBmpFootswitch, 2, 55},
    {kPhaserRate, ControlKind::Knob, CRect(609, 134, 630, 155), kBmpKnobDot, 1, 6},
    {kPhaserDepth, ControlKind::Knob, CRect(658, 134, 679, 155), kBmpKnobDot, 1, 6},
    {kPhaserManual, ControlKind::Knob, CRect(632, 155, 652, 175), kBmpKnobDot, 1, 6},
};

// Each LED goes in right after the control named by `after` and shows `follows`. Its 20 x 20
// rectangle matches kLedFrameHeight.
const LedLayout kLedLayout[2] = {
    {kTagDriveLed, kDriveLevel, kDriveOn, CRect(511, 127, 531, 147)},
    {kTagPhaserLed, kPhaserManual, kPhaserOn, CRect(635, 127, 655, 147)},
};
