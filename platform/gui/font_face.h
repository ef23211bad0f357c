// The editor's two typefaces, compiled into the module so that text looks the same on
// every machine whatever fonts it has, rasterised without any system font library.
#pragma once

#include <cstdint>
#include <vector>

// A face at one pixel size. Glyphs sit on whole pixels: advances are rounded and the
// x-height is snapped to the pixel grid, which keeps small text as crisp as a hinting
// rasteriser would without moving the glyphs sideways.
struct ScaledFont {
    const void* face = nullptr;  // the parsed font, owned by the face table
    int64_t scale16 = 0;         // font units to 26.6 pixels, in 16.16 fixed point
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    int ascent = 0;   // whole pixels above the baseline
    int descent = 0;  // whole pixels below it
};

// One glyph's coverage, 0..255 per pixel, placed relative to the pen on the baseline.
struct GlyphCoverage {
    int left = 0;
    int top = 0;  // negative: above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

// DejaVu Sans or DejaVu Sans Bold at `pixelSize` pixels to the em.
ScaledFont scaledFont(bool bold, float pixelSize);
int glyphAdvance(const ScaledFont& font, uint32_t codepoint);
void rasteriseGlyph(const ScaledFont& font, uint32_t codepoint, GlyphCoverage& out);

// Decodes the next UTF-8 character at `text` and moves past it; a malformed sequence
// gives U+FFFD and moves one byte.
uint32_t nextCodepoint(const char*& text);
