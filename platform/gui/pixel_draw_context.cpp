// The canvas of every build: it writes straight into the PixelImage with integer
// blending and a few float computations that give the same bits on every target (the
// build keeps the compiler from fusing multiply-adds here), so one scene gives the
// same pixels on Linux and on Windows.
#include <algorithm>
#include <cmath>

#include "platform/gui/draw_context.h"
#include "platform/gui/font_face.h"

namespace {

// x / 255, rounded, for x up to 255 * 255.
inline uint32_t divide255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Source-over of a premultiplied pixel: destination x (255 - source alpha) / 255, rounded
// as divide255 rounds, two channels at a time (each product fits its 16-bit lane).
inline uint32_t over(uint32_t source, uint32_t destination) {
    uint32_t keep = 255 - alphaOf(source);
    if (keep == 0) return source;
    if (source == 0) return destination;
    uint32_t redBlue = (destination & 0x00ff00ffu) * keep + 0x00800080u;
    redBlue = ((redBlue + ((redBlue >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t alphaGreen = ((destination >> 8) & 0x00ff00ffu) * keep + 0x00800080u;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return source + redBlue + alphaGreen;
}

inline uint32_t premultiplied(CColor c) {
    return (uint32_t(c.alpha) << 24) | (divide255(c.red * uint32_t(c.alpha)) << 16) |
           (divide255(c.green * uint32_t(c.alpha)) << 8) | divide255(c.blue * uint32_t(c.alpha));
}

// The premultiplied colour `colour` seen through `coverage` (0..255).
inline uint32_t scaled(uint32_t colour, uint32_t coverage) {
    if (coverage >= 255) return colour;
    auto channel = [&](int shift) { return divide255(((colour >> shift) & 0xffu) * coverage); };
    return (channel(24) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

float fontSize(CFontId font) { return font == kNormalFontSmall ? 11.0f : 12.0f; }

class PixelDrawContext : public CDrawContext {
public:
    explicit PixelDrawContext(PixelImage& target) : target(target) { resetClip(); }

    void setClip(const CRect& area) override { clip = area.intersection(bounds()); }
    void resetClip() override { clip = bounds(); }

    void drawImage(const PixelImage& image, const CRect& source, CPoint dest) override {
        CRect from = source.intersection(CRect(0, 0, image.width, image.height));
        CRect to = CRect(dest.x, dest.y, dest.x + from.width(), dest.y + from.height())
                       .offset(from.left - source.left, from.top - source.top)
                       .intersection(clip);
        int offsetX = source.left - dest.x, offsetY = source.top - dest.y;
        for (int y = to.top; y < to.bottom; ++y) {
            const uint32_t* in = image.pixels.data() + size_t(y + offsetY) * size_t(image.width);
            uint32_t* out = target.row(y);
            // Artwork is mostly opaque or empty: those pixels need no arithmetic.
            for (int x = to.left; x < to.right; ++x) {
                uint32_t pixel = in[x + offsetX];
                if (alphaOf(pixel) == 255) out[x] = pixel;
                else if (pixel != 0) out[x] = over(pixel, out[x]);
            }
        }
    }

    void fillRect(const CRect& rect, CColor color) override { fill(rect, premultiplied(color)); }

    void frameRect(const CRect& rect, CColor color) override {
        if (rect.isEmpty()) return;
        uint32_t ink = premultiplied(color);
        // Four strips that never overlap, so a translucent colour is laid on once.
        fill(CRect(rect.left, rect.top, rect.right, rect.top + 1), ink);
        if (rect.height() < 2) return;
        fill(CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom), ink);
        fill(CRect(rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1), ink);
        if (rect.width() > 1) fill(CRect(rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1), ink);
    }

    // A one-pixel stroke between the pixel centres with square ends cut at the end
    // points; each pixel is covered by how far its centre lies from the stroke.
    void drawLine(CPoint from, CPoint to, CColor color) override {
        uint32_t ink = premultiplied(color);
        float ax = float(from.x) + 0.5f, ay = float(from.y) + 0.5f;
        float dx = float(to.x - from.x), dy = float(to.y - from.y);
        float length = std::sqrt(dx * dx + dy * dy);
        if (length == 0.0f) return;
        float ux = dx / length, uy = dy / length;
        CRect box(std::min(from.x, to.x) - 1, std::min(from.y, to.y) - 1, std::max(from.x, to.x) + 2,
                  std::max(from.y, to.y) + 2);
        box = box.intersection(clip);
        for (int y = box.top; y < box.bottom; ++y) {
            uint32_t* out = target.row(y);
            for (int x = box.left; x < box.right; ++x) {
                float px = float(x) + 0.5f - ax, py = float(y) + 0.5f - ay;
                float along = px * ux + py * uy;
                float across = std::fabs(px * uy - py * ux);
                float lengthwise = std::min(std::min(along, length - along) + 0.5f, 1.0f);
                float sideways = 1.0f - across;
                if (lengthwise <= 0.0f || sideways <= 0.0f) continue;
                float product = lengthwise * sideways;
                uint32_t coverage = uint32_t(product * 255.0f + 0.5f);
                out[x] = over(scaled(ink, coverage), out[x]);
            }
        }
    }

    void drawText(const char* text, const CRect& box, CFontId font, CColor color, CHoriTxtAlign align,
                  bool bold) override {
        if (!text || !*text) return;
        ScaledFont face = scaledFont(bold, fontSize(font));
        int width = measure(text, face);
        int x = box.left + 2;
        // Halves round up, as the pen positions always have.
        if (align == kCenterText) x = box.left + (box.width() - width + 1) / 2;
        if (align == kRightText) x = box.right - 2 - width;
        int y = box.top + (box.height() - (face.ascent + face.descent) + 1) / 2 + face.ascent;
        CRect saved = clip;
        clip = clip.intersection(box);
        uint32_t ink = premultiplied(color);
        for (const char* p = text; *p;) {
            uint32_t codepoint = nextCodepoint(p);
            rasteriseGlyph(face, codepoint, glyph);
            blendGlyph(x + glyph.left, y + glyph.top, ink);
            x += glyphAdvance(face, codepoint);
        }
        clip = saved;
    }

    int textWidth(const char* text, CFontId font, bool bold) override {
        if (!text) return 0;
        return measure(text, scaledFont(bold, fontSize(font)));
    }

private:
    CRect bounds() const { return CRect(0, 0, target.width, target.height); }

    void fill(const CRect& rect, uint32_t colour) {
        CRect area = rect.intersection(clip);
        for (int y = area.top; y < area.bottom; ++y) {
            uint32_t* out = target.row(y);
            for (int x = area.left; x < area.right; ++x) out[x] = over(colour, out[x]);
        }
    }

    static int measure(const char* text, const ScaledFont& face) {
        int width = 0;
        for (const char* p = text; *p;) width += glyphAdvance(face, nextCodepoint(p));
        return width;
    }

    void blendGlyph(int left, int top, uint32_t ink) {
        CRect area = CRect(left, top, left + glyph.width, top + glyph.height).intersection(clip);
        for (int y = area.top; y < area.bottom; ++y) {
            const uint8_t* coverage = glyph.coverage.data() + size_t(y - top) * size_t(glyph.width);
            uint32_t* out = target.row(y);
            for (int x = area.left; x < area.right; ++x) {
                uint32_t c = coverage[x - left];
                if (c) out[x] = over(scaled(ink, c), out[x]);
            }
        }
    }

    PixelImage& target;
    CRect clip;
    GlyphCoverage glyph;  // reused, so drawing text allocates only when a glyph is larger
};

}  // namespace

std::unique_ptr<CDrawContext> createDrawContext(PixelImage& target) {
    return std::make_unique<PixelDrawContext>(target);
}
