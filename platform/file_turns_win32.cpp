/*
 * Hands out one process-wide mutex, created on first use and shared by every caller.
 */
#include "platform/file_turns_win32.h"

std::mutex& fileTurns() {
    static std::mutex turns;
    return turns;
}
