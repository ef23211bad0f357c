/*
 * Hosts one LV2 plug-in through lilv. load builds a world from the given folder plus the system's
 * LV2 folder, instantiates the plug-in with URID map and unmap, and connects control ports to a
 * float array and atom ports to two fixed-size buffers; audio ports are connected on each run.
 * Queued MIDI and atom events wait in a pending list until run writes them into the input
 * sequence, runs the plug-in and copies what came back on the notify port. Presets and saved state
 * go through lilv state objects, which read and write port values by symbol.
 */
#include "host/lv2_instance.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace {

// Bytes in each atom buffer, header included; input events beyond it are dropped, and the room
// offered for output is derived from it.
constexpr uint32_t kAtomCapacity = 65536;

// URIs to numbers and back, from any thread.
class UridMap {
public:
    // Ids start at 1 in insertion order, the first new URI getting 1 and the second 2, so unmap
    // indexes uris[id - 1] and 0 is never handed out.
    LV2_URID map(const char* uri) {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = ids.find(uri);
        if (it != ids.end()) return it->second;
        uris.emplace_back(uri);
        LV2_URID id = LV2_URID(uris.size());
        ids.emplace(uris.back(), id);
        return id;
    }
    const char* unmap(LV2_URID id) {
        std::lock_guard<std::mutex> lock(mutex);
        return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr;
    }

private:
    std::mutex mutex;
    std::unordered_map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;  // never shrinks: the strings stay where they are
};

LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*>(handle)->map(uri); }
const char* unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID id) { return static_cast<UridMap*>(handle)->unmap(id); }

// An atom buffer with the alignment a sequence needs.
struct AtomBuffer {
    // Stored as 64-bit words so the start is 8-byte aligned, as a sequence needs; 65536 / 8 gives
    // 8192 words.
    std::vector<uint64_t> words = std::vector<uint64_t>(kAtomCapacity / 8);
    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*>(words.data()); }
};

}  // namespace

struct Lv2Instance::World {
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    UridMap uridMap;
    LV2_URID_Map map{};
    LV2_URID_Unmap unmap{};
    LV2_Feature mapFeature{}, unmapFeature{};
    // Two features and the null entry that ends the list.
    const LV2_Feature* features[3] = {};
    // One float per port, by port number; only control-port slots are connected and set, the
    // others stay 0.
    std::vector<float> controls;
    std::vector<bool> isControl;
    AtomBuffer input, output;
    // UINT32_MAX means no such atom port; with several atom ports on one side, all share one
    // buffer and the last index is kept.
    uint32_t controlPort = UINT32_MAX, notifyPort = UINT32_MAX;
    std::vector<uint32_t> audioIn, audioOut;
    std::vector<float> silence;
    // An event waiting for the next run: its frame, its atom type URID and its body without the
    // atom header.
    struct Pending {
        uint32_t frame;
        uint32_t type;
        std::vector<uint8_t> body;
    };
    std::vector<Pending> pending;
    // Whole atoms, header and body, from the notify port of the last run.
    std::vector<std::vector<uint8_t>> received;

    // Deactivates before freeing the instance, and frees the world last because the plugin belongs
    // to it.
    ~World() {
        if (instance) {
            lilv_instance_deactivate(instance);
            lilv_instance_free(instance);
        }
        if (world) lilv_world_free(world);
    }
};

Lv2Instance::Lv2Instance() : world(std::make_unique<World>()) {}
Lv2Instance::~Lv2Instance() = default;

