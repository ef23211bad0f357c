// A switch with a few fixed positions stacked top to bottom; a click or drag at a
// height selects the position there.
#pragma once

#include "platform/gui/control.h"

class CVerticalSwitch : public CControl {
public:
    CVerticalSwitch(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                    int32_t heightOfOneImage, int32_t maxPositions, CBitmap* bitmap, CPoint offset = {});

    void draw(CDrawContext& context) override;
    bool onMouseDown(CPoint where, int32_t buttons) override;
    void onMouseMoved(CPoint where, int32_t buttons) override;
    void onMouseUp(CPoint where, int32_t buttons) override;
    int32_t frameForValue() const;

private:
    float valueAt(int y) const;

    int32_t subPixmaps;
    int32_t heightOfOneImage;
    int32_t maxPositions;
    CPoint offset;
};
