// A piece of artwork, decoded from the PNG resource with the given id.
#pragma once

#include "platform/gui/pixel_image.h"
#include "platform/gui/reference_counted.h"

class CBitmap : public CBaseObject {
public:
    // A missing or undecodable resource gives an empty bitmap (0 x 0) that draws nothing.
    explicit CBitmap(int resourceId);
    CBitmap(const unsigned char* pngData, size_t size);

    int getWidth() const { return image.width; }
    int getHeight() const { return image.height; }
    int getResourceId() const { return resourceId; }
    bool isLoaded() const { return !image.pixels.empty(); }
    const PixelImage& getImage() const { return image; }

private:
    int resourceId = 0;
    PixelImage image;
};
