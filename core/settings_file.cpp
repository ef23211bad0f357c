#include "core/settings_file.h"

#include <climits>
#include <cstring>
#include <sstream>

#include "platform/atomic_file.h"
#include "platform/file_contents.h"
#include "platform/module_path.h"
#include "platform/text_line_end.h"
#include "core/instrument_core.h"

namespace {

constexpr const char* kTuningKey = "Tuning";
constexpr const char* kDynamicsKey = "Dynamics";
constexpr const char* kTransposeKey = "Transpose";

// A line longer than this is cut; what matters is always at its start.
constexpr std::streamsize kLineCapacity = 256;

bool readLine(std::istream& in, char (&line)[kLineCapacity]) {
    if (!in.getline(line, kLineCapacity)) {
        if (in.eof() && in.gcount() == 0) return false;
        if (!in.eof()) {
            // Overlong: keep the start, skip the rest of the line.
            in.clear();
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        }
        in.clear(in.rdstate() & ~std::ios::failbit);
    }
    size_t length = strlen(line);
    if (length > 0 && line[length - 1] == '\r') line[length - 1] = 0;
    return true;
}

// The value follows the key and one separating character, whatever that is.
void readEntry(const char* line, const char* key, std::atomic<int32_t>& field) {
    size_t keyLength = strlen(key);
    if (strncmp(line, key, keyLength) != 0) return;
    field.store(line[keyLength] ? readSettingsInteger(line + keyLength + 1) : 0, std::memory_order_relaxed);
}

void appendLine(std::string& out, const char* key, int32_t value) {
    out += key;
    out += '=';
    out += std::to_string(value);
    out += kTextLineEnd;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of(kPathSeparators);
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    size_t slash = path.find_last_of(kPathSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string userSettingsPath(const std::string& settingsPath) {
    std::string folder = userSettingsFolder();
    return folder.empty() ? std::string() : folder + kPathSeparator + fileNameOf(settingsPath);
}

}  // namespace

int32_t readSettingsInteger(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n' || *text == '\v' || *text == '\f') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > (long long)INT_MAX + 1) value = (long long)INT_MAX + 1;  // saturate, never overflow
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return (int32_t)value;
}

std::string formatSettings(const GlobalSettings& settings) {
    std::string out;
    for (int32_t i = 0; i < kNumParams; ++i) appendLine(out, kParameterInfo[i].name, settings.controllerMap[i]);
    appendLine(out, kTuningKey, settings.tuning);
    appendLine(out, kDynamicsKey, settings.velocityCurve);
    appendLine(out, kTransposeKey, settings.transpose);
    return out;
}

void readSettings(std::istream& in, GlobalSettings& settings) {
    char line[kLineCapacity];
    for (int32_t i = 0; i < kNumParams; ++i) {
        if (!readLine(in, line)) return;
        readEntry(line, kParameterInfo[i].name, settings.controllerMap[i]);
    }
    if (!readLine(in, line)) return;
    readEntry(line, kTuningKey, settings.tuning);
    if (!readLine(in, line)) return;
    readEntry(line, kDynamicsKey, settings.velocityCurve);
    if (!readLine(in, line)) return;
    readEntry(line, kTransposeKey, settings.transpose);
}

std::string settingsFileNameFor(const std::string& modulePath) {
    std::string folder = folderOf(modulePath);
    std::string name = fileNameOf(modulePath);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return folder + kPathSeparator + name + ".dat";
}

std::string settingsPathForModule(const std::string& fallbackName) {
    std::string module = thisModulePath();
    return settingsFileNameFor(module.empty() ? fallbackName : module);
}

void InstrumentCore::loadSettings() {
    if (settingsPath.empty()) return;
    // Beside the module first. Where that folder cannot be written (a system-wide
    // install) every save went to the user's folder, so a file there is the newer one.
    std::string beside = settingsPath;
    std::string user = userSettingsPath(settingsPath);
    const std::string* order[2] = {&beside, &user};
    if (!user.empty() && !canWriteFolder(folderOf(beside))) std::swap(order[0], order[1]);
    for (const std::string* path : order) {
        if (path->empty()) continue;
        std::string contents;
        // (A folder in the file's place opens but gives nothing: that counts as unreadable.)
        if (!readFileContents(*path, &contents) || contents.empty()) continue;
        std::istringstream in(contents);
        readSettings(in, settings);
        return;
    }
}

void InstrumentCore::saveSettings() {
    if (settingsPath.empty()) return;
    std::string contents = formatSettings(settings);
    if (replaceFileAtomically(settingsPath, contents)) return;
    // Where the file is there, whole, in a folder that can be written, the refusal was a
    // passing one (on Windows, another instance replacing the file just then). A copy
    // in the user's folder would never be read while that file is there, and would
    // stand in for it once it is gone.
    std::string present;
    if (canWriteFolder(folderOf(settingsPath)) && readFileContents(settingsPath, &present) && !present.empty()) return;
    std::string fallback = userSettingsPath(settingsPath);
    if (fallback.empty() || !makeFolders(folderOf(fallback))) return;
    replaceFileAtomically(fallback, contents);
}
