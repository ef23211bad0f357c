/*
 * Keeps MIDI and sysex events in separate stores plus one pointer list in the order they were
 * added, and builds from it the VstEvents record a plug-in receives. Sysex bytes are copied into
 * their own storage, so each sysexDump pointer has bytes behind it until clear. events() rebuilds
 * the record on each call.
 */
#include "host/midi_event_list.h"

#include <cstring>

void MidiEventList::add(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = deltaFrames;
    event.midiData[0] = (char)status;
    event.midiData[1] = (char)data1;
    event.midiData[2] = (char)data2;
    midiEvents_.push_back(event);
    order_.push_back(reinterpret_cast<VstEvent*>(&midiEvents_.back()));
}

void MidiEventList::addSysex(int32_t deltaFrames, const std::vector<uint8_t>& bytes) {
    sysexData_.push_back(bytes);
    VstMidiSysexEvent event{};
    event.type = kVstSysExType;
    event.byteSize = sizeof(VstMidiSysexEvent);
    event.deltaFrames = deltaFrames;
    event.dumpBytes = (int32_t)bytes.size();
    event.sysexDump = reinterpret_cast<char*>(sysexData_.back().data());
    sysexEvents_.push_back(event);
    order_.push_back(reinterpret_cast<VstEvent*>(&sysexEvents_.back()));
}

void MidiEventList::clear() {
    midiEvents_.clear();
    sysexEvents_.clear();
    sysexData_.clear();
    order_.clear();
}

VstEvents* MidiEventList::events() {
    const size_t header = offsetof(VstEvents, events);
    // Sized for at least two slots: with 0 or 1 event the block still spans the header and two
    // pointers, while numEvents gives the real count.
    const size_t slots = order_.size() < 2 ? 2 : order_.size();
    block_.assign(header + slots * sizeof(VstEvent*), 0);
    VstEvents* record = reinterpret_cast<VstEvents*>(block_.data());
    record->numEvents = (int32_t)order_.size();
    if (!order_.empty())
        std::memcpy(block_.data() + header, order_.data(), order_.size() * sizeof(VstEvent*));
    return record;
}
