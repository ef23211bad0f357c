// The canvas every build draws with: exact blending, clipping, one-pixel strokes,
// text in the embedded faces with the widths the editor's layout was made for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/gui/draw_context.h"
#include "platform/gui/font_face.h"
#include "platform/gui/option_menu.h"

namespace {

// Opaque black: each new PixelImage here is expected to start in this colour, so inkedPixels
// counted against it finds what was drawn.
constexpr uint32_t kBlack = 0xff000000u;

// Counts the pixels of the half-open area that differ from ground; the area must lie inside the
// image.
int inkedPixels(const PixelImage& image, const CRect& area, uint32_t ground) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) count += image.at(x, y) != ground;
    return count;
}

}  // namespace

TEST(PixelCanvas, TranslucentFillsAndFramesAreLaidOnceAndOnlyInsideTheClip) {
    PixelImage image(12, 10);
    auto context = createDrawContext(image);
    // The right and bottom edges are exclusive, so this frame lays columns 1 and 10 and rows 1 and
    // 8, and its far corner is at (10, 8).
    context->frameRect(CRect(1, 1, 11, 9), CColor{255, 0, 0, 128});
    const uint32_t halfRed = 0xff800000u;  // 128 of red over opaque black
    for (CPoint p : {CPoint{1, 1}, CPoint{10, 1}, CPoint{1, 8}, CPoint{10, 8}, CPoint{5, 1}, CPoint{1, 4}})
        EXPECT_EQ(image.at(p.x, p.y), halfRed) << p.x << "," << p.y;
    EXPECT_EQ(inkedPixels(image, CRect(2, 2, 10, 8), kBlack), 0) << "inside the frame";
    // Two rows of 10 and two columns over the 6 rows between them make 32 pixels; the corners come
    // out half red because each is blended only once.
    EXPECT_EQ(inkedPixels(image, CRect(0, 0, 12, 10), kBlack), 2 * 10 + 2 * 6);

    context->setClip(CRect(4, 3, 8, 20));
    context->fillRect(CRect(0, 0, 12, 10), CColor{0, 255, 0, 255});
    // The clip meets the image in columns 4 to 7 and rows 3 to 9, which is 28 pixels; 4 of them on
    // row 8 were already frame pixels, so the count is 32 - 4 + 28 = 56.
    EXPECT_EQ(inkedPixels(image, CRect(0, 0, 12, 10), kBlack), 2 * 10 + 2 * 6 - 4 + 4 * 7);
    EXPECT_EQ(image.at(4, 3), 0xff00ff00u);
    EXPECT_EQ(image.at(3, 3), kBlack);
}

TEST(PixelCanvas, ImagesBlendByTheirAlphaFromTheChosenRegion) {
    PixelImage source(4, 2);
    source.pixels = {0xff0000ffu, 0x80400000u, 0x00000000u, 0xffffffffu,
                     0xff00ff00u, 0xff00ff00u, 0xff00ff00u, 0xff00ff00u};
    PixelImage image(6, 4);
    for (uint32_t& p : image.pixels) p = 0xff0000ffu;
    auto context = createDrawContext(image);
    // The clip ends before column 4, so the white source pixel, which lands at (4, 1), must leave
    // the blue ground alone.
    context->setClip(CRect(0, 0, 4, 4));
    // The top row's last three pixels at (2, 1): the fourth falls outside the clip.
    context->drawImage(source, CRect(1, 0, 4, 1), {2, 1});
    EXPECT_EQ(image.at(2, 1), 0xff40007fu);  // half-covered red over blue
    EXPECT_EQ(image.at(3, 1), 0xff0000ffu);  // fully transparent leaves blue
    EXPECT_EQ(image.at(4, 1), 0xff0000ffu);  // clipped
    // The red stays at 0x40 instead of being halved, so source pixels are taken as already
    // multiplied by their alpha, while the blue keeps 255 × (1 − 128/255) = 127. Only (2, 1)
    // differs from the ground.
    EXPECT_EQ(inkedPixels(image, CRect(0, 0, 6, 4), 0xff0000ffu), 1);
}

TEST(PixelCanvas, LinesCoverThePixelCentresBetweenTheirEndsAtEveryAngle) {
    PixelImage image(40, 40);
    auto context = createDrawContext(image);
    context->drawLine({2, 5}, {10, 5}, kWhiteCColor);
    for (int x = 3; x <= 9; ++x) EXPECT_EQ(image.at(x, 5), 0xffffffffu) << x;
    EXPECT_EQ(redOf(image.at(2, 5)), 128);  // the ends are cut at the end points
    EXPECT_EQ(redOf(image.at(10, 5)), 128);
    // Seven full pixels from 3 to 9 plus the two half-covered ends make 9 pixels changed from
    // black.
    EXPECT_EQ(inkedPixels(image, CRect(0, 0, 40, 40), kBlack), 9);

    // Whatever the slope, a stroke one pixel wide lays about its length in ink.
    for (CPoint end : {CPoint{34, 20}, CPoint{30, 34}, CPoint{20, 36}, CPoint{8, 31}, CPoint{33, 8}}) {
        PixelImage fan(40, 40);
        auto canvas = createDrawContext(fan);
        canvas->drawLine({20, 20}, end, kWhiteCColor);
        double ink = 0;
        // Each pixel adds its red over 255, so a pixel that is half covered counts as half.
        for (uint32_t p : fan.pixels) ink += redOf(p) / 255.0;
        double length = std::hypot(end.x - 20.0, end.y - 20.0);
        // For the end (34, 20) the stroke is 14 long, so the ink must come within 1.68 of 14.
        EXPECT_NEAR(ink, length, 0.12 * length) << end.x << "," << end.y;
    }
}

