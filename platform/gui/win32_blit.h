// Copies part of the kit's pixel buffer to a Win32 device context. The buffer is
// premultiplied ARGB with an opaque background, so it goes out as a plain 32-bit
// top-down DIB whose fourth byte the device ignores.
#pragma once

#include <windows.h>

#include "platform/gui/gui_types.h"
#include "platform/gui/pixel_image.h"

// `area` is in the image's coordinates and lands at the same place on `dc`.
void blitPixels(HDC dc, const PixelImage& image, const CRect& area);
