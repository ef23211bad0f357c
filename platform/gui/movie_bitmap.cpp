/*
 * A display-only control that picks one film-strip frame from its value.
 */
#include "platform/gui/movie_bitmap.h"

#include <algorithm>
#include <cmath>

CMovieBitmap::CMovieBitmap(const CRect& size, CControlListener* listener, int32_t tag,
                           int32_t subPixmaps, int32_t heightOfOneImage, CBitmap* bitmap, CPoint offset)
    : CControl(size, listener, tag, bitmap), subPixmaps(subPixmaps), heightOfOneImage(heightOfOneImage),
      offset(offset) {}

int32_t CMovieBitmap::frameForValue() const {
    float v = std::clamp(value, 0.0f, 1.0f);
    // Rounds to the nearest frame, unlike CAnimKnob's truncation: with 11 frames, value 0.25 gives
    // 2.5 + 0.5, so frame 3.
    return int32_t(std::floor(v * float(subPixmaps - 1) + 0.5f));
}

void CMovieBitmap::draw(CDrawContext& context) {
    if (!bitmap) return;
    int top = offset.y + frameForValue() * heightOfOneImage;
    context.drawImage(bitmap->getImage(), CRect(offset.x, top, offset.x + size.width(), top + size.height()),
                      {size.left, size.top});
}
