// Every image the editor loads, and the painter of each.
#pragma once

#include <cairo.h>

#include <vector>

namespace artwork {

struct Image {
    int id;
    const char* name;  // file is "<id>-<name>.png"
    int width;
    int height;
    int frames;  // stacked top to bottom, frame 0 at the top
    int frameHeight;
    bool alpha;
    void (*paint)(cairo_t* cr, int frame);  // called once per frame, origin at the frame's top-left
};

const std::vector<Image>& allImages();

void paintBackground(cairo_t* cr, int frame);
void paintAboutPlate(cairo_t* cr, int frame);
void paintTabBrilliant(cairo_t* cr, int frame);
void paintTabTreble(cairo_t* cr, int frame);
void paintTabMedium(cairo_t* cr, int frame);
void paintTabSoft(cairo_t* cr, int frame);
void paintTabPickupCD(cairo_t* cr, int frame);
void paintTabPickupAB(cairo_t* cr, int frame);
void paintWahPedal(cairo_t* cr, int frame);
void paintSmallKnob(cairo_t* cr, int frame);
void paintModeSwitch(cairo_t* cr, int frame);
void paintToggle(cairo_t* cr, int frame);
void paintLed(cairo_t* cr, int frame);
void paintFootswitch(cairo_t* cr, int frame);
void paintKnobDot(cairo_t* cr, int frame);

// Parts of the background that belong with a control's own artwork.
void paintPrintedKnob(cairo_t* cr, double cx, double cy, double radius, int ticks);
void paintWahHousing(cairo_t* cr, double left, double top);

constexpr int kSmallKnobFrames = 97;
constexpr int kWahFrames = 9;

}  // namespace artwork
