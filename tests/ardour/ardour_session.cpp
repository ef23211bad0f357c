#include "tests/ardour/ardour_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/global_settings.h"
#include "core/settings_file.h"
#include "host/wav_file.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A scenario that takes longer has hung: a short render takes a few seconds.
constexpr int kTimeoutSeconds = 120;
// What Ardour prints when it registers a port twice while setting up a track (about one
// run in twenty here); the run is then made again.
constexpr const char* kArdourSetUpRace = "Port already exists";
constexpr int kAttempts = 3;

std::string findOnPath(const std::string& name) {
    const char* path = getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The user's environment with this test's home, and the bundle before the system's
// LV2 folder (LV2_PATH replaces lilv's default path).
std::vector<std::string> environmentFor(const std::string& home) {
    const char* replaced[] = {"HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=", "XDG_DATA_HOME=", "LV2_PATH="};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool keep = true;
        for (const char* prefix : replaced) keep = keep && strncmp(*e, prefix, strlen(prefix)) != 0;
        if (keep) env.emplace_back(*e);
    }
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
    env.push_back("XDG_CACHE_HOME=" + home + "/.cache");
    env.push_back("XDG_DATA_HOME=" + home + "/.local/share");
    env.push_back(std::string("LV2_PATH=") + QUIBO_LV2_BUNDLES + ":/usr/lib/lv2");
    return env;
}

// Runs a program with its output into `log`; its exit status, or -1 when it had to
// be stopped.
int runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& log) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (child < 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One side of a recorded file laid on the timeline: its region starts at `position`
// and plays the file from `offset`.
bool readTakeSide(const std::string& path, int64_t position, int64_t offset, int64_t length, std::vector<float>* side) {
    AudioBuffer audio;
    std::string error;
    if (!readWav(path, &audio, &error)) {
        ADD_FAILURE() << error;
        return false;
    }
    if (audio.channels != 1 || offset + length > audio.frames()) {
        ADD_FAILURE() << path << ": " << audio.channels << " channels, " << audio.frames() << " frames";
        return false;
    }
    side->assign(size_t(position), 0.0f);
    side->insert(side->end(), audio.samples.begin() + offset, audio.samples.begin() + offset + length);
    return true;
}

}  // namespace

std::string midiAt(int64_t frame, int status, int data1, int data2) {
    return std::to_string(frame) + ":" + std::to_string(status) + ":" + std::to_string(data1) + ":" +
           std::to_string(data2);
}

void ArdourSession::SetUp() {
    ardourLua = findOnPath("ardour7-lua");
    if (ardourLua.empty()) GTEST_SKIP() << "ardour7-lua is not installed (Debian package ardour)";
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::string(QUIBO_ARDOUR_RUNS) + "/" + test->test_suite_name() + "." + test->name();
    fs::remove_all(folder);
    const std::string config = folder + "/home/.config/ardour7";
    fs::create_directories(config + "/scripts");
    // Ardour hides its Dummy backend unless told otherwise. The scenarios connect every
    // port themselves: Ardour's own connecting of new tracks, on a thread of its own,
    // raced a track's set-up and ended the process about one run in twenty.
    writeText(config + "/config",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ardour>\n  <Config>\n"
              "    <Option name=\"hide-dummy-backend\" value=\"0\"/>\n"
              "    <Option name=\"input-auto-connect\" value=\"0\"/>\n"
              "    <Option name=\"output-auto-connect\" value=\"0\"/>\n"
              "  </Config>\n</Ardour>\n");
    // Ardour finds Lua processors by name in its scripts folders.
    for (const auto& entry : fs::directory_iterator(std::string(QUIBO_ARDOUR_SCRIPTS) + "/dsp"))
        fs::copy_file(entry.path(), config + "/scripts/" + entry.path().filename().string());
    // A new instance reads its options from the global settings file: the factory ones
    // unless a test writes others.
    writeGlobalSettings(4, {});
    writeGlobalSettings(4, {}, true);
}

void ArdourSession::writeGlobalSettings(int tuning, const std::vector<std::pair<int, int>>& bindings, bool effect) {
    GlobalSettings settings;
    settings.tuning = tuning;
    for (int i = 0; i < kNumParams; ++i) settings.controllerMap[i] = kParameterInfo[i].defaultController;
    for (const auto& [parameter, controller] : bindings) settings.controllerMap[parameter] = controller;
    writeText(folder + "/home/.config/quibo/" + (effect ? "QuiboFX.dat" : "Quibo.dat"), formatSettings(settings));
}

bool ArdourSession::play(const std::string& scenario, std::vector<std::string> options) {
    const std::string report = folder + "/" + scenario + ".report";
    const std::string log = folder + "/" + scenario + ".log";
    std::string session;
    for (const std::string& option : options)
        if (option.rfind("session=", 0) == 0) session = option.substr(8);
    const bool newSession = !session.empty() && !fs::exists(session);
    std::vector<std::string> args = {ardourLua, std::string(QUIBO_ARDOUR_SCRIPTS) + "/" + scenario + ".lua",
                                     QUIBO_ARDOUR_SCRIPTS, "report=" + report};
    args.insert(args.end(), options.begin(), options.end());
    int status = -1;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        takes.clear();
        parameters.clear();
        fs::remove(report);
        if (newSession) fs::remove_all(session);
        auto start = std::chrono::steady_clock::now();
        status = runProgram(args, environmentFor(folder + "/home"), log);
        lastRunSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status == 0 && readReport(report)) return true;
        // Ardour 7.3 itself sometimes registers a new track's output port twice while
        // the track is being set up, and ends: that run says nothing of the plug-in.
        if (readText(log).find(kArdourSetUpRace) == std::string::npos) break;
        std::fprintf(stderr, "%s.lua: Ardour failed with \"%s\" (attempt %d)\n", scenario.c_str(), kArdourSetUpRace,
                     attempt);
    }
    ADD_FAILURE() << scenario << ".lua: exit status " << status << ", log " << log << ":\n" << readText(log);
    return false;
}

bool ArdourSession::readReport(const std::string& path) {
    std::istringstream lines(readText(path));
    bool done = false;
    for (std::string line; std::getline(lines, line);) {
        // Tab-separated fields: file names may hold spaces.
        std::vector<std::string> f;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) f.push_back(field);
        if (f.size() == 1 && f[0] == "done") done = true;
        if (f.size() == 9 && f[0] == "take") {
            int64_t position = std::stoll(f[2]), offset = std::stoll(f[3]), length = std::stoll(f[4]);
            int64_t clickFrame = std::stoll(f[5]);
            Take& take = takes[f[1]];
            std::vector<float> click;
            if (!readTakeSide(f[6], position, offset, length, &take.left) ||
                !readTakeSide(f[7], position, offset, length, &take.right) ||
                !readTakeSide(f[8], position, offset, length, &click))
                return false;
            // The click is the one full-scale sample of its channel.
            auto at = std::find(click.begin(), click.end(), 1.0f);
            if (at == click.end() || at - click.begin() < clickFrame) {
                ADD_FAILURE() << f[1] << ": the click is not in the take, or before its frame";
                return false;
            }
            take.delay = (at - click.begin()) - clickFrame;
            take.left.erase(take.left.begin(), take.left.begin() + take.delay);
            take.right.erase(take.right.begin(), take.right.begin() + take.delay);
        }
        if (f.size() == 4 && f[0] == "parameter") {
            auto& values = parameters[f[1]];
            size_t index = std::stoul(f[2]);
            if (values.size() <= index) values.resize(index + 1);
            values[index] = std::stof(f[3]);
        }
    }
    return done;
}
