// Delay read at a position swept by m in [-0.5, 0.5]: from length - 1 samples at -0.5
// toward 0 at +0.5, linearly interpolated between neighbouring slots.
#pragma once

#include <cstdint>
#include <memory>

struct ModulatedDelay {
    int32_t length = 0;
    int32_t writeIndex = 0;
    std::unique_ptr<float[]> buffer;
    float readPosition = 0;
    int32_t readIndex = 0, readIndex2 = 0;

    // Allocates; only ever called while the engine is being built.
    void resize(int32_t n) {
        length = n;
        buffer.reset(new float[n]());
        writeIndex = 0;
        step(0, 0);
    }

    // The index arithmetic is modulo length; every sum stays below twice the length
    // (the read offset i is at most length), so one subtraction does it.
    float step(float x, float m) {
        buffer[writeIndex] = x;
        writeIndex = wrap(writeIndex + 1);
        readPosition = (m + 0.5f) * length;
        int32_t i = (int32_t)readPosition;
        readIndex = wrap(writeIndex + i);
        readIndex2 = wrap(readIndex + 1);
        return buffer[readIndex] + (readPosition - i) * (buffer[readIndex2] - buffer[readIndex]);
    }

private:
    int32_t wrap(int32_t index) const { return index >= length ? index - length : index; }
};
