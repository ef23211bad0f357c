// The window as it opens: size, artwork, and every control showing the program.
#include "editor_fixture.h"

#ifndef QUIBO_SNAPSHOT_DIR
// Without a configured folder, snapshots go to the current working directory.
#define QUIBO_SNAPSHOT_DIR "."
#endif

// getRect is asked before any open, so the size must be known without a frame: 720 by 320.
TEST_F(EditorTest, SizeIsKnownBeforeOpenAndArtworkHasItsSizes) {
    ERect* rect = nullptr;
    ASSERT_TRUE(plugin->getEditor()->getRect(&rect));
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 320);
    EXPECT_EQ(rect->right, 720);
    EXPECT_FALSE(editor->isOpen());

    const struct {
        int32_t id;
        int width, height;
    } artwork[] = {{101, 720, 320}, {102, 315, 185}, {105, 30, 136}, {106, 30, 136}, {107, 30, 136},
                   {108, 30, 136},  {109, 30, 136},  {110, 30, 136}, {111, 125, 2701}, {112, 32, 3104},
                   {113, 10, 90},   {114, 26, 114},  {115, 20, 40},  {116, 87, 110},  {1000, 6, 6}};
    // Each artwork id loads as a CBitmap and must have exactly the listed width and height.
    for (const auto& a : artwork) {
        CBitmap bitmap(a.id);
        EXPECT_EQ(bitmap.getWidth(), a.width) << a.id;
        EXPECT_EQ(bitmap.getHeight(), a.height) << a.id;
    }
}

namespace {

// Every kind except a plain Knob shows its value as one frame of a strip; knobs are checked by
// where their dot sits.
bool isStrip(int32_t parameter) { return kControlLayout[parameter].kind != ControlKind::Knob; }

// Maps a value to the frame each strip kind should show. An OnOffButton shows 1 for any non-zero
// value, so 0.3 gives 1. An AnimKnob truncates v × (frames − 1): with nine frames, 0.999 gives
// int(7.992) = 7 and only 1.0 reaches 8. A VerticalSwitch rounds v × 2, so 0.24 gives 0, 0.49 and
// 0.5 give 1, and 1.0 gives 2. Knobs fall through to −1.
int expectedFrame(int32_t parameter, float v) {
    const ControlLayout& c = kControlLayout[parameter];
    switch (c.kind) {
    case ControlKind::OnOffButton: return v == 0.0f ? 0 : 1;
    case ControlKind::AnimKnob: return int(v * float(c.frames - 1));
    case ControlKind::VerticalSwitch: return int(std::floor(v * 2.0f + 0.5f));
    case ControlKind::Knob: break;
    }
    return -1;
}

}  // namespace

class ProgramDisplayTest : public EditorTest, public ::testing::WithParamInterface<int32_t> {};

// The program is set after resume and before open, so every control must take its value from the
// program when the editor opens.
TEST_P(ProgramDisplayTest, EveryControlShowsTheCurrentProgramAfterOpen) {
    resume();
    plugin->setProgram(GetParam());
    openEditor();
    for (int32_t i = 0; i < kNumParams; ++i) {
        float v = plugin->getParameter(i);
        EXPECT_EQ(editor->getParamControl(i)->getValue(), v) << i;
        if (isStrip(i)) {
            EXPECT_EQ(shownFrame(i), expectedFrame(i, v)) << "parameter " << i;
        } else {
            // A knob's drawn dot must lie within 0.75 px of the position its value prescribes.
            double x, y, ex, ey;
            ASSERT_TRUE(dotCentre(i, x, y)) << i;
            expectedDotCentre(i, v, ex, ey);
            EXPECT_NEAR(x, ex, 0.75) << "parameter " << i;
            EXPECT_NEAR(y, ey, 0.75) << "parameter " << i;
        }
    }
    // An LED shows frame 1 exactly when the parameter it follows is at least 0.5; the bool
    // compares as 0 or 1.
    for (const LedLayout& led : kLedLayout)
        EXPECT_EQ(shownFrame(led.rect, kBmpLed, kLedFrames, kLedFrameHeight), plugin->getParameter(led.follows) >= 0.5f)
            << led.tag;
    // One snapshot per instance, named by its program number.
    std::string path = std::string(QUIBO_SNAPSHOT_DIR) + "/editor-program-" + std::to_string(GetParam()) + ".png";
    EXPECT_TRUE(frame->saveSnapshot(path));
}

// Program 0 has every pedal off; program 2 has every pedal on.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramDisplayTest, ::testing::Values(0, 2, 5));

