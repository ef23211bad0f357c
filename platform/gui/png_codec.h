// PNG decoding for the artwork and encoding for snapshots, on the same code in every build.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/gui/pixel_image.h"

// False when the bytes are not a PNG image libpng can read.
bool decodePng(const unsigned char* data, size_t size, PixelImage& out);
bool encodePngFile(const PixelImage& image, const std::string& path);
bool encodePng(const PixelImage& image, std::vector<unsigned char>& out);
