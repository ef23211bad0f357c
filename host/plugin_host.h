// Loads a VST 2.4 plug-in from its shared object and drives it the way a host does.
// Each PluginInstance answers the plug-in's calls to the host and records them, so
// tests can see what the plug-in asked for.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vst2/vst2_abi.h"

struct HostOptions {
    intptr_t versionAnswer = 2400;
    bool answerTimeInfo = true;
    double tempo = 120.0;
    double sampleRate = 44100;
};

class PluginInstance {
public:
    // dlopen, entry point lookup (VSTPluginMain, then main), entry call with our host
    // callback, magic check, then effOpen, effSetSampleRate (options.sampleRate) and
    // effSetBlockSize (512). On failure returns null and sets *error to one line.
    static std::unique_ptr<PluginInstance> load(const std::string& path, std::string* error,
                                                HostOptions options = {});
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    AEffect* effect() { return effect_; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0);
    // effClose now (suspending first if resumed); idempotent. The AEffect is gone afterwards
    // and every call below becomes a harmless no-op.
    void close();

    void setSampleRate(float rate);
    void setBlockSize(int32_t frames);
    void resume();
    void suspend();
    void setParameter(int32_t index, float value);
    float getParameter(int32_t index);
    std::string parameterName(int32_t index);
    std::string parameterLabel(int32_t index);
    std::string parameterDisplay(int32_t index);
    std::string programName();
    bool programNameIndexed(int32_t index, std::string* name);
    std::string effectName();
    std::string vendorString();
    std::string productString();
    intptr_t canDo(const char* text);
    void processEvents(VstEvents* events);
    // Also advances the transport position reported through audioMasterGetTime.
    void processReplacing(float** inputs, float** outputs, int32_t frames);

    // What the host answers now. The tempo and whether the time info is given may
    // change at any time, from any thread.
    HostOptions options() const;
    void setTempo(double bpm) { tempo_.store(bpm); }
    void setAnswerTimeInfo(bool answer) { answerTimeInfo_.store(answer); }

    int callCount(int32_t hostOpcode) const;
    // +index for audioMasterBeginEdit, -(index + 1) for audioMasterEndEdit, in call order.
    std::vector<int32_t> editLog() const;

    // Entry for the host callback; public because the callback is a plain function.
    intptr_t answerHostCall(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

private:
    PluginInstance(void* library, HostOptions options);
    std::string queryText(int32_t opcode, int32_t index);
    VstTimeInfo* refreshTimeInfo();

    static constexpr int kCountedOpcodes = 64;

    void* library_;
    AEffect* effect_ = nullptr;
    bool resumed_ = false;
    // The plug-in may ask from its audio thread and its editor's at once: everything a
    // host call reads is atomic, and each calling thread gets its own time record.
    const intptr_t versionAnswer_;
    std::atomic<double> tempo_;
    std::atomic<bool> answerTimeInfo_;
    std::atomic<double> sampleRate_;
    std::atomic<int32_t> blockSize_{512};
    std::atomic<int64_t> samplePosition_{0};
    std::array<std::atomic<int>, kCountedOpcodes> callCounts_{};
    std::atomic<int> otherCallCount_{0};
    mutable std::mutex editLogMutex_;
    std::vector<int32_t> editLog_;
};
