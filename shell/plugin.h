// The plug-in as a VST 2.4 host sees it: one object per instance, translating the
// host's calls to the instrument core and back, and owning the editor.
#pragma once

#include <memory>
#include <string>

#include "core/instrument_core.h"
#include "editor/instrument_link.h"
#include "platform/vst2/audio_effect.h"

#ifndef QUIBO_EFFECT_BUILD
#define QUIBO_EFFECT_BUILD 0
#endif

constexpr int32_t kVendorVersion = 1100;

class CPlugin : public AudioEffectX, private HostTempo {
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

    InstrumentCore& getCore() { return core; }
    // The editor inside the host's editor interface; null in a build without one.
    class CPluginEditor* getPluginEditor() { return pluginEditor; }

    // The core's options, learn and voice operations, as the editor and tests reach them.
    void loadSettings() { core.loadSettings(); }
    void saveSettings() { core.saveSettings(); }
    const std::string& getSettingsPath() const { return core.getSettingsPath(); }
    void buildVelocityTable() { core.buildVelocityTable(); }
    void applyTranspose() { core.applyTranspose(); }
    int32_t mappedVelocity(int32_t velocity) const { return core.mappedVelocity(velocity); }
    void releaseAllNotes() { core.releaseAllNotes(); }
    void resetVoices() { core.resetVoices(); }
    void rebuildVoices() { core.rebuildVoices(); }
    void refreshHostTempo() { core.refreshHostTempo(); }
    bool isEngineReady() const { return core.isEngineReady(); }
    double getHostTempo() const { return core.getHostTempo(); }

private:
    bool currentTempo(double* bpm) override;

    InstrumentCore core;
    std::unique_ptr<InstrumentLink> editorLink;  // null in a build without an editor
    class CPluginEditor* pluginEditor = nullptr;  // owned by the host-facing editor

public:
    GlobalSettings& settings = core.settings;
    std::atomic<bool>& learnArmed = core.learnArmed;
    std::atomic<int32_t>& learnParameter = core.learnParameter;
};
