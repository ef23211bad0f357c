// The eight factory programs, selecting and naming programs.
#include <cstdio>

#include "core/instrument_core.h"

namespace {

struct FactoryProgram {
    const char* name;
    float values[kNumParams];
};

// clang-format off
const FactoryProgram kFactoryPrograms[kNumPrograms] = {
    //                     Bri Tre Med Sof C/D A/B  Vol     Damp   WOn Pos   Mode LFOSp  Wave   Sens Range DOn Drive  Tone  Level POn Rate  Depth  Manual
    {"Groovatron Quibo",   {1, 1, 1, 1, 1, 1, 0.5f,   0,      0, 1,    0,   0.5f,  0.5f,  0.5f, 0.5f, 0, 0.5f,  0.5f,  0.5f,  0, 0.5f,  0.5f,  0.5f}},
    {"Very Superstitious", {0, 1, 1, 0, 0, 1, 0.605f, 0.325f, 0, 1,    0,   0.5f,  0.5f,  0.5f, 0.5f, 0, 0.5f,  0.5f,  0.5f,  0, 0.5f,  0.5f,  0.5f}},
    {"Vonnes' solo",       {1, 1, 1, 1, 0, 1, 1,      0,      1, 1,    1,   0.5f,  0.5f,  1,    1,    1, 0.255f, 0.23f, 0.29f, 1, 0,     1,     0.93f}},
    {"Monkey comping",     {1, 0, 1, 0, 0, 1, 0.835f, 0,      1, 1,    0.5f, 0.44f, 1,    0.5f, 1,    0, 0.5f,  0.5f,  0.5f,  0, 0.5f,  0.5f,  0.5f}},
    {"Space Fun",          {1, 0, 0, 1, 0, 1, 0.635f, 0,      0, 1,    0,   0.5f,  0.5f,  0.5f, 0.5f, 0, 0.5f,  0.5f,  0.5f,  1, 0.24f, 1,     0.075f}},
    {"Outta time",         {0, 1, 0, 1, 1, 0, 0.625f, 0,      1, 0.66f, 0.5f, 0.295f, 0.465f, 0.5f, 1, 1, 0.525f, 0.37f, 0.285f, 1, 0,   1,     1}},
    {"Slow arpeggio",      {0, 0, 0, 1, 0, 1, 0.765f, 0,      0, 1,    0,   0.5f,  0.5f,  0.5f, 0.5f, 0, 0.5f,  0.5f,  0.5f,  1, 0.66f, 0.205f, 0.405f}},
    {"Dynamic mute",       {1, 0, 0, 1, 0, 1, 0.63f,  0.735f, 1, 1,    1,   0.5f,  0.5f,  1,    1,    0, 0.5f,  0.5f,  0.5f,  0, 0.5f,  0.5f,  0.5f}},
};
// clang-format on

}  // namespace

void writeFactoryPrograms(Program* programs) {
    for (int32_t p = 0; p < kNumPrograms; ++p) {
        snprintf(programs[p].name, kProgramNameSize, "%s", kFactoryPrograms[p].name);
        for (int32_t i = 0; i < kNumParams; ++i) programs[p].values[i] = kFactoryPrograms[p].values[i];
    }
}

void InstrumentCore::setProgram(int32_t program) {
    if (program < 0 || program >= kNumPrograms) return;
    currentProgram.store(program, std::memory_order_relaxed);
    for (int32_t i = 0; i < kNumParams; ++i) setParameter(i, programs[program].values[i].load(std::memory_order_relaxed));
}

void InstrumentCore::setProgramName(const char* name) {
    // Up to 23 characters; a longer name is cut there.
    snprintf(programs[getProgram()].name, kProgramNameSize, "%s", name);
}
