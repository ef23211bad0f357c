/*
 * Drives the editor kit's controls inside the KitTest fixture and checks two things: what they
 * draw, by reading pixels back, and what they report, through the listener log and the recorded
 * host calls. Film-strip controls get strips whose frames are flat colours from frameColour, so
 * one centre pixel names the frame shown. Each test adds views to the fixture's frame, then moves,
 * presses, clicks or turns the wheel, and calls idle before reading pixels. The knob gesture tests
 * share a knob at tag 3 that starts at 0.25, and every expected value is measured from there.
 */
#include <cmath>
#include <functional>

#include "kit_fixture.h"

namespace {

// For i from 0 to 9 the red byte rises by 28 per frame and green falls by 28 from 255, so frame 0
// is 0xff00ff40 and frame 8 is 0xffe01f40.
uint32_t frameColour(int i) { return 0xff000000u | uint32_t(i * 28) << 16 | uint32_t(255 - i * 28) << 8 | 0x40u; }

std::vector<uint32_t> stripColours(int frames) {
    std::vector<uint32_t> colours;
    for (int i = 0; i < frames; ++i) colours.push_back(frameColour(i));
    return colours;
}

enum class Kind { OnOff, Movie, Switch, AnimKnob };

struct FrameCase {
    Kind kind;
    int frames;
    float value;
    int expectedFrame;
};

// All four share the 20-pixel square at 10,10 and tag 1, so the centre pixel 20,20 falls inside
// whichever frame is drawn.
CControl* makeControl(Kind kind, int frames, CControlListener* listener, CBitmap* strip) {
    CRect r(10, 10, 30, 30);
    switch (kind) {
    case Kind::OnOff: return new COnOffButton(r, listener, 1, strip);
    case Kind::Movie: return new CMovieBitmap(r, listener, 1, frames, 20, strip);
    case Kind::Switch: return new CVerticalSwitch(r, listener, 1, frames, 20, frames, strip);
    case Kind::AnimKnob: return new CAnimKnob(r, listener, 1, frames, 20, strip);
    }
    return nullptr;
}

}  // namespace

TEST_F(KitTest, FilmStripsShowTheFrameThatBelongsToTheValue) {
    // Movie and Switch round value times frames minus one: 0.49 on three frames gives 0.98 and
    // frame 1. AnimKnob truncates: 0.999 on nine frames gives 7.992 and frame 7. Values such as -3
    // and 7 land on the end frames.
    const FrameCase cases[] = {
        {Kind::OnOff, 2, 0.0f, 0},   {Kind::OnOff, 2, 0.3f, 1},   {Kind::OnOff, 2, 1.0f, 1},
        {Kind::Movie, 2, 0.49f, 0},  {Kind::Movie, 2, 0.5f, 1},   {Kind::Movie, 2, -3.0f, 0},
        {Kind::Movie, 2, 7.0f, 1},   {Kind::Switch, 3, 0.24f, 0}, {Kind::Switch, 3, 0.49f, 1},
        {Kind::Switch, 3, 0.5f, 1},  {Kind::Switch, 3, 1.0f, 2},  {Kind::AnimKnob, 9, 0.999f, 7},
        {Kind::AnimKnob, 9, 1.0f, 8}, {Kind::AnimKnob, 9, 0.0f, 0}, {Kind::AnimKnob, 97, 0.5f, 48},
    };
    for (const FrameCase& c : cases) {
        CBitmap* strip = makeStrip(20, 20, stripColours(c.frames));
        CControl* control = makeControl(c.kind, c.frames, &log, strip);
        // The test gives up its own reference once the control has been handed the strip.
        strip->forget();
        frame->addView(control);
        control->setValue(c.value);
        idle();
        EXPECT_EQ(pixel(20, 20), frameColour(c.expectedFrame))
            << "kind " << int(c.kind) << " value " << c.value;
        frame->removeView(control);
    }
}

