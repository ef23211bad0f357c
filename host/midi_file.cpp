/*
 * Turns a standard MIDI file held in memory into one time-sorted list of channel messages, with
 * each time in seconds. parseMidiFile checks the header and hands each MTrk chunk to parseTrack.
 * parseTrack walks the chunk with a ByteReader and appends tempo changes and channel messages as
 * TrackItems into one shared vector. The items are then sorted by tick, with tempo changes first,
 * and fed in order through a TickClock, which must see each tempo change before it converts any
 * later tick. readMidiFile loads a file from disk into a buffer and passes it to parseMidiFile.
 */
#include "host/midi_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Tempo in force until the first tempo event.
constexpr uint32_t kDefaultMicrosecondsPerQuarter = 500000;  // 120 BPM
// Upper bound, 64 MiB, that readMidiFile enforces before reading a file into memory.
constexpr size_t kMaxFileSize = 64u << 20;

// One thing a track says at a tick: a channel message or a tempo change.
struct TrackItem {
    uint64_t tick;
    int track;
    // Holds the vector size at the moment the item was appended, so it grows in reading order
    // across all tracks and breaks ties between items of one track at the same tick.
    size_t order;
    // When set, only microsecondsPerQuarter matters; otherwise only message does.
    bool isTempo;
    uint32_t microsecondsPerQuarter;
    MidiFileEvent message;
};

