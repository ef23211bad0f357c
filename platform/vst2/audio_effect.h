// Base classes of a VST 2.4 plug-in: they fill the AEffect record, turn host opcodes
// into virtual calls and give every opcode a plug-in does not answer the customary
// default answer. AudioEffectX adds the 2.x requests (events, pins, names, canDo).
#pragma once

#include <atomic>

#include "aeff_editor.h"
#include "vst2_abi.h"

// Owns the AEffect record handed to the host and the editor set on it; the host reaches the object
// only through the record's static entries.
class AudioEffect {
public:
    // numPrograms and numParams are copied into the record; numPrograms also bounds effSetProgram.
    AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams);
    virtual ~AudioEffect();

    // The record lives inside this object, so the address stays valid only until effClose deletes
    // it.
    AEffect* getAeffect() { return &cEffect; }
    AEffEditor* getEditor() { return editor; }
    void setEditor(AEffEditor* newEditor);
    float getSampleRate() const { return sampleRate; }
    int32_t getBlockSize() const { return blockSize; }

    // Called by the static dispatch entry with the host's arguments unchanged; an override should
    // pass opcodes it does not handle to the base.
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    // The defaults only store the value, which getSampleRate and getBlockSize then read back.
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(int32_t size) { blockSize = size; }
    // The one method every plug-in must supply; the accumulating entry is built on it as well.
    virtual void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) = 0;
    virtual void setParameter(int32_t, float) {}
    virtual float getParameter(int32_t) { return 0; }
    // A relaxed load is enough, since the number is read on its own and orders no other data.
    virtual int32_t getProgram() { return curProgram.load(std::memory_order_relaxed); }
    virtual void setProgram(int32_t program) { curProgram = program; }
    virtual void setProgramName(char*) {}
    virtual void getProgramName(char* name) { *name = 0; }
    virtual void getParameterLabel(int32_t, char* label) { *label = 0; }
    virtual void getParameterDisplay(int32_t, char* text) { *text = 0; }
    virtual void getParameterName(int32_t, char* text) { *text = 0; }
    // Both chunk calls answer 0 unless overridden.
    virtual int32_t getChunk(void**, bool) { return 0; }
    virtual int32_t setChunk(void*, int32_t, bool) { return 0; }

    // Calls to the host; each answers 0 when the host gave no callback.
    intptr_t getMasterVersion();
    bool beginEdit(int32_t index);
    bool endEdit(int32_t index);
    void masterIdle();

protected:
    // The defaults let simple requests name only the opcode, as masterIdle does.
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0);
    // uniqueID stays 0 until this is called, because the constructor zeroes the record.
    void setUniqueID(int32_t id) { cEffect.uniqueID = id; }
    void setNumInputs(int32_t n) { cEffect.numInputs = n; }
    void setNumOutputs(int32_t n) { cEffect.numOutputs = n; }

    // May be null; callHost checks it before every call.
    audioMasterCallback audioMaster;
    // Owned by the effect: the destructor deletes it.
    AEffEditor* editor = nullptr;
    // Kept until the host sends a sample rate or a block size.
    float sampleRate = 44100.0f;
    int32_t blockSize = 1024;
    int32_t numPrograms;
    int32_t numParams;
    std::atomic<int32_t> curProgram{0};  // switched on the host's threads, read on all
    // Filled by the constructor; its object field points back at this object.
    AEffect cEffect;

private:
    // The deprecated accumulating entry, built on processReplacing.
    void processAccumulating(float** inputs, float** outputs, int32_t sampleFrames);

    // Static, so their addresses fit the plain C function pointer types of AEffect; each one
    // recovers the object from the record it is given.
    static intptr_t VSTCALLBACK dispatchEffect(AEffect* e, int32_t opcode, int32_t index, intptr_t value,
                                   void* ptr, float opt);
    static void VSTCALLBACK processEffect(AEffect* e, float** inputs, float** outputs, int32_t sampleFrames);
    static void VSTCALLBACK processReplacingEffect(AEffect* e, float** inputs, float** outputs,
                                       int32_t sampleFrames);
    static void VSTCALLBACK setParameterEffect(AEffect* e, int32_t index, float value);
    static float VSTCALLBACK getParameterEffect(AEffect* e, int32_t index);
};

// Most 2.x answers default to 0 or false; canParameterBeAutomated defaults to true.
class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;

    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    virtual int32_t processEvents(VstEvents*) { return 0; }
    virtual bool canParameterBeAutomated(int32_t) { return true; }
    // Receives the program number, then the category index; true only when a name was written.
    virtual bool getProgramNameIndexed(int32_t, int32_t, char*) { return false; }
    virtual bool getInputProperties(int32_t, VstPinProperties*) { return false; }
    virtual bool getOutputProperties(int32_t, VstPinProperties*) { return false; }
    virtual int32_t getPlugCategory() { return kPlugCategUnknown; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual int32_t getVendorVersion() { return 0; }
    virtual int32_t canDo(char*) { return 0; }
    virtual int32_t getGetTailSize() { return 0; }
    virtual int32_t getNumMidiInputChannels() { return 0; }
    virtual int32_t getNumMidiOutputChannels() { return 0; }

    // Asks the host for the transport state; null when the host has none to give.
    VstTimeInfo* getTimeInfo(int32_t filter);
    // The filter travels to the host as value with audioMasterWantMidi; true only when the host
    // answers nonzero.
    bool wantEvents(int32_t filter = 1);

protected:
    // Each of these sets one bit of the record's flags, or clears it when passed false.
    void isSynth(bool state = true);
    void noSoundInStop(bool state = true);
    void canProcessReplacing(bool state = true);
};