std::unique_ptr<Lv2Instance> Lv2Instance::load(const std::string& bundleFolder, const std::string& uri, double rate,
                                               std::string* error) {
    // Built with new because the constructor is private to make_unique.
    std::unique_ptr<Lv2Instance> self(new Lv2Instance());
    World& w = *self->world;
    // LV2_PATH replaces the default path, so the schemas' folder goes with ours; lilv
    // takes only absolute folders.
    std::error_code failed;
    // A failed absolute() yields an empty folder, and the path then names only the system folder.
    std::string folder = std::filesystem::absolute(bundleFolder, failed).string();
    std::string path = folder + ":/usr/lib/lv2";
    setenv("LV2_PATH", path.c_str(), 1);
    w.world = lilv_world_new();
    lilv_world_load_all(w.world);
    LilvNode* uriNode = lilv_new_uri(w.world, uri.c_str());
    w.plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(w.world), uriNode);
    lilv_node_free(uriNode);
    if (!w.plugin) {
        *error = "no LV2 plug-in " + uri + " in " + bundleFolder;
        return nullptr;
    }
    // Each handle points at this instance's UridMap, so mapUri and unmapUri reach this table.
    w.map = {&w.uridMap, mapUri};
    w.unmap = {&w.uridMap, unmapUri};
    w.mapFeature = {LV2_URID__map, &w.map};
    w.unmapFeature = {LV2_URID__unmap, &w.unmap};
    w.features[0] = &w.mapFeature;
    w.features[1] = &w.unmapFeature;
    w.instance = lilv_plugin_instantiate(w.plugin, rate, w.features);
    if (!w.instance) {
        *error = "cannot instantiate " + uri;
        return nullptr;
    }

    const uint32_t ports = lilv_plugin_get_num_ports(w.plugin);
    w.controls.assign(ports, 0.0f);
    w.isControl.assign(ports, false);
    std::vector<float> defaults(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(w.plugin, nullptr, nullptr, defaults.data());
    LilvNode* controlClass = lilv_new_uri(w.world, LV2_CORE__ControlPort);
    LilvNode* audioClass = lilv_new_uri(w.world, LV2_CORE__AudioPort);
    LilvNode* atomClass = lilv_new_uri(w.world, LV2_ATOM__AtomPort);
    LilvNode* inputClass = lilv_new_uri(w.world, LV2_CORE__InputPort);
    // Starts with 8192 zero samples; run grows it for longer blocks.
    w.silence.assign(8192, 0.0f);
    for (uint32_t i = 0; i < ports; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(w.plugin, i);
        bool input = lilv_port_is_a(w.plugin, port, inputClass);
        if (lilv_port_is_a(w.plugin, port, controlClass)) {
            w.isControl[i] = true;
            w.controls[i] = defaults[i];
            // The plug-in keeps this pointer, so controls must not be resized after this loop.
            lilv_instance_connect_port(w.instance, i, &w.controls[i]);
        } else if (lilv_port_is_a(w.plugin, port, atomClass)) {
            (input ? w.controlPort : w.notifyPort) = i;
            // Atom inputs read from the input buffer; atom outputs write into the output buffer.
            lilv_instance_connect_port(w.instance, i, (input ? w.input : w.output).sequence());
        } else if (lilv_port_is_a(w.plugin, port, audioClass)) {
            (input ? w.audioIn : w.audioOut).push_back(i);
        }
    }
    lilv_node_free(controlClass);
    lilv_node_free(audioClass);
    lilv_node_free(atomClass);
    lilv_node_free(inputClass);
    // Activated only once every port is connected.
    lilv_instance_activate(w.instance);
    return self;
}

uint32_t Lv2Instance::portCount() const { return uint32_t(world->controls.size()); }

int32_t Lv2Instance::portIndex(const std::string& symbol) const {
    LilvNode* node = lilv_new_string(world->world, symbol.c_str());
    const LilvPort* port = lilv_plugin_get_port_by_symbol(world->plugin, node);
    lilv_node_free(node);
    return port ? int32_t(lilv_port_get_index(world->plugin, port)) : -1;
}

// Out-of-range ports read as 0.
float Lv2Instance::control(uint32_t port) const { return port < world->controls.size() ? world->controls[port] : 0.0f; }

void Lv2Instance::setControl(uint32_t port, float value) {
    // Writes to unknown ports or to ports that are not control ports are ignored.
    if (port < world->controls.size() && world->isControl[port]) world->controls[port] = value;
}

