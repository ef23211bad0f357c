// The Windows DLLs play the reference performances as the Linux x86_64 build does. The
// arithmetic is the same instructions on both; only library functions (sin, exp, pow in
// coefficients) may round differently, and what that leaves must stay below -120 dB of
// full scale. The largest difference is printed, with where it happened.
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/plugin/reference_performances.h"

namespace {

constexpr double kBoundDecibels = -120;

std::vector<float> readLinuxFile(const std::string& name) {
    std::ifstream in(std::filesystem::u8path(std::string(QUIBO_LINUX_RENDERS) + "/" + name), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    if (!samples.empty()) memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

double decibels(double amplitude) { return amplitude > 0 ? 20 * std::log10(amplitude) : -INFINITY; }

struct Difference {
    double largest = 0;
    size_t at = 0;
    size_t differing = 0;
};

Difference compare(const std::vector<float>& linux, const std::vector<float>& windows) {
    Difference d;
    for (size_t i = 0; i < linux.size() && i < windows.size(); ++i) {
        const double difference = std::fabs((double)linux[i] - (double)windows[i]);
        d.differing += linux[i] != windows[i];
        if (difference > d.largest) {
            d.largest = difference;
            d.at = i;
        }
    }
    return d;
}

}  // namespace

TEST(LinuxRenderComparison, WithinMinus120DecibelsOfTheLinuxBuild) {
    double largest = 0;
    std::string where = "nowhere: every sample equal to the bit";
    for (const ReferencePerformance& p : referencePerformances()) {
        const std::string name = performanceName(p);
        const std::vector<float> linux = readLinuxFile(name + ".f32");
        // The effect's input as Linux made it: sinf rounds differently in the two C
        // libraries, and that is the test's own doing, not the plug-in's.
        const std::vector<float> linuxInput = readLinuxFile(name + ".input.f32");
        ASSERT_FALSE(linuxInput.empty()) << name << ": no Linux input in " QUIBO_LINUX_RENDERS;
        const size_t half = linuxInput.size() / 2;
        const StereoBuffer input{std::vector<float>(linuxInput.begin(), linuxInput.begin() + half),
                                 std::vector<float>(linuxInput.begin() + half, linuxInput.end())};
        const StereoBuffer played = playPerformance(p, &input);
        const StereoBuffer ownInput = performanceInput(p);
        const Difference sinf = compare(linuxInput, [&] {
            std::vector<float> both = ownInput.left;
            both.insert(both.end(), ownInput.right.begin(), ownInput.right.end());
            return both;
        }());
        std::printf("%-24s input made with this sinf: %zu samples differ, largest %.3g\n", name.c_str(), sinf.differing,
                    sinf.largest);
        std::vector<float> windows = played.left;
        windows.insert(windows.end(), played.right.begin(), played.right.end());
        ASSERT_EQ(linux.size(), windows.size()) << name << ": no Linux render of the same length in " QUIBO_LINUX_RENDERS;

        const Difference d = compare(linux, windows);
        const size_t frame = d.at % played.left.size();
        std::printf("%-24s %7zu of %7zu samples differ; largest %.3g (%.1f dBFS) at %s sample %zu (%.3f s)\n",
                    name.c_str(), d.differing, windows.size(), d.largest, decibels(d.largest),
                    d.at < played.left.size() ? "left" : "right", frame, frame / p.rate);
        if (d.largest > largest) {
            largest = d.largest;
            where = name + " sample " + std::to_string(frame);
        }
        EXPECT_LT(decibels(d.largest), kBoundDecibels) << name;
    }
    std::printf("largest difference from the Linux build: %.3g (%.1f dBFS), at %s\n", largest, decibels(largest),
                where.c_str());
}
