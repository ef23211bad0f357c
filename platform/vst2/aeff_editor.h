// Host-facing side of a plug-in's editor window: the dispatcher's editor opcodes
// arrive here.
#pragma once

#include "vst2_abi.h"

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect) {}
    virtual ~AEffEditor() {}

    virtual AudioEffect* getEffect() { return effect; }
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* parentWindow) {
        systemWindow = parentWindow;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode&) { return false; }
    virtual bool onKeyUp(VstKeyCode&) { return false; }
    virtual bool onWheel(float) { return false; }
    virtual bool setKnobMode(int32_t) { return false; }
    // The plug-in tells its editor about every parameter change it accepts; this may
    // come from any thread, the audio thread included.
    virtual void setParameter(int32_t index, float value) {}

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
