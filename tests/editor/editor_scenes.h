// Pictures the editor and its kit draw, made offscreen the same way on every build:
// the window with its help line, a readout while a knob is dragged, the about panel,
// the options and learn menus, and a sweep of every Latin-1 glyph of both typefaces
// and of antialiased lines. Two builds that draw these alike draw the editor alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/pixel_image.h"

struct EditorScene {
    std::string name;
    PixelImage image;
};

std::vector<EditorScene> drawEditorScenes();

// FNV-1a over the pixels' bytes, row by row.
uint64_t hashPixels(const PixelImage& image);
