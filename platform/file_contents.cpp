#include "platform/file_contents.h"

#include <fstream>
#include <iterator>

bool readFileContents(const std::string& path, std::string* contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return false;
    contents->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
