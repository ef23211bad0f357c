#include "platform/gui/win32_blit.h"

void blitPixels(HDC dc, const PixelImage& image, const CRect& wanted) {
    CRect area = wanted.intersection(CRect(0, 0, image.width, image.height));
    if (area.isEmpty()) return;
    // The rows of the area form a DIB of their own, so the source row is 0 whichever way
    // the device counts rows.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -area.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const uint32_t* firstRow = image.pixels.data() + size_t(area.top) * size_t(image.width);
    SetDIBitsToDevice(dc, area.left, area.top, DWORD(area.width()), DWORD(area.height()), area.left, 0, 0,
                      UINT(area.height()), firstRow, &info, DIB_RGB_COLORS);
}
