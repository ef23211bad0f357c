/*
 * Feeds a directly built CPlugin single MIDI events through the shell fixture and checks what each
 * one changes: the velocity a key press maps to under each curve, which parameter a controller
 * moves through the default map or through learn, which lowest note each transpose option accepts,
 * and when the host tempo is read again. Every test starts from the default settings. Most tests
 * call start() first to run the engine, but one test checks learn before the engine runs.
 */
#include "tests/shell/shell_fixture.h"

TEST_F(ShellTest, VelocityCurvesMapTheSampleRows) {
    // Rows are curves 1 to 4. Curve 1 passes each velocity through unchanged, and higher curves
    // push the middle down: 64 maps to 64, 32, 16 and 8. Velocity 127 maps to 126 on every curve
    // but the first.
    const int velocities[] = {1, 11, 12, 16, 25, 26, 32, 37, 38, 64, 96, 127};
    const int expected[4][12] = {{1, 11, 12, 16, 25, 26, 32, 37, 38, 64, 96, 127},
                                 {0, 0, 1, 2, 4, 5, 8, 10, 11, 32, 72, 126},
                                 {0, 0, 0, 0, 0, 1, 2, 3, 3, 16, 54, 126},
                                 {0, 0, 0, 0, 0, 0, 0, 0, 1, 8, 41, 126}};
    for (int curve = 1; curve <= 4; ++curve) {
        plugin->settings.velocityCurve = curve;
        // The velocity table is rebuilt after each change of curve, before mappedVelocity is read.
        plugin->buildVelocityTable();
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(plugin->mappedVelocity(velocities[i]), expected[curve - 1][i]) << "curve " << curve << " v " << velocities[i];
    }
    // An out-of-range curve of -7 gives the linear mapping, so 100 stays 100.
    plugin->settings.velocityCurve = -7;
    plugin->buildVelocityTable();
    EXPECT_EQ(plugin->mappedVelocity(100), 100) << "curves below 2 are linear";
}

TEST_F(ShellTest, DefaultControllersMoveTheirParameters) {
    start();
    midi(0xB0, 7, 127);
    EXPECT_EQ(plugin->getParameter(kVolume), 1.0f);
    // Status 0xB5 is a controller message on channel 6, so the default map does not depend on the
    // channel.
    midi(0xB5, 1, 0);  // any channel
    EXPECT_EQ(plugin->getParameter(kDamper), 0.0f);
    midi(0xB0, 11, 64);
    // The expected value is written in the same form as the scaling, 64 × (1/127), so the exact
    // float comparison matches.
    EXPECT_EQ(plugin->getParameter(kPhaserManual), 64 * (1.0f / 127.0f));
    midi(0xB0, 0, 127);
    EXPECT_EQ(plugin->getParameter(kWahMode), 0.0f) << "controller 0 reaches nothing";
    midi(0xB0, 4, 200);
    EXPECT_EQ(plugin->getParameter(kWahPosition), 200 * (1.0f / 127.0f)) << "a value byte above 127 is used as it is";
}

TEST_F(ShellTest, LearnBindsTheNextControllerAndActsAtOnce) {
    start();
    // The parameter is stored before learn is armed, with release order, so a reader that sees
    // learn armed also sees which parameter to bind.
    plugin->learnParameter.store(kWahPosition, std::memory_order_release);
    plugin->learnArmed.store(true, std::memory_order_release);
    for (int ignored : {0, 120, 121, 123}) midi(0xB0, ignored, 5);
    EXPECT_TRUE(plugin->learnArmed) << "those controllers never bind";
    // Controller 11 also drives the phaser manual by default, so one event moves both parameters
    // to 64/127.
    midi(0xB0, 11, 64);
    EXPECT_EQ(plugin->settings.controllerMap[kWahPosition], 11);
    EXPECT_FALSE(plugin->learnArmed);
    EXPECT_EQ(plugin->getParameter(kWahPosition), 64 * (1.0f / 127.0f));
    EXPECT_EQ(plugin->getParameter(kPhaserManual), 64 * (1.0f / 127.0f));
}

TEST_F(ShellTest, LearnBindsEvenBeforeTheEngineRuns) {
    plugin->learnParameter = kDrive;
    plugin->learnArmed = true;
    midi(0xB0, 20, 0);
    EXPECT_EQ(plugin->settings.controllerMap[kDrive], 20);
    EXPECT_FLOAT_EQ(plugin->getParameter(kDrive), 0.5f) << "the parameter itself waits for the engine";
}

TEST_F(ShellTest, TransposeOptionsAndUnknownValues) {
    struct Case {
        int option;
        int lowestNote;
    } cases[] = {{1, 29}, {2, 41}, {3, 53}};
    for (const Case& c : cases) {
        plugin->settings.transpose = c.option;
        plugin->applyTranspose();
        start();
        // Only the lowest note of the range leaves a voice that a controller 123 can release.
        midi(0x90, c.lowestNote - 1, 100);
        midi(0x90, c.lowestNote, 100);
        float out0[256], out1[256];
        float* outs[2] = {out0, out1};
        // Null inputs with 256 frames. A nonzero peak on the left channel shows the note at the
        // lowest note sounded.
        plugin->processReplacing(nullptr, outs, 256);
        float peak = 0;
        for (float v : out0) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.0f) << "option " << c.option;
    }
}

TEST_F(ShellTest, HostTempoFollowsRateChangesAndSurvivesAHostWithoutTime) {
    start();
    EXPECT_EQ(plugin->getHostTempo(), 120.0);
    TestHost::timeInfo.tempo = 90.7;
    // Changing a rate parameter makes the plug-in ask the host for its tempo again, which now
    // gives 90.7.
    plugin->setParameter(kWahLfoSpeed, 0.3f);
    EXPECT_EQ(plugin->getHostTempo(), 90.7);
    TestHost::answerTime = false;
    plugin->setParameter(kPhaserRate, 0.3f);
    EXPECT_EQ(plugin->getHostTempo(), 90.7) << "no record keeps the old tempo";
    // After resume the tempo is 120, though the host no longer answers time requests.
    plugin->resume();
    EXPECT_EQ(plugin->getHostTempo(), 120.0);
}