namespace {

struct PresetEntry {
    std::string label;
    const LilvNode* node;
};

// related receives the collection the entries' node pointers point into; the caller frees it once
// done with the entries. Presets without a label are left out, and the rest are sorted by label.
std::vector<PresetEntry> presetsOf(LilvWorld* world, const LilvPlugin* plugin, LilvNodes*& related) {
    LilvNode* presetClass = lilv_new_uri(world, LV2_PRESETS__Preset);
    LilvNode* labelProperty = lilv_new_uri(world, LILV_NS_RDFS "label");
    related = lilv_plugin_get_related(plugin, presetClass);
    std::vector<PresetEntry> entries;
    LILV_FOREACH (nodes, i, related) {
        const LilvNode* preset = lilv_nodes_get(related, i);
        // Loads the preset's own data so its label can be found.
        lilv_world_load_resource(world, preset);
        LilvNodes* labels = lilv_world_find_nodes(world, preset, labelProperty, nullptr);
        if (labels && lilv_nodes_size(labels) > 0)
            entries.push_back({lilv_node_as_string(lilv_nodes_get_first(labels)), preset});
        lilv_nodes_free(labels);
    }
    lilv_node_free(presetClass);
    lilv_node_free(labelProperty);
    std::sort(entries.begin(), entries.end(), [](const PresetEntry& a, const PresetEntry& b) { return a.label < b.label; });
    return entries;
}

// Restore callback: only a float of float size for a known symbol is applied; anything else is
// ignored.
void setPortValue(const char* symbol, void* userData, const void* value, uint32_t size, uint32_t type) {
    auto* self = static_cast<Lv2Instance*>(userData);
    int32_t index = self->portIndex(symbol);
    if (index >= 0 && size == sizeof(float) && type == self->urid(LV2_ATOM__Float))
        self->setControl(uint32_t(index), *static_cast<const float*>(value));
}

const void* getPortValue(const char* symbol, void* userData, uint32_t* size, uint32_t* type) {
    auto* self = static_cast<Lv2Instance*>(userData);
    int32_t index = self->portIndex(symbol);
    // The returned pointer must outlive the call, so the value sits in a thread-local that the
    // next call on this thread overwrites.
    static thread_local float value;
    if (index < 0) return nullptr;
    value = self->control(uint32_t(index));
    *size = sizeof value;
    *type = self->urid(LV2_ATOM__Float);
    return &value;
}

}  // namespace

std::vector<std::string> Lv2Instance::presetLabels() const {
    LilvNodes* related = nullptr;
    std::vector<std::string> labels;
    for (const PresetEntry& e : presetsOf(world->world, world->plugin, related)) labels.push_back(e.label);
    lilv_nodes_free(related);
    return labels;
}

bool Lv2Instance::applyPreset(const std::string& label) {
    LilvNodes* related = nullptr;
    bool applied = false;
    for (const PresetEntry& e : presetsOf(world->world, world->plugin, related)) {
        if (e.label != label) continue;
        // With duplicate labels only the first in sorted order is tried; a state that cannot be
        // built ends the search with false.
        LilvState* state = lilv_state_new_from_world(world->world, &world->map, e.node);
        if (!state) break;
        lilv_state_restore(state, world->instance, setPortValue, this, 0, world->features);
        lilv_state_free(state);
        applied = true;
        break;
    }
    // Freed only after the loop, since e.node points into it.
    lilv_nodes_free(related);
    return applied;
}

uint32_t Lv2Instance::urid(const char* uri) { return world->uridMap.map(uri); }

LV2_URID_Map* Lv2Instance::uridMap() { return &world->map; }

void Lv2Instance::queueMidi(uint32_t frame, const std::vector<uint8_t>& bytes) {
    world->pending.push_back({frame, urid(LV2_MIDI__MidiEvent), bytes});
}

void Lv2Instance::queueAtom(uint32_t frame, const void* atom, uint32_t size) {
    const auto* header = static_cast<const LV2_Atom*>(atom);
    const auto* body = static_cast<const uint8_t*>(atom) + sizeof(LV2_Atom);
    // size counts the whole atom, so the body length is size minus the 8-byte atom header.
    world->pending.push_back({frame, header->type, std::vector<uint8_t>(body, body + (size - sizeof(LV2_Atom)))});
}

