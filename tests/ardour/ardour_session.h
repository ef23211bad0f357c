// Headless Ardour (ardour7-lua on its Dummy backend) running the scenarios of this
// folder against the bundle this build made. Each test has a home of its own, so no
// user configuration reaches Ardour and the plug-ins' global settings file is the
// test's.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A recorded take laid on the session's timeline by its click: sample i of each side is
// what the track played at frame i. Ardour put it `delay` frames late.
struct Take {
    std::vector<float> left, right;
    int64_t delay = 0;
};

class ArdourSession : public ::testing::Test {
protected:
    void SetUp() override;

    // Runs <scenario>.lua with options "key=value"; the session folder (session=) and
    // the report (report=) are added. Fails the test, with Ardour's log, and returns
    // false when the scenario did not finish.
    bool play(const std::string& scenario, std::vector<std::string> options);

    // The plug-ins' global settings file in this test's home: the instrument's (or
    // the effect's) options and controller bindings, as the settings file writes them.
    void writeGlobalSettings(int tuning, const std::vector<std::pair<int, int>>& bindings, bool effect = false);

    std::string sessionFolder(const std::string& name) const { return folder + "/sessions/" + name; }

    std::string folder;
    // What the last run reported: each take by its track's name, and the values Ardour
    // held for each track's plug-in parameters.
    std::map<std::string, Take> takes;
    std::map<std::string, std::vector<float>> parameters;
    double lastRunSeconds = 0;

private:
    std::string ardourLua;
    bool readReport(const std::string& path);
};

// A MIDI message for a scenario's midi= option.
std::string midiAt(int64_t frame, int status, int data1, int data2);
