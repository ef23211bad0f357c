// A 32-bit pixel buffer: premultiplied ARGB, one uint32_t per pixel, rows top to
// bottom. The kit draws every frame into one of these and the window back ends only
// copy it to the screen, so a new platform needs a canvas and a blit, nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    PixelImage() = default;
    PixelImage(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0xff000000u) {}

    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t* row(int y) { return pixels.data() + size_t(y) * size_t(width); }
};

inline uint8_t alphaOf(uint32_t p) { return uint8_t(p >> 24); }
inline uint8_t redOf(uint32_t p) { return uint8_t(p >> 16); }
inline uint8_t greenOf(uint32_t p) { return uint8_t(p >> 8); }
inline uint8_t blueOf(uint32_t p) { return uint8_t(p); }
