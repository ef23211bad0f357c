// Reference renders: the plug-ins' output for fixed performances, reduced to a hash of
// every sample's bits. They were captured from the engine as it was before any work on
// its speed; a faster engine must produce the very same samples.
#include "tests/plugin/reference_performances.h"

TEST(ReferenceRender, OutputIsBitForBitTheReference) {
    for (const ReferencePerformance& p : referencePerformances()) {
        uint64_t h = hashSamples(playPerformance(p).left);
        EXPECT_EQ(h, p.hash) << performanceName(p) << ": 0x" << std::hex << h;
    }
}