// Cursor over a fixed byte range. Each read checks the remaining length first and returns false,
// leaving its output untouched, when too few bytes remain.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool atEnd() const { return position_ >= size_; }
    size_t position() const { return position_; }
    size_t remaining() const { return size_ - position_; }

    bool byte(uint8_t* value) {
        if (position_ >= size_) return false;
        *value = data_[position_++];
        return true;
    }
    bool peek(uint8_t* value) const {
        if (position_ >= size_) return false;
        *value = data_[position_];
        return true;
    }
    // Reads up to four bytes, most significant first: 00 00 01 E0 gives 480.
    bool bigEndian(int bytes, uint32_t* value) {
        if (remaining() < (size_t)bytes) return false;
        uint32_t result = 0;
        for (int i = 0; i < bytes; ++i) result = (result << 8) | data_[position_++];
        *value = result;
        return true;
    }
    // Variable-length quantity: at most four bytes of seven bits.
    bool variableLength(uint32_t* value) {
        uint32_t result = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!byte(&b)) return false;
            // Each byte adds seven bits, and a byte with a clear top bit ends the number: 81 00
            // gives 1 << 7 | 0 = 128. If all four bytes have the top bit set, the read fails.
            result = (result << 7) | (b & 0x7f);
            if (!(b & 0x80)) {
                *value = result;
                return true;
            }
        }
        return false;
    }
    bool skip(size_t bytes) {
        if (remaining() < bytes) return false;
        position_ += bytes;
        return true;
    }
    // Pointer to the unread bytes, used to hand a chunk to parseTrack or to read a tempo in place
    // without consuming it.
    const uint8_t* here() const { return data_ + position_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// Program change (0xCn) and channel pressure (0xDn) carry one data byte; every other channel
// status that reaches here carries two.
int dataBytesFor(uint8_t status) {
    const uint8_t kind = status & 0xf0;
    return (kind == 0xc0 || kind == 0xd0) ? 1 : 2;
}

// Appends the track's items and reports its final tick in endTick. On a malformed event it writes
// the track number, counted from 1, and the byte offset within the track into error and returns
// false; items may then already hold part of the track.
bool parseTrack(const uint8_t* data, size_t size, int track, std::vector<TrackItem>* items,
                uint64_t* endTick, std::string* error) {
    ByteReader reader(data, size);
    uint64_t tick = 0;
    uint8_t runningStatus = 0;
    auto fail = [&](const char* what) {
        *error = "damaged MIDI file: " + std::string(what) + " in track " + std::to_string(track + 1) +
                 " at byte " + std::to_string(reader.position());
        return false;
    };
    while (!reader.atEnd()) {
        uint32_t delta;
        if (!reader.variableLength(&delta)) return fail("bad or truncated delta time");
        // Deltas add up to an absolute tick from the track start, kept in 64 bits.
        tick += delta;
        uint8_t first;
        if (!reader.peek(&first)) return fail("event missing after delta time");

        if (first == 0xff) {
            reader.skip(1);
            uint8_t type;
            uint32_t length;
            if (!reader.byte(&type) || !reader.variableLength(&length))
                return fail("truncated meta event");
            // Checked before the tempo branch, which reads its three bytes in place through
            // here().
            if (reader.remaining() < length) return fail("meta event longer than its track");
            if (type == 0x51) {
                if (length != 3) return fail("tempo event of wrong length");
                const uint8_t* p = reader.here();
                // Big-endian 24-bit value: 07 A1 20 is 500000 microseconds, 120 BPM.
                uint32_t microseconds = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
                // Zero is rejected because it would stop time for the rest of the file.
                if (microseconds == 0) return fail("tempo of zero");
                items->push_back({tick, track, items->size(), true, microseconds, {}});
            }
            reader.skip(length);
            // Bytes after end-of-track are ignored, so endTick is the tick of that event.
            if (type == 0x2f) break;  // end of track
            continue;
        }
        if (first == 0xf0 || first == 0xf7) {
            reader.skip(1);
            uint32_t length;
            if (!reader.variableLength(&length)) return fail("truncated system-exclusive event");
            if (!reader.skip(length)) return fail("system-exclusive event longer than its track");
            // A system-exclusive event cancels running status, so a data byte that follows it
            // without a status is an error.
            runningStatus = 0;
            continue;
        }
        if (first >= 0xf1) return fail("system message not allowed in a MIDI file");

        // If the first byte is a data byte, it is not consumed here: the last channel status is
        // reused and the byte becomes data1 below.
        uint8_t status = runningStatus;
        if (first & 0x80) {
            reader.skip(1);
            status = first;
            runningStatus = first;
        } else if (!status) {
            return fail("data byte without a status (running status not set)");
        }
        MidiFileEvent message;
        message.status = status;
        if (!reader.byte(&message.data1)) return fail("truncated channel message");
        if (dataBytesFor(status) == 2 && !reader.byte(&message.data2))
            return fail("truncated channel message");
        // Both bytes are tested at once; data2 stays 0 for one-byte messages, so it never trips
        // the test.
        if ((message.data1 | message.data2) & 0x80) return fail("data byte above 127");
        items->push_back({tick, track, items->size(), false, 0, message});
    }
    *endTick = tick;
    return true;
}

// Converts ticks to seconds through the tempo map, which in format 1 may come from any track.
class TickClock {
public:
    TickClock(int16_t division) {
        if (division < 0) {
            // SMPTE: frames per second in the high byte (negative), ticks per frame in the low.
            const int framesPerSecond = -(int)(int8_t)(division >> 8);
            const int ticksPerFrame = division & 0xff;
            // Example: division 0xE728 has high byte 0xE7, which is -25, so 25 frames per second
            // and 40 ticks per frame give 1/1000 s per tick. In this mode tempo changes have no
            // effect.
            fixedSecondsPerTick_ = 1.0 / (framesPerSecond * (double)ticksPerFrame);
        } else {
            ticksPerQuarter_ = division;
        }
    }
    // Must be called in tick order. The time of the new tempo's tick is worked out at the old
    // tempo before the new one replaces it, and later ticks are then measured from that anchor.
    void setTempo(uint64_t tick, uint32_t microsecondsPerQuarter) {
        anchorSeconds_ = seconds(tick);
        anchorTick_ = tick;
        microsecondsPerQuarter_ = microsecondsPerQuarter;
    }
    // Meant for ticks at or after the last anchor, since the subtraction is unsigned. At 480 ticks
    // per quarter and the default tempo, tick 960 gives 960 * 500000 / 1e6 / 480 = 1.0 s.
    double seconds(uint64_t tick) const {
        const double ticks = (double)(tick - anchorTick_);
        if (fixedSecondsPerTick_ > 0) return (double)tick * fixedSecondsPerTick_;
        return anchorSeconds_ + ticks * microsecondsPerQuarter_ / 1e6 / ticksPerQuarter_;
    }

private:
    double fixedSecondsPerTick_ = 0;
    // Used only in ticks-per-quarter mode; the constructor sets the file's value there.
    int ticksPerQuarter_ = 1;
    uint64_t anchorTick_ = 0;
    double anchorSeconds_ = 0;
    uint32_t microsecondsPerQuarter_ = kDefaultMicrosecondsPerQuarter;
};

// Rejects zero, and any SMPTE division whose frame rate is not 24, 25, 29 or 30 or whose ticks per
// frame is zero, so TickClock never divides by zero.
bool validDivision(uint32_t division) {
    if (division == 0) return false;
    if (division & 0x8000) {
        const int framesPerSecond = -(int)(int8_t)(division >> 8);
        const bool knownRate = framesPerSecond == 24 || framesPerSecond == 25 ||
                               framesPerSecond == 29 || framesPerSecond == 30;
        return knownRate && (division & 0xff) != 0;
    }
    return true;
}

}  // namespace

