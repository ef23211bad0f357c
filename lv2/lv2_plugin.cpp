// The instrument and the effect as LV2 plug-ins: one binary describes both. Each run
// hands the control ports that moved, the MIDI events (on their frames) and the
// editor's messages to the instrument core and renders through it, exactly as the
// VST 2.4 class does; options and controller bindings travel in the plug-in's state.
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <sstream>
#include <string>

#include "core/instrument_core.h"
#include "core/settings_file.h"
#include "lv2/lv2_ports.h"
#include "lv2/lv2_messages.h"
#include "platform/file_contents.h"
#include "platform/module_path.h"

namespace {

// The global settings file gives a new instance its options: the one the VST 2.4
// plug-in keeps in the user's folder, else one in the bundle. The session's state then
// replaces them. The plug-in never writes that file: what a session chose stays in
// the session.
void readDefaultOptions(InstrumentCore& core, bool effect) {
    const std::string name = effect ? "QuiboFX.dat" : "Quibo.dat";
    std::string module = thisModulePath();
    size_t slash = module.find_last_of('/');
    const std::string candidates[] = {
        userSettingsFolder().empty() ? std::string() : userSettingsFolder() + "/" + name,
        slash == std::string::npos ? std::string() : module.substr(0, slash + 1) + name,
    };
    for (const std::string& path : candidates) {
        if (path.empty()) continue;
        std::string contents;
        if (!readFileContents(path, &contents) || contents.empty()) continue;
        std::istringstream in(contents);
        readSettings(in, core.settings);
        return;
    }
}

// The tempo the host last sent in a time:Position, for the readouts of the rate knobs.
struct HostPosition : HostTempo {
    std::atomic<double> bpm{0.0};
    bool currentTempo(double* tempo) override {
        double known = bpm.load(std::memory_order_relaxed);
        if (known <= 0) return false;
        *tempo = known;
        return true;
    }
};

struct Lv2Instrument {
    Lv2Instrument(bool effect, double rate, const LV2_URID_Map* map) : core(effect, "", &position) {
        readDefaultOptions(core, effect);
        core.buildVelocityTable();
        core.applyTranspose();
        core.setSampleRate(float(rate));
        if (map) {
            uris = Lv2Uris(*map);
            lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(map));
            haveUris = true;
        }
        for (float& v : lastControl) v = NAN;
    }

    HostPosition position;  // before the core, which keeps a pointer to it
    InstrumentCore core;
    Lv2Uris uris;
    bool haveUris = false;
    LV2_Atom_Forge forge{};

    const float* controlPorts[kNumParams] = {};
    const LV2_Atom_Sequence* controlIn = nullptr;
    LV2_Atom_Sequence* notifyOut = nullptr;
    float* out[2] = {};
    const float* in[2] = {};

    float lastControl[kNumParams];
    // What the editor was last told, so that only changes are sent.
    bool snapshotWanted = true;
    int32_t toldLearn = -2;
    int32_t toldControllers[kNumParams] = {};
    uint32_t parametersToTell = 0;
    double toldTempo = 0;
};

// True when the editor should hear every option again.
bool applyEditorRequest(InstrumentCore& core, const EditorRequest& request) {
    GlobalSettings& s = core.settings;
    switch (request.kind) {
    case EditorRequest::kEverything: return true;
    case EditorRequest::kTuning:
        s.tuning.store(request.value);
        core.applyTuning();
        return true;
    case EditorRequest::kVelocityCurve:
        s.velocityCurve.store(request.value);
        core.applyVelocityCurve();
        return true;
    case EditorRequest::kTranspose:
        s.transpose.store(request.value);
        core.applyTransposeOption();
        return true;
    case EditorRequest::kLearn:
        if (request.value >= 0 && request.value < kNumParams) {
            core.learnParameter.store(request.value, std::memory_order_release);
            core.learnArmed.store(true, std::memory_order_release);
        } else {
            core.learnArmed.store(false, std::memory_order_release);
        }
        return false;
    case EditorRequest::kUnbind:
        if (request.value >= 0 && request.value < kNumParams) s.controllerMap[request.value].store(0);
        return false;
    case EditorRequest::kNone: break;
    }
    return false;
}