TEST_F(KitTest, KnobHandleTravelsClockwiseFromLowerLeftOverTheTopToLowerRight) {
    CBitmap* dot = makeStrip(6, 6, {0xffff0000u});
    auto* knob = new CKnob(CRect(100, 100, 134, 134), &log, 3, nullptr, dot);
    dot->forget();
    frame->addView(knob);
    // The 34-pixel knob centres at 117,117, and the handle's centre sits 5 pixels in from the
    // edge, a radius of 12.
    const double radius = 34 / 2.0 - 5.0, cx = 117.0, cy = 117.0, pi = std::acos(-1.0);
    for (float v : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        knob->setValue(v);
        idle();
        double sumX = 0, sumY = 0, n = 0;
        for (int y = 95; y < 140; ++y)
            for (int x = 95; x < 140; ++x)
                if (pixel(x, y) == 0xffff0000u) sumX += x + 0.5, sumY += y + 0.5, n += 1;
        // All 36 pixels of the 6-by-6 dot must be drawn, and no other pixel in the window may be
        // pure red, or the centroid would be skewed.
        ASSERT_EQ(n, 36) << v;
        // Runs from 225 degrees at 0 through 90 degrees at 0.5 to -45 degrees at 1, which is
        // clockwise over the top.
        double angle = (225.0 - 270.0 * v) * pi / 180.0;
        EXPECT_NEAR(sumX / n, cx + radius * std::cos(angle), 0.75) << v;
        // Screen y grows downward, so the sine is subtracted.
        EXPECT_NEAR(sumY / n, cy - radius * std::sin(angle), 0.75) << v;
    }
}

class KnobGestureTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        knob = new CKnob(CRect(100, 100, 134, 134), &log, 3, nullptr, nullptr);
        knob->setValue(0.25f);
        frame->addView(knob);
    }
    CKnob* knob = nullptr;
};

TEST_F(KnobGestureTest, LinearDragFollowsVerticalMovesInsideOneEditGesture) {
    moveTo(117, 117);
    press(kLButton);
    moveTo(130, 67);  // 50 px up: a quarter of the range, sideways movement ignored
    idle();
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    moveTo(90, 17);
    idle();
    EXPECT_FLOAT_EQ(knob->getValue(), 0.75f);
    moveTo(90, -200);  // far beyond the end: limited to 1
    press(0);
    idle();
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f);
    // The three changes are 0.5, 0.75 and the clamped 1, all inside one begin/end pair sent with
    // the knob's tag 3.
    ASSERT_EQ(log.changes.size(), 3u);
    EXPECT_EQ(log.changes[0].second, 0.5f);
    EXPECT_EQ(gestureOpcodes(), (std::vector<int32_t>{audioMasterBeginEdit, audioMasterEndEdit}));
    EXPECT_EQ(hostCalls().front().index, 3);
}

TEST_F(KnobGestureTest, ShiftDragIsFineAndAltDragIsCircular) {
    moveTo(117, 117);
    press(kLButton | kShift);
    moveTo(117, 17);  // 100 px with Shift: a twentieth of the range
    press(0);
    idle();
    // Without Shift, 100 pixels would be half the range; with Shift they are a tenth of that, so
    // 0.05 is added to 0.25.
    EXPECT_NEAR(knob->getValue(), 0.30f, 1e-6);

    moveTo(117, 101);  // straight above the centre
    press(kLButton | kAlt);
    moveTo(140, 140);  // lower right, 45 degrees below the horizontal: the end of the range
    press(0);
    idle();
    // Pressing above the centre set 0.5, which is the change logged just before the drag reached
    // the end.
    ASSERT_GE(log.changes.size(), 3u);
    EXPECT_FLOAT_EQ(log.changes[log.changes.size() - 2].second, 0.5f);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f);
}

TEST_F(KnobGestureTest, StepsAndDefaultValue) {
    struct Step {
        const char* what;
        std::function<void()> act;
        float expected;
    };
    // Virtual keys 12 and 14 are the up and down arrows of the VST key codes, and modifier 1 is
    // Shift.
    VstKeyCode up{0, 12, 0}, downShift{0, 14, 1};
    // From 0.25, each plain step moves 0.1 and each Shift step 0.01, giving 0.35, 0.34, 0.44, 0.43
    // and 0.53; Ctrl+click then resets to the default 0.5.
    const Step steps[] = {
        {"wheel away", [&] { window->turnWheel(1.0f); idle(); }, 0.35f},
        {"wheel with Shift", [&] { press(kShift); window->turnWheel(-1.0f); press(0); idle(); }, 0.34f},
        {"arrow up", [&] { hostEditor->onKeyDown(up); }, 0.44f},
        {"arrow down with Shift", [&] { hostEditor->onKeyDown(downShift); }, 0.43f},
        {"host wheel", [&] { editor->onWheel(1.0f); }, 0.53f},
        {"Ctrl+click", [&] { press(kControl | kLButton); press(kControl); idle(); }, 0.5f},
    };
    moveTo(117, 117);
    idle();
    for (const Step& s : steps) {
        // Cleared for each step, so the gesture check sees only that step's calls.
        hostCalls().clear();
        s.act();
        EXPECT_NEAR(knob->getValue(), s.expected, 1e-5) << s.what;
        EXPECT_EQ(gestureOpcodes(), (std::vector<int32_t>{audioMasterBeginEdit, audioMasterEndEdit})) << s.what;
    }
    // 0.95 plus one wheel step of 0.1 is limited to 1.
    knob->setValue(0.95f);
    window->turnWheel(1.0f);
    idle();
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f);
}

