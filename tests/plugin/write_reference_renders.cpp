// Writes the reference performances as this build plays them, and the input each was
// given, as raw files of 32-bit floats (the left channel, then the right), so that
// another platform's build can be given the same input and compared sample by sample.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/plugin/reference_performances.h"

namespace {

bool writeStereo(const std::string& path, const StereoBuffer& audio) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(audio.left.data()), (std::streamsize)(audio.left.size() * sizeof(float)));
    out.write(reinterpret_cast<const char*>(audio.right.data()), (std::streamsize)(audio.right.size() * sizeof(float)));
    return out && !audio.left.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_reference_renders FOLDER\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    for (const ReferencePerformance& p : referencePerformances()) {
        const StereoBuffer input = performanceInput(p);
        const std::string name = std::string(argv[1]) + "/" + performanceName(p);
        if (!writeStereo(name + ".f32", playPerformance(p, &input)) || !writeStereo(name + ".input.f32", input)) {
            std::fprintf(stderr, "write_reference_renders: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
