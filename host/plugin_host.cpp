/*
 * Loads a VST 2.4 plug-in from a shared library and wraps its AEffect in a PluginInstance. The
 * instance forwards calls through the effect's dispatcher and answers the plug-in's host calls.
 * Those calls reach hostCallback, which looks up the owning instance in the instance registry and
 * hands the call to answerHostCall; an effect is registered only after its magic checks out.
 * Tempo, sample rate, block size, sample position and call counts are atomics and the edit log
 * sits behind a mutex, so they can be read and written from different threads. close suspends a
 * resumed plug-in before effClose and unregisters the effect afterwards.
 */
#include "host/plugin_host.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/instance_registry.h"
#include "platform/plugin_module.h"

namespace {

typedef AEffect* (*EntryPoint)(audioMasterCallback host);

constexpr const char* kHostName = "quibo-render";
constexpr int32_t kDefaultBlockSize = 512;
// Generous text buffers: plug-ins often write past the nominal 8 or 24 bytes.
constexpr size_t kTextBufferSize = 256;

// The one callback handed to every plug-in; when findInstance finds no instance, only the version
// query gets an answer.
intptr_t hostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                      float opt) {
    PluginInstance* instance = findInstance(effect);
    if (instance) return instance->answerHostCall(opcode, index, value, ptr, opt);
    // A stray caller we cannot place still learns which interface it talks to.
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// Keeps error messages on one line by turning line breaks into spaces.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Copies at most capacity - 1 bytes and always ends the text with a terminator; capacity must be
// at least 1.
void copyText(char* destination, size_t capacity, const char* text) {
    std::strncpy(destination, text, capacity - 1);
    destination[capacity - 1] = 0;
}

}  // namespace

// The order matters: the entry point runs inside a LoadingScope for the new instance, the magic is
// checked before any dispatcher call, and only then is the effect registered, opened and given the
// sample rate and the default block size.
std::unique_ptr<PluginInstance> PluginInstance::load(const std::string& path, std::string* error,
                                                     HostOptions options) {
    auto fail = [&](const std::string& message) {
        if (error) *error = oneLine(message);
        return std::unique_ptr<PluginInstance>();
    };
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(std::filesystem::u8path(path), statusError);
    if (!std::filesystem::exists(status)) return fail("plug-in not found: " + path);
    if (std::filesystem::is_directory(status)) return fail("plug-in path is a folder: " + path);

    std::string reason;
    void* library = openPluginModule(path, &reason);
    if (!library) return fail("not a loadable shared object: " + reason);

    // VSTPluginMain is tried first, then main.
    void* entrySymbol = pluginModuleSymbol(library, "VSTPluginMain");
    if (!entrySymbol) entrySymbol = pluginModuleSymbol(library, "main");
    if (!entrySymbol) {
        // Closed here because no instance owns the library yet. After the instance exists, an
        // early return destroys it, and its destructor closes the library.
        closePluginModule(library);
        return fail("not a VST 2.4 plug-in (exports neither VSTPluginMain nor main): " + path);
    }

    std::unique_ptr<PluginInstance> instance(new PluginInstance(library, options));
    AEffect* effect = nullptr;
    {
        LoadingScope loading(instance.get());
        effect = reinterpret_cast<EntryPoint>(entrySymbol)(hostCallback);
    }
    if (!effect) return fail("the plug-in refused to load (its entry point returned null): " + path);
    if (effect->magic != kEffectMagic) {
        char found[16];
        std::snprintf(found, sizeof found, "0x%08x", (unsigned)effect->magic);
        // Not an AEffect we understand: calling its dispatcher would be a guess.
        return fail("not a VST 2.4 plug-in (wrong magic " + std::string(found) + "): " + path);
    }
    instance->effect_ = effect;
    registerInstance(effect, instance.get());
    instance->dispatch(effOpen);
    instance->setSampleRate((float)options.sampleRate);
    instance->setBlockSize(kDefaultBlockSize);
    return instance;
}

PluginInstance::PluginInstance(void* library, HostOptions options)
    : library_(library),
      versionAnswer_(options.versionAnswer),
      tempo_(options.tempo),
      answerTimeInfo_(options.answerTimeInfo),
      sampleRate_(options.sampleRate) {
    for (auto& count : callCounts_) count.store(0);
}

// close runs first, so effClose reaches the plug-in before its code is unloaded.
PluginInstance::~PluginInstance() {
    close();
    if (library_) closePluginModule(library_);
}

