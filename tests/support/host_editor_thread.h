// A host's editor thread: a top-level window at the screen's corner, an editor opened in
// it, idled every 30 ms until the test ends, then closed, all on that thread.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <thread>

// What the thread does with the editor; each call comes on the editor thread.
class EditorOnThread {
public:
    virtual ~EditorOnThread() = default;
    // Opens the editor in the host's window; false when it cannot.
    virtual bool open(Window parent) = 0;
    virtual void idle() = 0;
    virtual void close() = 0;
};

class HostEditorThread {
public:
    // Returns once the editor is open, or has failed to open.
    HostEditorThread(EditorOnThread& editor, int width, int height);
    ~HostEditorThread();
    bool isOpen() const { return opened; }

private:
    void run(int width, int height);

    EditorOnThread& editor;
    std::atomic<bool> stop{false}, opened{false}, failed{false};
    std::thread thread;
};
