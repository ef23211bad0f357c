// The whole window: the clavi's top panel on the left, the pedal board on the right. Everything
// a control does not draw itself is printed here, under the rectangles the editor places its
// controls on.

#include "artwork.h"
#include "canvas.h"

#include <cmath>

namespace artwork {

namespace {

const Colour kCream = hex(0xeee3c8);
const Colour kPanel = hex(0x1f1813);
const Colour kBoard = hex(0x1a1a1c);
// The clavi panel covers x from 0 to 306 and the pedal board from 306 to the 720 canvas edge; both
// start below the 22-tall top strip.
constexpr double kClaviRight = 306;
constexpr double kTopStrip = 22;
const Font kLegend{8.5, true};
const Font kSmall{7, true};

// Full-width dark band with a 1-unit line along its lower edge at y 21.
void paintTopStrip(cairo_t* cr) {
    cairo_pattern_t* p = verticalGradient(0, kTopStrip, hex(0x0d0c0b), hex(0x070707));
    cairo_rectangle(cr, 0, 0, 720, kTopStrip);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    fillRect(cr, 0, kTopStrip - 1, 720, 1, hex(0x3c342c));
}

// The options menu lives behind this button.
void paintWrench(cairo_t* cr) {
    // Half-unit offsets put the 1-wide outline on pixel centres, giving a crisp edge.
    roundedRect(cr, 3.5, 3.5, 27, 27, 5);
    cairo_pattern_t* p = verticalGradient(3, 31, hex(0x4a4744), hex(0x1c1a18));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 1);
    setColour(cr, hex(0x8a8278));
    cairo_stroke(cr);

