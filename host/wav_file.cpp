/*
 * Reads and writes WAV files through libsndfile, with AudioBuffer holding interleaved float
 * samples. readWav checks channels, length and rate against fixed limits before allocating, and
 * replaces the caller's buffer only on full success. writeWav writes into a hidden temporary file
 * in the destination folder and renames it into place, so the destination only ever appears
 * complete. Every failure fills *error with a message naming the path.
 */
#include "host/wav_file.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The limits are 2^31 frames and 64 channels. They bound the buffer that readWav allocates before
// reading.
constexpr int64_t kMaxFrames = (int64_t)1 << 31;
constexpr int kMaxChannels = 64;

// "a/b.wav" gives "a", "b.wav" gives ".", and "/b.wav" gives "/".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool readWav(const std::string& path, AudioBuffer* audio, std::string* error) {
    struct stat status {};
    // Checked first so that a missing file gets its own message rather than libsndfile's generic
    // one.
    if (stat(path.c_str(), &status) != 0) {
        *error = "audio file not found: " + path;
        return false;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        *error = "cannot read audio file " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Checked before resize, so a header with a huge or negative frame count cannot trigger an
    // enormous allocation.
    if (info.channels < 1 || info.channels > kMaxChannels || info.frames < 0 ||
        info.frames > kMaxFrames || info.samplerate <= 0) {
        sf_close(file);
        *error = "unsupported audio file (channels, length or rate out of range): " + path;
        return false;
    }
    AudioBuffer result;
    result.channels = info.channels;
    result.sampleRate = info.samplerate;
    result.samples.resize((size_t)(info.frames * info.channels));
    const sf_count_t read = sf_readf_float(file, result.samples.data(), info.frames);
    const int status_code = sf_error(file);
    sf_close(file);
    // A short read or a library error fails the call and leaves *audio untouched.
    if (read != info.frames || status_code != SF_ERR_NO_ERROR) {
        *error = "damaged audio file (read " + std::to_string((long long)read) + " of " +
                 std::to_string((long long)info.frames) + " frames): " + path;
        return false;
    }
    *audio = std::move(result);
    return true;
}

bool writeWav(const std::string& path, const AudioBuffer& audio, WavSampleFormat format,
              std::string* error) {
    if (audio.channels < 1 || audio.sampleRate <= 0) {
        *error = "nothing to write to " + path;
        return false;
    }
    // Same folder as the destination, so the rename below stays within one filesystem. mkstemp
    // replaces the Xs with a unique suffix.
    std::string temporary = folderOf(path) + "/.quibo-write-XXXXXX";
    const int descriptor = mkstemp(&temporary[0]);
    if (descriptor < 0) {
        *error = "cannot write into the folder of " + path;
        return false;
    }
    // mkstemp creates the file readable by its owner only. This gives the finished file ordinary
    // permissions.
    fchmod(descriptor, 0644);
    SF_INFO info{};
    info.channels = audio.channels;
    // Rounds to the nearest whole rate, e.g. 44099.6 becomes 44100.
    info.samplerate = (int)(audio.sampleRate + 0.5);
    info.format = SF_FORMAT_WAV | (format == WavSampleFormat::Float32 ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_24);
    // With SF_TRUE, sf_close also closes the descriptor, so the descriptor is closed by hand only
    // when the open fails.
    SNDFILE* file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        close(descriptor);
        unlink(temporary.c_str());
        *error = "cannot write audio file " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Clip on conversion to integers instead of wrapping around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t written = sf_writef_float(file, audio.samples.data(), audio.frames());
    // Every frame must be written with no library error.
    const bool complete = written == audio.frames() && sf_error(file) == SF_ERR_NO_ERROR;
    const bool closed = sf_close(file) == 0;
    // Any failure in writing, closing or renaming removes the temporary file. Rename replaces an
    // existing destination in one step.
    if (!complete || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        *error = "cannot write audio file (disk full or folder not writable?): " + path;
        return false;
    }
    return true;
}
