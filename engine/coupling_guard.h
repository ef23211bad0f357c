// Every sounding string hears the coupling signal and passes it straight on into the
// sum the coupling is taken from, so the coupling is a feedback loop through all the
// strings. The shares of coupling_share.h keep octaves from stacking their loops; this
// guard watches what is left: it follows, over about 50 ms, the power the coupling
// feeds into the strings against the power the strings lose in their own loops, and
// turns the coupling down whenever the first exceeds half the second. In ordinary
// playing it never acts and the coupling passes at gain 1.
#pragma once

#include <cmath>
#include <cstdint>

constexpr float kCouplingGuard = 0.75f;
constexpr float kCouplingGuardTime = 0.05f;  // seconds
// The averages start from nothing at every strike, and for the first few periods of a
// string the coupling can outweigh its loss by chance; the guard acts only once the
// work has stayed above its bound this long.
constexpr float kCouplingGuardHold = 0.02f;  // seconds
// Averages smaller than this count as nothing: once the strings rest, the guard comes
// to rest too and costs nothing while the instrument is silent.
constexpr float kCouplingGuardFloor = 1e-30f;

// The guard weighs only the strings of the top keys. A string alone feeds back part of
// what it loses through the coupling, and only the top keys' strings come near all of it
// (measured at full strength: at most 0.37 of their loss for keys up to 73, 0.68 at 74,
// up to 1.58 from 77 on, at 44.1 kHz); where harmonics line up, in octaves, the shares
// keep a class below its strongest string alone.
constexpr int32_t kGuardedLowestKey = 64;

struct CouplingGuard {
    float gain = 1;     // what the coupling signal is multiplied by for the strings
    float work = 0;     // average power the coupling feeds into the strings
    float loss = 0;     // average power the strings lose in their loops
    float average = 0;  // weight of each new sample in those averages
    int32_t overSamples = 0;  // samples in a row the work has stayed above its bound
    int32_t holdSamples = 0;
    // The gain the last weighing arrived at; the strings take it a sample later, so
    // that the weighing, a sum over every string, is not what the next sample waits for.
    float nextGain = 1;

    void prepare(float sampleRate) {
        average = 1 / (kCouplingGuardTime * sampleRate);
        holdSamples = (int32_t)(kCouplingGuardHold * sampleRate);
        reset();
    }

    // Nothing to weigh and nothing weighed: a sample in which no string the guard weighs
    // sounds leaves the guard exactly as it is. Asked every sample while the strings
    // rest, so it is kept as a flag rather than worked out each time.
    bool atRest() const { return resting; }

    void reset() {
        gain = 1;
        work = 0;
        loss = 0;
        overSamples = 0;
        nextGain = 1;
        resting = true;
    }

    // After a sample's strings: `stringCoupling` is the coupling signal before the gain,
    // `drive` the sum of each stepped string's share times its loop product, and
    // `lossSum` the sum of tap^2 - product^2 over the same strings.
    void update(float stringCoupling, float drive, float lossSum) {
        float e = (2 * stringCoupling) * drive;
        work += average * (e - work);
        loss += average * (lossSum - loss);
        if (std::fabs(work) < kCouplingGuardFloor) work = 0;
        if (std::fabs(loss) < kCouplingGuardFloor) loss = 0;
        gain = nextGain;
        float q = kCouplingGuard * loss;
        if (work <= q) {
            overSamples = 0;
            nextGain = 1;
        } else if (overSamples < holdSamples) {
            ++overSamples;
            nextGain = 1;
        } else {
            nextGain = q > 0 ? q / work : 0;
        }
        resting = work == 0 && loss == 0 && gain == 1 && nextGain == 1 && overSamples == 0;
    }

private:
    bool resting = true;
};
