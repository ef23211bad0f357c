// What the editor needs of the instrument, whatever plug-in format carries it: the
// parameters, the gestures around a change, the options, MIDI learn, and what changed
// since the editor last looked. The VST 2.4 plug-in answers from its instrument core
// in the same process; the LV2 editor answers from what the host and the plug-in's
// messages told it, and sends its changes through the host.
#pragma once

#include <cstdint>

enum class EditorOption { Tuning, VelocityCurve, Transpose };

class InstrumentLink {
public:
    virtual ~InstrumentLink() = default;

    virtual float parameter(int32_t index) = 0;
    // A control moved by the user, inside a gesture.
    virtual void setParameter(int32_t index, float value) = 0;
    virtual void beginGesture(int32_t index) = 0;
    virtual void endGesture(int32_t index) = 0;
    // Bit i: parameter i changed since the last call (the editor's own changes included).
    virtual uint32_t takeChangedParameters() = 0;
    // Every parameter counts as changed at the next look (the editor has just opened).
    virtual void markAllChanged() = 0;

    virtual double hostTempo() = 0;

    // Tuning 1..7, velocity curve 1..4, transpose 1..3, as the menus number them from 1.
    virtual int32_t option(EditorOption which) = 0;
    // Applies a choice and keeps it (in the settings file or the plug-in's state).
    virtual void chooseOption(EditorOption which, int32_t value) = 0;

    // The controller bound to a parameter, 0 for none.
    virtual int32_t controllerFor(int32_t parameter) = 0;
    virtual void unbindController(int32_t parameter) = 0;
    // The next controller that arrives binds to `parameter`.
    virtual void armLearn(int32_t parameter) = 0;
    virtual void cancelLearn() = 0;
    virtual bool isLearning() = 0;

    // Lets the host breathe during a long mouse gesture.
    virtual void hostIdle() {}
};
