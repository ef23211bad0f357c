// Reads and replacements of our files within one process take turns: Windows refuses
// to replace a file while a handle to it is open, even one that shares deletion under
// wine, so a reader on one thread could make a save on another fail.
#pragma once

#include <mutex>

std::mutex& fileTurns();
