// Replacing a small file so that readers only ever see the old or the new content,
// never a half-written one, even with several writers at once.
#pragma once

#include <string>

// Writes `contents` to a temporary file in the same folder, then renames it over
// `path`. Returns false (leaving any old file untouched) when that is not possible.
bool replaceFileAtomically(const std::string& path, const std::string& contents);

// Whether new files can be made in a folder.
bool canWriteFolder(const std::string& path);

// Creates a folder and its parents (mode 0755); true if it exists afterwards.
bool makeFolders(const std::string& path);
