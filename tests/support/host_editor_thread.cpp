/*
 * Runs an editor on a thread of its own: the thread makes a host window, opens the editor in it
 * and idles it until the destructor sets stop, then closes it there.
 */
#include "tests/support/host_editor_thread.h"

#include <chrono>

#include "tests/support/host_window_x11.h"

using namespace std::chrono_literals;

HostEditorThread::HostEditorThread(EditorOnThread& editor, int width, int height) : editor(editor) {
    thread = std::thread([this, width, height] { run(width, height); });
    while (!opened && !failed) std::this_thread::sleep_for(10ms);
}

HostEditorThread::~HostEditorThread() {
    stop = true;
    thread.join();
}

void HostEditorThread::run(int width, int height) {
    HostWindowX11 host;
    // On failure the thread returns at once, which releases the waiting constructor; the
    // destructor still joins it.
    if (!host.open(width, height) || !editor.open(host.window())) {
        failed = true;
        return;
    }
    opened = true;
    while (!stop) {
        editor.idle();
        std::this_thread::sleep_for(30ms);
    }
    editor.close();
}
