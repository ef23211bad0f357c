// Small hardware: the wah's mode slide switch and on/off toggle, the pedals' LEDs and footswitches.

#include "artwork.h"
#include "canvas.h"

#include <cmath>

namespace artwork {

namespace {

// Chrome seen side-on: bright band left of centre, dark at both edges.
cairo_pattern_t* chromeAcross(double x0, double x1, double brightness) {
    // The gradient runs along x only, so its bands are vertical for any y. Brightness scales every
    // stop; for example, b = 0.8 puts the bright band at 0.776.
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    double b = brightness;
    cairo_pattern_add_color_stop_rgb(p, 0.0, 0.25 * b, 0.25 * b, 0.26 * b);
    cairo_pattern_add_color_stop_rgb(p, 0.3, 0.97 * b, 0.97 * b, 0.97 * b);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.62 * b, 0.62 * b, 0.64 * b);
    cairo_pattern_add_color_stop_rgb(p, 0.8, 0.85 * b, 0.85 * b, 0.86 * b);
    cairo_pattern_add_color_stop_rgb(p, 1.0, 0.22 * b, 0.22 * b, 0.23 * b);
    return p;
}

// Takes over p: the source keeps its own reference, and p is destroyed after the fill, so callers
// must not use it again.
void fillWith(cairo_t* cr, cairo_pattern_t* p) {
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A unit circle under the scale becomes an ellipse. Restoring before any stroke keeps line widths
// from being stretched by rx and ry.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

// An upright cylinder seen from slightly above: side band from top to bottom, then the top face.
void cylinder(cairo_t* cr, double cx, double top, double bottom, double rx, double ry, double brightness) {
    // Outline of the side band: down the left edge, then the lower half of the bottom ellipse. In
    // y-down space, a negative arc from π to 0 passes through the point below the centre. The path
    // then runs up the right edge and closes straight across the top. The top face drawn next
    // covers that straight edge.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rx, top);
    cairo_line_to(cr, cx - rx, bottom);
    cairo_save(cr);
    cairo_translate(cr, cx, bottom);
    cairo_scale(cr, rx, ry);
    cairo_arc_negative(cr, 0, 0, 1, kPi, 0);
    cairo_restore(cr);
    cairo_line_to(cr, cx + rx, top);
    cairo_close_path(cr);
    fillWith(cr, chromeAcross(cx - rx, cx + rx, brightness));
    ellipsePath(cr, cx, top, rx, ry);
    cairo_pattern_t* face = cairo_pattern_create_radial(cx - rx * 0.3, top - ry * 0.4, 0, cx, top, rx);
    cairo_pattern_add_color_stop_rgb(face, 0, 0.98 * brightness, 0.98 * brightness, 0.98 * brightness);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.55 * brightness, 0.55 * brightness, 0.57 * brightness);
    fillWith(cr, face);
    ellipsePath(cr, cx, top, rx, ry);
    cairo_set_line_width(cr, 0.6);
    setColour(cr, hex(0x000000), 0.35);
    cairo_stroke(cr);
}

// A hexagonal nut seen from slightly above.
void hexNut(cairo_t* cr, double cx, double top, double height, double rx, double ry) {
    // Corner k sits at k × 60° + 30° on the ellipse. With y pointing down, k = 1 (90°) is the
    // front point and k = -1 (-30°) is the upper right.
    auto corner = [&](int k, double y, double& px, double& py) {
        double a = k * kPi / 3 + kPi / 6;
        px = cx + rx * std::cos(a);
        py = y + ry * std::sin(a);
    };
    double x, y;
    // Side: the three faces toward the viewer.
    for (int k = 0; k < 3; ++k) {
        // Face k joins corners k-1 and k and extends down by height, so the faces span -30°..150°:
        // the right, lower-right and lower-left faces.
        double ax, ay, bx, by;
        corner(k - 1, top, ax, ay);
        corner(k, top, bx, by);
        cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, bx, by);
        cairo_line_to(cr, bx, by + height);
        cairo_line_to(cr, ax, ay + height);
        cairo_close_path(cr);
        setColour(cr, k == 0 ? hex(0x8c8c8e) : k == 1 ? hex(0x5e5e60) : hex(0xb8b8ba));
        cairo_fill(cr);
    }
    // The top hexagon is filled after the faces, so it covers their upper edges.
    for (int k = 0; k < 6; ++k) {
        corner(k, top, x, y);
        if (k == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - rx, top - ry, cx + rx, top + ry);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.92, 0.92, 0.93);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.50, 0.50, 0.52);
    fillWith(cr, p);
}

}  // namespace

void paintModeSwitch(cairo_t* cr, int frame) {
    fillRect(cr, 0, 0, 10, 30, hex(0x070707));
    fillRect(cr, 4, 1, 2, 28, hex(0x000000));
    // Frames 0, 1 and 2 put the slider top at 0.5, 10 and 19.5. The 10-high slider therefore ends
    // at 29.5 in frame 2, inside the 30-high frame.
    double top = 0.5 + frame * 9.5;
    roundedRect(cr, 0.5, top, 9, 10, 1.5);
    cairo_pattern_t* body = verticalGradient(top, top + 10, hex(0x9a9a9c), hex(0x2e2e30));
    fillWith(cr, body);
    cairo_set_line_width(cr, 1);
    // Three grip ridges, 2 apart, each a dark line with a faint light line just below it.
    for (int i = 0; i < 3; ++i) {
        double y = top + 3 + i * 2;
        fillRect(cr, 1.5, y, 7, 1, hex(0x000000), 0.55);
        fillRect(cr, 1.5, y + 1, 7, 0.6, hex(0xffffff), 0.25);
    }
}

