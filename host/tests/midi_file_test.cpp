/*
 * Tests parseMidiFile and readMidiFile on file images built in memory. Helpers assemble header
 * chunks, track chunks and tempo meta events in big-endian order, and parseOk expects a parse to
 * succeed. The tests check event times in seconds, running status, skipping of sysex and meta
 * events, one-line error messages for damaged input, and that every truncation of a valid file is
 * refused.
 */
#include "host/midi_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Concatenates byte images so files can be built piece by piece. a is taken by value and extended.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Chunk lengths are big-endian, so 6 becomes 00 00 00 06.
Bytes bigEndian32(uint32_t value) {
    return {(uint8_t)(value >> 24), (uint8_t)(value >> 16), (uint8_t)(value >> 8), (uint8_t)value};
}

// Builds a header chunk of fixed length 6 holding format, track count and ticks per quarter, each
// as two big-endian bytes.
Bytes header(uint16_t format, uint16_t tracks, uint16_t division) {
    return Bytes{'M', 'T', 'h', 'd'} + bigEndian32(6) +
           Bytes{(uint8_t)(format >> 8), (uint8_t)format, (uint8_t)(tracks >> 8), (uint8_t)tracks,
                 (uint8_t)(division >> 8), (uint8_t)division};
}

// The length field is taken from the body, so any body, even a malformed one, gets a consistent
// chunk.
Bytes track(const Bytes& body) { return Bytes{'M', 'T', 'r', 'k'} + bigEndian32((uint32_t)body.size()) + body; }

// A delta of 0 followed by the end-of-track meta event, FF 2F, with length 0.
const Bytes kEndOfTrack = {0x00, 0xff, 0x2f, 0x00};

// A set-tempo meta event, FF 51 03, with microseconds per quarter in three big-endian bytes;
// 500000 is 120 BPM.
Bytes tempo(uint32_t microsecondsPerQuarter) {
    return {0xff, 0x51, 0x03, (uint8_t)(microsecondsPerQuarter >> 16),
            (uint8_t)(microsecondsPerQuarter >> 8), (uint8_t)microsecondsPerQuarter};
}

// Uses EXPECT so that a failed parse still returns a file and the caller goes on to report field
// mismatches.
MidiFile parseOk(const Bytes& bytes) {
    MidiFile file;
    std::string error;
    EXPECT_TRUE(parseMidiFile(bytes.data(), bytes.size(), &file, &error)) << error;
    return file;
}

// Times come from floating-point tick conversion, hence the tolerance.
void expectEvent(const MidiFileEvent& event, double seconds, uint8_t status, uint8_t data1,
                 uint8_t data2) {
    EXPECT_NEAR(event.seconds, seconds, 1e-9);
    EXPECT_EQ(event.status, status);
    EXPECT_EQ(event.data1, data1);
    EXPECT_EQ(event.data2, data2);
}

// 96 ticks per quarter at the default 120 BPM: 96 ticks = 0.5 s.
TEST(MidiFile, FormatZeroWithRunningStatusAndOneByteMessages) {
    // 0x60 is 96 ticks, which is 0.5 s. Each 0x18 is 24 ticks, or 0.125 s, giving 0.625 s and 0.75
    // s. Program change and channel pressure carry one data byte, so data2 reads 0.
    const Bytes body = Bytes{0x00, 0x90, 60, 100,  // note on
                             0x60, 60, 0,          // running status: note on, velocity 0
                             0x00, 62, 80,         // running status again
                             0x00, 0xc0, 5,        // program change, one data byte
                             0x18, 0xd0, 70,       // channel pressure at tick 120
                             0x18, 0x80, 62, 64} +  // note off at tick 144
                       kEndOfTrack;
    const MidiFile file = parseOk(header(0, 1, 96) + track(body));
    ASSERT_EQ(file.events.size(), 6u);
    expectEvent(file.events[0], 0.0, 0x90, 60, 100);
    expectEvent(file.events[1], 0.5, 0x90, 60, 0);
    expectEvent(file.events[2], 0.5, 0x90, 62, 80);
    expectEvent(file.events[3], 0.5, 0xc0, 5, 0);
    expectEvent(file.events[4], 0.625, 0xd0, 70, 0);
    expectEvent(file.events[5], 0.75, 0x80, 62, 64);
    // End-of-track follows with delta 0, so the length equals the last note's time.
    EXPECT_NEAR(file.lengthSeconds, 0.75, 1e-9);
}

