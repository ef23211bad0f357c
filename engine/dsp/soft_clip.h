// The one saturation curve of the instrument: slope 1 at 0, exactly +-1 with zero slope
// at +-3, rising again slowly beyond (towards x/9). Not a hard limiter.
#pragma once

inline float softClip(float x) {
    float x2 = x * x;
    return x * (x2 + 27.0f) / (9.0f * x2 + 27.0f);
}
