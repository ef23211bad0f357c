// What a test of a real window does on the desktop: move and press the mouse and keys
// as a user would, through the system's input queue, and read back what a window
// shows. Window handles travel as void*, as they do through effEditOpen.
#pragma once

#include <string>

#include "platform/gui/gui_types.h"
#include "platform/gui/pixel_image.h"

enum class MouseButton { Left, Middle, Right };

// The pointer jumps to the screen position and the windows under it see it move.
void moveMouseTo(int screenX, int screenY);
void pressMouse(MouseButton button);
void releaseMouse(MouseButton button);
void pressAndReleaseEscape();
// One wheel message, as the window with the focus would get it, of `notches` clicks.
void sendWheel(void* window, int screenX, int screenY, float notches);

// Where the client area's top-left corner lies on the screen.
CPoint clientOrigin(void* window);
// The first child window, null if there is none.
void* firstChildWindow(void* window);
int childWindowCount(void* window);
bool windowExists(void* window);
std::string windowClassName(void* window);
// Whether the module loaded from `modulePath` has a window class of that name now.
bool moduleHasWindowClass(const std::string& modulePath, const std::string& className);

// The client area drawn on request into memory (PrintWindow, which needs WM_PRINTCLIENT).
bool printClientArea(void* window, PixelImage& out);
// The client area as the screen shows it now.
bool captureFromScreen(void* window, PixelImage& out);
