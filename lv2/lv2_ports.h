// What the LV2 plug-ins, their editor and their description agree on: URIs, port
// indices and the messages between editor and plug-in. Sessions and presets store the
// URIs, port indices and symbols: never change one, only append.
#pragma once

#include <cstdint>

#include "core/parameters.h"

constexpr const char* kInstrumentUri = "urn:quibo:clavi";
constexpr const char* kEffectUri = "urn:quibo:clavi-fx";
constexpr const char* kEditorUri = "urn:quibo:clavi#editor";

// Ports 0..22 are the parameters, in the parameter table's order, with the same 0..1 values.
enum Lv2Port : uint32_t {
    kControlPort = kNumParams,  // atom input: MIDI, and the editor's messages
    kNotifyPort,                // atom output: what the editor is told
    kLeftOutPort,
    kRightOutPort,
    kLeftInPort,   // the effect only
    kRightInPort,  // the effect only
};
constexpr uint32_t kInstrumentPortCount = kLeftInPort;
constexpr uint32_t kEffectPortCount = kRightInPort + 1;

// Message properties (patch:Set on either atom port, patch:Get from the editor).
constexpr const char* kTuningUri = "urn:quibo:option#tuning";
constexpr const char* kVelocityCurveUri = "urn:quibo:option#velocityCurve";
constexpr const char* kTransposeUri = "urn:quibo:option#transpose";
// The controller bound to each parameter: an atom:Vector of 23 atom:Int, 0 for none.
constexpr const char* kControllersUri = "urn:quibo:option#controllers";
// Learn: the parameter waiting for a controller, -1 for none. Unbind: a parameter.
constexpr const char* kLearnUri = "urn:quibo:learn";
constexpr const char* kUnbindUri = "urn:quibo:unbind";
// A parameter the plug-in changed by itself (a learned controller): an atom:Tuple of
// its index (atom:Int) and value (atom:Float).
constexpr const char* kParameterUri = "urn:quibo:parameter";
// The tempo the plug-in's readouts refer to (atom:Double, beats per minute).
constexpr const char* kTempoUri = "urn:quibo:tempo";

// The options and controller bindings in the plug-in's state, as the settings file
// writes them (atom:String).
constexpr const char* kSettingsStateUri = "urn:quibo:state#settings";
