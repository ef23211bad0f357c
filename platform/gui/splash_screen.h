// A click area that shows a picture over the window as a modal view; a click on the
// picture hides it again. Value 1 while shown, 0 while hidden.
#pragma once

#include "platform/gui/control.h"

class CSplashScreenView;

class CSplashScreen : public CControl {
public:
    CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* bitmap,
                  const CRect& displayRect, CPoint offset = {});
    ~CSplashScreen() override;

    void draw(CDrawContext& context) override;
    bool onMouseDown(CPoint where, int32_t buttons) override;
    void unSplash();
    const CRect& getDisplayRect() const { return displayRect; }

private:
    CRect displayRect;
    CPoint offset;
    CSplashScreenView* modalView = nullptr;
};

class CSplashScreenView : public CView {
public:
    CSplashScreenView(CSplashScreen* owner, const CRect& displayRect, CBitmap* bitmap, CPoint offset);
    ~CSplashScreenView() override;

    void draw(CDrawContext& context) override;
    bool wantsMouse() const override { return true; }
    bool onMouseDown(CPoint where, int32_t buttons) override;

private:
    CSplashScreen* owner;
    CBitmap* bitmap;
    CPoint offset;
};
