// Reading a small file whole, by a path that may hold any letters.
#pragma once

#include <string>

// False when the file cannot be opened; a folder in the file's place reads as empty.
bool readFileContents(const std::string& path, std::string* contents);
