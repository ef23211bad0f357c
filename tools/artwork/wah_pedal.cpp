// The wah pedal: a cast housing printed on the background and the rocking treadle above it.
// Both are drawn through the same camera, so the treadle always sits on its housing. The camera
// looks down at the pedal from the heel side and a little from the left; the toe points up the
// screen. Frame 0 is the heel pressed down (toe up), frame 8 the toe pressed down.

#include "artwork.h"
#include "canvas.h"

#include <cmath>

namespace artwork {

namespace {

constexpr double kFrameWidth = 125, kFrameHeight = 300;

// Pedal space: x across (right positive), y along the pedal (toe positive), z up.
struct Point3 {
    double x, y, z;
};

struct Point2 {
    double x, y;
};

Point2 project(Point3 p) {
    const double tilt = radians(36), distance = 640, scale = 0.92;
    const double centreX = kFrameWidth / 2, centreY = 150;
    double depth = distance + p.y * std::sin(tilt) - p.z * std::cos(tilt);
    double s = scale * distance / depth;
    return {centreX + p.x * s, centreY - (p.y * std::cos(tilt) + p.z * std::sin(tilt)) * s};
}

void polygon(cairo_t* cr, std::initializer_list<Point3> corners) {
    bool first = true;
    for (Point3 c : corners) {
        Point2 p = project(c);
        if (first)
            cairo_move_to(cr, p.x, p.y);
        else
            cairo_line_to(cr, p.x, p.y);
        first = false;
    }
    cairo_close_path(cr);
}

// Housing: a low cast box with rounded-off look given by edge highlights.
constexpr double kHousingHalfWidth = 50, kHousingHalfLength = 138, kHousingHeight = 18;

// Treadle, hinged on an axle above the housing, a little towards the heel.
constexpr double kTreadleHalfWidth = 46, kTreadleLength = 262, kTreadleThickness = 11;
constexpr double kPivotY = -8, kPivotZ = 34, kHeelOffset = -125;  // heel end relative to the axle
constexpr double kMaxTilt = 13;  // degrees either way

struct Treadle {
    double tilt;  // radians, positive lifts the toe
    Point3 at(double x, double along, double up) const {
        double c = std::cos(tilt), s = std::sin(tilt);
        return {x, kPivotY + along * c - up * s, kPivotZ + along * s + up * c};
    }
};

void paintShadow(cairo_t* cr, const Treadle& t) {
    double heel = kHeelOffset, toe = kHeelOffset + kTreadleLength, w = kTreadleHalfWidth;
    auto ground = [&](double x, double along) {
        Point3 p = t.at(x, along, 0);
        return Point3{p.x + 3 + (p.z - kHousingHeight) * 0.12, p.y - 3, kHousingHeight};
    };
    polygon(cr, {ground(-w, heel), ground(w, heel), ground(w, toe), ground(-w, toe)});
    setColour(cr, hex(0x000000), 0.45);
    cairo_fill(cr);
}

void paintTreadleBody(cairo_t* cr, const Treadle& t) {
    double heel = kHeelOffset, toe = kHeelOffset + kTreadleLength, w = kTreadleHalfWidth,
           h = kTreadleThickness;
    // Heel end, facing the player: shows more of itself the higher the heel rises.
    polygon(cr, {t.at(-w, heel, 0), t.at(w, heel, 0), t.at(w, heel, h), t.at(-w, heel, h)});
    Point2 top = project(t.at(0, heel, h)), bottom = project(t.at(0, heel, 0));
    cairo_pattern_t* face = verticalGradient(top.y, bottom.y + 0.01, hex(0x5c5e62), hex(0x202123));
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    // Top plate: dark cast rim, lit more as it tilts towards the light in front.
    double light = 1.0 + 1.2 * std::sin(t.tilt);
    polygon(cr, {t.at(-w, heel, h), t.at(w, heel, h), t.at(w, toe, h), t.at(-w, toe, h)});
    Point2 left = project(t.at(-w, 0, h)), right = project(t.at(w, 0, h));
    cairo_pattern_t* rim = cairo_pattern_create_linear(left.x, 0, right.x, 0);
    Colour a = shade(hex(0x6a6c70), light), b = shade(hex(0x3a3b3e), light);
    cairo_pattern_add_color_stop_rgb(rim, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(rim, 1, b.r, b.g, b.b);
    cairo_set_source(cr, rim);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(rim);
    cairo_set_line_width(cr, 1.2);
    setColour(cr, hex(0xc8c8ca), 0.6);
    cairo_stroke(cr);
}

void paintRubberMat(cairo_t* cr, const Treadle& t) {
    double heel = kHeelOffset + 9, toe = kHeelOffset + kTreadleLength - 30, w = kTreadleHalfWidth - 7,
           h = kTreadleThickness + 0.5;
    double light = 1.0 + 1.5 * std::sin(t.tilt);
    polygon(cr, {t.at(-w, heel, h), t.at(w, heel, h), t.at(w, toe, h), t.at(-w, toe, h)});
    setColour(cr, shade(hex(0x1b1b1c), light));
    cairo_fill(cr);
    // Ribs across the mat, each with a lit front edge.
    cairo_set_line_width(cr, 1.6);
    for (double along = heel + 8; along < toe - 4; along += 9) {
        Point2 a = project(t.at(-w + 3, along, h)), b = project(t.at(w - 3, along, h));
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
        setColour(cr, hex(0x000000), 0.8);
        cairo_stroke(cr);
        cairo_move_to(cr, a.x, a.y + 1.4);
        cairo_line_to(cr, b.x, b.y + 1.4);
        setColour(cr, shade(hex(0x4a4a4c), light), 0.9);
        cairo_stroke(cr);
    }
}

// Chrome toe plate with the maker's name, laid onto the tilted top through an affine map.
void paintToePlate(cairo_t* cr, const Treadle& t) {
    double toe = kHeelOffset + kTreadleLength, w = kTreadleHalfWidth - 7, h = kTreadleThickness + 0.5;
    double near = toe - 26, far = toe - 5;
    polygon(cr, {t.at(-w, near, h), t.at(w, near, h), t.at(w, far, h), t.at(-w, far, h)});
    Point2 a = project(t.at(-w, far, h)), b = project(t.at(w, near, h));
    cairo_pattern_t* chrome = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
    cairo_pattern_add_color_stop_rgb(chrome, 0, 0.95, 0.95, 0.96);
    cairo_pattern_add_color_stop_rgb(chrome, 0.5, 0.55, 0.56, 0.58);
    cairo_pattern_add_color_stop_rgb(chrome, 1, 0.85, 0.85, 0.87);
    cairo_set_source(cr, chrome);
    cairo_fill(cr);
    cairo_pattern_destroy(chrome);

    Point2 centre = project(t.at(0, (near + far) / 2, h));
    Point2 right = project(t.at(1, (near + far) / 2, h));
    Point2 down = project(t.at(0, (near + far) / 2 - 1, h));
    cairo_save(cr);
    cairo_matrix_t m;
    cairo_matrix_init(&m, right.x - centre.x, right.y - centre.y, down.x - centre.x, down.y - centre.y, centre.x,
                      centre.y);
    cairo_transform(cr, &m);
    text(cr, "Quibo", 0, 5, Font{15, true}, hex(0x1e1e20));
    cairo_restore(cr);
}

}  // namespace

void paintWahPedal(cairo_t* cr, int frame) {
    Treadle t{radians(kMaxTilt - 2 * kMaxTilt * frame / (kWahFrames - 1))};
    paintShadow(cr, t);
    paintTreadleBody(cr, t);
    paintRubberMat(cr, t);
    paintToePlate(cr, t);
}

void paintWahHousing(cairo_t* cr, double left, double top) {
    cairo_save(cr);
    cairo_translate(cr, left, top);
    // The casting leans inwards, so both of its long sides show.
    double base = kHousingHalfWidth + 7, w = kHousingHalfWidth, l = kHousingHalfLength, h = kHousingHeight;
    polygon(cr, {{-base - 3, -l - 5, 0}, {base + 6, -l - 5, 0}, {base + 6, l + 3, 0}, {-base - 3, l + 3, 0}});
    setColour(cr, hex(0x000000), 0.6);
    cairo_fill(cr);
    polygon(cr, {{-base, -l, 0}, {-base, l, 0}, {-w, l, h}, {-w, -l, h}});
    setColour(cr, hex(0x55575b));
    cairo_fill(cr);
    polygon(cr, {{base, -l, 0}, {base, l, 0}, {w, l, h}, {w, -l, h}});
    setColour(cr, hex(0x1e1f21));
    cairo_fill(cr);
    polygon(cr, {{-base, -l, 0}, {base, -l, 0}, {w, -l, h}, {-w, -l, h}});
    setColour(cr, hex(0x36373a));
    cairo_fill(cr);
    polygon(cr, {{-w, -l, h}, {w, -l, h}, {w, l, h}, {-w, l, h}});
    Point2 a = project({-w, l, h}), b = project({w, -l, h});
    cairo_pattern_t* cast = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
    cairo_pattern_add_color_stop_rgb(cast, 0, 0.30, 0.31, 0.33);
    cairo_pattern_add_color_stop_rgb(cast, 1, 0.14, 0.14, 0.15);
    cairo_set_source(cr, cast);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(cast);
    cairo_set_line_width(cr, 1);
    setColour(cr, hex(0x8a8c90), 0.6);
    cairo_stroke(cr);
    // Rubber feet at the four corners.
    for (double x : {-base + 6, base - 6})
        for (double y : {-l + 8, l - 8}) {
            Point2 p = project({x, y, 0});
            cairo_rectangle(cr, p.x - 4, p.y - 1, 8, 3);
            setColour(cr, hex(0x050505));
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

}  // namespace artwork
