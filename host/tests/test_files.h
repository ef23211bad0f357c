// Scratch files for host tests: a private folder removed with everything in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Names of everything in the folder.
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readBytes(const std::string& path);
bool fileExists(const std::string& path);
