// The messages between the LV2 editor and the plug-in: patch:Set objects whose property
// names an option, the controller bindings, MIDI learn or a parameter, and a patch:Get
// by which the editor asks for all of them.
#pragma once

#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <cstdint>

#include "core/parameters.h"

struct Lv2Uris {
    Lv2Uris() = default;
    explicit Lv2Uris(const LV2_URID_Map& map);

    LV2_URID atomInt = 0, atomFloat = 0, atomDouble = 0, atomString = 0, atomVector = 0, atomTuple = 0, atomUrid = 0;
    LV2_URID atomEventTransfer = 0;
    LV2_URID midiEvent = 0;
    LV2_URID patchSet = 0, patchGet = 0, patchProperty = 0, patchValue = 0;
    LV2_URID tuning = 0, velocityCurve = 0, transpose = 0, controllers = 0, learn = 0, unbind = 0;
    LV2_URID parameter = 0, tempo = 0;
    LV2_URID timePosition = 0, timeBeatsPerMinute = 0;
    LV2_URID settingsState = 0;
};

// What the editor asks of the plug-in.
struct EditorRequest {
    enum Kind { kNone, kEverything, kTuning, kVelocityCurve, kTranspose, kLearn, kUnbind } kind = kNone;
    int32_t value = 0;  // the option's new value, the parameter to learn (-1: cancel) or unbind
};

EditorRequest readEditorRequest(const Lv2Uris& uris, const LV2_Atom_Object* object);

// What the plug-in tells the editor.
struct PluginNews {
    enum Kind { kNone, kTuning, kVelocityCurve, kTranspose, kControllers, kLearn, kParameter, kTempo } kind = kNone;
    int32_t value = 0;   // an option, the parameter learning (-1: none), a parameter's index
    float number = 0;    // a parameter's value
    double tempo = 0;
    int32_t controllers[kNumParams] = {};
};

PluginNews readPluginNews(const Lv2Uris& uris, const LV2_Atom_Object* object);

// The editor's request as one object, for the host to carry to the plug-in.
bool writeRequest(LV2_Atom_Forge& forge, const Lv2Uris& uris, const EditorRequest& request);
// One event at frame 0 of the sequence the forge is writing; false when it is full.
bool writeNews(LV2_Atom_Forge& forge, const Lv2Uris& uris, const PluginNews& news);
