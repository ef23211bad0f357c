// Shows one frame of a film strip chosen by its value; the user cannot change it.
#pragma once

#include "platform/gui/control.h"

class CMovieBitmap : public CControl {
public:
    CMovieBitmap(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                 int32_t heightOfOneImage, CBitmap* bitmap, CPoint offset = {});

    void draw(CDrawContext& context) override;
    bool wantsMouse() const override { return false; }
    int32_t frameForValue() const;

private:
    int32_t subPixmaps;
    int32_t heightOfOneImage;
    CPoint offset;
};
