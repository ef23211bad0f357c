/*
 * Works out where a plug-in module's settings file goes. settingsFileLocation splits the module
 * path into folder and file name, makes the folder absolute against the current folder and
 * replaces the extension with ".dat". The result lies beside the module when canWriteFolder allows
 * it, else in userSettingsFolder, and falls back to the beside path when that is empty.
 * isQuiboBuild compares a unique ID against two fixed four-character codes.
 */
#include "host/settings_location.h"

#include <filesystem>

#include "platform/atomic_file.h"
#include "platform/module_path.h"

namespace {

// No separator means a bare file name in the current folder. A separator at index 0, as in
// "/x.so", means the root.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of(kPathSeparators);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of(kPathSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A leading dot names a hidden file, not an extension: ".so" becomes ".so.dat".
std::string datFileName(const std::string& moduleFileName) {
    std::string name = moduleFileName;
    const size_t dot = name.find_last_of('.');
    // Only the last dot counts, so "synth.x86.so" becomes "synth.x86.dat".
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name + ".dat";
}

// The plug-in sees the path the host opened it by; people want to see where that is.
std::string absoluteFolder(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path given = std::filesystem::u8path(folder);
    // An absolute folder is returned as given, and so is any folder when current_path fails.
    if (given.is_absolute()) return folder;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) return folder;
    if (folder == ".") return current.u8string();
    // Only the given part is normalized, so "./lib" becomes "lib" and the result is the current
    // folder followed by lib.
    return (current / given.lexically_normal()).u8string();
}

// Packs the four characters with the first in the top byte. Casting through uint8_t stops
// characters with the high bit set from sign-extending into the other bytes.
constexpr int32_t fourCharacterCode(char a, char b, char c, char d) {
    return (int32_t)((uint32_t)(uint8_t)a << 24 | (uint32_t)(uint8_t)b << 16 | (uint32_t)(uint8_t)c << 8 |
                     (uint32_t)(uint8_t)d);
}

}  // namespace

bool isQuiboBuild(int32_t uniqueId) {
    return uniqueId == fourCharacterCode('Q', 'b', '9', 'K') || uniqueId == fourCharacterCode('Q', 'b', '9', 'F');
}

std::string settingsFileLocation(const std::string& modulePath) {
    const std::string folder = absoluteFolder(folderOf(modulePath));
    const std::string name = datFileName(fileNameOf(modulePath));
    // At the root the folder is already "/", so it is dropped to keep the separator from doubling.
    const std::string beside = (folder == "/" ? "" : folder) + kPathSeparator + name;
    if (canWriteFolder(folder)) return beside;
    const std::string userFolder = userSettingsFolder();
    return userFolder.empty() ? beside : userFolder + kPathSeparator + name;
}