    // The wrench is built in a temporary group so that the CLEAR operator below erases only wrench
    // pixels, not the button underneath. push_group also saves the graphics state, so popping
    // restores the earlier operator and paint composites the group normally.
    cairo_push_group(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3.6);
    cairo_move_to(cr, 10, 24);
    cairo_line_to(cr, 20, 14);
    setColour(cr, hex(0xdedad2));
    cairo_stroke(cr);
    cairo_arc(cr, 21.8, 12.2, 5.0, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, 9.5, 24.5, 2.6, 0, 2 * kPi);
    cairo_fill(cr);
    // The open jaw, cut out of the head.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_save(cr);
    cairo_translate(cr, 21.8, 12.2);
    cairo_rotate(cr, -kPi / 4);
    // The slot starts 0.5 past the head's centre and runs 7 units along the rotated axis. That is
    // longer than the 5-unit radius, so it cuts through the rim and opens outward, away from the
    // handle.
    cairo_rectangle(cr, 0.5, -1.7, 7, 3.4);
    cairo_fill(cr);
    cairo_restore(cr);
    // Small hole through the round tail end.
    cairo_arc(cr, 9.5, 24.5, 1.0, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void paintClaviBody(cairo_t* cr) {
    // An amount of 0.35 over 306×298 gives 31915 one-pixel dots.
    speckle(cr, 0, kTopStrip, kClaviRight, 320 - kTopStrip, kPanel, 0.35, 7);
    // A faint vignette so the panel does not look flat.
    cairo_pattern_t* v = cairo_pattern_create_radial(160, 150, 40, 160, 170, 260);
    // Radial fade from a faint warm tint near the centre to 35% black at the 260-unit outer
    // circle.
    cairo_pattern_add_color_stop_rgba(v, 0, 1, 0.9, 0.8, 0.05);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.35);
    cairo_rectangle(cr, 0, kTopStrip, kClaviRight, 320 - kTopStrip);
    cairo_set_source(cr, v);
    cairo_fill(cr);
    cairo_pattern_destroy(v);

    // Walnut end cheeks and brushed trim along the panel's edges.
    woodGrain(cr, 0, kTopStrip, 13, 320 - kTopStrip, hex(0x5a321a), 11);
    // Each cheek is taller than it is wide, so woodGrain runs its grain vertically. Distinct seeds
    // keep the two cheeks from matching, while every run stays the same.
    woodGrain(cr, kClaviRight - 13, kTopStrip, 13, 320 - kTopStrip, hex(0x5a321a), 12);
    // A 4-tall trim sits under the top strip with a 1-unit shadow below it, and a 3-tall trim
    // covers the panel's last rows.
    brushedMetal(cr, 13, kTopStrip, kClaviRight - 26, 4, hex(0xa8a8a6), 21);
    fillRect(cr, 13, kTopStrip + 4, kClaviRight - 26, 1, hex(0x000000), 0.6);
    brushedMetal(cr, 13, 317, kClaviRight - 26, 3, hex(0xa8a8a6), 22);
}

void bracket(cairo_t* cr, const char* label, double x0, double x1, double y) {
    // half is half the label's width plus 4, which leaves a gap in the top line where the label
    // sits; e.g. a 30-wide label at cx 163 leaves the line open from 144 to 182.
    double cx = (x0 + x1) / 2, half = textWidth(cr, label, kLegend) / 2 + 4;
    cairo_set_line_width(cr, 1);
    setColour(cr, kCream, 0.7);
    // The ends drop 5 units from the top line; half-unit offsets keep the 1-wide lines sharp.
    cairo_move_to(cr, x0 + 0.5, y + 5);
    cairo_line_to(cr, x0 + 0.5, y + 0.5);
    cairo_line_to(cr, cx - half, y + 0.5);
    cairo_move_to(cr, cx + half, y + 0.5);
    cairo_line_to(cr, x1 - 0.5, y + 0.5);
    cairo_line_to(cr, x1 - 0.5, y + 5);
    cairo_stroke(cr);
    text(cr, label, cx, y + 3.5, kLegend, kCream);
}

void paintTabSlot(cairo_t* cr) {
    // The brackets label the two groups of tabs that sit in the well drawn below.
    bracket(cr, "TONE", 104, 222, 36);
    bracket(cr, "PICKUP", 224, 282, 36);
    roundedRect(cr, 98.5, 45.5, 189, 77, 4);
    setColour(cr, hex(0x020202));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    // A 2-wide bezel shaded from darker at the top to lighter at the bottom, so the well reads as
    // recessed.
    cairo_pattern_t* bezel = verticalGradient(45, 123, hex(0x6c6a66), hex(0xd0cec8));
    cairo_set_source(cr, bezel);
    cairo_stroke(cr);
    cairo_pattern_destroy(bezel);
}

void paintNamePlate(cairo_t* cr) {
    // The plate sits at 22,48 and measures 70×72; every element below is centred on x + w/2 = 57.
    double x = 22, y = 48, w = 70, h = 72;
    softShadow(cr, x + 1, y + 2, w, h, 3, 2, 0.6);
    brushedMetal(cr, x, y, w, h, hex(0xbdbdba), 31);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_set_line_width(cr, 1);
    setColour(cr, hex(0x000000), 0.5);
    cairo_stroke(cr);
    // Screws sit 5 units in from each corner.
    for (double sx : {x + 5, x + w - 5})
        for (double sy : {y + 5, y + h - 5}) screwHead(cr, sx, sy, 2, 0.8);
    Colour ink = hex(0x1b1714), hi = hex(0xffffff);
    engravedText(cr, "ELECTRIC", x + w / 2, y + 24, Font{7, true}, ink, hi);
    engravedText(cr, "CLAVI", x + w / 2, y + 43, Font{16, true}, ink, hi);
    fillRect(cr, x + 12, y + 50, w - 24, 1, ink, 0.6);
    engravedText(cr, "60 KEYS", x + w / 2, y + 61, Font{7, true}, ink, hi);
}

// A short guide to the two pickup rockers, printed like an instrument's panel legend.
void paintPickupLegend(cairo_t* cr) {
    double x = 24, indent = 36;
    text(cr, "PICKUPS", x, 150, kLegend, kCream, Align::Left);
    Font letter{8, true}, words{7.5, false};
    Colour c = hex(0xcfc4aa);
    text(cr, "C", x, 165, letter, kCream, Align::Left);
    text(cr, "one pickup", x + 10, 165, words, c, Align::Left);
    text(cr, "A rhythm,  B treble", x + indent - 20, 176, words, c, Align::Left);
    text(cr, "D", x, 192, letter, kCream, Align::Left);
    text(cr, "both pickups", x + 10, 192, words, c, Align::Left);
    text(cr, "A out of phase,  B in phase", x + indent - 20, 203, words, c, Align::Left);
}

void paintClaviKnobs(cairo_t* cr) {
    paintPrintedKnob(cr, 192, 170, 16, 11);
    paintPrintedKnob(cr, 264, 170, 16, 11);
    text(cr, "VOLUME", 192, 207, kLegend, kCream);
    text(cr, "DAMPER", 264, 207, kLegend, kCream);
}

void paintLogo(cairo_t* cr) {
    const char* name = "Quibo";
    // The slant is chosen directly because text() only selects upright faces. Centring by advance
    // puts the word's middle at x 110.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_OBLIQUE, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 44);
    cairo_text_extents_t e;
    cairo_text_extents(cr, name, &e);
    double x = 110 - e.x_advance / 2, y = 290;
    // A copy offset 1.5 right and 2 down in 70% black serves as a drop shadow under the chrome
    // word.
    cairo_move_to(cr, x + 1.5, y + 2);
    cairo_text_path(cr, name);
    setColour(cr, hex(0x000000), 0.7);
    cairo_fill(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, name);
    // The chrome gradient spans the 32 units above the baseline. Stops at 0.48 and 0.52 make a
    // sharp step from light to dark across the middle of the letters.
    cairo_pattern_t* chrome = cairo_pattern_create_linear(0, y - 32, 0, y);
    cairo_pattern_add_color_stop_rgb(chrome, 0.0, 1.0, 0.98, 0.94);
    cairo_pattern_add_color_stop_rgb(chrome, 0.48, 0.80, 0.76, 0.70);
    cairo_pattern_add_color_stop_rgb(chrome, 0.52, 0.55, 0.50, 0.44);
    cairo_pattern_add_color_stop_rgb(chrome, 1.0, 0.92, 0.88, 0.80);
    cairo_set_source(cr, chrome);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(chrome);
    cairo_set_line_width(cr, 0.8);
    setColour(cr, hex(0x3a2c20));
    cairo_stroke(cr);
    fillRect(cr, 44, 298, 132, 1, hex(0xd8b070), 0.6);
    text(cr, "E L E C T R I C   C L A V I", 110, 310, Font{7, true}, hex(0xcfc4aa));
}

void paintBoard(cairo_t* cr) {
    // Half a dot per unit area: 414×298×0.5 gives 61686 dots. Each textured area uses its own
    // seed.
    speckle(cr, kClaviRight, kTopStrip, 720 - kClaviRight, 320 - kTopStrip, kBoard, 0.5, 41);
    cairo_pattern_t* v = verticalGradient(kTopStrip, 320, hex(0x000000), hex(0x000000));
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(v, 0.3, 0, 0, 0, 0.0);
    cairo_rectangle(cr, kClaviRight, kTopStrip, 720 - kClaviRight, 320 - kTopStrip);
    cairo_set_source(cr, v);
    cairo_fill(cr);
    cairo_pattern_destroy(v);
}

void smallKnobScale(cairo_t* cr, double cx, double cy) {
    cairo_set_line_width(cr, 1);
    // Eleven ticks 27 degrees apart sweep from 225 down to -45 degrees, 270 in all; y is
    // subtracted because the canvas's y axis points down. At i = 5 the angle is 90, so that tick
    // runs straight up from cy - 13.2 to cy - 15.8.
    for (int i = 0; i < 11; ++i) {
        double a = radians(225.0 - 27.0 * i);
        // The two ends and the middle tick are drawn longer.
        double r0 = 13.2, r1 = (i == 0 || i == 5 || i == 10) ? 15.8 : 15.0;
        cairo_move_to(cr, cx + r0 * std::cos(a), cy - r0 * std::sin(a));
        cairo_line_to(cr, cx + r1 * std::cos(a), cy - r1 * std::sin(a));
    }
    setColour(cr, kCream, 0.8);
    // All ticks are collected into one path and stroked once.
    cairo_stroke(cr);
}

void paintWahPanel(cairo_t* cr) {
    // The panel spans 463 to 717 across and 24 to 110 down, ending just above the pedals at y 112.
    double x = 463, y = 24, w = 254, h = 86;
    softShadow(cr, x + 1, y + 2, w, h, 5, 3, 0.6);
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, 5);
    cairo_clip(cr);
    brushedMetal(cr, x, y, w, h, hex(0x34353a), 51);
    cairo_restore(cr);
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 5);
    cairo_set_line_width(cr, 1);
    setColour(cr, hex(0x9a9aa0), 0.8);
    cairo_stroke(cr);
    for (double sx : {x + 6, x + w - 6})
        for (double sy : {y + 6, y + h - 6}) screwHead(cr, sx, sy, 2, 1.1);

