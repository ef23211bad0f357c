/*
 * Asks the plug-in for its editor rectangle and keeps 400 x 300 when the call returns 0, gives no
 * rectangle, or gives a zero or negative width or height.
 */
#include "host/editor_window.h"

namespace {

constexpr int kFallbackWidth = 400;
constexpr int kFallbackHeight = 300;

}  // namespace

void editorSize(PluginInstance& plugin, int* width, int* height) {
    ERect* rect = nullptr;
    *width = kFallbackWidth;
    *height = kFallbackHeight;
    if (plugin.dispatch(effEditGetRect, 0, 0, &rect) && rect && rect->right > rect->left &&
        rect->bottom > rect->top) {
        *width = rect->right - rect->left;
        *height = rect->bottom - rect->top;
    }
}