intptr_t PluginInstance::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt) {
    if (!effect_) return 0;
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

// effClose is sent while effect_ is still set, since dispatch does nothing without it. The saved
// pointer then unregisters the effect after effect_ is cleared, and a second close returns at
// once.
void PluginInstance::close() {
    if (!effect_) return;
    if (resumed_) suspend();
    AEffect* closing = effect_;
    dispatch(effClose);
    effect_ = nullptr;
    unregisterInstance(closing);
}

// The rate is stored before the plug-in is told, so a sample-rate query made from inside
// effSetSampleRate already sees the new value.
void PluginInstance::setSampleRate(float rate) {
    sampleRate_.store(rate);
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void PluginInstance::setBlockSize(int32_t frames) {
    blockSize_.store(frames);
    dispatch(effSetBlockSize, 0, frames);
}

void PluginInstance::resume() {
    if (!effect_) return;
    dispatch(effMainsChanged, 0, 1);
    resumed_ = true;
}

void PluginInstance::suspend() {
    if (!effect_) return;
    dispatch(effMainsChanged, 0, 0);
    resumed_ = false;
}

void PluginInstance::setParameter(int32_t index, float value) {
    if (effect_) effect_->setParameter(effect_, index, value);
}

float PluginInstance::getParameter(int32_t index) {
    return effect_ ? effect_->getParameter(effect_, index) : 0.0f;
}

// The buffer starts zeroed and is terminated at its last byte: a plug-in that writes nothing gives
// an empty string, and an unterminated text is cut at 255 characters.
std::string PluginInstance::queryText(int32_t opcode, int32_t index) {
    char text[kTextBufferSize] = {};
    dispatch(opcode, index, 0, text);
    text[kTextBufferSize - 1] = 0;
    return text;
}

std::string PluginInstance::parameterName(int32_t index) { return queryText(effGetParamName, index); }
std::string PluginInstance::parameterLabel(int32_t index) { return queryText(effGetParamLabel, index); }
std::string PluginInstance::parameterDisplay(int32_t index) {
    return queryText(effGetParamDisplay, index);
}
std::string PluginInstance::programName() { return queryText(effGetProgramName, 0); }
std::string PluginInstance::effectName() { return queryText(effGetEffectName, 0); }
std::string PluginInstance::vendorString() { return queryText(effGetVendorString, 0); }
std::string PluginInstance::productString() { return queryText(effGetProductString, 0); }

bool PluginInstance::programNameIndexed(int32_t index, std::string* name) {
    char text[kTextBufferSize] = {};
    // Only a return of exactly 1 counts as a written name; in any other case name is set empty.
    bool written = dispatch(effGetProgramNameIndexed, index, 0, text) == 1;
    text[kTextBufferSize - 1] = 0;
    if (name) *name = written ? text : "";
    return written;
}

intptr_t PluginInstance::canDo(const char* text) {
    return dispatch(effCanDo, 0, 0, const_cast<char*>(text));
}

void PluginInstance::processEvents(VstEvents* events) { dispatch(effProcessEvents, 0, 0, events); }

// The position advances after each block, so time info requested during a block reports that
// block's start.
void PluginInstance::processReplacing(float** inputs, float** outputs, int32_t frames) {
    if (!effect_) return;
    effect_->processReplacing(effect_, inputs, outputs, frames);
    samplePosition_.fetch_add(frames);
}

// Opcodes outside 0 to kCountedOpcodes - 1 all share one counter.
int PluginInstance::callCount(int32_t hostOpcode) const {
    if (hostOpcode >= 0 && hostOpcode < kCountedOpcodes) return callCounts_[hostOpcode].load();
    return otherCallCount_.load();
}

std::vector<int32_t> PluginInstance::editLog() const {
    std::lock_guard<std::mutex> lock(editLogMutex_);
    return editLog_;
}

HostOptions PluginInstance::options() const {
    HostOptions o;
    o.versionAnswer = versionAnswer_;
    o.answerTimeInfo = answerTimeInfo_.load();
    o.tempo = tempo_.load();
    o.sampleRate = sampleRate_.load();
    return o;
}

VstTimeInfo* PluginInstance::refreshTimeInfo() {
    // The record stays valid for the asking thread until its next question.
    thread_local VstTimeInfo timeInfo;
    const double rate = sampleRate_.load();
    const double tempo = tempo_.load();
    const double position = (double)samplePosition_.load();
    // Example: 96000 samples at 48000 Hz and 120 BPM is 2 s, or 4 quarter notes. With the time
    // signature fixed at 4/4, the bar start is the quarter count rounded down to a multiple of 4,
    // here 4.
    const double quarterNotes = rate > 0 ? position / rate * tempo / 60.0 : 0.0;
    timeInfo = VstTimeInfo{};
    timeInfo.samplePos = position;
    timeInfo.sampleRate = rate;
    timeInfo.ppqPos = quarterNotes;
    timeInfo.tempo = tempo;
    timeInfo.barStartPos = 4.0 * (double)(int64_t)(quarterNotes / 4.0);
    timeInfo.timeSigNumerator = 4;
    timeInfo.timeSigDenominator = 4;
    timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid |
                      kVstTimeSigValid;
    return &timeInfo;
}

intptr_t PluginInstance::answerHostCall(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                        float opt) {
    if (opcode >= 0 && opcode < kCountedOpcodes)
        callCounts_[opcode].fetch_add(1);
    else
        otherCallCount_.fetch_add(1);

    switch (opcode) {
        case audioMasterVersion:
            return versionAnswer_;
        case audioMasterWantMidi:
            return 1;
        case audioMasterGetTime:
            // Returns a pointer to the thread-local record, or 0 when time info is switched off.
            return answerTimeInfo_.load() ? (intptr_t)refreshTimeInfo() : 0;
        case audioMasterGetSampleRate:
            // The sample rate is truncated to an integer.
            return (intptr_t)sampleRate_.load();
        case audioMasterGetBlockSize:
            return blockSize_.load();
        case audioMasterGetVendorString:
        case audioMasterGetProductString:
            // Writes at most kVstMaxVendorStrLen bytes, terminator included, and returns 1 only
            // when a buffer was given.
            if (ptr) copyText(static_cast<char*>(ptr), kVstMaxVendorStrLen, kHostName);
            return ptr ? 1 : 0;
        case audioMasterBeginEdit: {
            std::lock_guard<std::mutex> lock(editLogMutex_);
            editLog_.push_back(index);
            return 0;
        }
        case audioMasterEndEdit: {
            std::lock_guard<std::mutex> lock(editLogMutex_);
            // An end is logged as -(index + 1) so it differs from a begin even for index 0: a
            // begin on 3 logs 3 and its end logs -4.
            editLog_.push_back(-(index + 1));
            return 0;
        }
        default:
            return 0;  // Automate and Idle are only counted
    }
}
