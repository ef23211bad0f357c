// A real plug-in object with its real editor opened offscreen, a host callback that
// records edit gestures and answers the tempo, and helpers that read back which frame
// of a film strip or where a knob's dot the window shows.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_layout.h"
#include "editor/plugin_editor.h"
#include "platform/gui/offscreen_window.h"
#include "shell/plugin.h"
#include "tests/support/plugin_defaults.h"

struct EditorHost {
    static std::vector<std::pair<int32_t, int32_t>>& gestures() {  // opcode, index
        static std::vector<std::pair<int32_t, int32_t>> calls;
        return calls;
    }
    static double& tempo() {
        static double value = 120.0;
        return value;
    }
    static intptr_t callback(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float) {
        static VstTimeInfo info;
        if (opcode == audioMasterVersion) return 2400;
        if (opcode == audioMasterGetTime) {
            info = VstTimeInfo{};
            info.tempo = tempo();
            return reinterpret_cast<intptr_t>(&info);
        }
        if (opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit) gestures().push_back({opcode, index});
        return 0;
    }
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        EditorHost::gestures().clear();
        EditorHost::tempo() = 120.0;
        plugin = std::make_unique<CPlugin>(&EditorHost::callback);
        useDefaultSettings(*plugin);
        editor = plugin->getPluginEditor();
        ASSERT_NE(editor, nullptr);
        background = new CBitmap(kBmpBackground);
    }
    void TearDown() override {
        background->forget();
        plugin.reset();
    }

    void resume() {
        plugin->setSampleRate(48000);
        plugin->resume();
    }
    void openEditor() {
        ASSERT_TRUE(editor->open(nullptr));
        frame = editor->getFrame();
        window = frame->getOffscreenWindow();
        ASSERT_NE(window, nullptr);
        editor->idle();
    }
    void idle(int passes = 1) {
        for (int i = 0; i < passes; ++i) editor->idle();
    }
    void moveTo(int x, int y) { window->setPointer(x, y); }
    void press(int32_t state) { window->setButtons(state); }
    void click(int x, int y, int32_t buttons = kLButton) {
        moveTo(x, y);
        press(buttons);
        press(0);
        idle();
    }
    // A vertical drag that starts at (x, y) and ends `pixels` higher up.
    void dragUp(int x, int y, int pixels) {
        moveTo(x, y);
        press(kLButton);
        moveTo(x, y - pixels / 2);
        idle();
        moveTo(x, y - pixels);
        press(0);
        idle();
    }
    CPoint centreOf(int32_t parameter) const {
        const CRect& r = kControlLayout[parameter].rect;
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // The frame of `strip` that best explains what the window shows in `rect`.
    int shownFrame(const CRect& rect, int32_t artwork, int frames, int frameHeight) const;
    int shownFrame(int32_t parameter) const {
        const ControlLayout& c = kControlLayout[parameter];
        return shownFrame(c.rect, c.artwork, c.frames, c.frameHeight);
    }
    // Where the knob's dot is drawn: the centre of the pixels that differ from the background.
    bool dotCentre(int32_t parameter, double& x, double& y) const;
    // Where the dot belongs for value v.
    static void expectedDotCentre(int32_t parameter, float v, double& x, double& y);
    int differingPixels(const CRect& rect) const;

    std::unique_ptr<CPlugin> plugin;
    CPluginEditor* editor = nullptr;
    CFrame* frame = nullptr;
    OffscreenWindow* window = nullptr;
    CBitmap* background = nullptr;
};