    // On/off toggle.
    text(cr, "OFF", 493, 33, kSmall, kCream);
    // OFF goes above and ON below the toggle position at x 493.
    text(cr, "ON", 493, 101, kSmall, kCream);
    // Mode slide switch in its escutcheon.
    roundedRect(cr, 516.5, 46.5, 17, 37, 2);
    setColour(cr, hex(0x0a0a0a));
    cairo_fill_preserve(cr);
    setColour(cr, hex(0xb0b0b4), 0.8);
    cairo_stroke(cr);
    text(cr, "MODE", 525, 43, kSmall, kCream);
    // One label per switch position, 9.5 units apart, left-aligned beside the escutcheon.
    text(cr, "MAN", 537, 58, kSmall, kCream, Align::Left);
    text(cr, "LFO", 537, 67.5, kSmall, kCream, Align::Left);
    text(cr, "AUTO", 537, 77, kSmall, kCream, Align::Left);
    // Four knobs: scales here, the knobs themselves turn above them.
    struct Labelled {
        double cx, cy;
        const char* label;
    };
    for (Labelled k : {Labelled{586, 36, "RATE"}, Labelled{656, 36, "WAVE"}, Labelled{586, 76, "SENSITIVITY"},
                       Labelled{656, 76, "RANGE"}}) {
        smallKnobScale(cr, k.cx, k.cy);
        // Labels sit 23 below each centre, clear of the ticks' 15.8 outer radius.
        text(cr, k.label, k.cx, k.cy + 23, kSmall, kCream);
    }
    cairo_save(cr);
    // Rotating a quarter turn counter-clockwise about 703,67 makes the title run bottom-to-top
    // along the panel's right edge.
    cairo_translate(cr, 703, 67);
    cairo_rotate(cr, -kPi / 2);
    text(cr, "WAH-WAH", 0, 4, Font{10, true}, kCream);
    cairo_restore(cr);
}

