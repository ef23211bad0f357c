#include "platform/gui/aeff_gui_editor.h"

namespace {

constexpr auto kIdleStuffInterval = std::chrono::milliseconds(50);

}  // namespace

AEffGUIEditor::~AEffGUIEditor() {
    delete frame;
    frame = nullptr;
}

bool AEffGUIEditor::open(void*) { return true; }

void AEffGUIEditor::close() {}

void AEffGUIEditor::idle() {
    if (frame) frame->idle();
}

bool AEffGUIEditor::onArrowKey(int direction, int32_t modifiers) {
    return frame && frame->onArrowKey(direction, modifiers);
}

bool AEffGUIEditor::onWheel(float distance) { return frame && frame->onWheel(distance); }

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
    hostIdle();
    insideIdleStuff = false;
}
