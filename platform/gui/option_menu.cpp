/*
 * Pop-up menus as controls, plus the layout and drawing of one menu level for the window back
 * ends. takeFocus hands the menu to the backend's runMenu, which blocks and returns a choice; that
 * choice is then recorded on the menu holding the entry and reported to the top menu's listener.
 * layoutMenuPage sizes a level from its text widths, drawMenuPage paints it in page-local
 * coordinates, and renderMenuPage joins the two into a fresh image.
 */
#include "platform/gui/option_menu.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/frame.h"
#include "platform/gui/window_backend.h"

COptionMenu::COptionMenu(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                         CBitmap* backgroundWhenClicked, int32_t style)
    : CControl(size, listener, tag, background), backgroundWhenClicked(backgroundWhenClicked), style(style) {
    // Kept for the menu's lifetime; the destructor forgets it and every submenu reference taken by
    // addEntry.
    if (backgroundWhenClicked) backgroundWhenClicked->remember();
}

COptionMenu::~COptionMenu() {
    for (Entry& e : entries)
        if (e.submenu) e.submenu->forget();
    if (backgroundWhenClicked) backgroundWhenClicked->forget();
}

bool COptionMenu::addEntry(const char* text) {
    // A null text becomes an empty entry.
    entries.push_back({text ? text : "", nullptr});
    return true;
}

bool COptionMenu::addEntry(COptionMenu* submenu, const char* title) {
    if (!submenu) return false;
    submenu->remember();
    entries.push_back({title ? title : "", submenu});
    return true;
}

const char* COptionMenu::getEntry(int32_t index) const {
    if (index < 0 || index >= getNbEntries()) return nullptr;
    return entries[size_t(index)].text.c_str();
}

COptionMenu* COptionMenu::getSubMenu(int32_t index) const {
    if (index < 0 || index >= getNbEntries()) return nullptr;
    return entries[size_t(index)].submenu;
}

void COptionMenu::setValue(float newValue) {
    int32_t index = int32_t(newValue);
    // The index truncates: 2.7 selects entry 2 but keeps 2.7 as the value. The negated test also
    // rejects NaN.
    if (!(newValue >= 0.0f) || index >= getNbEntries()) return;
    value = newValue;
    currentIndex = index;
}

bool COptionMenu::isSeparator(int32_t index) const {
    const char* text = getEntry(index);
    return text && !getSubMenu(index) && std::string(text) == "-";
}

bool COptionMenu::isTitle(int32_t index) const {
    const char* text = getEntry(index);
    // text[1] is read only after text[0] is '-', so a lone "-" stops at its terminator.
    return text && !getSubMenu(index) && text[0] == '-' && text[1] == 'T';
}

bool COptionMenu::isChoosable(int32_t index) const {
    // Submenu entries, separators, titles and indices outside the list cannot be chosen.
    return getEntry(index) && !getSubMenu(index) && !isSeparator(index) && !isTitle(index);
}

bool COptionMenu::isChecked(int32_t index) const {
    // Only the current entry gets a mark, and only with kCheckStyle set and kMultipleCheckStyle
    // clear.
    return (style & kCheckStyle) && !(style & kMultipleCheckStyle) && index == currentIndex;
}

std::string COptionMenu::displayText(int32_t index) const {
    const char* text = getEntry(index);
    if (!text) return {};
    return isTitle(index) ? std::string(text + 2) : std::string(text);
}

bool COptionMenu::takeFocus() {
    // Cleared first, so a dismissed or invalid choice leaves -1 and null.
    lastResult = -1;
    lastItemMenu = nullptr;
    if (!frame) return false;
    MenuChoice choice = frame->getBackend().runMenu(*this, popupPoint());
    // A null menu in the choice means an entry of this top menu.
    COptionMenu* holder = choice.menu ? choice.menu : this;
    if (choice.index < 0 || !holder->isChoosable(choice.index)) return false;
    // The holder, possibly a submenu, takes the value; lastResult is set on it and on the top
    // menu, and the top menu's listener gets the holder as the control.
    holder->setValue(float(choice.index));
    holder->lastResult = choice.index;
    lastResult = choice.index;
    lastItemMenu = holder;
    if (listener) listener->valueChanged(frame->getDrawContext(), holder);
    return true;
}

void COptionMenu::draw(CDrawContext& context) {
    if (style & kNoDrawStyle) return;
    if (bitmap) context.drawImage(bitmap->getImage(), CRect(0, 0, size.width(), size.height()), {size.left, size.top});
    // The current entry's text is drawn white over the whole view; -1 means nothing is selected
    // yet.
    if (!(style & kNoTextStyle) && currentIndex >= 0)
        context.drawText(displayText(currentIndex).c_str(), size, kSystemFont, kWhiteCColor, kLeftText);
}

