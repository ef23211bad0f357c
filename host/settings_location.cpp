#include "host/settings_location.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>

namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A leading dot names a hidden file, not an extension: ".so" becomes ".so.dat".
std::string datFileName(const std::string& moduleFileName) {
    std::string name = moduleFileName;
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name + ".dat";
}

// The plug-in sees the path the host opened it by; people want to see where that is.
std::string absoluteFolder(const std::string& folder) {
    if (!folder.empty() && folder[0] == '/') return folder;
    char current[PATH_MAX];
    if (!getcwd(current, sizeof current)) return folder;
    const std::string base = current;
    if (folder == ".") return base;
    return base + "/" + (folder.rfind("./", 0) == 0 ? folder.substr(2) : folder);
}

// Empty when neither variable gives an absolute folder: the plug-in then has no fallback.
std::string userSettingsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/quibo";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/quibo";
    return {};
}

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
    const std::string beside = (folder == "/" ? "" : folder) + "/" + name;
    if (access(folder.c_str(), W_OK) == 0) return beside;
    const std::string userFolder = userSettingsFolder();
    return userFolder.empty() ? beside : userFolder + "/" + name;
}
