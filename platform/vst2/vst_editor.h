// The editor as a VST 2.4 host sees it: the dispatcher's editor opcodes, passed to the
// kit's editor it owns. Registers itself with the plug-in when made.
#pragma once

#include <memory>

#include "platform/gui/aeff_gui_editor.h"
#include "platform/vst2/aeff_editor.h"

class VstEditor : public AEffEditor {
public:
    VstEditor(AudioEffect* effect, std::unique_ptr<AEffGUIEditor> editor);

    bool getRect(ERect** rect) override;
    bool open(void* parentWindow) override;
    void close() override;
    bool isOpen() override { return editor->isOpen(); }
    void idle() override { editor->idle(); }
    bool onKeyDown(VstKeyCode& key) override;
    bool onWheel(float distance) override { return editor->onWheel(distance); }
    bool setKnobMode(int32_t mode) override;

    AEffGUIEditor& getEditor() { return *editor; }

private:
    std::unique_ptr<AEffGUIEditor> editor;
    ERect rect{};
};
