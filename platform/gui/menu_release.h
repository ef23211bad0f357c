// How every window back end's pop-up menu takes a button release, so the menus behave
// alike on each window system.
#pragma once

#include "platform/gui/option_menu.h"
#include "platform/gui/window_backend.h"

// `holder` is the menu page under the pointer (null: outside every page) and `row` its
// entry there. A release over a choosable entry chooses it (the top menu's own entries
// are reported with a null menu); a release outside dismisses the menu, except the
// release of the button that opened it. True when the menu is done.
inline bool menuTakesRelease(COptionMenu& top, COptionMenu* holder, int32_t row, bool& openingButtonHeld,
                             MenuChoice& choice) {
    bool done = false;
    if (holder) {
        if (row >= 0 && holder->isChoosable(row)) {
            choice = {holder == &top ? nullptr : holder, row};
            done = true;
        }
    } else if (!openingButtonHeld) {
        done = true;
    }
    openingButtonHeld = false;
    return done;
}
