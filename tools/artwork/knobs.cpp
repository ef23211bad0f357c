// Knobs: the printed bodies of the plain knobs, the turning small knob and the plain knobs' dot.

#include "artwork.h"
#include "canvas.h"

#include <cmath>

namespace artwork {

namespace {

// Knob angles run counter-clockwise from the positive x axis, y pointing up; the sweep starts
// lower left (225 degrees) and turns clockwise through 270 degrees.
double sweepAngle(double v) { return radians(225.0 - 270.0 * v); }

void polar(double cx, double cy, double radius, double angle, double& x, double& y) {
    x = cx + radius * std::cos(angle);
    y = cy - radius * std::sin(angle);
}

void radialLine(cairo_t* cr, double cx, double cy, double r0, double r1, double angle) {
    double x0, y0, x1, y1;
    polar(cx, cy, r0, angle, x0, y0);
    polar(cx, cy, r1, angle, x1, y1);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

}  // namespace

void paintPrintedKnob(cairo_t* cr, double cx, double cy, double radius, int ticks) {
    // Scale marks, longer at both ends and the centre.
    bool large = radius > 12;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < ticks; ++i) {
        double v = static_cast<double>(i) / (ticks - 1);
        bool major = i == 0 || i == ticks - 1 || 2 * i == ticks - 1;
        double outer = radius + (large ? (major ? 6.5 : 5.0) : (major ? 4.0 : 3.0));
        radialLine(cr, cx, cy, radius + 2.0, outer, sweepAngle(v));
        cairo_set_line_width(cr, major ? 1.4 : 1.0);
        setColour(cr, hex(0xe9dfc4), major ? 0.95 : 0.75);
        cairo_stroke(cr);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);

    // Shadow, dark skirt, then the light cap the dot rides on.
    cairo_arc(cr, cx + 1, cy + 1.5, radius + 0.5, 0, 2 * kPi);
    setColour(cr, hex(0x000000), 0.55);
    cairo_fill(cr);
    cairo_pattern_t* skirt = cairo_pattern_create_linear(cx, cy - radius, cx, cy + radius);
    cairo_pattern_add_color_stop_rgb(skirt, 0, 0.55, 0.54, 0.52);
    cairo_pattern_add_color_stop_rgb(skirt, 1, 0.12, 0.12, 0.12);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_set_source(cr, skirt);
    cairo_fill(cr);
    cairo_pattern_destroy(skirt);

    double cap = radius - (large ? 1.6 : 1.0);
    cairo_pattern_t* top = cairo_pattern_create_radial(cx - cap * 0.35, cy - cap * 0.45, cap * 0.1, cx, cy, cap);
    cairo_pattern_add_color_stop_rgb(top, 0, 0.99, 0.97, 0.92);
    cairo_pattern_add_color_stop_rgb(top, 0.7, 0.90, 0.86, 0.77);
    cairo_pattern_add_color_stop_rgb(top, 1, 0.74, 0.70, 0.62);
    cairo_arc(cr, cx, cy, cap, 0, 2 * kPi);
    cairo_set_source(cr, top);
    cairo_fill(cr);
    cairo_pattern_destroy(top);
    cairo_arc(cr, cx, cy, cap, 0, 2 * kPi);
    cairo_set_line_width(cr, 0.8);
    setColour(cr, hex(0x5a5248), 0.8);
    cairo_stroke(cr);
}

void paintSmallKnob(cairo_t* cr, int frame) {
    const double cx = 16, cy = 16, radius = 11.5;
    double angle = sweepAngle(static_cast<double>(frame) / (kSmallKnobFrames - 1));

    cairo_arc(cr, cx + 0.8, cy + 1.6, radius + 0.6, 0, 2 * kPi);
    setColour(cr, hex(0x000000), 0.6);
    cairo_fill(cr);

    // Knurled rim: its ridges turn with the knob.
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    setColour(cr, hex(0x0c0c0c));
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.7);
    for (int i = 0; i < 36; ++i) {
        radialLine(cr, cx, cy, radius - 2.2, radius - 0.3, angle + i * 2 * kPi / 36);
        setColour(cr, hex(0x5a5a5a), 0.8);
        cairo_stroke(cr);
    }

    // Top face lit from above; the lighting stays put while the knob turns.
    double face = radius - 2.4;
    cairo_pattern_t* top = cairo_pattern_create_linear(cx, cy - face, cx, cy + face);
    cairo_pattern_add_color_stop_rgb(top, 0, 0.36, 0.36, 0.37);
    cairo_pattern_add_color_stop_rgb(top, 1, 0.07, 0.07, 0.08);
    cairo_arc(cr, cx, cy, face, 0, 2 * kPi);
    cairo_set_source(cr, top);
    cairo_fill(cr);
    cairo_pattern_destroy(top);
    cairo_arc(cr, cx, cy, face, kPi * 1.1, kPi * 1.9);
    cairo_set_line_width(cr, 0.8);
    setColour(cr, hex(0xffffff), 0.25);
    cairo_stroke(cr);

    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2.0);
    radialLine(cr, cx, cy, 2.5, radius - 0.8, angle);
    setColour(cr, hex(0xf4efe2));
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void paintKnobDot(cairo_t* cr, int) {
    cairo_arc(cr, 3, 3, 2.9, 0, 2 * kPi);
    setColour(cr, hex(0x141210));
    cairo_fill(cr);
    cairo_arc(cr, 2.4, 2.3, 1.0, 0, 2 * kPi);
    setColour(cr, hex(0xffffff), 0.18);
    cairo_fill(cr);
}

}  // namespace artwork
