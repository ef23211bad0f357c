// The MIDI-learn menu, the options menu and the about panel.
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/settings_file.h"
#include "editor_fixture.h"

namespace {

std::vector<std::string> entriesOf(COptionMenu& menu) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < menu.getNbEntries(); ++i) texts.push_back(menu.getEntry(i));
    return texts;
}

// A file that cannot be opened yields an empty string, which the options test reads as nothing
// saved.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MenuTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        resume();
        openEditor();
        // Every menu the editor shows is recorded with its tag, entries and position. The menu
        // gets `choose`'s answer, or a default MenuChoice, meaning dismissed, when `choose` is
        // empty.
        window->setMenuHook([this](COptionMenu& menu, CPoint where) {
            shown.push_back({menu.getTag(), entriesOf(menu), where});
            return choose ? choose(menu) : MenuChoice{};
        });
    }
    // Holds the right button (plus `modifiers`) over (x, y) for one idle pass.
    void holdRightButton(int x, int y, int32_t modifiers = 0) {
        moveTo(x, y);
        press(kRButton | modifiers);
        // The menu opens during this idle pass while the button is still down. A press released
        // before idle opens nothing, as the learn-menu test checks.
        idle();
        press(0);
        idle();
    }
    struct Shown {
        int32_t tag;
        std::vector<std::string> entries;
        CPoint where;
    };
    std::vector<Shown> shown;
    std::function<MenuChoice(COptionMenu&)> choose;
};

// A choice with no submenu selects the top-level entry at `index`.
MenuChoice entry(int32_t index) { return {nullptr, index}; }

}  // namespace

TEST_F(MenuTest, RightButtonAloneOverAControlOpensItsLearnMenu) {
    plugin->settings.controllerMap[kWahPosition] = 11;
    // A controller of 0 is shown as "MIDI CC#: Not Set", as the second menu checks.
    plugin->settings.controllerMap[kDrive] = 0;
    holdRightButton(400, 200);
    holdRightButton(493, 144);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].tag, kTagLearnMenu);
    EXPECT_EQ(shown[0].entries,
              (std::vector<std::string>{"Parameter: WahWah Position", "MIDI CC#: 11", "-", "MIDI Learn"}));
    EXPECT_EQ(shown[0].where.x, 400);
    EXPECT_EQ(shown[0].where.y, 200);  // top-left corner at the pointer
    EXPECT_EQ(shown[1].entries[1], "MIDI CC#: Not Set");

    const struct {
        int x, y;
        int32_t modifiers;
    } silent[] = {{400, 200, kShift}, {400, 200, kControl}, {400, 200, kLButton}, {521, 137, 0}, {100, 280, 0}};
    for (const auto& s : silent) holdRightButton(s.x, s.y, s.modifiers);
    EXPECT_EQ(shown.size(), 2u);
    // A click released before the idle pass opens nothing either.
    moveTo(400, 200);
    press(kRButton);
    press(0);
    idle();
    EXPECT_EQ(shown.size(), 2u);
    // The view count is back to its baseline, so the menu left no view behind.
    EXPECT_EQ(frame->getNbViews(), kNumParams + 5);  // the learn menu is gone again
}

// The menu holds the editor until a choice is made: the help line naming the control
// must be on screen before it opens.
TEST_F(MenuTest, HelpLineIsDrawnBeforeTheLearnMenuOpens) {
    moveTo(100, 280);
    idle();
    ASSERT_EQ(differingPixels(kHelpLineRect), 0) << "no help text away from the controls";
    int helpPixels = -1;
    // The callback runs while the menu is open, so it samples what was drawn before the menu
    // appeared.
    choose = [&](COptionMenu&) {
        helpPixels = differingPixels(kHelpLineRect);
        return MenuChoice{};
    };
    holdRightButton(400, 200);
    EXPECT_GT(helpPixels, 50) << "the wah pedal's help text";
}

TEST_F(MenuTest, LearnMenuEntriesArmCancelAndUnbind) {
    // Entry 3 is "MIDI Learn", which arms learning for the control under the pointer.
    choose = [](COptionMenu&) { return entry(3); };
    holdRightButton(493, 144);  // kDrive
    EXPECT_TRUE(plugin->learnArmed.load());
    EXPECT_EQ(plugin->learnParameter.load(), kDrive);
    moveTo(10, 300);
    idle();
    EXPECT_STREQ(editor->getHelpLine()->getText(), "Waiting for incoming MIDI data...");

    holdRightButton(400, 200);  // re-targets the pending learn
    EXPECT_EQ(plugin->learnParameter.load(), kWahPosition);

    choose = [](COptionMenu&) { return MenuChoice{}; };  // dismissed: nothing changes
    holdRightButton(192, 170);
    EXPECT_TRUE(plugin->learnArmed.load());
    EXPECT_EQ(plugin->learnParameter.load(), kWahPosition);

    // Entry 1 is the "MIDI CC#" line. It clears the controller of the control under the pointer,
    // here the volume's.
    choose = [](COptionMenu&) { return entry(1); };  // unbind; learn stays armed
    int32_t volumeController = plugin->settings.controllerMap[kVolume];
    ASSERT_GT(volumeController, 0);
    holdRightButton(192, 170);
    EXPECT_EQ(plugin->settings.controllerMap[kVolume].load(), 0);
    EXPECT_TRUE(plugin->learnArmed.load());

    // Entry 0, the parameter line, disarms learning whichever control it is opened over.
    choose = [](COptionMenu&) { return entry(0); };  // cancel, over any control
    holdRightButton(192, 170);
    EXPECT_FALSE(plugin->learnArmed.load());
    EXPECT_EQ(shown.back().entries[1], "MIDI CC#: Not Set");
    moveTo(10, 300);
    idle();
    EXPECT_STREQ(editor->getHelpLine()->getText(), "");
}

