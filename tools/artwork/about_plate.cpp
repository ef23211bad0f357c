// The information plate shown over the window when the logo is clicked.

#include "artwork.h"
#include "canvas.h"

namespace artwork {

// The frame argument is unused because the about image has a single frame. All geometry assumes
// the 315×185 canvas listed for it in the image table.
void paintAboutPlate(cairo_t* cr, int) {
    const double w = 315, h = 185, inset = 4;
    // The shadow goes down first, offset 2 right and 3 down, so the plate drawn next covers all
    // but its lower-right fringe.
    softShadow(cr, inset + 2, inset + 3, w - 2 * inset - 2, h - 2 * inset - 2, 12, 4, 0.5);

    // Brushed frame around a dark face, like the instrument's name plate.
    cairo_save(cr);
    // Clipping to the rounded outline gives the rectangular metal texture rounded corners. The
    // restore drops the clip before the face is drawn.
    roundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, 12);
    cairo_clip(cr);
    brushedMetal(cr, inset, inset, w - 2 * inset, h - 2 * inset, hex(0xb4b4b2), 102);
    cairo_restore(cr);
    double fx = inset + 6, fy = inset + 6, fw = w - 2 * fx, fh = h - 2 * fy;
    roundedRect(cr, fx, fy, fw, fh, 8);
    cairo_pattern_t* face = verticalGradient(fy, fy + fh, hex(0x2a221c), hex(0x120e0b));
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    cairo_set_line_width(cr, 1);
    setColour(cr, hex(0x000000), 0.8);
    cairo_stroke(cr);
    for (double x : {fx - 2.5, w - fx + 2.5})
        for (double y : {fy - 2.5, h - fy + 2.5}) screwHead(cr, x, y, 2.2, 0.6);

    Colour cream = hex(0xf1e6cc), soft = hex(0xb9ad95), dim = hex(0x877d6c);
    double cx = w / 2;
    // The slant is set directly rather than through text(), which always selects an upright face.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_OBLIQUE, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 38);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "Quibo", &e);
    cairo_move_to(cr, cx - e.x_advance / 2, 58);
    setColour(cr, cream);
    cairo_show_text(cr, "Quibo");
    // show_text leaves a current point behind; clearing it keeps later paths from starting there.
    cairo_new_path(cr);

    text(cr, "Clavi", cx, 81, Font{14, true}, soft);
    fillRect(cr, fx + 30, 90, fw - 60, 1, hex(0xd8b070), 0.5);
    text(cr, "Version 1.1", cx, 110, Font{12, true}, cream);
    text(cr, "Vendor: Quibo Instruments, quibo.example", cx, 128, Font{10, false}, soft);
    text(cr, "VST 2.4 instrument and effect", cx, 143, Font{10, false}, soft);
    text(cr, "Click to close", cx, 164, Font{9, false}, dim);
}

}  // namespace artwork
