/*
 * Implements a multi-position switch drawn as one frame of a vertical strip. A press sets the
 * value from the pointer's height and begins an edit, moves keep updating it, and the release ends
 * the edit.
 */
#include "platform/gui/vertical_switch.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/aeff_gui_editor.h"
#include "platform/gui/frame.h"

CVerticalSwitch::CVerticalSwitch(const CRect& size, CControlListener* listener, int32_t tag,
                                 int32_t subPixmaps, int32_t heightOfOneImage, int32_t maxPositions,
                                 CBitmap* bitmap, CPoint offset)
    : CControl(size, listener, tag, bitmap), subPixmaps(subPixmaps), heightOfOneImage(heightOfOneImage),
      maxPositions(maxPositions), offset(offset) {}

// Rounds the clamped value to the nearest frame: with 3 frames, 0.7 * 2 + 0.5 = 1.9 gives frame 1.
int32_t CVerticalSwitch::frameForValue() const {
    float v = std::clamp(value, 0.0f, 1.0f);
    return int32_t(std::floor(v * float(subPixmaps - 1) + 0.5f));
}

void CVerticalSwitch::draw(CDrawContext& context) {
    if (!bitmap) return;
    int top = offset.y + frameForValue() * heightOfOneImage;
    context.drawImage(bitmap->getImage(), CRect(offset.x, top, offset.x + size.width(), top + size.height()),
                      {size.left, size.top});
}

// Splits the height into equal bands: with height 90 and 3 positions, a point 65 below the top is
// in band 2, value 1.0. Points outside clamp to 0 or 1.
float CVerticalSwitch::valueAt(int y) const {
    if (maxPositions < 2) return 0.0f;
    double positionHeight = double(size.height()) / maxPositions;
    int position = int(std::floor((y - size.top) / positionHeight));
    return std::clamp(float(position) / float(maxPositions - 1), 0.0f, 1.0f);
}

bool CVerticalSwitch::onMouseDown(CPoint where, int32_t buttons) {
    if (!(buttons & kLButton) || listenerTookModifierClick(buttons)) return false;
    beginEdit();
    changeByUser(valueAt(where.y));
    return true;
}

void CVerticalSwitch::onMouseMoved(CPoint where, int32_t) {
    changeByUser(valueAt(where.y));
    if (frame && frame->getEditor()) frame->getEditor()->doIdleStuff();
}

void CVerticalSwitch::onMouseUp(CPoint, int32_t) { endEdit(); }
