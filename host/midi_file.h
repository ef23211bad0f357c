// Standard MIDI file reader: formats 0 and 1, running status, tempo changes honoured
// for timing, system-exclusive and other meta events skipped. Every read is
// bounds-checked, so a damaged file gives an error message, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One channel message (note, controller, pressure, program, pitch bend).
struct MidiFileEvent {
    double seconds = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

struct MidiFile {
    int format = 0;
    int trackCount = 0;
    // Every track's channel messages, merged and sorted by time.
    std::vector<MidiFileEvent> events;
    // Time of the last event of any kind, end-of-track included.
    double lengthSeconds = 0;
};

bool parseMidiFile(const uint8_t* data, size_t size, MidiFile* file, std::string* error);
bool readMidiFile(const std::string& path, MidiFile* file, std::string* error);

// The sample at which an event falls at the given rate.
int64_t secondsToSample(double seconds, double sampleRate);
