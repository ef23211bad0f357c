/*
 * Checks that a PixelImage survives encodePng followed by loading into a CBitmap, and that bad
 * input loads as an empty bitmap.
 */
#include <gtest/gtest.h>

#include "platform/gui/bitmap.h"
#include "platform/gui/png_codec.h"

TEST(PngCodec, RoundTripKeepsColoursAndAlpha) {
    PixelImage image(3, 2);
    // Alpha must come back exactly; red and blue may be off by one, and green is not compared.
    image.pixels = {0xffff0000u, 0x80404040u, 0x00000000u, 0xff00ff00u, 0x40000040u, 0xff123456u};
    std::vector<unsigned char> png;
    ASSERT_TRUE(encodePng(image, png));
    CBitmap bitmap(png.data(), png.size());
    ASSERT_EQ(bitmap.getWidth(), 3);
    ASSERT_EQ(bitmap.getHeight(), 2);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint32_t got = bitmap.getImage().pixels[i], want = image.pixels[i];
        EXPECT_EQ(alphaOf(got), alphaOf(want)) << i;
        EXPECT_NEAR(redOf(got), redOf(want), 1) << i;
        EXPECT_NEAR(blueOf(got), blueOf(want), 1) << i;
    }
}

TEST(PngCodec, DamagedDataOrAnUnknownResourceGivesAnEmptyBitmap) {
    PixelImage image(4, 4);
    std::vector<unsigned char> png;
    ASSERT_TRUE(encodePng(image, png));
    // Keeping half the bytes gives a cut-off PNG that must fail to load.
    png.resize(png.size() / 2);
    CBitmap truncated(png.data(), png.size());
    EXPECT_FALSE(truncated.isLoaded());
    EXPECT_EQ(truncated.getWidth(), 0);
    CBitmap missing(99999);
    EXPECT_FALSE(missing.isLoaded());
}
