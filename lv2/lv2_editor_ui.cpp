// The editor as an LV2 user interface (ui:X11UI): the same editor and kit as in the
// VST 2.4 plug-in, in a child of the host's window on a display connection of its own,
// driven by the host's idle calls. It talks to the plug-in only through the host.
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <memory>
#include <new>

#include "core/instrument_core.h"
#include "editor/editor_layout.h"
#include "editor/plugin_editor.h"
#include "lv2/lv2_editor_link.h"
#include "lv2/lv2_ports.h"

namespace {

struct Lv2Editor {
    std::unique_ptr<Lv2EditorLink> link;
    std::unique_ptr<CPluginEditor> editor;
};

const void* feature(const LV2_Feature* const* features, const char* uri) {
    for (int i = 0; features && features[i]; ++i)
        if (std::strcmp(features[i]->URI, uri) == 0) return features[i]->data;
    return nullptr;
}

// The controls start at program 1's values, as the ports do, until the host tells more.
void programOneValues(float* values) {
    Program programs[kNumPrograms];
    writeFactoryPrograms(programs);
    for (int32_t i = 0; i < kNumParams; ++i) values[i] = programs[0].values[i].load();
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
    const auto* map = static_cast<const LV2_URID_Map*>(feature(features, LV2_URID__map));
    void* parent = const_cast<void*>(feature(features, LV2_UI__parent));
    if (!map || !parent) return nullptr;
    const auto* touch = static_cast<const LV2UI_Touch*>(feature(features, LV2_UI__touch));
    const auto* resize = static_cast<const LV2UI_Resize*>(feature(features, LV2_UI__resize));

    auto ui = std::make_unique<Lv2Editor>();
    float values[kNumParams];
    programOneValues(values);
    ui->link = std::make_unique<Lv2EditorLink>(write, controller, *map, touch, values);
    ui->editor = std::make_unique<CPluginEditor>(*ui->link);
    ui->editor->open(parent);
    CFrame* frame = ui->editor->getFrame();
    void* window = frame ? frame->nativeWindow() : nullptr;
    if (!window) return nullptr;  // no display, or the window could not be made
    *widget = window;
    if (resize) resize->ui_resize(resize->handle, kEditorWidth, kEditorHeight);
    ui->link->askForEverything();
    return ui.release();
}

void cleanup(LV2UI_Handle handle) {
    auto* ui = static_cast<Lv2Editor*>(handle);
    ui->editor->close();
    delete ui;
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    static_cast<Lv2Editor*>(handle)->link->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle handle) {
    auto* ui = static_cast<Lv2Editor*>(handle);
    ui->editor->idle();
    return ui->editor->isOpen() ? 0 : 1;
}

const void* extensionData(const char* uri) {
    static const LV2UI_Idle_Interface idleInterface = {idle};
    return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &idleInterface : nullptr;
}

const LV2UI_Descriptor kDescriptor = {kEditorUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
