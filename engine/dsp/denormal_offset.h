// A tiny constant fed into every filter's input so that idle filter states settle on
// it instead of decaying into subnormal numbers, which are slow on most processors.
#pragma once

constexpr float DENORMAL_OFFSET = 1e-8f;
