// Loads an LV2 plug-in through lilv and drives it the way a host does: control ports,
// MIDI on exact frames in an atom sequence, the editor's messages, presets and state.
// The tests and quibo-render use it to play the LV2 bundle.
#pragma once

#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Lv2Instance {
public:
    // `bundleFolder` is a folder of bundles (as one entry of LV2_PATH); the system's
    // LV2 folders are read too, for the schemas. Null with *error set on failure.
    static std::unique_ptr<Lv2Instance> load(const std::string& bundleFolder, const std::string& uri, double rate,
                                             std::string* error);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    uint32_t portCount() const;
    int32_t portIndex(const std::string& symbol) const;  // -1 when there is none
    float control(uint32_t port) const;
    void setControl(uint32_t port, float value);

    // The presets' labels, sorted; false when there is none with that label.
    std::vector<std::string> presetLabels() const;
    bool applyPreset(const std::string& label);

    // Events for the next run, at a frame of its block: MIDI bytes, or an object the
    // editor would send (already an atom, as written by the editor's code).
    void queueMidi(uint32_t frame, const std::vector<uint8_t>& bytes);
    void queueAtom(uint32_t frame, const void* atom, uint32_t size);
    // The URID of a URI in this host's map, and the map itself, for the editor and the
    // tests' messages (it may be used from any thread).
    uint32_t urid(const char* uri);
    LV2_URID_Map* uridMap();

    // One run of `frames` frames; inputs may be null (silence). What the plug-in sent on
    // its notify port is kept until the next run.
    void run(uint32_t frames, const float* inLeft, const float* inRight, float* outLeft, float* outRight);
    // The events of the last run's notify port, each a whole atom.
    std::vector<std::vector<uint8_t>> notifications() const;

    // The plug-in's state and port values as Turtle text, and back.
    std::string saveState();
    bool restoreState(const std::string& turtle);

private:
    struct World;
    Lv2Instance();
    std::unique_ptr<World> world;
};