bool COptionMenu::onMouseDown(CPoint, int32_t buttons) {
    // Either button opens the menu, and this call returns only after it closes.
    if (buttons & (kLButton | kRButton)) takeFocus();
    return false;
}

// ---- how a pop-up lays out and draws one menu level ----

namespace {

constexpr int kRowHeight = 20;
constexpr int kSeparatorHeight = 9;
constexpr int kTextInset = 22;   // room for the check mark on the left
constexpr int kArrowRoom = 30;   // room for the submenu arrow on the right
constexpr CColor kMenuFill{236, 236, 236, 255};
constexpr CColor kMenuBorder{90, 90, 90, 255};
constexpr CColor kMenuText{20, 20, 20, 255};
constexpr CColor kTitleText{110, 110, 110, 255};
constexpr CColor kHighlight{52, 101, 164, 255};

}  // namespace

int MenuPage::rowAt(CPoint p) const {
    // Rows never overlap, so the first hit is the only one; -1 means outside every row.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].pointInside(p)) return int(i);
    return -1;
}

MenuPage layoutMenuPage(COptionMenu& menu, CPoint topLeft, CDrawContext& measure) {
    MenuPage page;
    page.menu = &menu;
    // Width is at least 80, otherwise the widest text plus the check and arrow room.
    int width = 80;
    for (int32_t i = 0; i < menu.getNbEntries(); ++i)
        width = std::max(width, measure.textWidth(menu.displayText(i).c_str(), kSystemFont, menu.isTitle(i)) +
                                    kTextInset + kArrowRoom);
    // Rows start 2 pixels inside the border and stack downwards; bounds add 2 more below. Example:
    // three entries and one separator give a height of 2 + 60 + 9 + 2 = 73.
    int y = topLeft.y + 2;
    for (int32_t i = 0; i < menu.getNbEntries(); ++i) {
        int h = menu.isSeparator(i) ? kSeparatorHeight : kRowHeight;
        page.rows.emplace_back(topLeft.x + 2, y, topLeft.x + 2 + width, y + h);
        y += h;
    }
    page.bounds = CRect(topLeft.x, topLeft.y, topLeft.x + width + 4, y + 2);
    return page;
}

void drawMenuPage(const MenuPage& page, int highlightedRow, CDrawContext& context) {
    const COptionMenu& menu = *page.menu;
    CRect all(0, 0, page.bounds.width(), page.bounds.height());
    context.fillRect(all, kMenuFill);
    context.frameRect(all, kMenuBorder);
    for (size_t i = 0; i < page.rows.size(); ++i) {
        int32_t index = int32_t(i);
        CRect row = page.rows[i];
        // Rows share the bounds' coordinates; subtracting the corner moves them into the page
        // image.
        row.offset(-page.bounds.left, -page.bounds.top);
        if (menu.isSeparator(index)) {
            int y = row.top + row.height() / 2;
            context.drawLine({row.left + 4, y}, {row.right - 5, y}, kTitleText);
            continue;
        }
        // Titles are never highlighted.
        bool lit = int(i) == highlightedRow && !menu.isTitle(index);
        if (lit) context.fillRect(row, kHighlight);
        CColor ink = lit ? kWhiteCColor : (menu.isTitle(index) ? kTitleText : kMenuText);
        if (menu.isChecked(index)) {
            // A tick drawn from two strokes, so it needs no glyph from the font.
            int x = row.left + 6, y = row.top + 10;
            context.drawLine({x, y}, {x + 3, y + 4}, ink);
            context.drawLine({x + 3, y + 4}, {x + 10, y - 4}, ink);
            // The second pair repeats the tick one pixel higher to thicken it.
            context.drawLine({x, y - 1}, {x + 3, y + 3}, ink);
            context.drawLine({x + 3, y + 3}, {x + 10, y - 5}, ink);
        }
        // Left-aligned text keeps a 2-pixel margin inside its box; the box starts that much
        // earlier, so the widest entry, which set the page's width, is not clipped.
        CRect textBox(row.left + kTextInset - 2, row.top, row.right - kArrowRoom, row.bottom);
        context.drawText(menu.displayText(index).c_str(), textBox, kSystemFont, ink, kLeftText,
                         menu.isTitle(index));
        if (menu.getSubMenu(index)) {
            int x = row.right - 12, y = row.top + row.height() / 2;
            // Four columns, each a pixel shorter at both ends, form a right-pointing arrow 9
            // pixels tall at its base.
            for (int k = 0; k < 4; ++k) context.drawLine({x + k, y - 4 + k}, {x + k, y + 4 - k}, ink);
        }
    }
}

PixelImage renderMenuPage(const MenuPage& page, int highlightedRow) {
    // The image and its context are sized to the page, so the page draws from its own origin.
    PixelImage image(page.bounds.width(), page.bounds.height());
    auto context = createDrawContext(image);
    drawMenuPage(page, highlightedRow, *context);
    return image;
}