bool writeOptions(LV2_Atom_Forge& forge, const Lv2Uris& uris, InstrumentCore& core) {
    const GlobalSettings& s = core.settings;
    PluginNews news;
    news.kind = PluginNews::kControllers;
    for (int32_t i = 0; i < kNumParams; ++i) news.controllers[i] = s.controllerMap[i].load(std::memory_order_relaxed);
    bool written = writeNews(forge, uris, news);
    const struct {
        PluginNews::Kind kind;
        int32_t value;
    } options[] = {
        {PluginNews::kTuning, s.tuning.load(std::memory_order_relaxed)},
        {PluginNews::kVelocityCurve, s.velocityCurve.load(std::memory_order_relaxed)},
        {PluginNews::kTranspose, s.transpose.load(std::memory_order_relaxed)},
        {PluginNews::kLearn, core.learnArmed.load(std::memory_order_acquire)
                                 ? core.learnParameter.load(std::memory_order_relaxed)
                                 : -1},
    };
    for (const auto& option : options) {
        PluginNews item;
        item.kind = option.kind;
        item.value = option.value;
        written = written && writeNews(forge, uris, item);
    }
    return written;
}

bool writeParameter(LV2_Atom_Forge& forge, const Lv2Uris& uris, int32_t index, float value) {
    PluginNews news;
    news.kind = PluginNews::kParameter;
    news.value = index;
    news.number = value;
    return writeNews(forge, uris, news);
}

void applyControlPorts(Lv2Instrument& p) {
    for (int32_t i = 0; i < kNumParams; ++i) {
        if (!p.controlPorts[i]) continue;
        float v = *p.controlPorts[i];
        // Bit for bit, so that a port holding NaN is not taken again at every block.
        if (std::memcmp(&v, &p.lastControl[i], sizeof v) == 0) continue;
        p.lastControl[i] = v;
        p.core.setParameter(i, v);
    }
}

void readHostTempo(Lv2Instrument& p, const LV2_Atom_Object* position) {
    const LV2_Atom* bpm = nullptr;
    lv2_atom_object_get(position, p.uris.timeBeatsPerMinute, &bpm, 0);
    if (!bpm || bpm->type != p.uris.atomFloat) return;
    double tempo = reinterpret_cast<const LV2_Atom_Float*>(bpm)->body;
    if (tempo <= 0 || tempo == p.position.bpm.load(std::memory_order_relaxed)) return;
    p.position.bpm.store(tempo, std::memory_order_relaxed);
    p.core.refreshHostTempo();
}

// The host's and the editor's events of this block: MIDI goes to the core on its
// frame, messages take effect at once.
void readControlEvents(Lv2Instrument& p) {
    if (!p.controlIn || !p.haveUris) return;
    LV2_ATOM_SEQUENCE_FOREACH (p.controlIn, event) {
        if (event->body.type == p.uris.midiEvent) {
            const auto* data = reinterpret_cast<const uint8_t*>(event + 1);
            uint8_t bytes[3] = {0, 0, 0};
            std::memcpy(bytes, data, event->body.size < 3 ? event->body.size : 3);
            if (event->body.size > 0 && bytes[0] >= 0x80 && bytes[0] < 0xF0)
                p.core.queueMidi(int32_t(event->time.frames), bytes);
        } else if (lv2_atom_forge_is_object_type(&p.forge, event->body.type)) {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
            if (object->body.otype == p.uris.timePosition) {
                readHostTempo(p, object);
                continue;
            }
            EditorRequest request = readEditorRequest(p.uris, object);
            if (applyEditorRequest(p.core, request)) p.snapshotWanted = true;
        }
    }
}

// Options, bindings and the learn state, when one of them changed or the editor asked.
void tellOptions(Lv2Instrument& p) {
    int32_t learn = p.core.learnArmed.load(std::memory_order_acquire)
                        ? p.core.learnParameter.load(std::memory_order_relaxed)
                        : -1;
    bool controllersChanged = false;
    for (int32_t i = 0; i < kNumParams; ++i)
        controllersChanged |= p.core.settings.controllerMap[i].load(std::memory_order_relaxed) != p.toldControllers[i];
    if (!p.snapshotWanted && !controllersChanged && learn == p.toldLearn) return;
    if (!writeOptions(p.forge, p.uris, p.core)) return;  // the buffer is full: next block
    for (int32_t i = 0; i < kNumParams; ++i)
        p.toldControllers[i] = p.core.settings.controllerMap[i].load(std::memory_order_relaxed);
    p.toldLearn = learn;
    if (p.snapshotWanted) {
        // A new editor also hears the tempo and every value the host's ports do not show.
        p.parametersToTell = (1u << kNumParams) - 1;
        p.toldTempo = 0;
    }
    p.snapshotWanted = false;
}

void tellTempo(Lv2Instrument& p) {
    double tempo = p.core.getHostTempo();
    if (tempo == p.toldTempo) return;
    PluginNews news;
    news.kind = PluginNews::kTempo;
    news.tempo = tempo;
    if (writeNews(p.forge, p.uris, news)) p.toldTempo = tempo;
}

