/*
 * Rotary controls that turn drags, wheel turns and arrow keys into a value and draw it. CKnob
 * places a handle bitmap on an arc via handleCentre, and valueFromAngle maps a pointer back onto
 * that arc for circular drags. CAnimKnob keeps all of CKnob's input handling and only draws a
 * film-strip frame instead. A press opens an edit that onMouseUp closes.
 */
#include "platform/gui/knob.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/aeff_gui_editor.h"
#include "platform/gui/frame.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The handle travels clockwise through 270 degrees: from lower left (225 degrees,
// value 0) over the top (90 degrees, value 0.5) to lower right (-45 degrees, value 1).
constexpr double kStartAngle = 225.0;
constexpr double kSweep = 270.0;

}  // namespace

CKnob::CKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
             CBitmap* handle, CPoint offset)
    : CControl(size, listener, tag, background), handle(handle), offset(offset) {
    // The knob holds one reference on the handle for its whole life; the destructor drops it.
    if (handle) handle->remember();
}

CKnob::~CKnob() {
    if (handle) handle->forget();
}

void CKnob::handleCentre(double& x, double& y) const {
    double radius = size.width() / 2.0 - 5.0;
    // Clamping keeps the handle on the arc for out-of-range values. y is subtracted below because
    // screen y grows downward. Example: a 40-pixel knob at left 0 has radius 15; value 0.5 gives
    // 90 degrees, so x = 20 and y lies 15 above the centre.
    double angle = (kStartAngle - std::clamp(value, 0.0f, 1.0f) * kSweep) * kPi / 180.0;
    x = size.left + size.width() / 2.0 + radius * std::cos(angle);
    y = size.top + size.height() / 2.0 - radius * std::sin(angle);
}

void CKnob::draw(CDrawContext& context) {
    if (bitmap) context.drawImage(bitmap->getImage(), CRect(offset.x, offset.y, offset.x + size.width(), offset.y + size.height()), {size.left, size.top});
    if (!handle) return;
    double x, y;
    handleCentre(x, y);
    // floor(v + 0.5) rounds to the nearest pixel, so the handle's middle sits on the computed
    // centre.
    CPoint topLeft{int(std::floor(x - handle->getWidth() / 2.0 + 0.5)),
                   int(std::floor(y - handle->getHeight() / 2.0 + 0.5))};
    context.drawImage(handle->getImage(), CRect(0, 0, handle->getWidth(), handle->getHeight()), topLeft);
}

float CKnob::valueFromAngle(CPoint where) const {
    // dy is flipped so that up is positive, as in handleCentre. Example: a point straight above
    // the centre gives 90 degrees and (225 - 90) / 270 = 0.5; one straight right gives 0 degrees
    // and about 0.83.
    double dx = where.x - (size.left + size.width() / 2.0);
    double dy = (size.top + size.height() / 2.0) - where.y;
    double angle = std::atan2(dy, dx) * 180.0 / kPi;  // -180..180, counter-clockwise
    if (angle < -135.0) angle += 360.0;               // the dead zone at the bottom splits at -90
    return float(std::clamp((kStartAngle - angle) / kSweep, 0.0, 1.0));
}

bool CKnob::onMouseDown(CPoint where, int32_t buttons) {
    if (!(buttons & kLButton) || listenerTookModifierClick(buttons)) return false;
    if (buttons & kControl) {
        beginEdit();
        changeByUser(defaultValue);
        endEdit();
        return false;
    }
    // Without a frame or editor the knob drags circularly; only linear mode with Alt up drags
    // vertically. A circular press moves the value to the pointer at once.
    int32_t mode = frame && frame->getEditor() ? frame->getEditor()->getKnobMode() : kCircularMode;
    circularDrag = mode != kLinearMode || (buttons & kAlt);
    dragStart = where;
    dragStartValue = value;
    dragStartButtons = buttons;
    beginEdit();
    if (circularDrag) changeByUser(valueFromAngle(where));
    return true;
}

void CKnob::onMouseMoved(CPoint where, int32_t buttons) {
    if (circularDrag) {
        changeByUser(valueFromAngle(where));
    } else {
        // Example: from 0.3, 50 pixels up gives 0.3 + 50 / 200 = 0.55, or 0.325 with Shift (range
        // 2000).
        float range = float(kLinearDragPixels) * ((buttons & kShift) ? 10.0f : 1.0f);
        changeByUser(dragStartValue + float(dragStart.y - where.y) / range);
    }
    // The nested idle only repaints, so the moved handle shows while the button is still held.
    if (frame && frame->getEditor()) frame->getEditor()->doIdleStuff();
}

void CKnob::onMouseUp(CPoint, int32_t) { endEdit(); }

void CKnob::step(float amount) {
    beginEdit();
    changeByUser(value + amount);
    endEdit();
}

bool CKnob::onWheel(float distance, int32_t buttons) {
    // Only the sign of distance counts; zero steps down.
    step((distance > 0 ? 1.0f : -1.0f) * ((buttons & kShift) ? kFineStep : kCoarseStep));
    return true;
}

bool CKnob::onArrowKey(int direction, int32_t buttons) {
    step(float(direction) * ((buttons & kShift) ? kFineStep : kCoarseStep));
    return true;
}

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                     int32_t heightOfOneImage, CBitmap* background, CPoint offset)
    : CKnob(size, listener, tag, background, nullptr, offset), subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage) {}

int32_t CAnimKnob::frameForValue() const {
    float v = std::clamp(value, 0.0f, 1.0f);
    // Truncates: with 31 frames, 0.5 gives frame 15 and 0.999 gives 29, so the last frame shows
    // only at 1. The max keeps the bounds valid when subPixmaps is 0 or less.
    return std::clamp(int32_t(v * float(subPixmaps - 1)), 0, std::max(0, subPixmaps - 1));
}

void CAnimKnob::draw(CDrawContext& context) {
    if (!bitmap) return;
    int top = offset.y + frameForValue() * heightOfOneImage;
    context.drawImage(bitmap->getImage(), CRect(offset.x, top, offset.x + size.width(), top + size.height()),
                      {size.left, size.top});
}
