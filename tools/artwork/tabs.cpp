// Rocker tabs of the clavi's top panel. Frame 0: the lower end is pressed in and the upper end
// stands out (off); frame 1: the upper end is pressed in (on). The pickup tabs carry a letter at
// each end; the letter of the value shown sits at the end that is pressed in.

#include "artwork.h"
#include "canvas.h"

#include <algorithm>

namespace artwork {

namespace {

constexpr double kWidth = 30, kHeight = 68;
constexpr double kLeft = 2, kRight = 28, kTop = 1.5, kBottom = 66.5;

struct TabLook {
    Colour body;
    Colour ink;
};

// One half of the rocker, between the crease and one end. A raised half catches the light; a
// pressed half falls away into shadow, darkest at its end where the gap to the slot opens.
void paintHalf(cairo_t* cr, Colour body, double crease, double end, bool raised) {
    double y0 = std::min(crease, end), y1 = std::max(crease, end);
    cairo_save(cr);
    roundedRect(cr, kLeft, kTop, kRight - kLeft, kBottom - kTop, 3);
    cairo_clip(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, crease, 0, end);
    Colour nearCrease = raised ? shade(body, 1.0) : shade(body, 0.78);
    Colour nearEnd = raised ? mix(shade(body, 1.2), hex(0xffffff), 0.12) : shade(body, 0.5);
    cairo_pattern_add_color_stop_rgb(p, 0, nearCrease.r, nearCrease.g, nearCrease.b);
    cairo_pattern_add_color_stop_rgb(p, 1, nearEnd.r, nearEnd.g, nearEnd.b);
    cairo_rectangle(cr, kLeft, y0, kRight - kLeft, y1 - y0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Side bevels: light on the left edge, dark on the right.
    fillRect(cr, kLeft, y0, 1.5, y1 - y0, hex(0xffffff), raised ? 0.22 : 0.08);
    fillRect(cr, kRight - 1.5, y0, 1.5, y1 - y0, hex(0x000000), 0.3);
    double lip = end < crease ? end : end - 3;
    if (raised)
        fillRect(cr, kLeft, lip, kRight - kLeft, 3, hex(0xffffff), 0.28);
    else
        fillRect(cr, kLeft, lip, kRight - kLeft, 3, hex(0x000000), 0.45);
    cairo_restore(cr);
}

void paintRocker(cairo_t* cr, Colour body, bool on) {
    fillRect(cr, 0, 0, kWidth, kHeight, hex(0x050505));
    // The raised half looks longer, so the crease moves towards the pressed end.
    double crease = on ? 31.5 : 36.5;
    paintHalf(cr, body, crease, kTop, !on);
    paintHalf(cr, body, crease, kBottom, on);
    fillRect(cr, kLeft, crease - 0.5, kRight - kLeft, 1, hex(0x000000), 0.45);
    fillRect(cr, kLeft, crease + 0.5, kRight - kLeft, 0.8, hex(0xffffff), 0.2);
}

// Lettering reads from bottom to top along the tab, shifted a little with the rocker.
void paintVerticalLabel(cairo_t* cr, const char* label, Colour ink, bool on) {
    Font font{label[0] == 'B' ? 8.0 : 8.5, true};
    cairo_save(cr);
    cairo_translate(cr, kWidth / 2 + 3.2, kHeight / 2 + (on ? 0.5 : -0.5));
    cairo_rotate(cr, -kPi / 2);
    text(cr, label, 0, 0, font, ink);
    cairo_restore(cr);
}

void paintToneTab(cairo_t* cr, int frame, const char* label, TabLook look) {
    bool on = frame == 1;
    paintRocker(cr, look.body, on);
    paintVerticalLabel(cr, label, look.ink, on);
}

// upper: letter at the upper end (shown when on); lower: letter at the lower end (off).
void paintPickupTab(cairo_t* cr, int frame, const char* upper, const char* lower) {
    bool on = frame == 1;
    Colour body = hex(0x2b2a28);
    paintRocker(cr, body, on);
    Font font{14, true};
    Colour lit = hex(0xf4ecd8), dim = hex(0x8a8478);
    text(cr, upper, kWidth / 2, 20, font, on ? lit : dim);
    text(cr, lower, kWidth / 2, 59, font, on ? dim : lit);
}

}  // namespace

void paintTabBrilliant(cairo_t* cr, int frame) { paintToneTab(cr, frame, "BRILLIANT", {hex(0xb0302a), hex(0xf6efe0)}); }
void paintTabTreble(cairo_t* cr, int frame) { paintToneTab(cr, frame, "TREBLE", {hex(0xd68a1e), hex(0x24180c)}); }
void paintTabMedium(cairo_t* cr, int frame) { paintToneTab(cr, frame, "MEDIUM", {hex(0xe4dac0), hex(0x2a2218)}); }
void paintTabSoft(cairo_t* cr, int frame) { paintToneTab(cr, frame, "SOFT", {hex(0x4d7a3c), hex(0xf6efe0)}); }
void paintTabPickupCD(cairo_t* cr, int frame) { paintPickupTab(cr, frame, "D", "C"); }
void paintTabPickupAB(cairo_t* cr, int frame) { paintPickupTab(cr, frame, "B", "A"); }

}  // namespace artwork
