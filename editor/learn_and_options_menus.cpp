// The two pop-up menus: the global options behind the wrench, and MIDI learn for the
// control under the pointer.
#include <cstdio>

#include "editor/editor_layout.h"
#include "editor/plugin_editor.h"

namespace {

// These are the entry indices in the order openLearnMenu adds them. Index 2 is the separator, so
// picking the name line cancels learning and picking the CC line unbinds.
enum LearnMenuEntry : int32_t { kLearnCancel = 0, kLearnUnbind = 1, kLearnArm = 3 };

}  // namespace

// Menu entries count from 0 and options from 1. For example, tuning entry 3 ("A=440 Hz") becomes
// option 4.
void CPluginEditor::applyOptionChoice(int32_t tag, int32_t entry) {
    switch (tag) {
    case kTagTuningMenu: link.chooseOption(EditorOption::Tuning, entry + 1); break;
    case kTagVelocityMenu: link.chooseOption(EditorOption::VelocityCurve, entry + 1); break;
    case kTagTransposeMenu: link.chooseOption(EditorOption::Transpose, entry + 1); break;
    default: break;
    }
}

void CPluginEditor::openLearnMenu(int32_t index) {
    CPoint where;
    frame->getCurrentLocation(where);
    // The zero-size rectangle opens the menu at the pointer.
    learnMenu = new COptionMenu(CRect(where.x, where.y, where.x, where.y), this, kTagLearnMenu, nullptr, nullptr,
                                kMultipleCheckStyle | k3DIn);
    char text[128];
    snprintf(text, sizeof text, "Parameter: %s", kParameterInfo[index].name);
    learnMenu->addEntry(text);
    int32_t controller = link.controllerFor(index);
    char number[16];
    // A controller of 0 or below means no binding.
    if (controller >= 1) snprintf(number, sizeof number, "%i", controller);
    else snprintf(number, sizeof number, "%s", "Not Set");
    snprintf(text, sizeof text, "MIDI CC#: %s", number);
    learnMenu->addEntry(text);
    learnMenu->addEntry("-");
    learnMenu->addEntry("MIDI Learn");

    frame->addView(learnMenu);
    // Blocks until the user chooses, then the choice is read back.
    learnMenu->takeFocus();
    int32_t result = learnMenu->getLastResult();
    frame->removeView(learnMenu, true);
    learnMenu = nullptr;

    switch (result) {
    case kLearnCancel: link.cancelLearn(); break;
    case kLearnUnbind: link.unbindController(index); break;
    case kLearnArm: link.armLearn(index); break;
    // Any other result, including the separator, changes nothing.
    default: break;
    }
}
