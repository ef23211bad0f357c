/*
 * Implements the shared drawing helpers: colour arithmetic, path shapes, text placement and seeded
 * textures. Path helpers such as roundedRect only add to the current path and leave the fill or
 * stroke to the caller. fillRect, text and the texture painters set their own source and consume
 * their path. Each texture painter clips to its rectangle inside a save/restore pair, so its
 * strokes stay inside it and the clip is gone afterwards. Textures draw their randomness from a
 * Noise seeded by the caller, so a given seed always yields the same pixels.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace artwork {

Colour hex(uint32_t rgb) {
    // The top byte is ignored and each channel is scaled to 0–1, e.g. 0x804000 gives about 0.502,
    // 0.251, 0.
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

Colour mix(Colour a, Colour b, double t) {
    // Linear blend with t unclamped: 0 gives a, 1 gives b.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour shade(Colour c, double factor) {
    // Each channel is scaled and then clamped to 0–1, e.g. 0.9 × 1.2 = 1.08 becomes 1.0.
    auto clamp = [](double v) { return std::min(1.0, std::max(0.0, v)); };
    return {clamp(c.r * factor), clamp(c.g * factor), clamp(c.b * factor)};
}

void setColour(cairo_t* cr, Colour c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The radius is capped at half the shorter side so opposite corner arcs never overlap, e.g. a
    // 6-tall strip with radius 8 uses 3.
    double r = std::min(radius, std::min(w, h) / 2);
    // A new sub-path keeps the first arc from joining a line from any earlier current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void fillRect(cairo_t* cr, double x, double y, double w, double h, Colour c, double alpha) {
    cairo_rectangle(cr, x, y, w, h);
    setColour(cr, c, alpha);
    cairo_fill(cr);
}

cairo_pattern_t* verticalGradient(double y0, double y1, Colour top, Colour bottom) {
    // The gradient runs along y only; the caller owns the returned pattern and must destroy it.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    return p;
}

// Fixed font options: the output must not depend on the desktop's font settings.
static void selectFont(cairo_t* cr, Font font) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    // Metric hinting off keeps text advances unrounded, so measured widths and centring stay
    // fractional.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double textWidth(cairo_t* cr, const char* s, Font font) {
    // Selecting the font here also leaves it set on cr; text() relies on that when it shows the
    // string it just measured.
    selectFont(cr, font);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    return e.x_advance;
}

void text(cairo_t* cr, const char* s, double x, double y, Font font, Colour c, Align align, double alpha) {
    double w = textWidth(cr, s, font);
    // Converts x to the left end from the measured advance, e.g. width 40 at x 100 starts at 100,
    // 80 or 60 for Left, Centre and Right.
    double left = align == Align::Left ? x : align == Align::Centre ? x - w / 2 : x - w;
    cairo_move_to(cr, left, y);
    setColour(cr, c, alpha);
    cairo_show_text(cr, s);
    // show_text leaves a current point; clearing it keeps the next path from joining on.
    cairo_new_path(cr);
}

void engravedText(cairo_t* cr, const char* s, double x, double y, Font font, Colour ink, Colour highlight,
                  Align align) {
    // The highlight is drawn first, one unit lower at 55% opacity, so the ink drawn over it leaves
    // a thin light edge below each stroke.
    text(cr, s, x, y + 1, font, highlight, align, 0.55);
    text(cr, s, x, y, font, ink, align);
}

double Noise::next() {
    // Linear congruential step; uint32_t arithmetic wraps modulo 2^32.
    state_ = state_ * 1664525u + 1013904223u;
    // Keeps the top 24 bits and divides by 2^24, so results lie in [0, 1) and the largest is 1 -
    // 2^-24.
    return (state_ >> 8) / 16777216.0;
}

void brushedMetal(cairo_t* cr, double x, double y, double w, double h, Colour base, uint32_t seed) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    fillRect(cr, x, y, w, h, base);
    Noise noise(seed);
    cairo_set_line_width(cr, 1.0);
    // Three strokes per unit of height, e.g. 12 for a 4-tall trim. Each starts up to 30% of the
    // width left of the plate, and the clip trims what spills over.
    for (int row = 0; row < static_cast<int>(h) * 3; ++row) {
        double yy = y + noise.next() * h;
        double x0 = x + noise.between(-w * 0.3, w);
        double len = noise.between(w * 0.2, w * 0.9);
        bool light = noise.next() < 0.5;
        setColour(cr, light ? hex(0xffffff) : hex(0x000000), noise.between(0.03, 0.10));
        // floor plus 0.5 centres each 1-wide stroke on a pixel row.
        cairo_move_to(cr, x0, std::floor(yy) + 0.5);
        cairo_line_to(cr, x0 + len, std::floor(yy) + 0.5);
        cairo_stroke(cr);
    }
    // A broad sheen across the plate, as under a ceiling light.
    cairo_pattern_t* sheen = cairo_pattern_create_linear(x, y, x + w, y + h);
    // Diagonal sheen from faint white at the top-left to faint black at the bottom-right.
    cairo_pattern_add_color_stop_rgba(sheen, 0.0, 1, 1, 1, 0.10);
    cairo_pattern_add_color_stop_rgba(sheen, 0.45, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(sheen, 1.0, 0, 0, 0, 0.12);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, sheen);
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);
    cairo_restore(cr);
}

void woodGrain(cairo_t* cr, double x, double y, double w, double h, Colour base, uint32_t seed) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    fillRect(cr, x, y, w, h, base);
    Noise noise(seed);
    // Grain follows the longer side, with 2.5 lines per unit across, e.g. 32 lines for a 13-wide
    // cheek.
    bool vertical = h > w;
    double length = vertical ? h : w;
    double across = vertical ? w : h;
    int lines = static_cast<int>(across * 2.5);
    for (int i = 0; i < lines; ++i) {
        double offset = noise.next() * across;
        double phase = noise.next() * 2 * kPi;
        double wave = noise.between(0.3, 1.6);
        double period = noise.between(40, 140);
        // About 70% of the lines are dark grain; the rest are faint light streaks.
        bool dark = noise.next() < 0.7;
        setColour(cr, dark ? hex(0x1a0c04) : hex(0xe0a060), dark ? noise.between(0.10, 0.35) : noise.between(0.05, 0.12));
        cairo_set_line_width(cr, noise.between(0.4, 1.3));
        // Each line is a sine wave around its offset, sampled every 2 units. t starts at exactly
        // 0, so only the first sample is a move.
        for (double t = 0; t <= length; t += 2) {
            double d = offset + wave * std::sin(phase + t * 2 * kPi / period);
            double px = vertical ? x + d : x + t;
            double py = vertical ? y + t : y + d;
            if (t == 0)
                cairo_move_to(cr, px, py);
            else
                cairo_line_to(cr, px, py);
        }
        cairo_stroke(cr);
    }
    // Lacquer: a soft highlight along the rounded edge nearest the light.
    cairo_pattern_t* p = vertical ? cairo_pattern_create_linear(x, 0, x + w, 0) : cairo_pattern_create_linear(0, y, 0, y + h);
    // Across the short side: dark at one edge, a warm highlight at 30%, clear from 60%, darkest at
    // the far edge.
    cairo_pattern_add_color_stop_rgba(p, 0.0, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 0.3, 1, 0.9, 0.8, 0.12);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 1.0, 0, 0, 0, 0.45);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void speckle(cairo_t* cr, double x, double y, double w, double h, Colour base, double amount, uint32_t seed) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    fillRect(cr, x, y, w, h, base);
    Noise noise(seed);
    // The dot count truncates w × h × amount; each dot is a 1×1 square snapped to whole
    // coordinates.
    int dots = static_cast<int>(w * h * amount);
    for (int i = 0; i < dots; ++i) {
        double px = std::floor(x + noise.next() * w);
        double py = std::floor(y + noise.next() * h);
        bool light = noise.next() < 0.5;
        setColour(cr, light ? hex(0xffffff) : hex(0x000000), noise.between(0.03, 0.09));
        cairo_rectangle(cr, px, py, 1, 1);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void screwHead(cairo_t* cr, double cx, double cy, double radius, double slotAngle) {
    // A shadow disc 0.6 larger, offset 0.5 right and 0.8 down, is drawn before the head.
    cairo_arc(cr, cx + 0.5, cy + 0.8, radius + 0.6, 0, 2 * kPi);
    setColour(cr, hex(0x000000), 0.5);
    cairo_fill(cr);
    // Placing the gradient's focus at the upper-left gives the dome its highlight.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - radius * 0.4, cy - radius * 0.4, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.95, 0.95, 0.93);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.45, 0.45, 0.44);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The slot passes through the centre at slotAngle radians, 1.6 × radius long and at least 0.8
    // wide.
    double dx = std::cos(slotAngle) * radius * 0.8, dy = std::sin(slotAngle) * radius * 0.8;
    cairo_set_line_width(cr, std::max(0.8, radius * 0.3));
    setColour(cr, hex(0x2a2a2a));
    cairo_move_to(cr, cx - dx, cy - dy);
    cairo_line_to(cr, cx + dx, cy + dy);
    cairo_stroke(cr);
}

void softShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread, double strength) {
    // steps is spread truncated and at least 1, e.g. 2.5 gives 2.
    int steps = std::max(1, static_cast<int>(spread));
    // Outlines go from widest to narrowest, each at strength / steps, so the fills pile up toward
    // the middle. With spread 4 and strength 0.5, the outer ring gets 12.5% black and the core
    // about 41%.
    for (int i = steps; i >= 1; --i) {
        double grow = i;
        roundedRect(cr, x - grow, y - grow, w + 2 * grow, h + 2 * grow, radius + grow);
        setColour(cr, hex(0x000000), strength / steps);
        cairo_fill(cr);
    }
}

}  // namespace artwork
