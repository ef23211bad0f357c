// One program: a name and one value per parameter.
#pragma once

#include <atomic>

#include "core/parameters.h"

constexpr int kProgramNameSize = 24;  // 23 visible characters and the terminating NUL

struct Program {
    char name[kProgramNameSize] = {};
    // Written by automation, MIDI controllers and the editor on different threads.
    std::atomic<float> values[kNumParams] = {};
};

// Fills the eight programs with the factory names and values.
void writeFactoryPrograms(Program* programs);
