/*
 * Builds offscreen pictures of the editor and its drawing kit, and hashes their pixels so builds
 * can compare them. An OpenEditor holds a plugin on program 2 with its open editor. Each moveTo or
 * press sets the offscreen window's pointer or buttons and then idles the editor, so the change is
 * drawn before the next image is taken. The editor scenes come in order from one OpenEditor, so
 * each starts where the previous steps left off. The menu composite and the glyph sweep are drawn
 * straight into their own images.
 */
#include "tests/editor/editor_scenes.h"

#include <memory>

#include "editor/editor_layout.h"
#include "editor/plugin_editor.h"
#include "platform/gui/offscreen_window.h"
#include "shell/plugin.h"
#include "tests/support/plugin_defaults.h"

namespace {

// The window as it stands after an idle pass.
struct OpenEditor {
    // Program 2 is chosen after resume and before open, so the window first draws with that
    // program's values; the closing idle makes it draw.
    OpenEditor() {
        plugin = std::make_unique<CPlugin>(&TimeAnsweringHost::callback);
        useDefaultSettings(*plugin);
        plugin->setSampleRate(48000);
        plugin->resume();
        plugin->setProgram(2);
        editor = plugin->getPluginEditor();
        editor->open(nullptr);
        window = editor->getFrame()->getOffscreenWindow();
        editor->idle();
    }
    // The body runs before the members are destroyed, so the editor closes while its plugin still
    // exists.
    ~OpenEditor() { editor->close(); }

    void moveTo(int x, int y) {
        window->setPointer(x, y);
        editor->idle();
    }
    void press(int32_t buttons) {
        window->setButtons(buttons);
        editor->idle();
    }
    const PixelImage& image() const { return editor->getFrame()->getImage(); }

    std::unique_ptr<CPlugin> plugin;
    CPluginEditor* editor = nullptr;
    OffscreenWindow* window = nullptr;
};

// Lays out the top menu and, if row openRow has one, its submenu, each at the origin and measured
// through a 1×1 scratch context. The two are then drawn side by side: the submenu at x = top
// width, and the height is the taller of the two.
PixelImage menuPages(COptionMenu& menu, int openRow) {
    PixelImage scratch(1, 1);
    auto measure = createDrawContext(scratch);
    MenuPage top = layoutMenuPage(menu, {0, 0}, *measure);
    PixelImage topImage = renderMenuPage(top, openRow);
    PixelImage subImage;
    if (COptionMenu* sub = menu.getSubMenu(openRow)) {
        MenuPage page = layoutMenuPage(*sub, {0, 0}, *measure);
        subImage = renderMenuPage(page, sub->getCurrentIndex());
    }
    PixelImage both(topImage.width + subImage.width, std::max(topImage.height, subImage.height));
    auto context = createDrawContext(both);
    context->drawImage(topImage, CRect(0, 0, topImage.width, topImage.height), {0, 0});
    context->drawImage(subImage, CRect(0, 0, subImage.width, subImage.height), {topImage.width, 0});
    return both;
}

// Every printable Latin-1 character in both sizes and both weights, on dark and light
// ground, and a fan of lines at every angle the menus could need.
PixelImage glyphSweep() {
    PixelImage image(720, 480);
    auto context = createDrawContext(image);
    context->fillRect(CRect(0, 240, 720, 480), CColor{236, 230, 220, 255});
    std::string ascii, latin1;
    for (int c = 0x20; c < 0x7f; ++c) ascii += char(c);
    // Encodes each code point 0xA0–0xFF as two UTF-8 bytes, so latin1 holds 96 characters in 192
    // bytes and substr(0, 96) is its first 48 characters.
    for (int c = 0xa0; c < 0x100; ++c) latin1 += char(0xc0 | (c >> 6)), latin1 += char(0x80 | (c & 0x3f));
    const struct {
        int top;
        CColor ink;
    } grounds[] = {{0, CColor{240, 224, 190, 255}}, {240, CColor{20, 16, 12, 200}}};
    // Each ground draws 2 fonts × 2 weights × 4 lines of 15 px, which is 240 px, exactly the
    // height of its half.
    for (const auto& ground : grounds) {
        int y = ground.top;
        for (CFontId font : {kSystemFont, kNormalFontSmall}) {
            for (bool bold : {false, true}) {
                for (const std::string& line : {ascii.substr(0, 48), ascii.substr(48), latin1.substr(0, 96),
                                                latin1.substr(96)}) {
                    context->drawText(line.c_str(), CRect(0, y, 560, y + 15), font, ground.ink, kLeftText, bold);
                    y += 15;
                }
            }
        }
    }
    // Centres alternate between y 120 and y 360, one per half, and each end stays within ±30 px
    // because (step × k) % 61 runs from 0 to 60.
    for (int step = 0; step < 32; ++step) {
        CPoint centre{600, 120 + (step % 2) * 240};
        CPoint end{centre.x + (step * 7) % 61 - 30, centre.y + (step * 13) % 61 - 30};
        context->drawLine(centre, end, CColor{255, 128, 32, 255});
    }
    return image;
}

}  // namespace

std::vector<EditorScene> drawEditorScenes() {
    std::vector<EditorScene> scenes;
    {
        OpenEditor open;
        open.moveTo(400, 200);  // over the wah pedal: its help line
        scenes.push_back({"help-line", open.image()});
        const CRect& knob = kControlLayout[kPhaserRate].rect;
        int x = (knob.left + knob.right) / 2, y = (knob.top + knob.bottom) / 2;
        open.moveTo(x, y);
        open.press(kLButton);
        open.moveTo(x, y - 30);  // mid-drag: the readout shows the value
        scenes.push_back({"knob-readout", open.image()});
        // Releasing ends the drag before the pointer moves on to the logo.
        open.press(0);
        open.moveTo(100, 280);  // the logo opens the about panel
        open.press(kLButton);
        open.press(0);
        scenes.push_back({"about-panel", open.image()});
        scenes.push_back({"options-menu", menuPages(*open.editor->getOptionsMenu(), 2)});
    }
    scenes.push_back({"glyph-sweep", glyphSweep()});
    return scenes;
}

uint64_t hashPixels(const PixelImage& image) {
    uint64_t h = 1469598103934665603ull;
    // Feeds each pixel's four bytes low byte first, so the hash follows the packed value, not the
    // memory byte order.
    for (uint32_t p : image.pixels) {
        for (int shift = 0; shift < 32; shift += 8) {
            h ^= (p >> shift) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}
