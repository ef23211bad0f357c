/*
 * Converts between PNG bytes and the kit's premultiplied pixel buffer, using stb_image and
 * stb_image_write built into this file. Decoding asks stb for four channels and premultiplies each
 * pixel into a PixelImage. Encoding unpremultiplies into a straight RGBA array, which stb writes
 * through appendBytes into a byte vector. encodePngFile encodes and then passes the bytes to
 * replaceFileAtomically.
 */
#include "platform/gui/png_codec.h"

#include <algorithm>

#include "platform/atomic_file.h"

// Only what the kit needs: PNG from memory, no files, no HDR. Larger images than the
// editor could ever show are refused before anything is allocated for them.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// Scales each colour by alpha/255, rounded to nearest: red 200 at alpha 128 gives (25600 + 127) /
// 255 = 100. Opaque pixels skip the division.
uint32_t premultipliedPixel(const unsigned char* rgba) {
    uint32_t a = rgba[3];
    auto scale = [a](uint32_t c) { return a == 255 ? c : (c * a + 127) / 255; };
    return (a << 24) | (scale(rgba[0]) << 16) | (scale(rgba[1]) << 8) | scale(rgba[2]);
}

// Rounds c * 255 / a and caps it at 255, and turns fully transparent pixels to zero. Red 100 at
// alpha 128 gives (25500 + 64) / 128 = 199.
void putStraightPixel(uint32_t p, unsigned char* rgba) {
    uint32_t a = alphaOf(p);
    auto scale = [a](uint32_t c) {
        if (a == 255) return c;
        return a == 0 ? 0u : std::min<uint32_t>(255, (c * 255 + a / 2) / a);
    };
    rgba[0] = static_cast<unsigned char>(scale(redOf(p)));
    rgba[1] = static_cast<unsigned char>(scale(greenOf(p)));
    rgba[2] = static_cast<unsigned char>(scale(blueOf(p)));
    rgba[3] = static_cast<unsigned char>(a);
}

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool decodePng(const unsigned char* data, size_t size, PixelImage& out) {
    // stb takes the length as an int, so longer inputs are refused before the call.
    if (!data || size == 0 || size > size_t(0x7fffffff)) return false;
    int width = 0, height = 0, channels = 0;
    unsigned char* rgba = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
    if (!rgba) return false;
    PixelImage decoded(width, height);
    for (size_t i = 0; i < decoded.pixels.size(); ++i) decoded.pixels[i] = premultipliedPixel(rgba + 4 * i);
    stbi_image_free(rgba);
    out = std::move(decoded);
    return true;
}

bool encodePng(const PixelImage& image, std::vector<unsigned char>& out) {
    if (image.width <= 0 || image.height <= 0) return false;
    std::vector<unsigned char> straight(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) putStraightPixel(image.pixels[i], &straight[4 * i]);
    out.clear();
    return stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 4, straight.data(),
                                  image.width * 4) != 0;
}

bool encodePngFile(const PixelImage& image, const std::string& path) {
    std::vector<unsigned char> png;
    if (!encodePng(image, png)) return false;
    return replaceFileAtomically(path, std::string(png.begin(), png.end()));
}
