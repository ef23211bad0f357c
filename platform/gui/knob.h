// Rotary controls. A CKnob draws only its handle, a small bitmap travelling on a circle
// (the knob's body is part of the background); a CAnimKnob shows one frame of a film
// strip. Both follow vertical drags in linear mode (Alt: circular, Shift: fine), step
// with the wheel and arrow keys, and jump to the default value on Ctrl+click.
#pragma once

#include "platform/gui/control.h"

class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
          CBitmap* handle, CPoint offset = {});
    ~CKnob() override;

    void draw(CDrawContext& context) override;
    bool onMouseDown(CPoint where, int32_t buttons) override;
    void onMouseMoved(CPoint where, int32_t buttons) override;
    void onMouseUp(CPoint where, int32_t buttons) override;
    bool onWheel(float distance, int32_t buttons) override;
    bool onArrowKey(int direction, int32_t buttons) override;

    // Centre of the handle for the current value, in frame pixels.
    void handleCentre(double& x, double& y) const;

    static constexpr int kLinearDragPixels = 200;  // a drag this long covers the full range
    static constexpr float kCoarseStep = 0.1f;
    static constexpr float kFineStep = 0.01f;

protected:
    float valueFromAngle(CPoint where) const;
    void step(float amount);

    CBitmap* handle;
    CPoint offset;

private:
    bool circularDrag = false;
    CPoint dragStart;
    float dragStartValue = 0.0f;
    int32_t dragStartButtons = 0;
};

class CAnimKnob : public CKnob {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
              int32_t heightOfOneImage, CBitmap* background, CPoint offset = {});

    void draw(CDrawContext& context) override;
    int32_t frameForValue() const;

private:
    int32_t subPixmaps;
    int32_t heightOfOneImage;
};
