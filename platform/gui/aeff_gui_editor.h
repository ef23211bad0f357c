// The editor as the kit sees it, whatever plug-in format carries it: it owns the frame
// while the window is open, knows its size without touching a window system, runs the
// frame's idle, and hands edit gestures and the host's idle to whoever derives from it.
// Each plug-in format wraps it in that format's editor interface.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/gui/frame.h"

class AEffGUIEditor {
public:
    AEffGUIEditor() = default;
    virtual ~AEffGUIEditor();
    AEffGUIEditor(const AEffGUIEditor&) = delete;
    AEffGUIEditor& operator=(const AEffGUIEditor&) = delete;

    // The window's size, known before it opens.
    const CRect& getRect() const { return rect; }
    virtual bool open(void* parentWindow);
    virtual void close();
    bool isOpen() const { return frame != nullptr; }
    virtual void idle();
    // +1 for up or right, -1 for down or left.
    bool onArrowKey(int direction, int32_t modifiers);
    bool onWheel(float distance);
    void setKnobMode(int32_t mode) { knobMode = mode; }
    int32_t getKnobMode() const { return knobMode; }

    // A control's gesture begins and ends; the host learns of it through these.
    virtual void beginEdit(int32_t tag) {}
    virtual void endEdit(int32_t tag) {}
    // Keeps the host and the window alive during a long mouse gesture: at most every
    // ~50 ms it repaints the window (or runs the editor's idle when called outside an
    // idle pass) and lets the host idle.
    void doIdleStuff();

    CFrame* getFrame() const { return frame; }

protected:
    // The host's own idle, for a long gesture.
    virtual void hostIdle() {}

    CRect rect;
    CFrame* frame = nullptr;

private:
    int32_t knobMode = kCircularMode;
    std::chrono::steady_clock::time_point lastIdleStuff{};
    bool insideIdleStuff = false;
};
