// The entry functions shared by the fuzzers and by the regression test that replays
// every input the fuzzers ever crashed on. Each takes raw bytes and answers an empty
// text when the plug-in behaved, or one line saying what went wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Bytes become event lists (MIDI with any bytes and sizes, sysex, other types, null
// entries), each followed by a short block; every output sample must be finite.
std::string fuzzMidiEvents(const uint8_t* data, size_t size);

// Bytes are a settings file: read from a stream, and from a real file by a plug-in
// being constructed; both must agree, the instance must play, and the file it writes
// back must read as the same 26 settings.
std::string fuzzSettingsReader(const uint8_t* data, size_t size);

// Bytes become dispatcher requests with valid, roomy buffers, interleaved with
// parameter changes and blocks: no text answer may run past its size, every output
// sample must be finite.
std::string fuzzDispatcher(const uint8_t* data, size_t size);