// Centres of the three knobs and the LED come from the editor's control rectangles; the two
// pedals do not place them identically.
struct PedalLook {
    // left is the enclosure's left edge; the four X values are absolute centres, not offsets from
    // it.
    double left;
    double knobLeftX, knobRightX, knobBottomX, ledX;
    Colour body;
    const char* name;
    const char* knobLeft;
    const char* knobRight;
    const char* knobBottom;
};

void paintPedal(cairo_t* cr, const PedalLook& p) {
    // The enclosure runs from y 112 to 315.
    double x = p.left, y = 112, w = 97, h = 203;
    // Jacks on both sides, then the enclosure with its bevelled edge.
    for (double jx : {x - 5, x + w - 1}) {
        cairo_pattern_t* nickel = verticalGradient(160, 172, hex(0xd6d6d8), hex(0x505052));
        cairo_rectangle(cr, jx, 160, 6, 12);
        cairo_set_source(cr, nickel);
        cairo_fill(cr);
        cairo_pattern_destroy(nickel);
    }
    softShadow(cr, x + 2, y + 3, w, h, 8, 4, 0.7);
    roundedRect(cr, x, y, w, h, 8);
    // shade clamps each channel, so the 1.2 top colour cannot exceed full intensity.
    cairo_pattern_t* body = verticalGradient(y, y + h, shade(p.body, 1.2), shade(p.body, 0.8));
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    // A light outline at the edge and a dark one 3.5 inside form the bevel.
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 8);
    cairo_set_line_width(cr, 1);
    setColour(cr, hex(0xffffff), 0.35);
    cairo_stroke(cr);
    roundedRect(cr, x + 3.5, y + 3.5, w - 7, h - 7, 6);
    setColour(cr, hex(0x000000), 0.25);
    cairo_stroke(cr);

    double cxLeft = p.knobLeftX, cxRight = p.knobRightX, cxMid = p.knobBottomX;
    // LED hole between the top knobs.
    cairo_arc(cr, p.ledX, 137, 8, 0, 2 * kPi);
    setColour(cr, hex(0x000000), 0.55);
    cairo_fill(cr);
    paintPrintedKnob(cr, cxLeft, 144.5, 10, 11);
    paintPrintedKnob(cr, cxRight, 144.5, 10, 11);
    paintPrintedKnob(cr, cxMid, 165, 9.5, 11);
    Font label{6.5, true};
    text(cr, p.knobLeft, cxLeft, 128, label, kCream);
    text(cr, p.knobRight, cxRight, 128, label, kCream);
    text(cr, p.knobBottom, cxMid, 187, label, kCream);

    // Name, a rule under it and the maker's mark, all centred on the enclosure.
    text(cr, p.name, x + w / 2, 211, Font{12, true}, kCream);
    fillRect(cr, x + 14, 217, w - 28, 1, kCream, 0.6);
    text(cr, "Quibo", x + w / 2, 229, Font{7.5, true}, kCream, Align::Centre, 0.8);
    // Rubber strip along the front edge.
    roundedRect(cr, x + 10, 302, w - 20, 6, 2);
    setColour(cr, hex(0x000000), 0.35);
    cairo_fill(cr);
}

}  // namespace

void paintBackground(cairo_t* cr, int) {
    // Order matters. The textured fills come first, the top strip then covers their first 22 rows,
    // and each later piece paints over what came before, e.g. the wah housing at y 15 over the
    // strip.
    paintBoard(cr);
    paintClaviBody(cr);
    paintTopStrip(cr);
    paintWrench(cr);
    paintTabSlot(cr);
    paintNamePlate(cr);
    paintPickupLegend(cr);
    paintClaviKnobs(cr);
    paintLogo(cr);
    paintWahHousing(cr, 331, 15);
    paintWahPanel(cr);
    // Values in field order: left edge, then left, right and bottom knob X, LED X, body colour,
    // name and knob labels.
    paintPedal(cr, {470, 493.5, 543.5, 518, 521, hex(0xa8261f), "OVERDRIVE", "DRIVE", "TONE", "LEV"});
    paintPedal(cr, {595, 619.5, 668.5, 642, 645, hex(0x1f5d78), "PHASER", "RATE", "DEPTH", "MAN"});
}

}  // namespace artwork
