/*
 * Adapts the kit's GUI editor to the host's editor calls. The editor's size is copied once, at
 * construction. The parent window is kept while the editor is open. The host's arrow keys become a
 * step of plus or minus one.
 */
#include "platform/vst2/vst_editor.h"

#include "platform/vst2/audio_effect.h"

namespace {

// VKEY codes of the arrow keys and the Shift bit of a host's key message.
constexpr int32_t kVirtualLeft = 11, kVirtualUp = 12, kVirtualRight = 13, kVirtualDown = 14;
constexpr uint8_t kKeyModifierShift = 1;

}  // namespace

VstEditor::VstEditor(AudioEffect* effect, std::unique_ptr<AEffGUIEditor> owned)
    : AEffEditor(effect), editor(std::move(owned)) {
    const CRect& size = editor->getRect();
    // ERect holds top, left, bottom, right in that order, each narrowed to int16_t; a later change
    // to the editor's rectangle is not seen here.
    rect = {int16_t(size.top), int16_t(size.left), int16_t(size.bottom), int16_t(size.right)};
    if (effect) effect->setEditor(this);
}

bool VstEditor::getRect(ERect** result) {
    *result = &rect;
    return true;
}

bool VstEditor::open(void* parentWindow) {
    systemWindow = parentWindow;
    return editor->open(parentWindow);
}

void VstEditor::close() {
    editor->close();
    systemWindow = nullptr;
}

bool VstEditor::onKeyDown(VstKeyCode& key) {
    if (!editor->isOpen()) return false;
    int direction = 0;
    if (key.virt == kVirtualUp || key.virt == kVirtualRight) direction = 1;
    if (key.virt == kVirtualDown || key.virt == kVirtualLeft) direction = -1;
    // Any key other than the four arrows returns false, leaving it to the host.
    if (direction == 0) return false;
    return editor->onArrowKey(direction, (key.modifier & kKeyModifierShift) ? kShift : 0);
}

bool VstEditor::setKnobMode(int32_t mode) {
    editor->setKnobMode(mode);
    return true;
}
