// What a command-line program knows about itself: its arguments and its own file,
// both as UTF-8.
#pragma once

#include <string>
#include <vector>

// On Windows argv holds ANSI text, which loses letters outside the code page: the wide
// command line is read instead. Elsewhere argv is taken as it is.
std::vector<std::string> programArguments(int argc, char** argv);

// Full path of the running program; empty if unknown.
std::string runningProgramPath();
