// quibo-render --gui against the probe plug-in's editor, in a real X server (Xvfb).
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/xvfb_server.h"

namespace {

// An Xvfb of our own on a free display number, for the whole suite.
class EditorWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new XvfbServer(800, 600);
        display = server->display();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (display.empty()) GTEST_SKIP() << "no Xvfb";
    }

    // Starts quibo-render --gui; the caller reads its stdout. What it says on stderr
    // goes to a file that errorOutput() reads back for a failure message.
    FILE* startGui(const std::string& extraArguments) {
        const std::string command = "DISPLAY=" + display + " '" QUIBO_RENDER_PATH "' --gui '" FIXTURE_PROBE "' " +
                                    extraArguments + " 2>'" + errorPath() + "'";
        return popen(command.c_str(), "r");
    }

    static std::string errorPath() {
        return ::testing::TempDir() + "editor_window_stderr_" + std::to_string(getpid()) + ".txt";
    }

    static std::string errorOutput() {
        std::string text;
        if (FILE* file = std::fopen(errorPath().c_str(), "r")) {
            char chunk[512];
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
            std::fclose(file);
        }
        return "quibo-render said: " + text;
    }

    static std::string readLine(FILE* stream) {
        char line[512] = {};
        if (!std::fgets(line, sizeof line, stream)) return "";
        return line;
    }

    static XvfbServer* server;
    static std::string display;
};

XvfbServer* EditorWindow::server = nullptr;
std::string EditorWindow::display;

// The probe editor's idle count so far, read from its child window of `window`; 0 while
// the editor has not been idled (or has no child yet).
long idlesShown(Display* display, Window window) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    long idles = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    const Atom property = XInternAtom(display, "QUIBO_PROBE_IDLES", False);
    for (unsigned i = 0; i < count && idles == 0; ++i) {
        Atom type;
        int format;
        unsigned long items, remaining;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(display, children[i], property, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &remaining, &value) == Success &&
            value && format == 32 && items == 1)
            idles = *reinterpret_cast<long*>(value);
        if (value) XFree(value);
    }
    if (children) XFree(children);
    return idles;
}

// Waits, with a generous bound for a slow machine, until the editor has been idled at
// least `wanted` times; returns the count seen (less than `wanted` on timeout).
long waitForIdles(const std::string& displayName, unsigned long window, long wanted) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display) return 0;
    long idles = 0;
    for (int attempt = 0; attempt < 2000 && idles < wanted; ++attempt) {
        idles = idlesShown(display, window);
        if (idles < wanted) usleep(10000);
    }
    XCloseDisplay(display);
    return idles;
}

void sendDeleteWindow(const std::string& displayName, unsigned long window) {
    Display* display = XOpenDisplay(displayName.c_str());
    ASSERT_NE(display, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
}

// The editor gets our top-level window, sized from its rect and titled with the
// effect name, is idled, and closes when the window manager asks the window to close.
TEST_F(EditorWindow, OpensInATitledWindowAndClosesOnDeleteRequest) {
    FILE* gui = startGui("");
    ASSERT_NE(gui, nullptr);
    const std::string announced = readLine(gui);
    unsigned long window = 0;
    ASSERT_EQ(std::sscanf(announced.c_str(), "window 0x%lx", &window), 1) << announced;
    // Closing only once the editor has been idled a few times: a fixed pause is not
    // enough when the machine is busy.
    const long idlesBeforeClose = waitForIdles(display, window, 3);
    EXPECT_GE(idlesBeforeClose, 3) << "the editor is not idled";
    sendDeleteWindow(display, window);
    const std::string report = readLine(gui);
    EXPECT_EQ(pclose(gui), 0) << errorOutput();

    char expected[128];
    std::snprintf(expected, sizeof expected, "editor parent 0x%lx size 320x200 title Probe idles ", window);
    EXPECT_EQ(report.rfind(expected, 0), 0u) << report;
    EXPECT_GE(std::atoi(report.c_str() + std::strlen(expected)), idlesBeforeClose) << report;
}

TEST_F(EditorWindow, ClosesByItselfAfterTheGivenTime) {
    FILE* gui = startGui("--gui-seconds 0.3");
    ASSERT_NE(gui, nullptr);
    const std::string announced = readLine(gui), report = readLine(gui);
    const int status = pclose(gui);
    EXPECT_EQ(announced.rfind("window 0x", 0), 0u) << announced << errorOutput();
    EXPECT_EQ(report.rfind("editor parent 0x", 0), 0u) << report << errorOutput();
    EXPECT_EQ(status, 0) << errorOutput();
}

}  // namespace
