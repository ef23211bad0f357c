// The editor as the host sees it, on top of the kit: it owns the frame while the
// window is open, answers the size from constants (no window system is touched
// before open), runs the frame's idle and passes edit gestures to the plug-in.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/gui/frame.h"
#include "platform/vst2/aeff_editor.h"

class AudioEffect;

class AEffGUIEditor : public AEffEditor {
public:
    // Registers itself with the plug-in as its editor.
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    bool getRect(ERect** rect) override;
    bool open(void* parentWindow) override;
    void close() override;
    bool isOpen() override { return frame != nullptr; }
    void idle() override;
    bool onKeyDown(VstKeyCode& key) override;
    bool onWheel(float distance) override;
    bool setKnobMode(int32_t mode) override;

    // The plug-in tells the editor about a parameter change (possibly from its audio thread).
    void setParameter(int32_t, float) override {}
    virtual void beginEdit(int32_t index);
    virtual void endEdit(int32_t index);
    // Keeps the host and the window alive during a long mouse gesture: at most every
    // ~50 ms it repaints the window (or runs the editor's idle when called outside an
    // idle pass) and lets the host idle.
    virtual void doIdleStuff();

    int32_t getKnobMode() const { return knobMode; }
    CFrame* getFrame() const { return frame; }

protected:
    ERect rect{};
    CFrame* frame = nullptr;

private:
    int32_t knobMode = kCircularMode;
    std::chrono::steady_clock::time_point lastIdleStuff{};
    bool insideIdleStuff = false;
};
