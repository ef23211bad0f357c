// A two-state button: a left click toggles between 0 and 1.
#pragma once

#include "platform/gui/control.h"

class COnOffButton : public CControl {
public:
    // The bitmap holds two frames of the view's height: off on top, on below.
    COnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* bitmap,
                 int32_t style = 0);

    void draw(CDrawContext& context) override;
    bool onMouseDown(CPoint where, int32_t buttons) override;

private:
    int32_t style;
};
