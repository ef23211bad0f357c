/*
 * Queues the mouse events that tests script and hands them over in batches through takeEvents;
 * pop-up menus are answered by an optional hook and counted.
 */
#include "platform/gui/offscreen_window.h"

void OffscreenWindow::setPointer(int x, int y) {
    position = {x, y};
    pending.push_back({MouseEvent::kMove, position, buttons, 0.0f});
}

void OffscreenWindow::setButtons(int32_t state) {
    const int32_t kModifiers = kShift | kControl | kAlt;
    int32_t previous = buttons;
    // Modifiers change before any button event, so the events queued below already carry the new
    // ones.
    buttons = (buttons & ~kModifiers) | (state & kModifiers);
    for (int32_t button : {kLButton, kMButton, kRButton}) {
        bool wasDown = previous & button, isDown = state & button;
        if (wasDown == isDown) continue;
        if (isDown) {
            buttons |= button;
            pending.push_back({MouseEvent::kDown, position, buttons, 0.0f});
        } else {
            buttons &= ~button;
            // A release reports only the released button plus the modifiers, not the buttons still
            // held.
            pending.push_back({MouseEvent::kUp, position, button | (buttons & kModifiers), 0.0f});
        }
    }
}

void OffscreenWindow::turnWheel(float distance) {
    pending.push_back({MouseEvent::kWheel, position, buttons, distance});
}

void OffscreenWindow::takeEvents(std::vector<MouseEvent>& events, bool& exposed) {
    // Exposed is true only for the first take.
    exposed = firstLook;
    firstLook = false;
    events.insert(events.end(), pending.begin(), pending.end());
    pending.clear();
}

MenuChoice OffscreenWindow::runMenu(COptionMenu& menu, CPoint where) {
    ++menuCount;
    return menuHook ? menuHook(menu, where) : MenuChoice{};
}