TEST_F(EditorTest, ControlsShowTheirBorderValuesAsTheArtworkPrescribes) {
    resume();
    openEditor();
    const struct {
        int32_t parameter;
        float value;
        int frame;  // -1: a knob whose dot must sit straight above the centre
    } cases[] = {
        {kWahMode, 0.5f, 1},       {kWahMode, 0.49f, 1},       {kWahMode, 0.24f, 0},   {kWahMode, 1.0f, 2},
        {kWahPosition, 0.999f, 7}, {kWahPosition, 1.0f, 8},    {kWahLfoSpeed, 1.0f, 96}, {kDriveOn, 0.3f, 1},
        {kBrilliant, 0.0f, 0},     {kVolume, 0.5f, -1},        {kDriveLevel, 0.5f, -1},
    };
    for (const auto& c : cases) {
        // A change made on the host side reaches the controls only on the idle that follows.
        plugin->setParameter(c.parameter, c.value);
        idle();
        if (c.frame >= 0) {
            EXPECT_EQ(shownFrame(c.parameter), c.frame) << c.parameter << " at " << c.value;
        } else {
            double x, y;
            ASSERT_TRUE(dotCentre(c.parameter, x, y));
            const CRect& r = kControlLayout[c.parameter].rect;
            EXPECT_NEAR(x, r.left + r.width() / 2.0, 0.75) << c.parameter;
            // Screen y grows downward, so at 0.5 the dot must sit more than 3 px above the centre.
            EXPECT_LT(y, r.top + r.height() / 2.0 - 3) << c.parameter;
        }
    }
    // The footswitch at 0.3 is pressed, but its LED lights only from 0.5.
    EXPECT_EQ(shownFrame(kLedLayout[0].rect, kBmpLed, kLedFrames, kLedFrameHeight), 0);
    // Values set by the host rather than by a drag never show the readout.
    EXPECT_FALSE(editor->isReadoutVisible());
}

// A host restores a saved plug-in's values before its first resume; an editor opened
// then shows them, and so does one that was open while they arrived.
TEST_F(EditorTest, OpeningBeforeTheEngineRunsShowsTheStoredValues) {
    // Set before resume and before open, the value is only stored, and the editor that opens must
    // still show it.
    plugin->setParameter(kDamper, 0.37f);
    openEditor();
    for (int32_t i = 0; i < kNumParams; ++i) EXPECT_EQ(editor->getParamControl(i)->getValue(), plugin->getParameter(i)) << i;
    EXPECT_EQ(editor->getParamControl(kDamper)->getValue(), 0.37f);
    // A change made while open but not yet resumed reaches its control on the next idle.
    plugin->setParameter(kVolume, 0.9f);
    idle();
    EXPECT_EQ(editor->getParamControl(kVolume)->getValue(), 0.9f);
    // Resuming keeps both the value set while open and the one stored before open.
    resume();
    idle();
    EXPECT_EQ(editor->getParamControl(kVolume)->getValue(), 0.9f) << "resume applies what was stored";
    EXPECT_EQ(plugin->getParameter(kDamper), 0.37f);
}

TEST_F(EditorTest, EveryOpenBuildsAFreshSetOfViewsWithTheReadoutHidden) {
    resume();
    openEditor();
    const int views = frame->getNbViews();
    EXPECT_EQ(views, kNumParams + 2 + 1 + 1 + 1);  // LEDs, about area, help line, options menu
    CPoint volume = centreOf(kVolume);
    // A 20 px upward drag on the volume knob shows the readout, so the reopen below tells whether
    // that state survives a close.
    dragUp(volume.x, volume.y, 20);
    ASSERT_TRUE(editor->isReadoutVisible());
    editor->close();
    EXPECT_FALSE(editor->isOpen());
    // Closing drops the frame, so the next open builds new views rather than reusing these.
    EXPECT_EQ(editor->getFrame(), nullptr);
    editor->close();  // a second close is harmless
    openEditor();
    EXPECT_FALSE(editor->isReadoutVisible());
    // The count matches the first open, so the old views are not kept beside the new ones.
    EXPECT_EQ(frame->getNbViews(), views);
    EXPECT_EQ(editor->getParamControl(kVolume)->getValue(), plugin->getParameter(kVolume));
    // Nothing of the readout from the earlier drag remains drawn in its rectangle after the
    // reopen.
    EXPECT_EQ(differingPixels(kReadoutRect), 0);
    // Closed with the readout hidden, then opened again.
    editor->close();
    openEditor();
    // The count holds across a second cycle too, so views do not pile up with each open.
    EXPECT_EQ(frame->getNbViews(), views);
}
