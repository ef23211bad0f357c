// Four floats (or four 32-bit integers) stepped as one, for state kept lane by lane.
// Each lane does exactly the single-precision arithmetic a scalar expression would, so
// results are the same to the bit; only the order of work across lanes changes.
#pragma once

#include <cstdint>
#include <cstring>

typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4 __attribute__((vector_size(16)));

inline Float4 splat(float x) { return Float4{x, x, x, x}; }
inline Int4 splat(int32_t x) { return Int4{x, x, x, x}; }

inline Float4 load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline Int4 load4(const int32_t* p) {
    Int4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(float* p, Float4 v) { std::memcpy(p, &v, sizeof v); }
inline void store4(int32_t* p, Int4 v) { std::memcpy(p, &v, sizeof v); }

inline Float4 abs4(Float4 v) { return (Float4)((Int4)v & splat(0x7FFFFFFF)); }

// Lane masks are 0 or -1 in every lane.
inline bool anyLane(Int4 mask) { return (mask[0] | mask[1] | mask[2] | mask[3]) != 0; }
inline bool allLanes(Int4 mask) { return (mask[0] & mask[1] & mask[2] & mask[3]) != 0; }

// Rows of four (one per lane) turned into columns of four (one per row position).
inline void transpose4(Float4& r0, Float4& r1, Float4& r2, Float4& r3) {
    Float4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
    Float4 t1 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
    Float4 t2 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    Float4 t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
    r0 = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    r1 = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    r2 = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    r3 = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
}
