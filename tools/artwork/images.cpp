/*
 * Lists every editor image with its file id and name, pixel size, frame layout, alpha flag and
 * painter. The table is a function-local static, built once on the first call; each call returns a
 * reference to that same table.
 */
#include "artwork.h"

namespace artwork {

const std::vector<Image>& allImages() {
    // Height is frames × frameHeight, e.g. 97 × 32 = 3104 for the small knob and 2 × 68 = 136 for
    // each tab.
    static const std::vector<Image> images = {
        {101, "background", 720, 320, 1, 320, false, paintBackground},
        {102, "about", 315, 185, 1, 185, true, paintAboutPlate},
        {105, "tab-brilliant", 30, 136, 2, 68, false, paintTabBrilliant},
        {106, "tab-treble", 30, 136, 2, 68, false, paintTabTreble},
        {107, "tab-medium", 30, 136, 2, 68, false, paintTabMedium},
        {108, "tab-soft", 30, 136, 2, 68, false, paintTabSoft},
        {109, "tab-pickup-cd", 30, 136, 2, 68, false, paintTabPickupCD},
        {110, "tab-pickup-ab", 30, 136, 2, 68, false, paintTabPickupAB},
        // The strip is one row taller than its nine frames; that row stays empty.
        {111, "wah-pedal", 125, 2701, kWahFrames, 300, true, paintWahPedal},
        {112, "small-knob", 32, 3104, kSmallKnobFrames, 32, true, paintSmallKnob},
        {113, "mode-switch", 10, 90, 3, 30, false, paintModeSwitch},
        {114, "toggle", 26, 114, 2, 57, true, paintToggle},
        {115, "led", 20, 40, 2, 20, true, paintLed},
        {116, "footswitch", 87, 110, 2, 55, true, paintFootswitch},
        {1000, "knob-dot", 6, 6, 1, 6, true, paintKnobDot},
    };
    return images;
}

}  // namespace artwork
