#include "platform/gui/png_codec.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace {

// PNG_FORMAT_BGRA lays each pixel out as B, G, R, A bytes: on a little-endian machine
// that is exactly one ARGB uint32_t, straight (not premultiplied) alpha.
uint32_t premultiply(uint32_t p) {
    uint32_t a = alphaOf(p);
    if (a == 255) return p;
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (scale(redOf(p)) << 16) | (scale(greenOf(p)) << 8) | scale(blueOf(p));
}

uint32_t unpremultiply(uint32_t p) {
    uint32_t a = alphaOf(p);
    if (a == 255 || a == 0) return a == 0 ? 0 : p;
    auto scale = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (scale(redOf(p)) << 16) | (scale(greenOf(p)) << 8) | scale(blueOf(p));
}

}  // namespace

bool decodePng(const unsigned char* data, size_t size, PixelImage& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    image.format = PNG_FORMAT_BGRA;
    PixelImage decoded(int(image.width), int(image.height));
    if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    for (uint32_t& p : decoded.pixels) p = premultiply(p);
    out = std::move(decoded);
    return true;
}

namespace {

png_image describe(const PixelImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_BGRA;
    return png;
}

std::vector<uint32_t> straightAlpha(const PixelImage& image) {
    std::vector<uint32_t> straight(image.pixels.size());
    for (size_t i = 0; i < straight.size(); ++i) straight[i] = unpremultiply(image.pixels[i]);
    return straight;
}

}  // namespace

bool encodePngFile(const PixelImage& image, const std::string& path) {
    png_image png = describe(image);
    std::vector<uint32_t> straight = straightAlpha(image);
    return png_image_write_to_file(&png, path.c_str(), 0, straight.data(), 0, nullptr) != 0;
}

bool encodePng(const PixelImage& image, std::vector<unsigned char>& out) {
    png_image png = describe(image);
    std::vector<uint32_t> straight = straightAlpha(image);
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, straight.data(), 0, nullptr)) return false;
    out.resize(size);
    return png_image_write_to_memory(&png, out.data(), &size, 0, straight.data(), 0, nullptr) != 0;
}
