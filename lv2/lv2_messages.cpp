/*
 * Translates between the editor's requests, the plug-in's news and LV2 atom objects. Lv2Uris maps
 * each URI to its host-assigned number once, and the readers and writers compare against or write
 * those numbers. The readers check each atom's type and size before touching its body. For
 * anything they do not recognize they return kind kNone, so callers can pass any object through.
 * The writers build a patch:Set through beginSet, or an empty patch:Get, and return false when the
 * forge runs out of room.
 */
#include "lv2/lv2_messages.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

#include "lv2/lv2_ports.h"

Lv2Uris::Lv2Uris(const LV2_URID_Map& map) {
    // Each URI goes through the host's map function once here, so later reads and writes only
    // compare and store plain integers.
    auto id = [&](const char* uri) { return map.map(map.handle, uri); };
    atomInt = id(LV2_ATOM__Int);
    atomFloat = id(LV2_ATOM__Float);
    atomDouble = id(LV2_ATOM__Double);
    atomString = id(LV2_ATOM__String);
    atomVector = id(LV2_ATOM__Vector);
    atomTuple = id(LV2_ATOM__Tuple);
    atomUrid = id(LV2_ATOM__URID);
    atomEventTransfer = id(LV2_ATOM__eventTransfer);
    midiEvent = id(LV2_MIDI__MidiEvent);
    patchSet = id(LV2_PATCH__Set);
    patchGet = id(LV2_PATCH__Get);
    patchProperty = id(LV2_PATCH__property);
    patchValue = id(LV2_PATCH__value);
    tuning = id(kTuningUri);
    velocityCurve = id(kVelocityCurveUri);
    transpose = id(kTransposeUri);
    controllers = id(kControllersUri);
    learn = id(kLearnUri);
    unbind = id(kUnbindUri);
    parameter = id(kParameterUri);
    tempo = id(kTempoUri);
    timePosition = id(LV2_TIME__Position);
    timeBeatsPerMinute = id(LV2_TIME__beatsPerMinute);
    settingsState = id(kSettingsStateUri);
}

namespace {

bool readInt(const Lv2Uris& uris, const LV2_Atom* atom, int32_t& out) {
    // A null atom, a non-int atom or a short body gives false and leaves out unchanged.
    if (!atom || atom->type != uris.atomInt || atom->size < sizeof(int32_t)) return false;
    out = reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
    return true;
}

// The property and value of a patch:Set; false for anything else.
bool readSet(const Lv2Uris& uris, const LV2_Atom_Object* object, LV2_URID& property, const LV2_Atom*& value) {
    if (object->body.otype != uris.patchSet) return false;
    const LV2_Atom* key = nullptr;
    // Keys that are not found leave their pointers untouched, so key stays null and value keeps
    // whatever the caller set.
    lv2_atom_object_get(object, uris.patchProperty, &key, uris.patchValue, &value, 0);
    if (!key || key->type != uris.atomUrid || !value) return false;
    property = reinterpret_cast<const LV2_Atom_URID*>(key)->body;
    return true;
}

}  // namespace

EditorRequest readEditorRequest(const Lv2Uris& uris, const LV2_Atom_Object* object) {
    EditorRequest request;
    // A patch:Get asks for everything, whatever its body holds.
    if (object->body.otype == uris.patchGet) {
        request.kind = EditorRequest::kEverything;
        return request;
    }
    LV2_URID property = 0;
    const LV2_Atom* value = nullptr;
    // readInt fills request.value before the property is known, so an unknown property returns
    // kNone with the int still in value.
    if (!readSet(uris, object, property, value) || !readInt(uris, value, request.value)) return request;
    if (property == uris.tuning) request.kind = EditorRequest::kTuning;
    if (property == uris.velocityCurve) request.kind = EditorRequest::kVelocityCurve;
    if (property == uris.transpose) request.kind = EditorRequest::kTranspose;
    if (property == uris.learn) request.kind = EditorRequest::kLearn;
    if (property == uris.unbind) request.kind = EditorRequest::kUnbind;
    return request;
}