// A tempo change in the conductor track times the notes of every other track, and
// system-exclusive messages and other meta events in between are skipped.
TEST(MidiFile, FormatOneTempoChangeTimesAllTracks) {
    // Tick 96 at 120 BPM is 0.5 s. From there a quarter lasts 0.25 s, so tick 192 lands at 0.5 +
    // 0.25 = 0.75 s.
    const Bytes conductor = Bytes{0x00} + tempo(500000) +     // 120 BPM
                            Bytes{0x60} + tempo(250000) +     // 240 BPM from tick 96 (0.5 s)
                            Bytes{0x00, 0xff, 0x03, 0x02, 'h', 'i'} + kEndOfTrack;
    // 0x30 is 48 ticks. The sysex length byte 3 covers 7e 01 f7.
    const Bytes notes = Bytes{0x30, 0x91, 64, 90,                    // tick 48: 0.25 s
                              0x00, 0xf0, 0x03, 0x7e, 0x01, 0xf7,   // sysex, skipped
                              0x30, 0x91, 65, 91,                    // tick 96: 0.5 s
                              0x60, 0x81, 65, 0} +                   // tick 192: 0.5 + 0.25 s
                        kEndOfTrack;
    const MidiFile file = parseOk(header(1, 2, 96) + track(conductor) + track(notes));
    EXPECT_EQ(file.format, 1);
    EXPECT_EQ(file.trackCount, 2);
    ASSERT_EQ(file.events.size(), 3u);
    expectEvent(file.events[0], 0.25, 0x91, 64, 90);
    expectEvent(file.events[1], 0.5, 0x91, 65, 91);
    expectEvent(file.events[2], 0.75, 0x81, 65, 0);
}

TEST(MidiFile, DamagedFilesGiveAClearError) {
    const Bytes oneNote = Bytes{0x00, 0x90, 60, 100} + kEndOfTrack;
    struct Case {
        const char* what;
        Bytes bytes;
        const char* expected;
    };
    // Each case pairs a damaged image with a fragment that its error message must contain.
    const std::vector<Case> cases = {
        {"empty file", {}, "no MThd"},
        {"a WAV file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no MThd"},
        {"header cut short", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0}, "truncated header"},
        {"format 2", header(2, 1, 96) + track(oneNote), "unsupported MIDI file format 2"},
        {"format 0 with two tracks", header(0, 2, 96) + track(oneNote) + track(oneNote), "format 0 with 2"},
        {"division 0", header(0, 1, 0) + track(oneNote), "time division"},
        {"track longer than file", header(0, 1, 96) + Bytes{'M', 'T', 'r', 'k'} + bigEndian32(100) + oneNote,
         "longer than the file"},
        {"missing second track", header(1, 2, 96) + track(oneNote), "2 tracks announced, 1 found"},
        {"data byte without status", header(0, 1, 96) + track(Bytes{0x00, 60, 100} + kEndOfTrack),
         "running status"},
        {"note cut short", header(0, 1, 96) + track(Bytes{0x00, 0x90, 60}), "truncated channel message"},
        {"status byte as data", header(0, 1, 96) + track(Bytes{0x00, 0x90, 60, 0x90}), "above 127"},
        {"meta longer than track", header(0, 1, 96) + track(Bytes{0x00, 0xff, 0x01, 0x20, 'a'}),
         "meta event longer"},
        {"delta of five bytes", header(0, 1, 96) + track(Bytes{0xff, 0xff, 0xff, 0xff, 0x7f, 0x90, 60, 1}),
         "delta time"},
        {"tempo of zero", header(0, 1, 96) + track(Bytes{0x00} + tempo(0) + kEndOfTrack), "tempo of zero"},
        {"sysex longer than track", header(0, 1, 96) + track(Bytes{0x00, 0xf0, 0x10, 0x01}),
         "system-exclusive event longer"},
        {"system message in track", header(0, 1, 96) + track(Bytes{0x00, 0xf8} + kEndOfTrack),
         "system message"},
    };
    for (const Case& c : cases) {
        MidiFile file;
        std::string error;
        EXPECT_FALSE(parseMidiFile(c.bytes.data(), c.bytes.size(), &file, &error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        // Every message must also fit on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
}

// Every cut of a valid file is either still valid or refused with a message; under the
// sanitizers this also shows that no read leaves the buffer.
TEST(MidiFile, EveryTruncationIsHandled) {
    // One valid file holding a tempo event, a two-byte delta (0x81 0x00 is 128 ticks) and a sysex,
    // so cuts fall inside every kind of element.
    const Bytes whole = header(1, 2, 96) + track(Bytes{0x00} + tempo(400000) + kEndOfTrack) +
                        track(Bytes{0x00, 0x90, 60, 100, 0x81, 0x00, 60, 0, 0x00, 0xf0, 0x02, 0x01, 0xf7} +
                              kEndOfTrack);
    // The whole file must parse, or the refusals below would prove nothing.
    parseOk(whole);
    // Every size from 0 up to one byte short must be refused with a non-empty message.
    for (size_t size = 0; size < whole.size(); ++size) {
        const Bytes cut(whole.begin(), whole.begin() + size);
        MidiFile file;
        std::string error;
        EXPECT_FALSE(parseMidiFile(cut.data(), cut.size(), &file, &error)) << "cut at " << size;
        EXPECT_FALSE(error.empty());
    }
}

TEST(MidiFile, MissingFileNamesThePath) {
    MidiFile file;
    std::string error;
    // A path that cannot exist; the message must quote it.
    EXPECT_FALSE(readMidiFile("/nonexistent/song.mid", &file, &error));
    EXPECT_NE(error.find("/nonexistent/song.mid"), std::string::npos) << error;
}

}  // namespace