void paintToggle(cairo_t* cr, int frame) {
    const double cx = 13, pivot = 28.5;
    bool down = frame == 1;
    // Painted back to front: shadow, washer, nut, then the dark hole the lever rises from.
    ellipsePath(cr, cx + 1, pivot + 2, 11.5, 11.5);
    setColour(cr, hex(0x000000), 0.45);
    cairo_fill(cr);
    ellipsePath(cr, cx, pivot, 11, 11);
    cairo_pattern_t* washer = cairo_pattern_create_radial(cx - 3, pivot - 3, 1, cx, pivot, 11);
    cairo_pattern_add_color_stop_rgb(washer, 0, 0.85, 0.85, 0.86);
    cairo_pattern_add_color_stop_rgb(washer, 1, 0.35, 0.35, 0.37);
    fillWith(cr, washer);
    hexNut(cr, cx, pivot - 1.5, 3, 8, 7);
    ellipsePath(cr, cx, pivot - 1.5, 3.6, 3.2);
    setColour(cr, hex(0x1a1a1a));
    cairo_fill(cr);

    // The bat lever, tapering towards its ball end.
    double tip = down ? 51 : 6;
    double dir = down ? 1 : -1;
    cairo_move_to(cr, cx - 3, pivot - 1.5);
    cairo_line_to(cr, cx - 2, tip - dir * 2);
    cairo_line_to(cr, cx + 2, tip - dir * 2);
    cairo_line_to(cr, cx + 3, pivot - 1.5);
    cairo_close_path(cr);
    // The lever pointing down is drawn darker (0.85).
    fillWith(cr, chromeAcross(cx - 3, cx + 3, down ? 0.85 : 1.0));
    cairo_arc(cr, cx, tip, 3.6, 0, 2 * kPi);
    cairo_pattern_t* ball = cairo_pattern_create_radial(cx - 1.2, tip - 1.2, 0.3, cx, tip, 3.6);
    cairo_pattern_add_color_stop_rgb(ball, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(ball, 1, 0.35, 0.35, 0.37);
    fillWith(cr, ball);
}

void paintLed(cairo_t* cr, int frame) {
    const double c = 10;
    bool lit = frame == 1;
    if (lit) {
        // Glow only when lit, fading to zero alpha at radius 10 so it has no hard edge.
        cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, 3, c, c, 10);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.2, 0.1, 0.85);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.1, 0.05, 0.0);
        cairo_arc(cr, c, c, 10, 0, 2 * kPi);
        fillWith(cr, glow);
    }
    cairo_arc(cr, c, c, 6.8, 0, 2 * kPi);
    // A vertical gradient over the bezel's span of c ± 7; x plays no part.
    cairo_pattern_t* bezel = cairo_pattern_create_linear(0, c - 7, 0, c + 7);
    cairo_pattern_add_color_stop_rgba(bezel, 0, 0.9, 0.9, 0.9, 1);
    cairo_pattern_add_color_stop_rgba(bezel, 1, 0.25, 0.25, 0.27, 1);
    fillWith(cr, bezel);
    cairo_arc(cr, c, c, 5, 0, 2 * kPi);
    cairo_pattern_t* lens = cairo_pattern_create_radial(c - 1, c - 1, 0.5, c, c, 5);
    if (lit) {
        cairo_pattern_add_color_stop_rgb(lens, 0, 1.0, 0.85, 0.7);
        cairo_pattern_add_color_stop_rgb(lens, 0.4, 1.0, 0.2, 0.1);
        cairo_pattern_add_color_stop_rgb(lens, 1, 0.75, 0.05, 0.03);
    } else {
        cairo_pattern_add_color_stop_rgb(lens, 0, 0.38, 0.08, 0.07);
        cairo_pattern_add_color_stop_rgb(lens, 1, 0.14, 0.02, 0.02);
    }
    fillWith(cr, lens);
    cairo_arc(cr, c - 1.8, c - 1.9, 1.3, 0, 2 * kPi);
    setColour(cr, hex(0xffffff), lit ? 0.8 : 0.45);
    cairo_fill(cr);
}

void paintFootswitch(cairo_t* cr, int frame) {
    const double cx = 43.5;
    bool pressed = frame == 1;
    // Painted back to front: shadow, nut, threaded bushing, thread rings, button shaft, then the
    // cap. Each later shape covers the one before it.
    ellipsePath(cr, cx + 2, 44, 27, 9);
    setColour(cr, hex(0x000000), 0.45);
    cairo_fill(cr);
    // Mounting nut and threaded bushing, then the stomp button on top.
    hexNut(cr, cx, 37, 6, 24, 8);
    cylinder(cr, cx, 31, 37, 15, 5, 0.8);
    for (int i = 0; i < 3; ++i) {
        ellipsePath(cr, cx, 32.5 + i * 1.6, 15, 5);
        cairo_set_line_width(cr, 0.5);
        setColour(cr, hex(0x000000), 0.3);
        cairo_stroke(cr);
    }
    // When pressed, the cap top drops from 13 to 22 and the whole button is darkened to 0.72
    // brightness. The shaft always ends at 31, where the bushing starts.
    double top = pressed ? 22 : 13;
    double brightness = pressed ? 0.72 : 1.0;
    cylinder(cr, cx, top, 31, 12.5, 4.2, brightness * 0.95);
    cylinder(cr, cx, top - 1, top + 3, 17, 5.8, brightness);
    if (pressed) {
        ellipsePath(cr, cx, top - 1, 17, 5.8);
        setColour(cr, hex(0x000000), 0.12);
        cairo_fill(cr);
    }
}

}  // namespace artwork