PluginNews readPluginNews(const Lv2Uris& uris, const LV2_Atom_Object* object) {
    PluginNews news;
    LV2_URID property = 0;
    const LV2_Atom* value = nullptr;
    if (!readSet(uris, object, property, value)) return news;
    if (property == uris.controllers) {
        const auto* vector = reinterpret_cast<const LV2_Atom_Vector*>(value);
        // The controllers value must be a vector of ints with at least kNumParams items; any extra
        // items are ignored.
        if (value->type != uris.atomVector || vector->body.child_type != uris.atomInt ||
            value->size < sizeof(LV2_Atom_Vector_Body) + kNumParams * sizeof(int32_t))
            return news;
        // The items begin right after the vector body's child size and child type fields.
        const auto* items = reinterpret_cast<const int32_t*>(&vector->body + 1);
        for (int32_t i = 0; i < kNumParams; ++i) news.controllers[i] = items[i];
        news.kind = PluginNews::kControllers;
        return news;
    }
    if (property == uris.parameter) {
        if (value->type != uris.atomTuple) return news;
        const auto* tuple = reinterpret_cast<const LV2_Atom_Tuple*>(value);
        const LV2_Atom* index = lv2_atom_tuple_begin(tuple);
        // Each step checks for the tuple's end before reading, so a tuple with fewer than two
        // atoms gives kNone.
        if (lv2_atom_tuple_is_end(LV2_ATOM_BODY(tuple), tuple->atom.size, index)) return news;
        const LV2_Atom* number = lv2_atom_tuple_next(index);
        if (lv2_atom_tuple_is_end(LV2_ATOM_BODY(tuple), tuple->atom.size, number)) return news;
        if (!readInt(uris, index, news.value) || number->type != uris.atomFloat) return news;
        // Out-of-range indexes give kNone, so whoever takes the news can index arrays of
        // kNumParams with value.
        if (news.value < 0 || news.value >= kNumParams) return news;
        news.number = reinterpret_cast<const LV2_Atom_Float*>(number)->body;
        news.kind = PluginNews::kParameter;
        return news;
    }
    if (property == uris.tempo) {
        if (value->type != uris.atomDouble) return news;
        news.tempo = reinterpret_cast<const LV2_Atom_Double*>(value)->body;
        news.kind = PluginNews::kTempo;
        return news;
    }
    // Options and learn are plain ints, and learn uses -1 for none. An int under any other
    // property leaves kNone.
    if (!readInt(uris, value, news.value)) return news;
    if (property == uris.tuning) news.kind = PluginNews::kTuning;
    if (property == uris.velocityCurve) news.kind = PluginNews::kVelocityCurve;
    if (property == uris.transpose) news.kind = PluginNews::kTranspose;
    if (property == uris.learn) news.kind = PluginNews::kLearn;
    return news;
}

namespace {

// patch:Set with the property; the caller writes the value, then pops the frame.
bool beginSet(LV2_Atom_Forge& forge, const Lv2Uris& uris, LV2_Atom_Forge_Frame& frame, LV2_URID property) {
    // Opens a patch:Set object and leaves its frame open. Only the object write and the final key
    // write are checked.
    if (!lv2_atom_forge_object(&forge, &frame, 0, uris.patchSet)) return false;
    lv2_atom_forge_key(&forge, uris.patchProperty);
    lv2_atom_forge_urid(&forge, property);
    return lv2_atom_forge_key(&forge, uris.patchValue) != 0;
}

}  // namespace

bool writeRequest(LV2_Atom_Forge& forge, const Lv2Uris& uris, const EditorRequest& request) {
    LV2_Atom_Forge_Frame frame;
    if (request.kind == EditorRequest::kEverything) {
        // An empty patch:Get asks the plug-in for all its options, bindings and learn state.
        if (!lv2_atom_forge_object(&forge, &frame, 0, uris.patchGet)) return false;
        lv2_atom_forge_pop(&forge, &frame);
        return true;
    }
    LV2_URID property = request.kind == EditorRequest::kTuning          ? uris.tuning
                        : request.kind == EditorRequest::kVelocityCurve ? uris.velocityCurve
                        : request.kind == EditorRequest::kTranspose     ? uris.transpose
                        : request.kind == EditorRequest::kLearn         ? uris.learn
                        : request.kind == EditorRequest::kUnbind        ? uris.unbind
                                                                        : 0;
    // kNone maps to property 0, so nothing is written and the result is false.
    if (!property || !beginSet(forge, uris, frame, property)) return false;
    bool written = lv2_atom_forge_int(&forge, request.value) != 0;
    // The object is closed even when the int did not fit; the returned result then reports the
    // failure.
    lv2_atom_forge_pop(&forge, &frame);
    return written;
}

bool writeNews(LV2_Atom_Forge& forge, const Lv2Uris& uris, const PluginNews& news) {
    LV2_URID property = news.kind == PluginNews::kTuning          ? uris.tuning
                        : news.kind == PluginNews::kVelocityCurve ? uris.velocityCurve
                        : news.kind == PluginNews::kTranspose     ? uris.transpose
                        : news.kind == PluginNews::kControllers   ? uris.controllers
                        : news.kind == PluginNews::kLearn         ? uris.learn
                        : news.kind == PluginNews::kParameter     ? uris.parameter
                        : news.kind == PluginNews::kTempo         ? uris.tempo
                                                                  : 0;
    // Each event in a sequence needs its timestamp before its body, and news always goes at frame
    // 0. A kind without a property writes nothing.
    if (!property || !lv2_atom_forge_frame_time(&forge, 0)) return false;
    LV2_Atom_Forge_Frame frame;
    if (!beginSet(forge, uris, frame, property)) return false;
    bool written = true;
    switch (news.kind) {
    case PluginNews::kControllers:
        // All kNumParams bindings go as one vector of ints.
        written = lv2_atom_forge_vector(&forge, sizeof(int32_t), uris.atomInt, kNumParams, news.controllers) != 0;
        break;
    case PluginNews::kParameter: {
        LV2_Atom_Forge_Frame tuple;
        written = lv2_atom_forge_tuple(&forge, &tuple) && lv2_atom_forge_int(&forge, news.value) &&
                  lv2_atom_forge_float(&forge, news.number);
        // The tuple is closed only when all three writes succeeded; the outer frame is popped
        // below either way.
        if (written) lv2_atom_forge_pop(&forge, &tuple);
        break;
    }
    case PluginNews::kTempo: written = lv2_atom_forge_double(&forge, news.tempo) != 0; break;
    default: written = lv2_atom_forge_int(&forge, news.value) != 0; break;
    }
    lv2_atom_forge_pop(&forge, &frame);
    return written;
}
