// The editor in a top-level window of its own on Windows, the way a host embeds it:
// the window's handle goes to effEditOpen, and effEditIdle is called about every
// 30 ms while the window's messages are served.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>

#include "host/editor_window.h"
#include "platform/host_window.h"

namespace {

constexpr auto kIdleInterval = std::chrono::milliseconds(30);

// Cleared before each loop, so a stop left over from an earlier run does not end a new editor at
// once.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

}  // namespace

bool runEditorWindow(PluginInstance& plugin, double closeAfterSeconds, std::string* error) {
    AEffect* effect = plugin.effect();
    if (!effect || !(effect->flags & effFlagsHasEditor)) {
        *error = "the plug-in has no editor";
        return false;
    }
    int width, height;
    editorSize(plugin, &width, &height);
    auto window = HostWindow::create(plugin.effectName(), width, height);
    if (!window) {
        *error = "cannot create a window";
        return false;
    }
    // The native handle is the parent the editor embeds into.
    plugin.dispatch(effEditOpen, 0, 0, window->handle());
    std::printf("window 0x%llx\n", (unsigned long long)uintptr_t(window->handle()));
    std::fflush(stdout);

    stopRequested = 0;
    auto previousInt = std::signal(SIGINT, requestStop);
    auto previousTerm = std::signal(SIGTERM, requestStop);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto limit = std::chrono::duration<double>(closeAfterSeconds);
    auto nextIdle = start;
    // The loop ends when pumpMessages returns false, a signal arrives or the limit passes.
    while (!stopRequested && window->pumpMessages()) {
        auto now = Clock::now();
        if (closeAfterSeconds > 0 && now - start >= limit) break;
        // Idles on a schedule rather than on every pass, because messages can wake the loop early;
        // nextIdle moves 30 ms past the idle that just ran.
        if (now >= nextIdle) {
            plugin.dispatch(effEditIdle);
            nextIdle = now + kIdleInterval;
        }
        // Waits for messages only until the next idle is due; a due time already passed gives a
        // zero wait.
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextIdle - Clock::now()).count();
        window->waitForMessages(int(wait > 0 ? wait : 0));
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);

    plugin.dispatch(effEditClose);
    // The window goes only after effEditClose, so the editor is closed while its parent still
    // exists.
    window.reset();
    return true;
}