TEST_F(KitTest, OnOffButtonTogglesOnLeftClickOnly) {
    CBitmap* strip = makeStrip(20, 20, stripColours(2));
    auto* button = new COnOffButton(CRect(10, 10, 30, 30), &log, 7, strip);
    strip->forget();
    frame->addView(button);
    click(20, 20, kRButton);
    EXPECT_EQ(button->getValue(), 0.0f);
    EXPECT_TRUE(log.changes.empty());
    click(20, 20);
    EXPECT_EQ(button->getValue(), 1.0f);
    click(20, 20);
    EXPECT_EQ(button->getValue(), 0.0f);
    EXPECT_EQ(log.changes, (std::vector<std::pair<int32_t, float>>{{7, 1.0f}, {7, 0.0f}}));
    // Each left click makes its own begin and end pair, and the right click makes none.
    EXPECT_EQ(gestureOpcodes().size(), 4u);
}

TEST_F(KitTest, VerticalSwitchTakesThePositionUnderTheClick) {
    CBitmap* strip = makeStrip(10, 30, stripColours(3));
    auto* modeSwitch = new CVerticalSwitch(CRect(50, 50, 60, 80), &log, 10, 3, 30, 3, strip);
    strip->forget();
    frame->addView(modeSwitch);
    // The 30-pixel switch splits into three 10-pixel positions from its top at 50, so y 65 is the
    // middle one (0.5) and y 79 the last (1).
    const std::pair<int, float> clicks[] = {{75, 1.0f}, {55, 0.0f}, {65, 0.5f}, {79, 1.0f}, {50, 0.0f}};
    for (auto [y, expected] : clicks) {
        click(55, y);
        EXPECT_EQ(modeSwitch->getValue(), expected) << y;
    }
    moveTo(55, 55);
    press(kLButton);
    moveTo(55, 120);  // dragged below the switch: the last position
    press(0);
    idle();
    EXPECT_EQ(modeSwitch->getValue(), 1.0f);
}

namespace {

struct CountingControl : CControl {
    int* draws;
    CountingControl(const CRect& r, int* draws) : CControl(r, nullptr, 0), draws(draws) {}
    void draw(CDrawContext&) override { ++*draws; }
};

}  // namespace

TEST_F(KitTest, ControlRedrawsOnlyWhenItsValueChangedOrItWasMarkedDirty) {
    int draws = 0;
    frame->addView(new CountingControl(CRect(200, 10, 220, 30), &draws));
    auto* control = static_cast<CControl*>(frame->getView(0));
    idle();
    EXPECT_EQ(draws, 1);
    idle();
    // Setting the value it already has, 0, must not cause a redraw.
    control->setValue(0.0f);
    idle();
    EXPECT_EQ(draws, 1);
    control->setValue(0.4f);
    idle();
    EXPECT_EQ(draws, 2);
    // Marking the control dirty redraws it even though the value stays 0.4.
    control->setDirty();
    idle();
    EXPECT_EQ(draws, 3);
}

namespace {

struct TracedView : CView {
    bool* gone;
    TracedView(bool* gone) : CView(CRect(0, 0, 5, 5)), gone(gone) {}
    ~TracedView() override { *gone = true; }
};

}  // namespace

