// The eight-wide string step is chosen at run time wherever the processor has AVX2 and
// the system saves its registers, its AVX-512 build wherever AVX-512 with 256-bit lanes
// is there as well, in every build: the static Windows run time must
// answer the processor question as glibc's does. cpuid and xgetbv are asked directly
// here, as the independent witness.
#include <cpuid.h>
#include <gtest/gtest.h>

#include "engine/string_lanes.h"

namespace {

struct VectorSupport {
    bool avx2 = false;
    bool avx512vl = false;
};

VectorSupport processorAndSystemSupport() {
    VectorSupport support;
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return support;
    const bool osSavesYmm = (ecx & bit_OSXSAVE) != 0;
    const bool hasAvx = (ecx & bit_AVX) != 0;
    if (!osSavesYmm || !hasAvx) return support;
    unsigned xcrLow, xcrHigh;
    __asm__("xgetbv" : "=a"(xcrLow), "=d"(xcrHigh) : "c"(0));
    if ((xcrLow & 0x6) != 0x6) return support;  // XMM and YMM state enabled by the system
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return support;
    support.avx2 = (ebx & bit_AVX2) != 0;
    // Opmask and both halves of the ZMM state enabled by the system as well.
    const bool osSavesZmm = (xcrLow & 0xE6) == 0xE6;
    support.avx512vl = osSavesZmm && (ebx & bit_AVX512F) != 0 && (ebx & bit_AVX512VL) != 0;
    return support;
}

}  // namespace

TEST(StringStepChoice, TheWidestStepTheProcessorAndSystemRun) {
    const VectorSupport support = processorAndSystemSupport();
    StepStrings expected = support.avx512vl ? stepStringsEightWideAvx512
                           : support.avx2   ? stepStringsEightWide
                                            : stepStringsFourWide;
    EXPECT_EQ(fastestStringStep(), expected)
        << "AVX2: " << (support.avx2 ? "yes" : "no") << ", AVX-512 VL: " << (support.avx512vl ? "yes" : "no");
}
