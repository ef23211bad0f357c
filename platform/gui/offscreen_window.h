// A window without a display: tests move the pointer, press buttons and choose menu
// entries through it, then read the frame's pixels.
#pragma once

#include <functional>
#include <string>

#include "platform/gui/window_backend.h"

class OffscreenWindow : public WindowBackend {
public:
    using MenuHook = std::function<MenuChoice(COptionMenu& menu, CPoint where)>;

    // Queue the same events a real window would report for these changes.
    void setPointer(int x, int y);
    // Button bits and modifiers held from now on; each changed button makes a press or
    // a release at the pointer.
    void setButtons(int32_t state);
    void turnWheel(float distance);

    // Decides the outcome of every pop-up menu; without a hook menus are dismissed.
    void setMenuHook(MenuHook hook) { menuHook = std::move(hook); }
    int menusShown() const { return menuCount; }

    CPoint pointer() override { return position; }
    int32_t mouseButtons() override { return buttons; }
    void takeEvents(std::vector<MouseEvent>& events, bool& exposed) override;
    void present(const PixelImage&, const CRect&) override {}
    MenuChoice runMenu(COptionMenu& menu, CPoint where) override;

private:
    CPoint position;
    int32_t buttons = 0;
    std::vector<MouseEvent> pending;
    bool firstLook = true;
    MenuHook menuHook;
    int menuCount = 0;
};
