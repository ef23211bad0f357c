/*
 * Turns the two built-in font files into pixel-sized fonts and glyph coverage masks with
 * stb_truetype, and decodes UTF-8 text one character at a time. Each face is parsed once, on first
 * use, into a static that every ScaledFont points into, so a scaled font stays valid for the whole
 * run. Callers get a ScaledFont from scaledFont, then measure with glyphAdvance and draw with
 * rasteriseGlyph, feeding both the codepoints that nextCodepoint yields.
 */
#include "platform/gui/font_face.h"

#include <cmath>

#include "platform/gui/embedded_fonts.h"

// The rasteriser's internal checks compile out in every build alike, so that debug,
// sanitizer and release builds draw the same pixels.
#define STBTT_assert(x) ((void)0)
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace {

struct Face {
    stbtt_fontinfo info{};
    // This value stays in use if the font has no head table.
    int unitsPerEm = 2048;
    float xHeight = 0.0f;  // font units
};

// Only the first font in the file is used. The x-height is the top of the lowercase x's box and
// stays 0 if there is no such glyph.
Face parse(const unsigned char* data) {
    Face face;
    stbtt_InitFont(&face.info, data, stbtt_GetFontOffsetForIndex(data, 0));
    if (stbtt_uint32 head = stbtt__find_table(face.info.data, stbtt_uint32(face.info.fontstart), "head"))
        face.unitsPerEm = ttUSHORT(face.info.data + head + 18);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (stbtt_GetCodepointBox(&face.info, 'x', &x0, &y0, &x1, &y1)) face.xHeight = float(y1);
    return face;
}

// Function-local statics parse each face only once, the first time it is asked for, and keep it
// until exit.
const Face& face(bool bold) {
    static const Face regular = parse(embeddedFont(false));
    static const Face heavy = parse(embeddedFont(true));
    return bold ? heavy : regular;
}

const stbtt_fontinfo* infoOf(const ScaledFont& font) { return static_cast<const stbtt_fontinfo*>(font.face); }

// Font units to 26.6 fixed-point pixels through a 16.16 scale, rounded at each step the
// way the common hinting rasterisers do it, so that widths, and with them every layout,
// come out as users know them: an advance of exactly 3.5 pixels is 4, not 3.
int64_t toFixed26(int64_t units, int64_t scale16) {
    int64_t product = units * scale16;
    // Rounds half away from zero: a product of 0x18000 (1.5) gives 2, and -0x18000 gives -2.
    return product >= 0 ? (product + 0x8000) >> 16 : -((-product + 0x8000) >> 16);
}
// Rounds to the nearest whole pixel: 224 (3.5 px) gives (224 + 32) >> 6 = 4.
int pixelsRounded(int64_t fixed26) { return int((fixed26 + 32) >> 6); }
// Rounds any fraction up: 193 gives 4.
int pixelsUp(int64_t fixed26) { return int((fixed26 + 63) >> 6); }

}  // namespace

ScaledFont scaledFont(bool bold, float pixelSize) {
    const Face& f = face(bold);
    ScaledFont font;
    font.face = &f.info;
    // The size in 26.6 fixed point: 12 px is 768.
    int64_t size26 = int64_t(pixelSize * 64.0f + 0.5f);
    // A rounded 16.16 ratio of 26.6 pixels to font units: 768 << 16 divided by 2048 units per em
    // gives 24576.
    font.scale16 = ((size26 << 16) + f.unitsPerEm / 2) / f.unitsPerEm;
    font.scaleX = stbtt_ScaleForMappingEmToPixels(&f.info, pixelSize);
    font.scaleY = font.scaleX;
    float xHeightPixels = std::floor(f.xHeight * font.scaleX + 0.5f);
    // The vertical scale is stretched so the x-height lands on a whole pixel. An x-height of 1120
    // units at 12 px is 6.5625, which rounds to 7, so scaleY becomes 7 / 1120. Without a usable
    // x-height the two scales stay equal.
    if (f.xHeight > 0.0f && xHeightPixels > 0.0f) font.scaleY = xHeightPixels / f.xHeight;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &lineGap);
    // Both values round up so that tall glyphs stay inside them; descent is negative in the font
    // and is flipped here to a positive count.
    font.ascent = pixelsUp(toFixed26(ascent, font.scale16));
    font.descent = pixelsUp(toFixed26(-descent, font.scale16));
    return font;
}

int glyphAdvance(const ScaledFont& font, uint32_t codepoint) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(infoOf(font), int(codepoint), &advance, &bearing);
    // Uses scale16 rather than scaleX, so advances follow the fixed-point rounding. For example,
    // 1229 units at 12 px gives 461 in 26.6, which is 7 pixels.
    return pixelsRounded(toFixed26(advance, font.scale16));
}

void rasteriseGlyph(const ScaledFont& font, uint32_t codepoint, GlyphCoverage& out) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is in pixels relative to the pen, with y growing downward, so a top above the
    // baseline is negative.
    stbtt_GetCodepointBitmapBox(infoOf(font), int(codepoint), font.scaleX, font.scaleY, &x0, &y0, &x1, &y1);
    out.left = x0;
    out.top = y0;
    out.width = x1 > x0 ? x1 - x0 : 0;
    out.height = y1 > y0 ? y1 - y0 : 0;
    out.coverage.assign(size_t(out.width) * size_t(out.height), 0);
    // Glyphs with no outline, such as a space, end with empty coverage and are not rasterised.
    if (out.coverage.empty()) return;
    stbtt_MakeCodepointBitmap(infoOf(font), out.coverage.data(), out.width, out.height, out.width, font.scaleX,
                              font.scaleY, int(codepoint));
}

uint32_t nextCodepoint(const char*& text) {
    constexpr uint32_t kReplacement = 0xfffd;
    auto byte = [&](int i) { return uint32_t(static_cast<unsigned char>(text[i])); };
    uint32_t lead = byte(0);
    // The lead byte sets the length: below 0x80 is one byte, 110xxxxx two, 1110xxxx three and
    // 11110xxx four. Any other lead, such as a lone continuation byte, gives 0.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    if (length == 1) {
        ++text;
        return lead;
    }
    // Keeps the lead's payload bits; when the length is 0 the value is never used.
    uint32_t codepoint = length == 2 ? lead & 0x1f : length == 3 ? lead & 0x0f : lead & 0x07;
    for (int i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) length = 0;  // also stops at the terminating zero
        if (length == 0) break;
        codepoint = (codepoint << 6) | (byte(i) & 0x3f);
    }
    // The smallest codepoint each length may encode, indexed by length; anything smaller is an
    // overlong form. For example, C0 80 decodes to 0, which is below 0x80, so it gives U+FFFD.
    constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Surrogates and values above U+10FFFF are rejected as well. Each rejection moves one byte, so
    // the next call starts at the byte after the lead.
    if (length == 0 || codepoint < kSmallest[length] || codepoint > 0x10ffff ||
        (codepoint >= 0xd800 && codepoint < 0xe000)) {
        ++text;
        return kReplacement;
    }
    text += length;
    return codepoint;
}
