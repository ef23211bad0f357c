// The eight-wide string step is chosen at run time wherever the processor has AVX2 and
// the system saves its registers, in every build: the static Windows run time must
// answer the processor question as glibc's does. cpuid and xgetbv are asked directly
// here, as the independent witness.
#include <cpuid.h>
#include <gtest/gtest.h>

#include "engine/string_lanes.h"

namespace {

bool processorAndSystemHaveAvx2() {
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    const bool osSavesYmm = (ecx & bit_OSXSAVE) != 0;
    const bool hasAvx = (ecx & bit_AVX) != 0;
    if (!osSavesYmm || !hasAvx) return false;
    unsigned xcrLow, xcrHigh;
    __asm__("xgetbv" : "=a"(xcrLow), "=d"(xcrHigh) : "c"(0));
    if ((xcrLow & 0x6) != 0x6) return false;  // XMM and YMM state enabled by the system
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    return (ebx & bit_AVX2) != 0;
}

}  // namespace

TEST(StringStepChoice, EightWideExactlyWhereTheProcessorHasAvx2) {
    const bool avx2 = processorAndSystemHaveAvx2();
    EXPECT_EQ(fastestStringStep(), avx2 ? stepStringsEightWide : stepStringsFourWide)
        << "processor and system " << (avx2 ? "have" : "lack") << " AVX2";
}
