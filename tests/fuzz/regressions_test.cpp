// Replays every input a fuzzer once failed on, and every seed, through the same entry
// functions the fuzzers use, so a fault that was fixed stays fixed in every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_entries.h"

namespace fs = std::filesystem;

namespace {

using Entry = std::string (*)(const uint8_t*, size_t);

struct Target {
    const char* name;
    Entry entry;
};

const Target kTargets[] = {
    {"midi_events", fuzzMidiEvents},
    {"settings_reader", fuzzSettingsReader},
    {"dispatcher", fuzzDispatcher},
};

std::vector<fs::path> inputsOf(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code ignored;
    for (const auto& item : fs::directory_iterator(folder, ignored))
        if (item.is_regular_file() && item.path().filename().string()[0] != '.') files.push_back(item.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryKeptInputPasses) {
    const Target& target = GetParam();
    int replayed = 0;
    for (const char* kind : {"regressions", "corpus"}) {
        for (const fs::path& file : inputsOf(std::string(QUIBO_FUZZ_DIR) + "/" + kind + "/" + target.name)) {
            std::vector<uint8_t> bytes = bytesOf(file);
            EXPECT_EQ(target.entry(bytes.data(), bytes.size()), "") << file;
            ++replayed;
        }
    }
    // The seeds are committed with the fuzzers; finding none means the path is wrong.
    EXPECT_GT(replayed, 0) << "no inputs found for " << target.name;
}

INSTANTIATE_TEST_SUITE_P(Fuzzers, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
