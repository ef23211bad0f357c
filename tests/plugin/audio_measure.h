// Measurements on rendered audio.
#pragma once

#include <cmath>
#include <vector>

// Fundamental frequency by normalised autocorrelation, searched between 0.8 and 1.25
// times the expected period (so an octave error cannot pass) and refined by a parabola.
inline double measurePitch(const std::vector<float>& x, size_t start, size_t length, double sampleRate,
                           double expectedHz) {
    // Worked example at 48000 Hz expecting 220 Hz: the expected lag is 218.18 samples, so lo = 174
    // and hi = 273.
    double expectedLag = sampleRate / expectedHz;
    int lo = (int)std::floor(expectedLag * 0.8), hi = (int)std::ceil(expectedLag * 1.25);
    // The scores are indexed by lag, and the scan runs from lo - 1 to hi + 1 so the parabola step
    // always has both neighbours. The caller must therefore keep lo >= 1 and give x at least start
    // + length + hi + 1 samples.
    std::vector<double> score(hi + 2, 0.0);
    for (int lag = lo - 1; lag <= hi + 1; ++lag) {
        double cross = 0, e1 = 0, e2 = 0;
        for (size_t i = start; i < start + length; ++i) {
            cross += (double)x[i] * x[i + lag];
            e1 += (double)x[i] * x[i];
            e2 += (double)x[i + lag] * x[i + lag];
        }
        // Each score is the correlation normalised by both windows' energies, which ranges from -1
        // to 1. The tiny constant keeps silent input from dividing by zero.
        score[lag] = cross / std::sqrt(e1 * e2 + 1e-30);
    }
    int best = lo;
    for (int lag = lo; lag <= hi; ++lag)
        if (score[lag] > score[best]) best = lag;
    double a = score[best - 1], b = score[best], c = score[best + 1];
    // The vertex of the parabola through the three scores, as a fraction of a lag. Adding it to
    // best gives the sub-sample period that the sample rate is divided by.
    double shift = 0.5 * (a - c) / (a - 2 * b + c);
    return sampleRate / (best + shift);
}

// Measures the difference in cents, where 1200 cents make an octave. For example, 440 Hz against
// 436 Hz gives about +15.8.
inline double cents(double measured, double reference) { return 1200.0 * std::log2(measured / reference); }

inline double rms(const std::vector<float>& x, size_t start, size_t length) {
    double sum = 0;
    // The sum stops at the end of x, but the divisor stays `length`. Samples past the end
    // therefore count as zeros.
    for (size_t i = start; i < start + length && i < x.size(); ++i) sum += (double)x[i] * x[i];
    return std::sqrt(sum / length);
}

inline float peakOf(const std::vector<float>& x) {
    float peak = 0;
    for (float v : x) peak = std::fmax(peak, std::fabs(v));
    return peak;
}
