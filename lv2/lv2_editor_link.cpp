/*
 * Keeps the editor's local copy of parameter values, options, controller bindings, the learn
 * target and the host tempo. portEvent updates that copy from the host and the setters update it
 * from the editor. Parameters go out as plain float writes to their own port index. Everything
 * else is forged by send into an atom object for the control port. Each parameter change sets its
 * bit in changed, which takeChangedParameters hands out and clears, so the editor redraws only
 * what moved.
 */
#include "lv2/lv2_editor_link.h"

#include <lv2/atom/util.h>

#include "lv2/lv2_ports.h"

Lv2EditorLink::Lv2EditorLink(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2_URID_Map& map,
                             const LV2UI_Touch* touch, const float* defaults)
    : write(write), controller(controller), touch(touch), uris(map) {
    lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(&map));
    // defaults must hold kNumParams values; every bit is then set so the editor's first poll draws
    // every control.
    for (int32_t i = 0; i < kNumParams; ++i) values[i] = defaults[i];
    markAllChanged();
}

void Lv2EditorLink::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    // Format 0 with a float-sized body is a plain control port value, and the port index is the
    // parameter index.
    if (port < uint32_t(kNumParams) && format == 0 && size == sizeof(float)) {
        values[port] = *static_cast<const float*>(buffer);
        changed |= 1u << port;
        return;
    }
    if (port != kNotifyPort || format != uris.atomEventTransfer || size < sizeof(LV2_Atom)) return;
    const auto* atom = static_cast<const LV2_Atom*>(buffer);
    // Ignored unless the atom is an object whose declared body fits within the size the host gave.
    if (!lv2_atom_forge_is_object_type(&forge, atom->type) || sizeof(LV2_Atom) + atom->size > size) return;
    take(readPluginNews(uris, reinterpret_cast<const LV2_Atom_Object*>(atom)));
}

void Lv2EditorLink::take(const PluginNews& news) {
    switch (news.kind) {
    case PluginNews::kTuning: options[int(EditorOption::Tuning)] = news.value; break;
    case PluginNews::kVelocityCurve: options[int(EditorOption::VelocityCurve)] = news.value; break;
    case PluginNews::kTranspose: options[int(EditorOption::Transpose)] = news.value; break;
    case PluginNews::kControllers:
        for (int32_t i = 0; i < kNumParams; ++i) controllers[i] = news.controllers[i];
        break;
    case PluginNews::kLearn: learning = news.value; break;
    case PluginNews::kParameter:
        // readPluginNews yields kParameter only for an index from 0 to kNumParams - 1.
        values[news.value] = news.number;
        changed |= 1u << news.value;
        break;
    case PluginNews::kTempo: tempo = news.tempo; break;
    case PluginNews::kNone: break;
    }
}

void Lv2EditorLink::askForEverything() { send({EditorRequest::kEverything, 0}); }

void Lv2EditorLink::setParameter(int32_t index, float value) {
    values[index] = value;
    changed |= 1u << index;
    // The local value and its changed bit are set before the host write, so parameter() already
    // returns the new value.
    write(controller, uint32_t(index), sizeof value, 0, &value);
}

void Lv2EditorLink::beginGesture(int32_t index) {
    // The touch feature is optional; without it, gestures are not reported to the host.
    if (touch && index >= 0 && index < kNumParams) touch->touch(touch->handle, uint32_t(index), true);
}

void Lv2EditorLink::endGesture(int32_t index) {
    if (touch && index >= 0 && index < kNumParams) touch->touch(touch->handle, uint32_t(index), false);
}

uint32_t Lv2EditorLink::takeChangedParameters() {
    uint32_t taken = changed;
    changed = 0;
    return taken;
}

void Lv2EditorLink::chooseOption(EditorOption which, int32_t value) {
    options[int(which)] = value;  // the plug-in confirms it in its answer
    // Any option other than tuning or velocity curve is sent as a transpose request.
    EditorRequest::Kind kind = which == EditorOption::Tuning          ? EditorRequest::kTuning
                               : which == EditorOption::VelocityCurve ? EditorRequest::kVelocityCurve
                                                                      : EditorRequest::kTranspose;
    send({kind, value});
}

void Lv2EditorLink::unbindController(int32_t parameter) {
    controllers[parameter] = 0;
    send({EditorRequest::kUnbind, parameter});
}

void Lv2EditorLink::armLearn(int32_t parameter) {
    learning = parameter;
    send({EditorRequest::kLearn, parameter});
}

void Lv2EditorLink::cancelLearn() {
    learning = -1;
    send({EditorRequest::kLearn, -1});
}

void Lv2EditorLink::send(const EditorRequest& request) {
    // The request is forged on the stack. If it does not fit, or its kind has no property,
    // writeRequest fails and nothing is sent.
    alignas(8) uint8_t buffer[256];
    lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
    if (!writeRequest(forge, uris, request)) return;
    const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer);
    write(controller, kControlPort, uint32_t(sizeof(LV2_Atom) + atom->size), uris.atomEventTransfer, atom);
}
