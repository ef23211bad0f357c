/*
 * Takes argv as it is and finds the program's own file through the /proc/self/exe link, which
 * readlink does not NUL-terminate.
 */
#include "platform/program_arguments.h"

#include <limits.h>
#include <unistd.h>

std::vector<std::string> programArguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::string runningProgramPath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    return std::string(path, (size_t)length);
}
