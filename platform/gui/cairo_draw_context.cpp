// The cairo canvas: draws into a PixelImage through an image surface that shares its
// memory, so what cairo paints is already the frame buffer the back ends blit.
#include <cairo.h>

#include <cmath>

#include "platform/gui/draw_context.h"

namespace {

// Wraps the image's pixels without copying them. The stride of width * 4 bytes means rows must be
// packed with no padding. The surface only borrows the memory, so it must be destroyed before the
// image's pixels move or go away.
cairo_surface_t* surfaceOver(const PixelImage& image) {
    // cairo never writes through a source surface; the cast only satisfies its API.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.pixels.data()));
    return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.width, image.height,
                                               image.width * 4);
}

// kNormalFontSmall gets a size of 11 units and every other font id gets 12.
double fontSize(CFontId font) { return font == kNormalFontSmall ? 11.0 : 12.0; }

class CairoDrawContext : public CDrawContext {
public:
    // The surface and the cairo context live exactly as long as this object, so the target must
    // outlive it.
    explicit CairoDrawContext(PixelImage& target) {
        surface = surfaceOver(target);
        cr = cairo_create(surface);
    }
    ~CairoDrawContext() override {
        cairo_destroy(cr);
        // Flushing before the surface is destroyed makes sure the target's memory holds everything
        // that was painted.
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }

    void setClip(const CRect& clip) override {
        // Resetting first means each call replaces the earlier clip instead of narrowing it.
        cairo_reset_clip(cr);
        cairo_rectangle(cr, clip.left, clip.top, clip.width(), clip.height());
        cairo_clip(cr);
    }
    void resetClip() override {
        cairo_reset_clip(cr);
        cairo_surface_flush(surface);  // the back end reads the pixels next
    }

    void drawImage(const PixelImage& image, const CRect& source, CPoint dest) override {
        // A bitmap with no pixels, such as one that failed to decode, draws nothing.
        if (image.pixels.empty()) return;
        cairo_surface_t* src = surfaceOver(image);
        cairo_save(cr);
        cairo_rectangle(cr, dest.x, dest.y, source.width(), source.height());
        cairo_clip(cr);
        // Offsetting the source pattern by dest minus the source corner puts the source's top-left
        // at dest. For example, source (10,20) drawn at (100,50) sets the pattern origin at
        // (90,30), and the clip limits the paint to the source's size.
        cairo_set_source_surface(cr, src, dest.x - source.left, dest.y - source.top);
        // Nearest-neighbour filtering keeps the copy pixel for pixel.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        // Only the wrapper surface is destroyed; the pixels stay with the image.
        cairo_surface_destroy(src);
    }

    void fillRect(const CRect& rect, CColor color) override {
        setColor(color);
        cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height());
        cairo_fill(cr);
    }

    void frameRect(const CRect& rect, CColor color) override {
        setColor(color);
        cairo_set_line_width(cr, 1.0);
        // Half-pixel coordinates make a one-pixel stroke cover whole pixels. Shrinking the width
        // and height by one keeps the stroke inside the rectangle: a rectangle from 0 to 10
        // strokes pixels 0 through 9.
        cairo_rectangle(cr, rect.left + 0.5, rect.top + 0.5, rect.width() - 1, rect.height() - 1);
        cairo_stroke(cr);
    }

    void drawLine(CPoint from, CPoint to, CColor color) override {
        setColor(color);
        cairo_set_line_width(cr, 1.0);
        // Half-pixel ends, as in frameRect, make the one-pixel line land on whole pixels.
        cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
        cairo_line_to(cr, to.x + 0.5, to.y + 0.5);
        cairo_stroke(cr);
    }

    void drawText(const char* text, const CRect& box, CFontId font, CColor color, CHoriTxtAlign align,
                  bool bold) override {
        // Null or empty text returns before any font is selected.
        if (!text || !*text) return;
        selectFont(font, bold);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, text, &ext);
        cairo_font_extents_t fext;
        cairo_font_extents(cr, &fext);
        // Left alignment, the default, insets the text 2 pixels; right alignment insets it 2
        // pixels from the right edge.
        double x = box.left + 2;
        // For example, a box 100 wide holding text that advances 40 starts the text at left + 30.
        if (align == kCenterText) x = box.left + (box.width() - ext.x_advance) / 2.0;
        if (align == kRightText) x = box.right - 2 - ext.x_advance;
        // The baseline is placed so that ascent plus descent is centred in the box: a box height
        // of 20, ascent 11 and descent 3 gives y = top + 3 + 11.
        double y = box.top + (box.height() - (fext.ascent + fext.descent)) / 2.0 + fext.ascent;
        cairo_save(cr);
        // Text wider or taller than the box is cut off at the box's edges.
        cairo_rectangle(cr, box.left, box.top, box.width(), box.height());
        cairo_clip(cr);
        setColor(color);
        // Rounding the pen position keeps glyph origins on whole pixels.
        cairo_move_to(cr, std::round(x), std::round(y));
        cairo_show_text(cr, text);
        cairo_restore(cr);
    }

    int textWidth(const char* text, CFontId font, bool bold) override {
        selectFont(font, bold);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, text, &ext);
        // The advance is rounded to the nearest whole pixel, so 37.5 becomes 38.
        return int(ext.x_advance + 0.5);
    }

private:
    void setColor(CColor c) {
        // Channels in the range 0..255 are scaled to cairo's range 0..1.
        cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
    }
    // The face and size are set before every measure or draw, since all fonts share the one cairo
    // context.
    void selectFont(CFontId font, bool bold) {
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, fontSize(font));
    }

    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
};

}  // namespace

std::unique_ptr<CDrawContext> createDrawContext(PixelImage& target) {
    return std::make_unique<CairoDrawContext>(target);
}
