// WAV files read and written by our own code, for builds without libsndfile (Windows):
// PCM of 16, 24 or 32 bits and 32-bit float, plain or in the extensible header.
// Windows and every x86 are little-endian, as the file is, so samples copy as bytes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/wav_file.h"
#include "platform/atomic_file.h"
#include "platform/file_contents.h"

namespace {

// Upper bound on the frames read (2^31); a longer data chunk is refused rather than loaded.
constexpr int64_t kMaxFrames = (int64_t)1 << 31;
constexpr int kMaxChannels = 64;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Reads a little-endian field byte by byte through memcpy, so it works at any alignment.
uint16_t read16(const char* p) {
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

uint32_t read32(const char* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

void append16(std::string& out, uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); }
void append32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// Holds the fmt chunk's fields and where the samples start. data points into the caller's byte
// string, which must outlive it.
struct WavLayout {
    uint16_t format = 0;
    int channels = 0;
    uint32_t rate = 0;
    int bits = 0;
    const char* data = nullptr;
    size_t dataBytes = 0;
};

// Walks the chunks after "RIFF....WAVE"; false when fmt or data is missing or short.
bool findChunks(const std::string& bytes, WavLayout* layout) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return false;
    bool haveFormat = false;
    // A data chunk seen before fmt is passed over, and the walk ends when fewer than 8 header
    // bytes remain.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const char* chunk = bytes.data() + at;
        const size_t size = read32(chunk + 4);
        // A chunk cut short by the end of the file keeps only the bytes present: a data chunk
        // declaring 1000 bytes with 600 left yields 600.
        const size_t available = std::min(size, bytes.size() - at - 8);
        if (memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            // Body offsets used: format tag 0, channels 2, rate 4, bits per sample 14. The byte
            // rate and block align between them are not read.
            layout->format = read16(chunk + 8);
            layout->channels = read16(chunk + 10);
            layout->rate = read32(chunk + 12);
            layout->bits = read16(chunk + 22);
            // The extensible header names the real format in its sub-format's first two bytes.
            if (layout->format == kFormatExtensible && available >= 40) layout->format = read16(chunk + 32);
            haveFormat = true;
        } else if (memcmp(chunk, "data", 4) == 0 && haveFormat) {
            layout->data = chunk + 8;
            layout->dataBytes = available;
            return true;
        }
        at += 8 + size + (size & 1);  // chunks are padded to an even length
    }
    return false;
}

float sampleAt(const char* p, const WavLayout& layout) {
    if (layout.format == kFormatFloat) {
        float v;
        memcpy(&v, p, 4);
        return v;
    }
    // For 16 bits, -32768 maps to -1.0 and 32767 to about 0.99997.
    if (layout.bits == 16) return (int16_t)read16(p) / 32768.0f;
    if (layout.bits == 24) {
        // The three bytes fill the top of a 32-bit word so the shift by 8 sign-extends: bytes FF
        // FF 7F give 8388607 (about 0.9999999), and bytes 00 00 80 give -8388608 (-1.0).
        int32_t v = (int32_t)((uint32_t)(uint8_t)p[0] << 8 | (uint32_t)(uint8_t)p[1] << 16 | (uint32_t)(uint8_t)p[2] << 24);
        return (float)((v >> 8) / 8388608.0);
    }
    return (float)((int32_t)read32(p) / 2147483648.0);
}

bool supported(const WavLayout& layout) {
    // 8-bit PCM, 64-bit float and an extensible header whose sub-format was too short to read
    // (still 0xFFFE) are all refused here.
    if (layout.format == kFormatFloat) return layout.bits == 32;
    return layout.format == kFormatPcm && (layout.bits == 16 || layout.bits == 24 || layout.bits == 32);
}

void appendPcm24(std::string& out, float sample) {
    // Clip instead of wrapping around.
    const double scaled = std::round(std::max(-1.0, std::min(1.0, (double)sample)) * 8388608.0);
    // Full scale 1.0 scales to 8388608, one past the 24-bit maximum, so it is held to 8388607;
    // -1.0 stays at -8388608.
    const int32_t v = (int32_t)std::max(-8388608.0, std::min(8388607.0, scaled));
    // Written low byte first, as the file is little-endian.
    const char bytes[3] = {(char)(v & 0xFF), (char)((v >> 8) & 0xFF), (char)((v >> 16) & 0xFF)};
    out.append(bytes, 3);
}

