// Runs a shell command and keeps what it printed, standard error included.
#pragma once

#include <cstdio>
#include <string>

struct CommandResult {
    int status = -1;  // as pclose gives it
    std::string output;
};

inline CommandResult runCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    result.status = pclose(pipe);
    return result;
}
