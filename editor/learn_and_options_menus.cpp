// The two pop-up menus: the global options behind the wrench, and MIDI learn for the
// control under the pointer.
#include <cstdio>

#include "editor/editor_layout.h"
#include "editor/plugin_editor.h"
#include "shell/plugin.h"

namespace {

enum LearnMenuEntry : int32_t { kLearnCancel = 0, kLearnUnbind = 1, kLearnArm = 3 };

}  // namespace

void CPluginEditor::applyOptionChoice(int32_t tag, int32_t entry) {
    CPlugin& p = *plugin();
    switch (tag) {
    case kTagTuningMenu:
        p.settings.tuning.store(entry + 1);
        p.resetVoices();
        p.rebuildVoices();
        break;
    case kTagVelocityMenu:
        p.settings.velocityCurve.store(entry + 1);
        p.releaseAllNotes();
        p.buildVelocityTable();
        break;
    case kTagTransposeMenu:
        p.settings.transpose.store(entry + 1);
        p.releaseAllNotes();
        p.applyTranspose();
        break;
    default:
        return;
    }
    p.saveSettings();
}

void CPluginEditor::openLearnMenu(int32_t index) {
    CPoint where;
    frame->getCurrentLocation(where);
    learnMenu = new COptionMenu(CRect(where.x, where.y, where.x, where.y), this, kTagLearnMenu, nullptr, nullptr,
                                kMultipleCheckStyle | k3DIn);
    char name[64] = {};
    plugin()->getParameterName(index, name);
    char text[128];
    snprintf(text, sizeof text, "Parameter: %s", name);
    learnMenu->addEntry(text);
    int32_t controller = plugin()->settings.controllerMap[index].load();
    char number[16];
    if (controller >= 1) snprintf(number, sizeof number, "%i", controller);
    else snprintf(number, sizeof number, "%s", "Not Set");
    snprintf(text, sizeof text, "MIDI CC#: %s", number);
    learnMenu->addEntry(text);
    learnMenu->addEntry("-");
    learnMenu->addEntry("MIDI Learn");

    frame->addView(learnMenu);
    learnMenu->takeFocus();
    int32_t result = learnMenu->getLastResult();
    frame->removeView(learnMenu, true);
    learnMenu = nullptr;

    CPlugin& p = *plugin();
    switch (result) {
    case kLearnCancel:
        p.learnArmed.store(false, std::memory_order_release);
        break;
    case kLearnUnbind:
        p.settings.controllerMap[index].store(0);
        break;
    case kLearnArm:
        // The audio thread reads the target only after it sees the flag.
        p.learnParameter.store(index, std::memory_order_release);
        p.learnArmed.store(true, std::memory_order_release);
        break;
    default:
        break;
    }
}
