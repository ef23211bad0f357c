// The canvas every view draws on. Views know only these operations; one implementation
// serves every build, so a scene gives the same pixels on each.
#pragma once

#include <memory>

#include "platform/gui/gui_types.h"
#include "platform/gui/pixel_image.h"

class CDrawContext {
public:
    virtual ~CDrawContext() = default;

    // Every later operation only touches pixels inside the clip.
    virtual void setClip(const CRect& clip) = 0;
    virtual void resetClip() = 0;

    // Copies `source` (a region of `image`) with its top-left corner at `dest`, blending
    // by the image's own alpha channel.
    virtual void drawImage(const PixelImage& image, const CRect& source, CPoint dest) = 0;
    virtual void fillRect(const CRect& rect, CColor color) = 0;
    // A one-pixel outline lying just inside the rectangle.
    virtual void frameRect(const CRect& rect, CColor color) = 0;
    virtual void drawLine(CPoint from, CPoint to, CColor color) = 0;
    // Text vertically centred in `box`, aligned horizontally as asked.
    virtual void drawText(const char* text, const CRect& box, CFontId font, CColor color,
                          CHoriTxtAlign align, bool bold = false) = 0;
    virtual int textWidth(const char* text, CFontId font, bool bold = false) = 0;
};

// The canvas of this build, drawing into `target` (which must outlive it).
std::unique_ptr<CDrawContext> createDrawContext(PixelImage& target);
