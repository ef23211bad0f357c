#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/engine.h"

namespace {

constexpr float kRate = 44100;

std::unique_ptr<Engine> engineWithEveryEffect() {
    auto e = std::make_unique<Engine>(kRate, 4);
    PickupWeights both = pickupWeights(1, 0);
    e->toneSettings = {1.1f, 1.0f, 0.4f, 0.6f, both.rhythm, both.treble, 0.2f};
    e->wahSettings = {1, wahPedalFor(0.5f), 1, wahTriangleMixFor(0.5f), wahSquareMixFor(0.5f), wahSensitivityFor(0.5f), 0.7f};
    e->driveSettings = {1, driveGainFor(0.3f), driveLevelFor(1)};
    e->phaserSettings = {1, phaserDepthFor(0.6f), phaserCenterFor(0.4f)};
    e->overdrive.driveToneFilter.setCoefficients(driveToneCutoffFor(0.5f), kDriveToneResonance);
    e->phaser.phaserLfo.setRate(phaserRateFor(0.3f));
    return e;
}

struct Event {
    double second;
    void (*apply)(Engine&);
};

}  // namespace

// Held strings that have died away rest, and wake when the coupling of other strings, a
// strike, a release, pressure or the damper reach them. Stepping every string in full
// each sample (every string woken before each one) must give the very same samples.
TEST(DormantStrings, RestingChangesNoSampleOfTheOutput) {
    const Event events[] = {
        {0.0, [](Engine& e) {
             for (int i = 0; i < 10; ++i) e.noteOn(41 + 5 * i, 40 + 9 * i);
         }},
        {7.0, [](Engine& e) { e.noteOn(70, 110); }},  // its ringing reaches the resting strings
        {11.0, [](Engine& e) {
             e.noteOn(81, 90);  // a resting key struck again
             e.voicesForTesting().noteOff(76);
         }},
        {13.0, [](Engine& e) {
             e.voicesForTesting().applyChannelPressure(90);
             e.voicesForTesting().applyDamper(0.4f);
         }},
        {18.0, [](Engine& e) { e.voicesForTesting().releaseAllNotes(); }},
    };
    // The resting engine renders blocks, so strings also wake in the middle of one; the
    // other renders sample by sample, waking every string first.
    constexpr int kBlock = 100;  // events fall on whole seconds, so on block starts
    auto resting = engineWithEveryEffect();
    auto stepped = engineWithEveryEffect();
    const int total = (int)(21 * kRate);
    size_t next = 0;
    int mostResting = 0, wokenByCoupling = 0, firstDifference = -1;
    float loudest = 0;
    bool allRestingAtNudge = false, wokenFromRest = false;
    for (int start = 0; start < total; start += kBlock) {
        bool event = next < std::size(events) && start == (int)(events[next].second * kRate);
        if (event) {
            events[next].apply(*resting);
            events[next].apply(*stepped);
            ++next;
        }
        int restingBefore = resting->voicesForTesting().dormant.count;
        if (start == (int)(17 * kRate)) {
            // A coupling arriving while every string rests (as from the tail of the
            // coupling filters) wakes them in the middle of their resting.
            allRestingAtNudge = resting->voicesForTesting().allResting() && restingBefore > 0;
            resting->pickupTone.stringCoupling = stepped->pickupTone.stringCoupling = 3e-4f;
        }
        float a[kBlock], b[kBlock];
        resting->render(nullptr, nullptr, a, a, kBlock);
        for (int i = 0; i < kBlock; ++i) {
            stepped->voicesForTesting().wakeAll();
            stepped->render(nullptr, nullptr, b + i, b + i, 1);
        }
        for (int i = 0; i < kBlock; ++i) {
            if (firstDifference < 0 && std::memcmp(&a[i], &b[i], sizeof a[i]) != 0) firstDifference = start + i;
            loudest = std::max(loudest, std::fabs(a[i]));
        }
        if (!event && resting->voicesForTesting().dormant.count < restingBefore) ++wokenByCoupling;
        if (start == (int)(17 * kRate)) wokenFromRest = resting->voicesForTesting().dormant.count < restingBefore;
        mostResting = std::max(mostResting, resting->voicesForTesting().dormant.count);
    }
    EXPECT_EQ(firstDifference, -1) << "first differing sample";
    EXPECT_GT(loudest, 0.01f) << "the chain let the strings through";
    EXPECT_GE(mostResting, 5) << "strings came to rest";
    EXPECT_GT(wokenByCoupling, 0) << "the coupling woke resting strings";
    EXPECT_TRUE(allRestingAtNudge && wokenFromRest) << "a coupling woke strings while all rested";
    EXPECT_EQ(resting->voicesForTesting().activeKeyCount, 0) << "every voice ended after the release";
}

// The quick bound and the four-at-a-time test agree with the one-string test on every
// string, at the edge of the gate, with shares of the coupling below 1 and with a
// coupling that is not a number.
TEST(DormantStrings, GroupTestAgreesWithTheSingleStringTest) {
    const float justUnder = std::nextafter(kStringGate - DENORMAL_OFFSET, 0.0f);
    const float quietEdge = DormantStrings::kQuietLevel - 2e-6f;
    const std::vector<float> couplings = {0,         1e-9f,        -1e-9f,      5e-6f,       -5e-6f,
                                          justUnder, -justUnder,   kStringGate, 1e-3f,       NAN,
                                          quietEdge, -quietEdge,   std::nextafter(quietEdge, 1.0f),
                                          7.98e-6f,  7.99e-6f};
    const std::vector<float> products = {2e-6f, 0, -2e-6f, 9.9e-6f, -9.9e-6f, 1e-7f, 9.985e-6f};
    for (size_t count = 1; count <= products.size(); ++count)
        for (float c : couplings) {
            DormantStrings d;
            bool anySingle = false;
            for (size_t j = 0; j < count; ++j) {
                d.add(60 + (int)j, products[j], j % 2 ? 0.62677f : 1.0f);
                anySingle = anySingle || d.wakesAt((int)j, c);
            }
            EXPECT_EQ(d.anyWakes(c), anySingle) << count << " strings, coupling " << c;
        }
}