TEST_F(MenuTest, OptionsMenuShowsTheSettingsAndEachChoiceIsAppliedAndSaved) {
    // The editor is reopened so the menu is built from this value. The hook is installed again
    // after reopening, as in SetUp.
    plugin->settings.transpose = 9;  // out of range, as from a damaged file: no mark
    editor->close();
    openEditor();
    window->setMenuHook([this](COptionMenu& menu, CPoint where) {
        shown.push_back({menu.getTag(), entriesOf(menu), where});
        return choose ? choose(menu) : MenuChoice{};
    });
    COptionMenu* options = editor->getOptionsMenu();
    EXPECT_EQ(entriesOf(*options),
              (std::vector<std::string>{"-TGlobal Options", "-", "Global Tuning", "Velocity Curve", "Octave Transpose"}));
    EXPECT_EQ(entriesOf(*options->getSubMenu(2)),
              (std::vector<std::string>{"A=437 Hz", "A=438 Hz", "A=439 Hz", "A=440 Hz", "A=441 Hz", "A=442 Hz", "A=443 Hz"}));
    EXPECT_EQ(entriesOf(*options->getSubMenu(3)), (std::vector<std::string>{"Linear", "Natural", "Hard", "Very Hard"}));
    EXPECT_EQ(entriesOf(*options->getSubMenu(4)),
              (std::vector<std::string>{"One Octave UP", "No Transpose", "One Octave DOWN"}));
    // With default settings, index 3 is A=440 Hz. The choices table shows the stored option is the
    // menu index plus 1.
    EXPECT_EQ(options->getSubMenu(2)->getCurrentIndex(), 3);
    EXPECT_EQ(options->getSubMenu(3)->getCurrentIndex(), 1);
    EXPECT_EQ(options->getSubMenu(4)->getCurrentIndex(), -1);

    const struct {
        int32_t submenu, index;
        std::atomic<int32_t>* option;
        int32_t expected;
    } choices[] = {
        {2, 6, &plugin->settings.tuning, 7},        {2, 3, &plugin->settings.tuning, 4},
        {2, 3, &plugin->settings.tuning, 4},        {3, 3, &plugin->settings.velocityCurve, 4},
        {4, 0, &plugin->settings.transpose, 1},     {4, 2, &plugin->settings.transpose, 3},
    };
    for (const auto& c : choices) {
        // Deleting the file first means a match afterwards proves this very choice wrote it.
        std::remove(plugin->getSettingsPath().c_str());
        choose = [&](COptionMenu& menu) { return MenuChoice{menu.getSubMenu(c.submenu), c.index}; };
        click(10, 10, c.submenu == 4 ? kRButton : kLButton);  // either button opens it
        EXPECT_EQ(shown.back().tag, kTagOptionsMenu);
        EXPECT_EQ(shown.back().where.y, 34);  // below the wrench
        EXPECT_EQ(c.option->load(), c.expected);
        EXPECT_EQ(options->getSubMenu(c.submenu)->getCurrentIndex(), c.index);
        EXPECT_EQ(fileText(plugin->getSettingsPath()), formatSettings(plugin->settings)) << "saved";
    }
    std::remove(plugin->getSettingsPath().c_str());
    choose = nullptr;  // dismissed: nothing changes, nothing saved
    click(10, 10);
    EXPECT_EQ(plugin->settings.transpose.load(), 3);
    // With no choice, the deleted file is never rewritten, so it reads as empty.
    EXPECT_EQ(fileText(plugin->getSettingsPath()), "");
}

TEST_F(MenuTest, AboutPanelBlocksTheControlsUntilClicked) {
    const CRect plate(220, 70, 535, 255);
    // A right click on the logo does not open the panel; only a left click does.
    click(100, 280, kRButton);
    EXPECT_EQ(editor->getAboutSplash()->getValue(), 0.0f);
    click(100, 280);
    EXPECT_EQ(editor->getAboutSplash()->getValue(), 1.0f);
    // More than half the plate must be drawn over to count as the panel being shown.
    EXPECT_GT(differingPixels(plate), plate.width() * plate.height() / 2);

    float brilliant = plugin->getParameter(kBrilliant);
    click(118, 80);    // a tone tab outside the panel
    click(100, 280);   // the logo again
    CPoint rate = centreOf(kPhaserRate);  // a knob outside the panel
    dragUp(rate.x, rate.y, 40);
    // Neither the tab click nor the knob drag reached the parameters while the panel was up.
    EXPECT_EQ(plugin->getParameter(kBrilliant), brilliant);
    EXPECT_EQ(editor->getAboutSplash()->getValue(), 1.0f);
    EXPECT_FALSE(editor->isReadoutVisible());

    // Idle goes on beneath the panel: help line and learn menu still follow the pointer.
    moveTo(400, 200);
    idle();
    EXPECT_STREQ(editor->getHelpLine()->getText(),
                 "WahWah pedal: Use your mouse or map this control to a MIDI pedal");
    holdRightButton(400, 200);
    EXPECT_EQ(shown.size(), 1u);

    // A click inside the panel closes it, after which the strip between the tabs and the pedal
    // matches the background again and the tab works.
    click(400, 200);
    EXPECT_EQ(editor->getAboutSplash()->getValue(), 0.0f);
    EXPECT_EQ(differingPixels(CRect(285, 70, 330, 255)), 0);  // between the tabs and the pedal
    click(118, 80);
    EXPECT_NE(plugin->getParameter(kBrilliant), brilliant);
}
