/*
 * Implements a control that, on a left click, puts a view showing part of its bitmap up as the
 * frame's modal view, together with that view, which hides itself when clicked. While the panel is
 * up, the control holds one reference to the view in modalView, and unSplash or the destructor
 * releases it.
 */
#include "platform/gui/splash_screen.h"

#include "platform/gui/frame.h"

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* bitmap,
                             const CRect& displayRect, CPoint offset)
    : CControl(size, listener, tag, bitmap), displayRect(displayRect), offset(offset) {}

CSplashScreen::~CSplashScreen() {
    // The frame is going away with the panel still up: it no longer draws the panel.
    if (modalView) {
        // Clears the frame's modal view only if it is still this panel.
        if (frame && frame->getModalView() == modalView) frame->setModalView(nullptr);
        modalView->forget();
    }
}

void CSplashScreen::draw(CDrawContext& context) {
    if (transparent || !bitmap) return;
    context.drawImage(bitmap->getImage(), CRect(offset.x, offset.y, offset.x + size.width(), offset.y + size.height()),
                      {size.left, size.top});
}

bool CSplashScreen::onMouseDown(CPoint, int32_t buttons) {
    // A click while the panel is already up does nothing. Returning false asks for no moves or
    // release.
    if (!(buttons & kLButton) || !frame || modalView) return false;
    value = 1.0f;
    modalView = new CSplashScreenView(this, displayRect, bitmap, offset);
    if (frame->setModalView(modalView)) {
        notifyListener();
    } else {
        modalView->forget();
        modalView = nullptr;
        value = 0.0f;
    }
    setDirty();
    return false;
}

void CSplashScreen::unSplash() {
    // The value is reset and the listener notified even when no panel is up.
    value = 0.0f;
    notifyListener();
    setDirty();
    if (!frame || !modalView) return;
    frame->setDirty();
    frame->setModalView(nullptr);
    modalView->forget();
    modalView = nullptr;
}

CSplashScreenView::CSplashScreenView(CSplashScreen* owner, const CRect& displayRect, CBitmap* bitmap,
                                     CPoint offset)
    : CView(displayRect), owner(owner), bitmap(bitmap), offset(offset) {
    if (bitmap) bitmap->remember();
}

CSplashScreenView::~CSplashScreenView() {
    if (bitmap) bitmap->forget();
}

void CSplashScreenView::draw(CDrawContext& context) {
    if (!bitmap) return;
    context.drawImage(bitmap->getImage(), CRect(offset.x, offset.y, offset.x + size.width(), offset.y + size.height()),
                      {size.left, size.top});
}

bool CSplashScreenView::onMouseDown(CPoint, int32_t buttons) {
    // unSplash drops the control's reference to this view, so nothing here touches the view after
    // it.
    if (buttons & kLButton) owner->unSplash();
    return false;
}