// On success replaces *file; on failure leaves *file as it was and sets error.
bool parseMidiFile(const uint8_t* data, size_t size, MidiFile* file, std::string* error) {
    ByteReader reader(data, size);
    auto fail = [&](const std::string& what) {
        *error = what;
        return false;
    };
    uint32_t chunkId, headerLength, format, trackCount, division;
    if (!reader.bigEndian(4, &chunkId) || chunkId != 0x4d546864)  // "MThd"
        return fail("not a standard MIDI file (no MThd header)");
    // A header longer than six bytes is accepted, and its extra bytes are skipped.
    if (!reader.bigEndian(4, &headerLength) || headerLength < 6 ||
        !reader.bigEndian(2, &format) || !reader.bigEndian(2, &trackCount) ||
        !reader.bigEndian(2, &division) || !reader.skip(headerLength - 6))
        return fail("damaged MIDI file: truncated header");
    if (format > 1) return fail("unsupported MIDI file format " + std::to_string(format) +
                                " (only 0 and 1 are played)");
    if (format == 0 && trackCount != 1)
        return fail("damaged MIDI file: format 0 with " + std::to_string(trackCount) + " tracks");
    if (trackCount == 0) return fail("damaged MIDI file: no tracks");
    if (!validDivision(division)) return fail("damaged MIDI file: invalid time division");

    std::vector<TrackItem> items;
    uint64_t lastTick = 0;
    int tracksFound = 0;
    // Only MTrk chunks count toward trackCount, so the loop runs until that many are found or the
    // data runs out.
    while (tracksFound < (int)trackCount) {
        uint32_t id, length;
        if (!reader.bigEndian(4, &id) || !reader.bigEndian(4, &length))
            return fail("damaged MIDI file: " + std::to_string(trackCount) + " tracks announced, " +
                        std::to_string(tracksFound) + " found");
        if (reader.remaining() < length)
            return fail("damaged MIDI file: chunk longer than the file (truncated?)");
        if (id == 0x4d54726b) {  // "MTrk"; other chunk kinds are skipped as the format asks
            uint64_t endTick = 0;
            // The track number given to parseTrack counts MTrk chunks only.
            if (!parseTrack(reader.here(), length, tracksFound, &items, &endTick, error)) return false;
            lastTick = std::max(lastTick, endTick);
            ++tracksFound;
        }
        reader.skip(length);
    }

    // Tempo changes apply to every track at their tick, before messages at the same tick.
    std::sort(items.begin(), items.end(), [](const TrackItem& a, const TrackItem& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        // After the tempo rule, ties go to the lower track number and then to reading order, so
        // messages at one tick keep their order in the file. A tempo change on track 1 at tick 0
        // still comes before a note on track 0 at tick 0.
        if (a.isTempo != b.isTempo) return a.isTempo;
        if (a.track != b.track) return a.track < b.track;
        return a.order < b.order;
    });
    // The int16_t cast turns a division with its top bit set negative, which TickClock reads as
    // SMPTE.
    TickClock clock((int16_t)division);
    MidiFile result;
    result.format = (int)format;
    result.trackCount = (int)trackCount;
    for (const TrackItem& item : items) {
        if (item.isTempo) {
            clock.setTempo(item.tick, item.microsecondsPerQuarter);
            continue;
        }
        MidiFileEvent event = item.message;
        event.seconds = clock.seconds(item.tick);
        result.events.push_back(event);
    }
    // lastTick is the largest end tick over all tracks, converted through the final tempo map.
    result.lengthSeconds = clock.seconds(lastTick);
    *file = std::move(result);
    return true;
}

bool readMidiFile(const std::string& path, MidiFile* file, std::string* error) {
    // u8path reads the path as UTF-8.
    std::ifstream stream(std::filesystem::u8path(path), std::ios::binary);
    if (!stream) {
        *error = "cannot open MIDI file: " + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    // The size is found by seeking to the end; a failed tellg gives -1, which the size check
    // rejects.
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    if (size < 0 || (uint64_t)size > kMaxFileSize) {
        *error = "cannot read MIDI file (unreadable or larger than 64 MB): " + path;
        return false;
    }
    stream.seekg(0);
    bytes.resize((size_t)size);
    if (size > 0 && !stream.read(reinterpret_cast<char*>(bytes.data()), size)) {
        *error = "cannot read MIDI file: " + path;
        return false;
    }
    // The path is appended to the parser's own message.
    if (!parseMidiFile(bytes.data(), bytes.size(), file, error)) {
        *error += ": " + path;
        return false;
    }
    return true;
}

// Rounds to the nearest sample: 0.5 s at 44100 Hz is sample 22050.
int64_t secondsToSample(double seconds, double sampleRate) {
    return (int64_t)std::llround(seconds * sampleRate);
}
