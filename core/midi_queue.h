// The MIDI events of the coming block, kept by the host's audio thread from
// processEvents until the render loop reaches each one's frame.
#pragma once

#include <cstdint>

struct QueuedMidiEvent {
    int32_t frame;  // as the host gave it; clamped into the block when it is played
    uint8_t bytes[3];
};

struct MidiQueue {
    // Far more than a host sends for one block; past it, events take effect at once.
    static constexpr int32_t kCapacity = 4096;

    QueuedMidiEvent events[kCapacity];
    int32_t count = 0;

    bool push(int32_t frame, const uint8_t bytes[3]) {
        if (count == kCapacity) return false;
        events[count++] = {frame, {bytes[0], bytes[1], bytes[2]}};
        return true;
    }

    // In frame order, events of one frame in the order they came. Hosts send the list
    // sorted, so this is one pass.
    void sortByFrame() {
        for (int32_t i = 1; i < count; ++i) {
            QueuedMidiEvent e = events[i];
            int32_t j = i;
            for (; j > 0 && events[j - 1].frame > e.frame; --j) events[j] = events[j - 1];
            events[j] = e;
        }
    }

    void clear() { count = 0; }
};
