// The instrument without any plug-in format: the programs and their parameters, MIDI
// input and learn, the global options and their file, and the sound engine with the
// glue that feeds it. A plug-in format wraps one of these and only translates: the
// VST 2.4 class and the LV2 plug-in render, store and describe through it alike, so
// they sound the same to the sample. Which thread may call what: docs/threads.md.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "core/global_settings.h"
#include "core/midi_queue.h"
#include "core/parameters.h"
#include "core/program.h"
#include "engine/engine.h"
#include "engine/engine_controls.h"

constexpr int32_t kNumPrograms = 8;

// What the core asks of the host around it.
class HostTempo {
public:
    virtual ~HostTempo() = default;
    // The host's tempo in beats per minute; false when it does not tell.
    virtual bool currentTempo(double* bpm) = 0;
};

class InstrumentCore {
public:
    // `effect`: the build that passes its stereo input through the pedals.
    // `settingsPath`: the options file ("" for none); read here, written on every change
    // of an option and when the core goes.
    InstrumentCore(bool effect, std::string settingsPath, HostTempo* tempo);
    ~InstrumentCore();
    InstrumentCore(const InstrumentCore&) = delete;
    InstrumentCore& operator=(const InstrumentCore&) = delete;

    bool isEffect() const { return effect; }

    // ---- lifecycle (never the audio thread) ----
    void setSampleRate(float rate) { sampleRate = rate; }
    float getSampleRate() const { return sampleRate; }
    // Builds a fresh engine at the current rate and applies the current program to it.
    void resume();
    bool isEngineReady() const { return engineReady.load(std::memory_order_acquire); }

    // ---- the audio thread ----
    // Queues a MIDI message for the coming render call, at `frame` of its block.
    void queueMidi(int32_t frame, const uint8_t bytes[3]);
    // Renders n frames, every queued event taking effect on its frame. The inputs are
    // only read by the effect (null: silence); the outputs are always written.
    void render(const float* input0, const float* input1, float* output0, float* output1, int32_t n);

    // ---- parameters and programs (any thread) ----
    void setParameter(int32_t index, float value);
    float getParameter(int32_t index) const;
    int32_t getProgram() const { return currentProgram.load(std::memory_order_relaxed); }
    void setProgram(int32_t program);
    const char* programName(int32_t program) const { return programs[program].name; }
    void setProgramName(const char* name);
    // Bit i: parameter i was set since the last call. One reader (the editor's link).
    uint32_t takeChangedParameters() { return changedParameters.exchange(0, std::memory_order_acq_rel); }

    // ---- options and MIDI learn (the editor, the host's state calls) ----
    GlobalSettings settings;
    std::atomic<bool> learnArmed{false};
    std::atomic<int32_t> learnParameter{-1};
    void buildVelocityTable();
    void applyTranspose();
    int32_t mappedVelocity(int32_t velocity) const {
        return velocityTable[velocity & 0x7F].load(std::memory_order_relaxed);
    }
    // Applies what the options now say: a new tuning rebuilds the voices, a new curve or
    // transpose releases the sounding notes first.
    void applyTuning();
    void applyVelocityCurve();
    void applyTransposeOption();

    void loadSettings();
    void saveSettings();
    const std::string& getSettingsPath() const { return settingsPath; }

    // ---- voices (any thread but the audio thread) ----
    // The ones that touch voices the audio thread is playing either wait for the render
    // call to finish (tuning rebuild) or are carried out by the audio thread before its
    // next block (release).
    void releaseAllNotes();
    void resetVoices();
    void rebuildVoices();

    void refreshHostTempo();
    double getHostTempo() const { return hostTempo.load(std::memory_order_relaxed); }

private:
    class EngineLock;
    friend class EngineLock;

    void deriveEngineValues(int32_t index, float value);
    void handleMidiEvent(const uint8_t bytes[3], bool haveVoices);
    void handleController(int32_t controller, int32_t value);
    // A learn waiting for a controller takes this one, unless it is one that never binds.
    void learnController(int32_t controller);
    // An event the queue has no room for takes effect as it arrives.
    void playAtOnce(const uint8_t bytes[3]);
    void applyControlRequests();
    void renderWithEvents(const float* input0, const float* input1, float* output0, float* output1, int32_t n);
    // While the engine is held by a rebuild the block is silent: its controllers still
    // act, its notes are dropped (the rebuild silences every voice anyway).
    void playQueuedWithoutVoices();

    const bool effect;
    HostTempo* const tempo;
    const std::string settingsPath;
    float sampleRate = 44100.0f;
    Program programs[kNumPrograms];
    std::atomic<int32_t> currentProgram{0};
    std::atomic<uint32_t> changedParameters{0};
    std::atomic<bool> engineReady{false};
    std::atomic<int32_t> transposeSemitones{-12};
    std::atomic<int32_t> velocityTable[128] = {};
    std::atomic<double> hostTempo{120.0};

    // Parameter-derived values live as long as the core; the engine records are
    // replaced at every resume and touched only by whoever holds `engineBusy`.
    EngineControls controls;
    std::unique_ptr<Engine> engine;
    MidiQueue midiQueue;  // the audio thread's alone: filled by queueMidi, played by render
    std::atomic_flag engineBusy = ATOMIC_FLAG_INIT;
};

// The settings file of a plug-in module: beside it, named after it.
std::string settingsPathForModule(const std::string& fallbackName);
