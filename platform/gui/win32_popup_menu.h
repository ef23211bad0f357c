// The kit's pop-up menus on Win32: each menu level is drawn by the kit itself, exactly
// as on Linux, into a top-most pop-up window that never takes the activation from the
// host. A small loop of its own runs until an entry is chosen or the menu dismissed.
#pragma once

#include <windows.h>

#include "platform/gui/window_backend.h"

// Shows `menu` with its top-left corner at `screenTopLeft` (moved to stay on the
// monitor). `editorWindow` is the window that opened it: its paint requests are
// served while the menu is up. Returns once the user has chosen (a left or right
// release over an entry) or dismissed it (a press outside, Escape, the mouse taken
// by another window).
MenuChoice runWin32PopupMenu(HWND editorWindow, COptionMenu& menu, POINT screenTopLeft);
