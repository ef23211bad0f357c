// Small drawing vocabulary shared by every piece of the editor artwork.
#pragma once

#include <cairo.h>
#include <cstdint>

namespace artwork {

struct Colour {
    double r, g, b;
};

// 0xRRGGBB, as the palette is written down.
Colour hex(uint32_t rgb);
Colour mix(Colour a, Colour b, double t);
Colour shade(Colour c, double factor);

void setColour(cairo_t* cr, Colour c, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void fillRect(cairo_t* cr, double x, double y, double w, double h, Colour c, double alpha = 1.0);

// Vertical linear gradient from top colour to bottom colour over the given span.
cairo_pattern_t* verticalGradient(double y0, double y1, Colour top, Colour bottom);

enum class Align { Left, Centre, Right };

struct Font {
    double size;
    bool bold;
};

// Draws text with its baseline at y; x is the left, centre or right end depending on align.
void text(cairo_t* cr, const char* s, double x, double y, Font font, Colour c, Align align = Align::Centre,
          double alpha = 1.0);
// Text stamped into a surface: a faint highlight below, the ink above.
void engravedText(cairo_t* cr, const char* s, double x, double y, Font font, Colour ink, Colour highlight,
                  Align align = Align::Centre);
double textWidth(cairo_t* cr, const char* s, Font font);

// Deterministic pseudo-random numbers, so that textures come out the same on every run.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    double next();  // uniform in [0, 1)
    double between(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    uint32_t state_;
};

void brushedMetal(cairo_t* cr, double x, double y, double w, double h, Colour base, uint32_t seed);
void woodGrain(cairo_t* cr, double x, double y, double w, double h, Colour base, uint32_t seed);
void speckle(cairo_t* cr, double x, double y, double w, double h, Colour base, double amount, uint32_t seed);
void screwHead(cairo_t* cr, double cx, double cy, double radius, double slotAngle);
// Dark drop shadow blurred by stacking a few widening outlines of a rounded rectangle.
void softShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread, double strength);

constexpr double kPi = 3.14159265358979323846;
inline double radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace artwork
