// Control changes reaching the plug-in with their readout, parameter changes reaching
// the controls, and the help line.
#include <atomic>
#include <thread>

#include "editor/help_texts.h"
#include "editor_fixture.h"

namespace {

// SetUp runs the base fixture first, then resumes the plugin at 48000 Hz and opens the editor.
// Every test therefore starts with the controls on screen and one idle pass already done.
class FeedbackTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        resume();
        openEditor();
    }
};

}  // namespace

// Each row sets `start`, drags `pixelsUp` pixels and expects `expected` and `readout`. For volume,
// 0.25 plus 50 pixels gives 0.5, and 400 pixels clamps at 1.0. A negative count drags down: the
// wah LFO wave goes from 0.5 to 0.25 and reads " 75/ 25 %".
TEST_F(FeedbackTest, KnobDragSetsTheParameterAndShowsItsReadout) {
    const struct {
        int32_t parameter;
        float start;
        int pixelsUp;
        float expected;
        const char* readout;
    } cases[] = {
        {kVolume, 0.25f, 50, 0.5f, "50.00 %"},
        {kVolume, 0.25f, 400, 1.0f, "100.00 %"},
        {kPhaserRate, 0.25f, 50, 0.5f, "2.50/2.00 Hz"},
        {kWahLfoWave, 0.5f, -50, 0.25f, " 75/ 25 %"},
        {kDriveLevel, 0.0f, 100, 0.5f, "50.00 %"},
    };
    for (const auto& c : cases) {
        plugin->setParameter(c.parameter, c.start);
        // The idle pass lets the control take the start value before it is dragged.
        idle();
        // Clearing here leaves only this drag's gestures to compare below.
        EditorHost::gestures().clear();
        CPoint at = centreOf(c.parameter);
        dragUp(at.x, at.y, c.pixelsUp);
        EXPECT_EQ(plugin->getParameter(c.parameter), c.expected) << c.parameter;
        EXPECT_EQ(editor->getParamControl(c.parameter)->getValue(), c.expected) << c.parameter;
        ASSERT_TRUE(editor->isReadoutVisible()) << c.parameter;
        EXPECT_STREQ(editor->getValueReadout()->getText(), c.readout);
        EXPECT_GT(differingPixels(kReadoutRect), 20) << "readout drawn";
        // A drag must produce exactly one begin-edit and one end-edit for its own parameter, in
        // that order, whatever the idle passes did.
        EXPECT_EQ(EditorHost::gestures(), (std::vector<std::pair<int32_t, int32_t>>{
                                              {audioMasterBeginEdit, c.parameter}, {audioMasterEndEdit, c.parameter}}));
    }
}

TEST_F(FeedbackTest, ReadoutDisappearsInTheHundredAndFirstIdlePass) {
    CPoint at = centreOf(kDamper);
    dragUp(at.x, at.y, 30);
    ASSERT_TRUE(editor->isReadoutVisible());
    // The readout must survive 100 idle passes after the drag and vanish on the 101st.
    for (int pass = 1; pass <= 100; ++pass) {
        idle();
        ASSERT_TRUE(editor->isReadoutVisible()) << pass;
    }
    idle();
    EXPECT_FALSE(editor->isReadoutVisible());
    // Once hidden, the readout area must match the background exactly.
    EXPECT_EQ(differingPixels(kReadoutRect), 0);
}

// Each row sets both pickup switches, clicks one of them and expects the readout to name the
// resulting combination. For example, both at 0 and a click on AB reads "Treble pickup".
TEST_F(FeedbackTest, PickupSwitchesNameTheResultingPickup) {
    const struct {
        float cd, abBefore;
        int32_t clicked;
        const char* readout;
    } cases[] = {
        {0, 0, kPickupAB, "Treble pickup"}, {0, 1, kPickupAB, "Rhythm pickup"}, {1, 0, kPickupAB, "In phase"},
        {1, 1, kPickupAB, "Out of phase"},  {0, 0, kPickupCD, "Both pickups"},  {1, 0, kPickupCD, "Single pickup"},
    };
    for (const auto& c : cases) {
        plugin->setParameter(kPickupCD, c.cd);
        plugin->setParameter(kPickupAB, c.abBefore);
        idle();
        CPoint at = centreOf(c.clicked);
        click(at.x, at.y);
        EXPECT_STREQ(editor->getValueReadout()->getText(), c.readout) << c.cd << " " << c.abBefore;
    }
}

