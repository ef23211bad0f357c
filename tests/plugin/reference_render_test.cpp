// Reference renders: the plug-ins' output for fixed performances, reduced to a hash of
// every sample's bits. A faster engine must produce the very same samples. They were
// last captured when the coupling between the strings came to be shared within each
// pitch class: every one of these performances holds octaves at some point. The one
// with the damper set by its program changed once more when MIDI events came to be
// played on their frames: a program's damper now reaches the engine before the first
// note, not just after it.
#include "tests/plugin/reference_performances.h"

TEST(ReferenceRender, OutputIsBitForBitTheReference) {
    for (const ReferencePerformance& p : referencePerformances()) {
        uint64_t h = hashSamples(playPerformance(p).left);
        EXPECT_EQ(h, p.hash) << performanceName(p) << ": 0x" << std::hex << h;
    }
}
