// Paths travel through the code as UTF-8 and meet Windows only here, as wide strings:
// the narrow Win32 and C calls read them in the ANSI code page, where letters beyond it
// are lost.
#pragma once

#include <string>

std::string utf8FromWide(const std::wstring& text);
std::wstring wideFromUtf8(const std::string& text);

// The wide form of a path for the file calls: made absolute (from the current folder
// and drive) and given the \\?\ prefix, so that paths longer than 260 characters work
// without the system's opt-in. Empty for an empty path.
std::wstring widePath(const std::string& path);
