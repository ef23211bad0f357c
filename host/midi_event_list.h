// A block of MIDI events laid out as a VstEvents record that a plug-in can read.
// The list owns every event; the record stays valid until the next change.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/vst2/vst2_abi.h"

class MidiEventList {
public:
    void add(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2);
    // bytes is the whole message, F0 ... F7.
    void addSysex(int32_t deltaFrames, const std::vector<uint8_t>& bytes);
    void clear();
    // Events in the order they were added.
    VstEvents* events();
    int size() const { return (int)order_.size(); }

private:
    // Deques keep element addresses stable while the list grows.
    std::deque<VstMidiEvent> midiEvents_;
    std::deque<VstMidiSysexEvent> sysexEvents_;
    std::deque<std::vector<uint8_t>> sysexData_;
    std::vector<VstEvent*> order_;
    // Header followed by one pointer per event, as hosts allocate it.
    std::vector<uint8_t> block_;
};