TEST_F(FeedbackTest, SwitchesWithoutReadoutAndTheLedsFollowTheirFootswitches) {
    plugin->setParameter(kDriveOn, 0.0f);
    idle();
    CPoint at = centreOf(kDriveOn);
    click(at.x, at.y);
    EXPECT_EQ(plugin->getParameter(kDriveOn), 1.0f);
    EXPECT_EQ(editor->getDriveLed()->getValue(), 1.0f);
    EXPECT_FALSE(editor->isReadoutVisible());
    // Setting the phaser from outside the editor moves its LED. The strip check reads the drawn
    // LED image at the second LED layout entry, which must show frame 1.
    plugin->setParameter(kPhaserOn, 1.0f);  // host automation: LED follows, no readout
    idle();
    EXPECT_EQ(editor->getPhaserLed()->getValue(), 1.0f);
    EXPECT_EQ(shownFrame(kLedLayout[1].rect, kBmpLed, kLedFrames, kLedFrameHeight), 1);
    EXPECT_FALSE(editor->isReadoutVisible());
}

TEST_F(FeedbackTest, ParameterChangesOutsideTheRangeOrWhileClosedChangeNothing) {
    float before = editor->getParamControl(kVolume)->getValue();
    // Index kNumParams is one past the last parameter, and -1 is below the first. Neither may
    // touch any control.
    plugin->setParameter(kNumParams, 0.3f);
    plugin->setParameter(-1, 0.3f);
    plugin->getEditor()->setParameter(kVolume, 0.3f);  // the host's own notice changes nothing either
    idle();
    EXPECT_EQ(editor->getParamControl(kVolume)->getValue(), before);
    editor->close();
    // This value is set while the editor is closed, and reopening must show it.
    plugin->setParameter(kVolume, 0.77f);
    editor->idle();  // nothing to do while closed
    openEditor();
    EXPECT_EQ(editor->getParamControl(kVolume)->getValue(), 0.77f);
}

TEST_F(FeedbackTest, ChangesFromAnotherThreadReachTheControlsInIdle) {
    std::atomic<bool> done{false};
    std::thread automation([&] {
        // The loop writes 2001 values. The last pass, i = 2000, leaves the wah at 1.0 and the
        // drive at 2000 % 2 = 0, which the checks below expect.
        for (int i = 0; i <= 2000; ++i) {
            plugin->setParameter(kWahPosition, float(i) / 2000.0f);
            plugin->setParameter(kDriveOn, float(i % 2));
        }
        done = true;
    });
    while (!done) idle();
    automation.join();
    // One more pass after join picks up whatever the last writes left pending.
    idle();
    EXPECT_EQ(editor->getParamControl(kWahPosition)->getValue(), 1.0f);
    EXPECT_EQ(editor->getDriveLed()->getValue(), 0.0f);
    EXPECT_EQ(shownFrame(kWahPosition), 8);
}

TEST_F(FeedbackTest, HelpLineNamesTheControlUnderThePointer) {
    const struct {
        int x, y;
        const char* text;
    } cases[] = {
        {133, 60, kParameterInfo[kBrilliant].help},  // shared border: the lower index wins
        {103, 50, kParameterInfo[kBrilliant].help},  {283, 118, kParameterInfo[kPickupAB].help},
        {192, 170, kParameterInfo[kVolume].help},     {400, 200, kParameterInfo[kWahPosition].help},
        {687, 295, kParameterInfo[kPhaserOn].help},   {521, 137, ""},  // the drive LED has no help
        {10, 10, ""},                        {100, 280, ""},
    };
    for (const auto& c : cases) {
        moveTo(c.x, c.y);
        idle();
        EXPECT_STREQ(editor->getHelpLine()->getText(), c.text) << c.x << "," << c.y;
        // The help line's value is 1 exactly when it has text, and text must also mean more than
        // 20 changed pixels.
        EXPECT_EQ(editor->getHelpLine()->getValue(), *c.text ? 1.0f : 0.0f);
        EXPECT_EQ(differingPixels(kHelpLineRect) > 20, *c.text != 0) << "drawn: " << c.x << "," << c.y;
    }
    // An armed learn replaces the help text with the learn prompt, wherever the pointer is.
    plugin->learnParameter.store(kDrive);
    plugin->learnArmed.store(true);
    idle();
    EXPECT_STREQ(editor->getHelpLine()->getText(), kLearnPrompt);
    EXPECT_GT(differingPixels(kHelpLineRect), 20);
}
