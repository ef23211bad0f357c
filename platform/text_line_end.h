// The line end of text files on this platform: CR LF on Windows, LF elsewhere.
#pragma once

#ifdef _WIN32
constexpr const char* kTextLineEnd = "\r\n";
#else
constexpr const char* kTextLineEnd = "\n";
#endif
