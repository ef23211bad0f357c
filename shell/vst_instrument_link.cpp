/*
 * Implements the editor's link by passing each request on to the plug-in or its core. An option
 * choice writes the shared settings, applies the change to the core and saves the settings file.
 * Learn mode is armed through two atomics, and the audio thread reads the target only once it sees
 * the flag set.
 */
#include "shell/vst_instrument_link.h"

#include "shell/plugin.h"

namespace {

std::atomic<int32_t>& optionField(GlobalSettings& settings, EditorOption which) {
    switch (which) {
    case EditorOption::Tuning: return settings.tuning;
    case EditorOption::VelocityCurve: return settings.velocityCurve;
    // Transpose breaks out to the return after the switch, and so does any value outside the three
    // cases.
    case EditorOption::Transpose: break;
    }
    return settings.transpose;
}

}  // namespace

float VstInstrumentLink::parameter(int32_t index) { return plugin.getParameter(index); }

// The plug-in's own setParameter, not the automation path: the host learns of the
// change through the begin and end of the gesture.
void VstInstrumentLink::setParameter(int32_t index, float value) { plugin.setParameter(index, value); }

void VstInstrumentLink::beginGesture(int32_t index) { plugin.beginEdit(index); }

void VstInstrumentLink::endGesture(int32_t index) { plugin.endEdit(index); }

uint32_t VstInstrumentLink::takeChangedParameters() { return plugin.getCore().takeChangedParameters(); }

void VstInstrumentLink::markAllChanged() { plugin.setProgram(plugin.getProgram()); }

double VstInstrumentLink::hostTempo() { return plugin.getHostTempo(); }

int32_t VstInstrumentLink::option(EditorOption which) {
    return optionField(plugin.settings, which).load(std::memory_order_relaxed);
}

void VstInstrumentLink::chooseOption(EditorOption which, int32_t value) {
    InstrumentCore& core = plugin.getCore();
    optionField(core.settings, which).store(value);
    switch (which) {
    case EditorOption::Tuning: core.applyTuning(); break;
    case EditorOption::VelocityCurve: core.applyVelocityCurve(); break;
    case EditorOption::Transpose: core.applyTransposeOption(); break;
    }
    // Each choice is saved at once, so the settings file follows every change.
    core.saveSettings();
}

// The parameter index is used without a check, so it must be below kNumParams; a controller of 0
// means none is bound, which is what unbindController stores.
int32_t VstInstrumentLink::controllerFor(int32_t parameter) { return plugin.settings.controllerMap[parameter].load(); }

void VstInstrumentLink::unbindController(int32_t parameter) { plugin.settings.controllerMap[parameter].store(0); }

void VstInstrumentLink::armLearn(int32_t parameter) {
    // The audio thread reads the target only after it sees the flag.
    plugin.learnParameter.store(parameter, std::memory_order_release);
    plugin.learnArmed.store(true, std::memory_order_release);
}

// Only the flag is cleared; the old target stays stored but is not read while the flag is false.
void VstInstrumentLink::cancelLearn() { plugin.learnArmed.store(false, std::memory_order_release); }

bool VstInstrumentLink::isLearning() { return plugin.learnArmed.load(std::memory_order_acquire); }

void VstInstrumentLink::hostIdle() { plugin.masterIdle(); }