std::string wavBytes(const AudioBuffer& audio, WavSampleFormat format) {
    const bool isFloat = format == WavSampleFormat::Float32;
    const uint16_t bytesPerSample = isFloat ? 4 : 3;
    // For example, 2 channels times 1000 frames at 24 bits give 6000 data bytes.
    const uint32_t dataBytes = (uint32_t)(audio.samples.size() * bytesPerSample);
    // Rounded to the nearest whole rate: 44099.6 becomes 44100.
    const uint32_t rate = (uint32_t)(audio.sampleRate + 0.5);
    std::string out = "RIFF";
    // The RIFF size counts WAVE (4), the fmt chunk (8 + 16), the data header (8) and the padded
    // data.
    append32(out, 36 + dataBytes + (dataBytes & 1));
    out += "WAVEfmt ";
    append32(out, 16);
    append16(out, isFloat ? kFormatFloat : kFormatPcm);
    append16(out, (uint16_t)audio.channels);
    append32(out, rate);
    // Byte rate and block align: stereo float at 48000 gives 384000 and 8.
    append32(out, rate * audio.channels * bytesPerSample);
    append16(out, (uint16_t)(audio.channels * bytesPerSample));
    append16(out, (uint16_t)(bytesPerSample * 8));
    out += "data";
    append32(out, dataBytes);
    out.reserve(out.size() + dataBytes + 1);
    if (isFloat)
        out.append(reinterpret_cast<const char*>(audio.samples.data()), dataBytes);
    else
        for (float sample : audio.samples) appendPcm24(out, sample);
    // An odd data length, such as one mono 24-bit sample (3 bytes), gets a zero pad byte, already
    // counted in the RIFF size and reserved above.
    if (dataBytes & 1) out += '\0';
    return out;
}

}  // namespace

bool readWav(const std::string& path, AudioBuffer* audio, std::string* error) {
    std::string bytes;
    if (!readFileContents(path, &bytes)) {
        *error = "audio file not found: " + path;
        return false;
    }
    WavLayout layout;
    if (!findChunks(bytes, &layout)) {
        *error = "cannot read audio file " + path + ": not a WAV file, or one without its format or data";
        return false;
    }
    if (!supported(layout) || layout.channels < 1 || layout.channels > kMaxChannels || layout.rate == 0) {
        *error = "unsupported audio file (16-, 24- or 32-bit PCM or 32-bit float, 1 to 64 channels): " + path;
        return false;
    }
    // A trailing partial frame is dropped: stereo 24-bit has 6-byte frames, so 1000 data bytes
    // give 166 frames.
    const size_t frameBytes = (size_t)layout.channels * (layout.bits / 8);
    const int64_t frames = (int64_t)(layout.dataBytes / frameBytes);
    if (frames > kMaxFrames) {
        *error = "unsupported audio file (channels, length or rate out of range): " + path;
        return false;
    }
    // Built locally and moved into *audio only on success, so a failed read leaves *audio as it
    // was.
    AudioBuffer result;
    result.channels = layout.channels;
    result.sampleRate = layout.rate;
    result.samples.resize((size_t)(frames * layout.channels));
    // Samples stay interleaved as in the file, and each one is read at its own byte offset.
    for (size_t i = 0; i < result.samples.size(); ++i) result.samples[i] = sampleAt(layout.data + i * (layout.bits / 8), layout);
    *audio = std::move(result);
    return true;
}

bool writeWav(const std::string& path, const AudioBuffer& audio, WavSampleFormat format, std::string* error) {
    // An empty sample vector passes this check and produces a file with headers and no sample
    // data.
    if (audio.channels < 1 || audio.sampleRate <= 0) {
        *error = "nothing to write to " + path;
        return false;
    }
    // Written whole to a temporary file that then replaces the destination, so a
    // failure never leaves a half-written file behind.
    if (!replaceFileAtomically(path, wavBytes(audio, format))) {
        *error = "cannot write audio file (disk full or folder not writable?): " + path;
        return false;
    }
    return true;
}
