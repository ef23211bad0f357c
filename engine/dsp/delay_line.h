// Fixed delay used as a feed-forward comb: y[n] = x[n - (length - 1)] - x[n].
#pragma once

#include <cstdint>
#include <memory>

struct DelayLine {
    int32_t writeIndex = 0;
    int32_t length = 0;
    std::unique_ptr<float[]> buffer;

    // Allocates; only ever called while the engine is being built.
    void resize(int32_t n) {
        length = n;
        buffer.reset(new float[n]());
        writeIndex = 0;
    }

    float step(float x) {
        buffer[writeIndex] = x;
        if (++writeIndex >= length) writeIndex = 0;
        return buffer[writeIndex] - x;
    }
};