void Lv2Instance::run(uint32_t frames, const float* inLeft, const float* inRight, float* outLeft, float* outRight) {
    World& w = *world;
    if (w.silence.size() < frames) w.silence.assign(frames, 0.0f);
    // The input sequence: every pending event in frame order (stable for equal frames).
    std::stable_sort(w.pending.begin(), w.pending.end(),
                     [](const World::Pending& a, const World::Pending& b) { return a.frame < b.frame; });
    LV2_Atom_Sequence* in = w.input.sequence();
    in->atom.type = urid(LV2_ATOM__Sequence);
    // An empty sequence holds only its body header, unit and pad, which size counts.
    in->atom.size = sizeof(LV2_Atom_Sequence_Body);
    in->body.unit = 0;
    in->body.pad = 0;
    for (const World::Pending& p : w.pending) {
        // An event takes 16 bytes of time and atom header plus its body padded to 8; a 3-byte MIDI
        // message needs 16 + 8 = 24.
        uint32_t need = uint32_t(sizeof(LV2_Atom_Event) + lv2_atom_pad_size(uint32_t(p.body.size())));
        // The first event that does not fit ends the sequence; it and all later ones are lost when
        // pending is cleared.
        if (sizeof(LV2_Atom) + in->atom.size + need > kAtomCapacity) break;
        auto* event = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<uint8_t*>(&in->body) + in->atom.size);
        // Frames past the block go to its last frame: with 256 frames, an event at 300 plays at
        // 255; with 0 frames every event is at 0.
        event->time.frames = std::min<uint32_t>(p.frame, frames ? frames - 1 : 0);
        event->body.type = p.type;
        event->body.size = uint32_t(p.body.size());
        std::memcpy(event + 1, p.body.data(), p.body.size());
        in->atom.size += need;
    }
    w.pending.clear();
    // The output sequence: its size says how much room the plug-in has.
    LV2_Atom_Sequence* out = w.output.sequence();
    // A Chunk sized to the free space tells the plug-in how much it may write; received is filled
    // only if it leaves a Sequence there.
    out->atom.type = urid(LV2_ATOM__Chunk);
    out->atom.size = kAtomCapacity - sizeof(LV2_Atom);

    // Null inputs read from the silence buffer, and both channels may share it.
    const float* inputs[2] = {inLeft ? inLeft : w.silence.data(), inRight ? inRight : w.silence.data()};
    // At most two audio ports each way are connected, in port order.
    for (size_t i = 0; i < w.audioIn.size() && i < 2; ++i)
        lilv_instance_connect_port(w.instance, w.audioIn[i], const_cast<float*>(inputs[i]));
    float* outputs[2] = {outLeft, outRight};
    for (size_t i = 0; i < w.audioOut.size() && i < 2; ++i) lilv_instance_connect_port(w.instance, w.audioOut[i], outputs[i]);
    lilv_instance_run(w.instance, frames);

    w.received.clear();
    if (out->atom.type == urid(LV2_ATOM__Sequence)) {
        LV2_ATOM_SEQUENCE_FOREACH (out, event) {
            const auto* start = reinterpret_cast<const uint8_t*>(&event->body);
            // Copies the atom header and its unpadded body, so each entry is a whole atom.
            w.received.emplace_back(start, start + sizeof(LV2_Atom) + event->body.size);
        }
    }
}

// Returns a copy, which stays valid after the next run clears received.
std::vector<std::vector<uint8_t>> Lv2Instance::notifications() const { return world->received; }

std::string Lv2Instance::saveState() {
    World& w = *world;
    // Port values are read by symbol through getPortValue; the four null folders mean no files are
    // written beside the state.
    LilvState* state = lilv_state_new_from_instance(w.plugin, w.instance, &w.map, nullptr, nullptr, nullptr, nullptr,
                                                    getPortValue, this, 0, w.features);
    if (!state) return {};
    char* text = lilv_state_to_string(w.world, &w.map, &w.unmap, state, "urn:quibo:saved-state", nullptr);
    // A null result gives an empty string, as a failed state does.
    std::string turtle = text ? text : "";
    lilv_free(text);
    lilv_state_free(state);
    return turtle;
}

bool Lv2Instance::restoreState(const std::string& turtle) {
    World& w = *world;
    LilvState* state = lilv_state_new_from_string(w.world, &w.map, turtle.c_str());
    if (!state) return false;
    // Ports go through setPortValue, the same path as applyPreset.
    lilv_state_restore(state, w.instance, setPortValue, this, 0, w.features);
    lilv_state_free(state);
    return true;
}
