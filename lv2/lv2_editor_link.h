// The editor's link to an LV2 plug-in: the editor runs in the host's user-interface
// code, apart from the plug-in, so it keeps what the host and the plug-in told it
// (port values, options, bindings, learn, tempo) and sends its changes through the
// host: parameters as port writes with touch around gestures, everything else as
// messages into the plug-in's control port.
#pragma once

#include <lv2/atom/forge.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "core/parameters.h"
#include "editor/instrument_link.h"
#include "lv2/lv2_messages.h"

class Lv2EditorLink : public InstrumentLink {
public:
    Lv2EditorLink(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2_URID_Map& map,
                  const LV2UI_Touch* touch, const float* defaults);

    // The host's news: a control port's value, or the plug-in's messages.
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    // Asks the plug-in for its options, bindings and learn state.
    void askForEverything();

    float parameter(int32_t index) override { return values[index]; }
    void setParameter(int32_t index, float value) override;
    void beginGesture(int32_t index) override;
    void endGesture(int32_t index) override;
    uint32_t takeChangedParameters() override;
    void markAllChanged() override { changed = (1u << kNumParams) - 1; }
    double hostTempo() override { return tempo; }
    int32_t option(EditorOption which) override { return options[int(which)]; }
    void chooseOption(EditorOption which, int32_t value) override;
    int32_t controllerFor(int32_t parameter) override { return controllers[parameter]; }
    void unbindController(int32_t parameter) override;
    void armLearn(int32_t parameter) override;
    void cancelLearn() override;
    bool isLearning() override { return learning >= 0; }

private:
    void send(const EditorRequest& request);
    void take(const PluginNews& news);

    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
    Lv2Uris uris;
    LV2_Atom_Forge forge{};
    float values[kNumParams] = {};
    uint32_t changed = 0;
    int32_t options[3] = {4, 2, 2};
    int32_t controllers[kNumParams] = {};
    int32_t learning = -1;
    double tempo = 120.0;
};
