#include "platform/gui/aeff_gui_editor.h"

#include "platform/vst2/audio_effect.h"

namespace {

// VKEY codes of the arrow keys and the Shift bit of a host's key message.
constexpr int32_t kVirtualLeft = 11, kVirtualUp = 12, kVirtualRight = 13, kVirtualDown = 14;
constexpr uint8_t kKeyModifierShift = 1;
constexpr auto kIdleStuffInterval = std::chrono::milliseconds(50);

}  // namespace

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {
    if (effect) effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() {
    delete frame;
    frame = nullptr;
}

bool AEffGUIEditor::getRect(ERect** result) {
    *result = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parentWindow) {
    systemWindow = parentWindow;
    return true;
}

void AEffGUIEditor::close() { systemWindow = nullptr; }

void AEffGUIEditor::idle() {
    if (frame) frame->idle();
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& key) {
    if (!frame) return false;
    int direction = 0;
    if (key.virt == kVirtualUp || key.virt == kVirtualRight) direction = 1;
    if (key.virt == kVirtualDown || key.virt == kVirtualLeft) direction = -1;
    if (direction == 0) return false;
    return frame->onArrowKey(direction, (key.modifier & kKeyModifierShift) ? kShift : 0);
}

bool AEffGUIEditor::onWheel(float distance) { return frame && frame->onWheel(distance); }

bool AEffGUIEditor::setKnobMode(int32_t mode) {
    knobMode = mode;
    return true;
}

void AEffGUIEditor::beginEdit(int32_t index) {
    if (effect) effect->beginEdit(index);
}

void AEffGUIEditor::endEdit(int32_t index) {
    if (effect) effect->endEdit(index);
}

void AEffGUIEditor::doIdleStuff() {
    auto now = std::chrono::steady_clock::now();
    if (insideIdleStuff || now - lastIdleStuff < kIdleStuffInterval) return;
    lastIdleStuff = now;
    insideIdleStuff = true;
    // Events are handled inside the frame's idle pass, so a gesture normally reports
    // from within one: then the pass is not re-entered, the window is only brought up
    // to date.
    if (frame && frame->isInsideIdle()) frame->redrawDirty();
    else idle();
    if (effect) effect->masterIdle();
    insideIdleStuff = false;
}
