/*
 * Links a control to its editor through its frame, reports the user's changes to the listener, and
 * holds a reference to the background bitmap for the control's whole lifetime.
 */
#include "platform/gui/control.h"

#include <algorithm>

#include "platform/gui/aeff_gui_editor.h"
#include "platform/gui/frame.h"

CControl::CControl(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag), bitmap(background) {
    if (bitmap) bitmap->remember();
}

CControl::~CControl() {
    if (bitmap) bitmap->forget();
}

void CControl::beginEdit() {
    if (frame && frame->getEditor()) frame->getEditor()->beginEdit(tag);
}

void CControl::endEdit() {
    if (frame && frame->getEditor()) frame->getEditor()->endEdit(tag);
}

void CControl::changeByUser(float newValue) {
    // The value is clamped first, so 1.3 becomes 1.0; a result equal to the current value sends no
    // notification.
    newValue = std::clamp(newValue, 0.0f, 1.0f);
    if (newValue == value) return;
    value = newValue;
    notifyListener();
}

void CControl::notifyListener() {
    // Before the control is attached to a frame, the listener receives a null draw context.
    if (listener) listener->valueChanged(frame ? frame->getDrawContext() : nullptr, this);
}

bool CControl::listenerTookModifierClick(int32_t buttons) {
    // Plain clicks are never offered to the listener; only clicks with shift, control or alt are.
    if (!listener || !(buttons & (kShift | kControl | kAlt))) return false;
    return listener->controlModifierClicked(frame ? frame->getDrawContext() : nullptr, this, buttons) != 0;
}
