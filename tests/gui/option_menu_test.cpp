/*
 * Tests an options menu with a submenu on the fixture's offscreen frame. MenuTest builds the same
 * menu tree before each test, and checkMarks reads a rendered submenu's marks back from its
 * pixels. A click on the top menu reaches the window's menu hook, which answers with a MenuChoice
 * in place of a user. Both menus report to the one ListenerLog, so a submenu change appears under
 * tag 101.
 */
#include "kit_fixture.h"

namespace {

// The options menu's shape: a title, a separator and a submenu of three entries.
class MenuTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // The top menu has no drawing or text style, while the submenu has kCheckStyle, so its
        // current entry carries a mark.
        top = new COptionMenu(CRect(0, 0, 34, 34), &log, 100, nullptr, nullptr, kNoDrawStyle | kNoTextStyle);
        sub = new COptionMenu(CRect(), &log, 101, nullptr, nullptr, kCheckStyle | k3DIn);
        top->addEntry("-TGlobal");
        top->addEntry("-");
        top->addEntry(sub, "Choices");
        sub->forget();  // the top menu keeps it
        for (const char* text : {"One", "Two", "Three"}) sub->addEntry(text);
        frame->addView(top);
    }
    COptionMenu* top = nullptr;
    COptionMenu* sub = nullptr;
};

// Which rows of a rendered menu carry a check mark: dark strokes left of the text.
std::vector<bool> checkMarks(COptionMenu& menu, CDrawContext& measure) {
    MenuPage page = layoutMenuPage(menu, {0, 0}, measure);
    PixelImage image = renderMenuPage(page, -1);
    std::vector<bool> marks;
    for (const CRect& row : page.rows) {
        int dark = 0;
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = row.left; x < row.left + 18; ++x) dark += greenOf(image.at(x, y)) < 100;
        marks.push_back(dark > 5);
    }
    return marks;
}

}  // namespace

TEST_F(MenuTest, CheckMarkFollowsTheValueAndIgnoresValuesOutsideTheEntries) {
    CDrawContext& measure = *frame->getDrawContext();
    EXPECT_EQ(checkMarks(*sub, measure), (std::vector<bool>{false, false, false}));
    sub->setValue(1.0f);
    EXPECT_EQ(checkMarks(*sub, measure), (std::vector<bool>{false, true, false}));
    // With three entries the indices run from 0 to 2, so 3 and -1 both lie outside them and the
    // index stays at 1.
    sub->setValue(3.0f);
    sub->setValue(-1.0f);
    EXPECT_EQ(sub->getCurrentIndex(), 1);
    auto* multiple = new COptionMenu(CRect(), &log, 5, nullptr, nullptr, kMultipleCheckStyle | k3DIn);
    multiple->addEntry("A");
    // With kMultipleCheckStyle a value of 0 marks no entry, whereas with kCheckStyle a value of 1
    // marked the entry at index 1.
    multiple->setValue(0.0f);
    EXPECT_EQ(checkMarks(*multiple, measure), (std::vector<bool>{false}));
    multiple->forget();
    EXPECT_EQ(top->displayText(0), "Global");
    EXPECT_TRUE(top->isTitle(0) && top->isSeparator(1) && !top->isChoosable(2));
}

TEST_F(MenuTest, ChoiceInASubmenuSetsItsValueAndReachesTheTopMenusListener) {
    struct Case {
        const char* what;
        MenuChoice choice;
        int32_t lastResult;
        std::vector<std::pair<int32_t, float>> reported;
    };
    const Case cases[] = {
        {"submenu entry", {nullptr, -1}, 2, {{101, 2.0f}}},
        {"dismissed", {nullptr, -1}, -1, {}},
        {"title", {nullptr, 0}, -1, {}},
        {"separator", {nullptr, 1}, -1, {}},
        {"submenu itself", {nullptr, 2}, -1, {}},
    };
    for (const Case& c : cases) {
        MenuChoice choice = c.choice;
        // Only the first case has a last result of 2, and it is answered with the submenu's third
        // entry; the others answer with their table choice as it stands.
        if (c.lastResult == 2) choice = {sub, 2};
        CPoint shownAt{-1, -1};
        window->setMenuHook([&](COptionMenu& menu, CPoint where) {
            shownAt = where;
            EXPECT_EQ(&menu, top);
            return choice;
        });
        log.changes.clear();
        click(10, 10);
        EXPECT_EQ(shownAt.x, 0) << c.what;
        EXPECT_EQ(shownAt.y, 34) << c.what;  // below the view, at its left edge
        EXPECT_EQ(top->getLastResult(), c.lastResult) << c.what;
        EXPECT_EQ(log.changes, c.reported) << c.what;
    }
    EXPECT_EQ(sub->getCurrentIndex(), 2);
    window->setMenuHook(nullptr);
    // With the hook cleared, a right click still shows the menu: the five cases and this click
    // make six.
    click(10, 10, kRButton);
    EXPECT_EQ(window->menusShown(), 6);
}