TEST_F(KitTest, FrameReleasesRemovedViewsOnlyWhenAskedAndEveryViewWhenDeleted) {
    bool keptGone = false, releasedGone = false, ownedGone = false;
    auto* kept = new TracedView(&keptGone);
    auto* released = new TracedView(&releasedGone);
    frame->addView(kept);
    frame->addView(released);
    frame->addView(new TracedView(&ownedGone));
    // Removing without releasing leaves the view alive; removing it a second time fails because
    // the frame no longer holds it.
    EXPECT_TRUE(frame->removeView(kept, false));
    EXPECT_TRUE(frame->removeView(released, true));
    EXPECT_FALSE(frame->removeView(kept, true));
    EXPECT_FALSE(keptGone);
    EXPECT_TRUE(releasedGone);
    // Closing the editor takes the frame down, which releases the view still in it but not the one
    // removed earlier.
    editor->close();
    EXPECT_TRUE(ownedGone);
    EXPECT_FALSE(keptGone);
    kept->forget();
    EXPECT_TRUE(keptGone);
    editor->open(nullptr);  // TearDown closes it again
}

TEST_F(KitTest, SplashPanelIsModalUntilALeftClickOnIt) {
    CBitmap* plate = makeStrip(100, 100, {0xff2040c0u});
    auto* splash = new CSplashScreen(CRect(10, 150, 90, 190), &log, 1002, plate, CRect(100, 20, 200, 120));
    plate->forget();
    splash->setTransparency(true);
    frame->addView(splash);
    CBitmap* strip = makeStrip(20, 20, stripColours(2));
    auto* button = new COnOffButton(CRect(250, 20, 270, 40), &log, 5, strip);
    strip->forget();
    frame->addView(button);
    idle();
    // The panel's area is sampled before it opens, so the test can check it is restored after
    // closing.
    const uint32_t hidden = pixel(150, 70);

    click(50, 170, kRButton);
    EXPECT_EQ(splash->getValue(), 0.0f);
    click(50, 170);
    EXPECT_EQ(splash->getValue(), 1.0f);
    EXPECT_EQ(pixel(150, 70), 0xff2040c0u);

    click(260, 30);                 // a control outside the panel
    click(50, 170);                 // the logo, outside the panel
    click(150, 70, kRButton);       // the panel, without the left button
    EXPECT_EQ(button->getValue(), 0.0f);
    EXPECT_EQ(splash->getValue(), 1.0f);

    // Only a left click on the panel itself closes it, which ends modality and logs 0 for tag
    // 1002.
    click(150, 70);
    EXPECT_EQ(splash->getValue(), 0.0f);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(pixel(150, 70), hidden);
    EXPECT_EQ(log.changes, (std::vector<std::pair<int32_t, float>>{{1002, 1.0f}, {1002, 0.0f}}));
}

TEST_F(KitTest, TextLabelDrawsRealGlyphsInItsBoxAndATransparentOneNoFill) {
    auto* boxed = new CTextLabel(CRect(10, 100, 90, 116));
    boxed->setFont(kNormalFontSmall);
    boxed->setFontColor(kWhiteCColor);
    boxed->setBackColor(kBlackCColor);
    boxed->setFrameColor(kGreyCColor);
    boxed->setText("50.00 %");
    auto* bare = new CTextLabel(CRect(100, 100, 200, 118));
    bare->setTransparency(true);
    bare->setFontColor(CColor{255, 0, 0, 255});
    frame->setBackground(makeStrip(300, 200, {0xff306030u}));
    frame->getBackground()->forget();
    frame->addView(boxed);
    frame->addView(bare);
    idle();
    // The grey frame colour is drawn on the box's first and last pixels, with every channel at
    // 127.
    EXPECT_EQ(pixel(10, 100), 0xff7f7f7fu);
    EXPECT_EQ(pixel(89, 115), 0xff7f7f7fu);
    int lit = 0;
    // Only the white glyphs on black have green above 200; the grey frame's 127 stays below that.
    for (int y = 101; y < 115; ++y)
        for (int x = 11; x < 89; ++x) lit += greenOf(pixel(x, y)) > 200;
    EXPECT_GT(lit, 20);
    // With no text, the transparent label leaves the background colour along its middle row.
    for (int x = 100; x < 200; ++x) EXPECT_EQ(pixel(x, 109), 0xff306030u);
    bare->setText("Help");
    bare->setDirty();
    idle();
    int red = 0;
    // Red text pixels have red above 200 and green below 120, a test the background's red of 0x30
    // fails.
    for (int y = 100; y < 118; ++y)
        for (int x = 100; x < 200; ++x) red += redOf(pixel(x, y)) > 200 && greenOf(pixel(x, y)) < 120;
    EXPECT_GT(red, 10);
}
