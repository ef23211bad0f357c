// libFuzzer target: any problem the entry reports is a crash, so the input is kept.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem = fuzzMidiEvents(data, size);
    if (!problem.empty()) {
        fprintf(stderr, "midi_events: %s\n", problem.c_str());
        abort();
    }
    return 0;
}