// The parameters the plug-in set by itself (learned controllers): a value the host's
// port already shows needs no message.
void tellParameters(Lv2Instrument& p) {
    p.parametersToTell |= p.core.takeChangedParameters();
    for (int32_t i = 0; i < kNumParams; ++i) {
        if (!(p.parametersToTell & (1u << i))) continue;
        float value = p.core.getParameter(i);
        if (std::memcmp(&value, &p.lastControl[i], sizeof value) != 0 && !writeParameter(p.forge, p.uris, i, value))
            break;  // the buffer is full: the rest goes next block
        p.parametersToTell &= ~(1u << i);
    }
}

// Tells the editor, on the notify port, what changed inside the plug-in.
void writeNotifications(Lv2Instrument& p) {
    if (!p.notifyOut) return;
    const uint32_t capacity = p.notifyOut->atom.size;
    if (!p.haveUris) {
        p.notifyOut->atom.size = 0;
        return;
    }
    lv2_atom_forge_set_buffer(&p.forge, reinterpret_cast<uint8_t*>(p.notifyOut), capacity);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&p.forge, &sequence, 0);
    tellOptions(p);
    tellTempo(p);
    tellParameters(p);
    lv2_atom_forge_pop(&p.forge, &sequence);
}

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double rate, const char*, const LV2_Feature* const* features) {
    const LV2_URID_Map* map = nullptr;
    for (int i = 0; features && features[i]; ++i) {
        if (std::strcmp(features[i]->URI, LV2_URID__map) == 0)
            map = static_cast<const LV2_URID_Map*>(features[i]->data);
    }
    bool effect = std::strcmp(descriptor->URI, kEffectUri) == 0;
    return new (std::nothrow) Lv2Instrument(effect, rate, map);
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    auto& p = *static_cast<Lv2Instrument*>(handle);
    if (port < uint32_t(kNumParams)) {
        p.controlPorts[port] = static_cast<const float*>(data);
        return;
    }
    switch (port) {
    case kControlPort: p.controlIn = static_cast<const LV2_Atom_Sequence*>(data); break;
    case kNotifyPort: p.notifyOut = static_cast<LV2_Atom_Sequence*>(data); break;
    case kLeftOutPort: p.out[0] = static_cast<float*>(data); break;
    case kRightOutPort: p.out[1] = static_cast<float*>(data); break;
    case kLeftInPort: p.in[0] = static_cast<const float*>(data); break;
    case kRightInPort: p.in[1] = static_cast<const float*>(data); break;
    default: break;
    }
}

void activate(LV2_Handle handle) {
    auto& p = *static_cast<Lv2Instrument*>(handle);
    p.core.resume();
    // The program's values are in the core now; the ports' are applied at the first run.
    for (float& v : p.lastControl) v = NAN;
    p.snapshotWanted = true;
}

void run(LV2_Handle handle, uint32_t frames) {
    auto& p = *static_cast<Lv2Instrument*>(handle);
    applyControlPorts(p);
    readControlEvents(p);
    if (frames > 0 && p.out[0] && p.out[1])
        p.core.render(p.in[0], p.in[1], p.out[0], p.out[1], int32_t(frames));
    writeNotifications(p);
}

void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle handle) { delete static_cast<Lv2Instrument*>(handle); }

LV2_State_Status saveState(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                           const LV2_Feature* const*) {
    auto& p = *static_cast<Lv2Instrument*>(handle);
    if (!p.haveUris) return LV2_STATE_ERR_NO_FEATURE;
    std::string text = formatSettings(p.core.settings);
    return store(state, p.uris.settingsState, text.c_str(), text.size() + 1, p.uris.atomString,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status restoreState(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                              uint32_t, const LV2_Feature* const*) {
    auto& p = *static_cast<Lv2Instrument*>(handle);
    if (!p.haveUris) return LV2_STATE_ERR_NO_FEATURE;
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const void* data = retrieve(state, p.uris.settingsState, &size, &type, &flags);
    if (!data || type != p.uris.atomString || size == 0) return LV2_STATE_ERR_NO_PROPERTY;
    std::istringstream in(std::string(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size)));
    readSettings(in, p.core.settings);
    p.core.applyTuning();
    p.core.applyVelocityCurve();
    p.core.applyTransposeOption();
    p.snapshotWanted = true;
    return LV2_STATE_SUCCESS;
}

const void* extensionData(const char* uri) {
    static const LV2_State_Interface state = {saveState, restoreState};
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

const LV2_Descriptor kDescriptors[] = {
    {kInstrumentUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData},
    {kEffectUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData},
};

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index < 2 ? &kDescriptors[index] : nullptr;
}