TEST(PixelCanvas, TextWidthsAreTheOnesTheLayoutWasMadeFor) {
    PixelImage scratch(1, 1);
    auto context = createDrawContext(scratch);
    const struct {
        const char* text;
        CFontId font;
        bool bold;
        int width;
    } cases[] = {
        {"WahWah pedal: Use your mouse or map this control to a MIDI pedal", kSystemFont, false, 410},
        {"WahWah pedal: Use your mouse or map this control to a MIDI pedal", kNormalFontSmall, false, 386},
        {"Global Options", kSystemFont, true, 100},
        {"Octave Transpose", kSystemFont, false, 107},
        {"65.00 %", kNormalFontSmall, false, 46},  // a space of exactly 3.5 pixels counts as 4
        {"0.23/2.00 Hz", kNormalFontSmall, false, 72},
        {"", kSystemFont, false, 0},
    };
    // Widths are whole pixels, and empty text measures 0.
    for (const auto& c : cases) EXPECT_EQ(context->textWidth(c.text, c.font, c.bold), c.width) << c.text;
}

TEST(PixelCanvas, TextIsCentredInItsBoxAndNeverLeavesIt) {
    PixelImage image(120, 40);
    auto context = createDrawContext(image);
    const CRect box(10, 10, 60, 30);
    // The four rectangles below surround the 50 × 20 box, so any ink drawn past its edges fails
    // the test.
    context->drawText("Hxg Hxg Hxg Hxg", box, kSystemFont, kWhiteCColor, kLeftText);
    CRect outside[] = {CRect(0, 0, 120, 10), CRect(0, 30, 120, 40), CRect(0, 10, 10, 30), CRect(60, 10, 120, 30)};
    for (const CRect& r : outside) EXPECT_EQ(inkedPixels(image, r, kBlack), 0);
    int top = 40, bottom = 0;
    for (int y = 0; y < 40; ++y)
        if (inkedPixels(image, CRect(0, y, 120, y + 1), kBlack)) top = std::min(top, y), bottom = y;
    // top and bottom are the first and last inked rows; the middle of the ink must lie within 2
    // pixels of the box's middle, row 20.
    EXPECT_NEAR((top + bottom + 1) / 2.0, (box.top + box.bottom) / 2.0, 2.0);

    PixelImage right(120, 40);
    createDrawContext(right)->drawText("Hz", box, kSystemFont, kWhiteCColor, kRightText);
    int rightmost = 0;
    for (int x = 0; x < 120; ++x)
        if (inkedPixels(right, CRect(x, 0, x + 1, 40), kBlack)) rightmost = x;
    // Right-aligned text must end in column 55 to 58: close to the box's right edge but never on
    // its last column, 59.
    EXPECT_GE(rightmost, box.right - 5);
    EXPECT_LT(rightmost, box.right - 1);
}

TEST(FontFace, Utf8IsDecodedAndMalformedBytesBecomeTheReplacementCharacter) {
    const struct {
        const char* bytes;
        std::vector<uint32_t> codepoints;
    } cases[] = {
        {"A\xc3\xa9", {0x41, 0xe9}},
        {"\xe2\x82\xac\xf0\x9f\x8e\xb9", {0x20ac, 0x1f3b9}},
        {"\xc3", {0xfffd}},                      // cut short by the end of the text
        {"\x80z", {0xfffd, 'z'}},                 // a stray continuation byte
        {"\xc0\xaf", {0xfffd, 0xfffd}},           // an overlong '/'
        {"\xed\xa0\x80", {0xfffd, 0xfffd, 0xfffd}},  // a surrogate
        {"\xf4\x90\x80\x80", {0xfffd, 0xfffd, 0xfffd, 0xfffd}},  // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> decoded;
        // nextCodepoint advances p past the bytes it reads, and the loop stops at the first zero
        // byte, so no case can hold one. Each malformed byte gives its own U+FFFD.
        for (const char* p = c.bytes; *p;) decoded.push_back(nextCodepoint(p));
        EXPECT_EQ(decoded, c.codepoints) << c.bytes;
    }
}

TEST(MenuPage, TheWidestEntryIsDrawnWhole) {
    auto* menu = new COptionMenu(CRect(), nullptr, 1);
    menu->addEntry("A");
    menu->addEntry("Octave Transpose");
    PixelImage scratch(1, 1);
    auto measure = createDrawContext(scratch);
    MenuPage page = layoutMenuPage(*menu, {0, 0}, *measure);
    PixelImage drawn = renderMenuPage(page, -1);
    const CRect& row = page.rows[1];
    // The row's ground is read one pixel in from its top-left corner.
    uint32_t ground = drawn.at(row.left + 1, row.top + 1);

    // The same text on the same ground without any box to stop it.
    PixelImage alone(drawn.width + 100, drawn.height);
    for (uint32_t& p : alone.pixels) p = ground;
    // The box is 100 pixels wider than the menu, so this text is never cut.
    createDrawContext(alone)->drawText("Octave Transpose", CRect(0, row.top, alone.width, row.bottom), kSystemFont,
                                       CColor{20, 20, 20, 255}, kLeftText);
    // Equal ink counts mean the menu row did not cut its widest entry either.
    EXPECT_EQ(inkedPixels(drawn, row, ground), inkedPixels(alone, CRect(0, 0, alone.width, alone.height), ground));
    menu->forget();
}
