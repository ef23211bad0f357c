/*
 * A toggle drawn from a two-frame strip; a left press flips its value and tells the listener
 * within one edit.
 */
#include "platform/gui/on_off_button.h"

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* bitmap,
                           int32_t style)
    : CControl(size, listener, tag, bitmap), style(style) {}

void COnOffButton::draw(CDrawContext& context) {
    if (!bitmap) return;
    // Any nonzero value shows the on frame.
    int frameIndex = value == 0.0f ? 0 : 1;
    CRect source(0, frameIndex * size.height(), size.width(), (frameIndex + 1) * size.height());
    context.drawImage(bitmap->getImage(), source, {size.left, size.top});
}

bool COnOffButton::onMouseDown(CPoint, int32_t buttons) {
    if (!(buttons & kLButton) || listenerTookModifierClick(buttons)) return false;
    beginEdit();
    // A value other than 0 or 1 becomes 0.
    value = value == 0.0f ? 1.0f : 0.0f;
    notifyListener();
    endEdit();
    return false;
}
