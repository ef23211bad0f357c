// An offscreen frame inside a minimal editor of a minimal plug-in, with a host
// callback that records the edit gestures, and film strips of plain colours so a
// test can tell from one pixel which frame a control shows.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/gui_kit.h"
#include "platform/gui/offscreen_window.h"
#include "platform/gui/png_codec.h"
#include "platform/vst2/audio_effect.h"
#include "platform/vst2/vst_editor.h"

struct HostCall {
    int32_t opcode;
    int32_t index;
};

inline std::vector<HostCall>& hostCalls() {
    static std::vector<HostCall> calls;
    return calls;
}

inline intptr_t recordingHost(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    hostCalls().push_back({opcode, index});
    return 0;
}

class SilentEffect : public AudioEffect {
public:
    SilentEffect() : AudioEffect(recordingHost, 1, 4) {}
    void processReplacing(float**, float**, int32_t) override {}
};

// Its gestures reach the host through the plug-in, as a plug-in's editor's do.
class KitEditor : public AEffGUIEditor {
public:
    explicit KitEditor(AudioEffect* effect) : effect(effect) { rect = CRect(0, 0, 300, 200); }
    void beginEdit(int32_t tag) override { effect->beginEdit(tag); }
    void endEdit(int32_t tag) override { effect->endEdit(tag); }
    bool open(void* parent) override {
        AEffGUIEditor::open(parent);
        frame = new CFrame(CRect(0, 0, 300, 200), parent, this);
        setKnobMode(kLinearMode);
        return true;
    }
    void close() override {
        delete frame;
        frame = nullptr;
        AEffGUIEditor::close();
    }

private:
    AudioEffect* effect;
};

struct ListenerLog : CControlListener {
    std::vector<std::pair<int32_t, float>> changes;  // tag, value
    void valueChanged(CDrawContext*, CControl* control) override {
        changes.push_back({control->getTag(), control->getValue()});
    }
};

// A strip of `colours.size()` frames, each `width` x `frameHeight` and filled with one colour.
inline CBitmap* makeStrip(int width, int frameHeight, const std::vector<uint32_t>& colours) {
    PixelImage image(width, frameHeight * int(colours.size()));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < width; ++x) image.row(y)[x] = colours[size_t(y / frameHeight)];
    std::vector<unsigned char> png;
    encodePng(image, png);
    return new CBitmap(png.data(), png.size());
}

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostCalls().clear();
        effect = new SilentEffect;
        editor = new KitEditor(effect);
        hostEditor = new VstEditor(effect, std::unique_ptr<AEffGUIEditor>(editor));  // the effect owns both from here
        editor->open(nullptr);
        frame = editor->getFrame();
        window = frame->getOffscreenWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        editor->close();
        delete effect;
    }

    uint32_t pixel(int x, int y) const { return frame->getImage().at(x, y) | 0xff000000u; }
    void moveTo(int x, int y) { window->setPointer(x, y); }
    void press(int32_t state) { window->setButtons(state); }
    void idle() { editor->idle(); }
    void click(int x, int y, int32_t buttons = kLButton) {
        moveTo(x, y);
        press(buttons);
        press(0);
        idle();
    }
    std::vector<int32_t> gestureOpcodes() const {
        std::vector<int32_t> opcodes;
        for (const HostCall& c : hostCalls())
            if (c.opcode == audioMasterBeginEdit || c.opcode == audioMasterEndEdit) opcodes.push_back(c.opcode);
        return opcodes;
    }

    SilentEffect* effect = nullptr;
    KitEditor* editor = nullptr;
    VstEditor* hostEditor = nullptr;
    CFrame* frame = nullptr;
    OffscreenWindow* window = nullptr;
    ListenerLog log;
};
