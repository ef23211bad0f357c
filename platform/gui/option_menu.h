// A pop-up menu: text entries, separators ("-"), titles ("-T..."), submenus and check
// marks. takeFocus shows it and returns once the user has chosen or dismissed it;
// a choice sets the value of the menu holding the entry and is reported to the
// listener of the top menu with that menu as the control.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/control.h"

class COptionMenu : public CControl {
public:
    COptionMenu(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background = nullptr,
                CBitmap* backgroundWhenClicked = nullptr, int32_t style = 0);
    ~COptionMenu() override;

    bool addEntry(const char* text);
    // The menu keeps a reference to the submenu.
    bool addEntry(COptionMenu* submenu, const char* title);

    int32_t getNbEntries() const { return int32_t(entries.size()); }
    const char* getEntry(int32_t index) const;
    COptionMenu* getSubMenu(int32_t index) const;
    int32_t getStyle() const { return style; }

    // A value outside the entries is ignored.
    void setValue(float newValue) override;
    int32_t getCurrentIndex() const { return currentIndex; }
    int32_t getLastResult() const { return lastResult; }
    COptionMenu* getLastItemMenu() const { return lastItemMenu; }

    bool isSeparator(int32_t index) const;
    bool isTitle(int32_t index) const;
    bool isChoosable(int32_t index) const;
    bool isChecked(int32_t index) const;
    std::string displayText(int32_t index) const;

    // Blocks until the menu closes. Answers true when an entry was chosen.
    bool takeFocus();
    // Where takeFocus puts the menu's top-left corner: below the view, at its left edge.
    CPoint popupPoint() const { return {size.left, size.bottom}; }

    void draw(CDrawContext& context) override;
    bool onMouseDown(CPoint where, int32_t buttons) override;

private:
    struct Entry {
        std::string text;
        COptionMenu* submenu = nullptr;
    };

    std::vector<Entry> entries;
    CBitmap* backgroundWhenClicked;
    int32_t style;
    int32_t currentIndex = -1;
    int32_t lastResult = -1;
    COptionMenu* lastItemMenu = nullptr;
};

// One menu level as a pop-up shows it: its rectangle and one row per entry.
struct MenuPage {
    COptionMenu* menu = nullptr;
    CRect bounds;
    std::vector<CRect> rows;  // in the same coordinates as bounds

    int rowAt(CPoint p) const;
};

MenuPage layoutMenuPage(COptionMenu& menu, CPoint topLeft, CDrawContext& measure);
// Draws the page into an image of the page's own size (origin at the page's corner).
void drawMenuPage(const MenuPage& page, int highlightedRow, CDrawContext& context);
PixelImage renderMenuPage(const MenuPage& page, int highlightedRow);
