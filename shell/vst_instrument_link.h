// The editor's link to the VST 2.4 plug-in it lives in: straight to the plug-in's
// instrument core, with the gestures and the host's idle passed to the host.
#pragma once

#include "editor/instrument_link.h"

class CPlugin;

class VstInstrumentLink : public InstrumentLink {
public:
    explicit VstInstrumentLink(CPlugin& plugin) : plugin(plugin) {}

    float parameter(int32_t index) override;
    void setParameter(int32_t index, float value) override;
    void beginGesture(int32_t index) override;
    void endGesture(int32_t index) override;
    uint32_t takeChangedParameters() override;
    // Re-selects the current program, which tells every value again.
    void markAllChanged() override;
    double hostTempo() override;
    int32_t option(EditorOption which) override;
    void chooseOption(EditorOption which, int32_t value) override;
    int32_t controllerFor(int32_t parameter) override;
    void unbindController(int32_t parameter) override;
    void armLearn(int32_t parameter) override;
    void cancelLearn() override;
    bool isLearning() override;
    void hostIdle() override;

private:
    CPlugin& plugin;
};
