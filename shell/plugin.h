// The plug-in as the host sees it: one object per instance, owning the programs, the
// global settings, MIDI learn, the velocity table, the sound engine and the editor.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/engine_controls.h"
#include "platform/vst2/audio_effect.h"
#include "shell/global_settings.h"
#include "shell/midi_queue.h"
#include "shell/parameters.h"
#include "shell/program.h"

#ifndef QUIBO_EFFECT_BUILD
#define QUIBO_EFFECT_BUILD 0
#endif

constexpr int32_t kNumPrograms = 8;
constexpr int32_t kVendorVersion = 1100;

class CPlugin : public AudioEffectX {
public:
    explicit CPlugin(audioMasterCallback audioMaster);
    ~CPlugin() override;

    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void setBlockSize(int32_t size) override;
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    int32_t getProgram() override;
    void setProgram(int32_t program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    bool getInputProperties(int32_t index, VstPinProperties* properties) override;
    bool getOutputProperties(int32_t index, VstPinProperties* properties) override;
    int32_t getNumMidiInputChannels() override { return 1; }
    int32_t getNumMidiOutputChannels() override { return 0; }
    int32_t processEvents(VstEvents* events) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override { return kVendorVersion; }
    int32_t canDo(char* text) override;
    int32_t getPlugCategory() override;

    // Settings file.
    void loadSettings();
    void saveSettings();
    void makeSettingsPath();
    const std::string& getSettingsPath() const { return settingsPath; }

    // MIDI input options.
    void buildVelocityTable();
    void applyTranspose();
    int32_t mappedVelocity(int32_t velocity) const { return velocityTable[velocity & 0x7F].load(std::memory_order_relaxed); }

    // Voice operations. Safe from any thread: the ones that touch voices the audio
    // thread is playing either wait for the render call to finish (tuning rebuild) or
    // are carried out by the audio thread before its next block (release).
    void releaseAllNotes();
    void resetVoices();
    void rebuildVoices();
    void refreshHostTempo();

    bool isEngineReady() const { return engineReady.load(std::memory_order_acquire); }
    double getHostTempo() const { return hostTempo.load(std::memory_order_relaxed); }

    // Read and written directly by the editor (options and MIDI-learn menus).
    GlobalSettings settings;
    std::atomic<bool> learnArmed{false};
    std::atomic<int32_t> learnParameter{-1};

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
    // Renders the block, each queued event taking effect on its frame.
    void renderWithEvents(const float* input0, const float* input1, float* output0, float* output1, int32_t n);
    // While the engine is held by a rebuild the block is silent: its controllers still
    // act, its notes are dropped (the rebuild silences every voice anyway).
    void playQueuedWithoutVoices();

    Program programs[kNumPrograms];
    std::atomic<bool> engineReady{false};
    std::atomic<int32_t> transposeSemitones{-12};
    std::atomic<int32_t> velocityTable[128] = {};
    std::atomic<double> hostTempo{120.0};
    std::string settingsPath;

    // Parameter-derived values live as long as the plug-in; the engine records are
    // replaced at every resume and touched only by whoever holds `engineBusy`.
    EngineControls controls;
    std::unique_ptr<Engine> engine;
    MidiQueue midiQueue;  // the audio thread's alone: filled by processEvents, played by processReplacing
    std::atomic_flag engineBusy = ATOMIC_FLAG_INIT;
};
