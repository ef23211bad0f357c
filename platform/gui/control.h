// A view with a value in 0..1 that the user can change. Each change by the user
// reaches the listener, and every gesture is bracketed by beginEdit/endEdit of the
// control's tag so that a host records it as one automation move.
#pragma once

#include "platform/gui/bitmap.h"
#include "platform/gui/view.h"

class CControl;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
    // Non-zero when the listener handled a click with modifier keys itself.
    virtual int32_t controlModifierClicked(CDrawContext*, CControl*, int32_t) { return 0; }
};

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background = nullptr);
    ~CControl() override;

    virtual void setValue(float newValue) { value = newValue; }
    float getValue() const { return value; }
    int32_t getTag() const { return tag; }
    CControlListener* getListener() const { return listener; }
    void setDefaultValue(float v) { defaultValue = v; }
    float getDefaultValue() const { return defaultValue; }
    CBitmap* getBackground() const { return bitmap; }

    // A control is redrawn when marked dirty or when its value differs from the value
    // it showed the last time it was drawn.
    bool isDirty() const override { return dirty || value != drawnValue; }
    void didDraw() override {
        dirty = false;
        drawnValue = value;
    }
    bool wantsMouse() const override { return true; }

    void beginEdit();
    void endEdit();

protected:
    // The user set a new value: clamp it, store it and tell the listener if it changed.
    void changeByUser(float newValue);
    void notifyListener();
    // True when the listener took over a click with modifier keys.
    bool listenerTookModifierClick(int32_t buttons);

    CControlListener* listener;
    int32_t tag;
    CBitmap* bitmap;
    float value = 0.0f;
    float drawnValue = 0.0f;
    float defaultValue = 0.5f;
};
