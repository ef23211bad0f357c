/*
 * Fills a bitmap's image by decoding PNG bytes, either found by resource id or handed in directly.
 */
#include "platform/gui/bitmap.h"

#include "platform/gui/png_codec.h"
#include "platform/gui/resources.h"

CBitmap::CBitmap(int resourceId) : resourceId(resourceId) {
    const unsigned char* data = nullptr;
    size_t size = 0;
    // When the id is not found, the image stays empty and isLoaded reports false.
    if (findResource(resourceId, &data, &size)) decodePng(data, size, image);
}

CBitmap::CBitmap(const unsigned char* pngData, size_t size) { decodePng(pngData, size, image); }
