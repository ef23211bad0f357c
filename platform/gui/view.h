// Anything drawn inside the frame. The frame owns the views attached to it and calls
// these hooks from its idle pass, always on the user-interface thread.
#pragma once

#include <cstdint>

#include "platform/gui/draw_context.h"
#include "platform/gui/gui_types.h"
#include "platform/gui/reference_counted.h"

class CFrame;

class CView : public CBaseObject {
public:
    explicit CView(const CRect& size) : size(size) {}

    virtual void draw(CDrawContext&) {}
    virtual bool isDirty() const { return dirty; }
    virtual void setDirty(bool state = true) { dirty = state; }
    // Called by the frame once the view's area has been painted.
    virtual void didDraw() { dirty = false; }

    const CRect& getViewSize() const { return size; }
    CRect& getViewSize(CRect& rect) const { return rect = size; }
    void setTransparency(bool state) { transparent = state; }
    bool getTransparency() const { return transparent; }

    CFrame* getFrame() const { return frame; }
    virtual void attached(CFrame* parent) { frame = parent; }
    virtual void removed() { frame = nullptr; }

    // Mouse input. onMouseDown answers true to keep receiving moves until the release.
    virtual bool wantsMouse() const { return false; }
    virtual bool onMouseDown(CPoint, int32_t) { return false; }
    virtual void onMouseMoved(CPoint, int32_t) {}
    virtual void onMouseUp(CPoint, int32_t) {}
    virtual bool onWheel(float, int32_t) { return false; }
    // An arrow key: +1 for up or right, -1 for down or left.
    virtual bool onArrowKey(int, int32_t) { return false; }

protected:
    CRect size;
    CFrame* frame = nullptr;
    bool dirty = true;
    bool transparent = false;
};
