/*
 * Creates a uniquely named scratch folder under the system temporary directory, hands out paths
 * inside it, and removes it with all its contents when the object is destroyed. Small free
 * functions write, read and check files by path. Paths are kept as UTF-8 strings and converted
 * with u8path at every filesystem call, so names with non-ASCII letters reach the system intact.
 */
#include "host/tests/test_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
    std::random_device random;
    // Tries up to 100 random names. create_directory returns false when the name already exists,
    // so a collision simply moves on to the next attempt, and the constructor throws only after
    // all attempts fail.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("quibo-host-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = candidate.u8string();
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

// Uses the error_code overload so that a removal failure is swallowed instead of throwing out of a
// destructor.
TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(fs::u8path(path_), ignored);
}

std::vector<std::string> TemporaryFolder::entries() const {
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code form, a folder that cannot be listed yields an empty list instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(path_), error))
        names.push_back(entry.path().filename().u8string());
    return names;
}

// Reports no errors and truncates any existing file. Callers check the result through readBytes,
// fileExists or the program under test.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream stream(fs::u8path(path), std::ios::binary);
    stream.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream stream(fs::u8path(path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), {});
}

bool fileExists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::u8path(path), error);
}
