// Small value types shared by every view: points, rectangles, colours and the
// constants the editor passes to the kit (mouse bits, knob modes, fonts, styles).
#pragma once

#include <algorithm>
#include <cstdint>

struct CPoint {
    int x = 0;
    int y = 0;
};

// Right and bottom are exclusive, so width = right - left.
struct CRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    CRect() = default;
    CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool pointInside(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    CRect& offset(int dx, int dy) {
        left += dx, right += dx, top += dy, bottom += dy;
        return *this;
    }
    CRect intersection(const CRect& o) const {
        return CRect(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                     std::min(bottom, o.bottom));
    }
    CRect united(const CRect& o) const {
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        return CRect(std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                     std::max(bottom, o.bottom));
    }
    bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

struct CColor {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

constexpr CColor kBlackCColor{0, 0, 0, 255};
constexpr CColor kWhiteCColor{255, 255, 255, 255};
constexpr CColor kGreyCColor{127, 127, 127, 255};

// getMouseButtons: buttons and modifier keys held right now.
enum CButton : int32_t {
    kLButton = 1,
    kMButton = 2,
    kRButton = 4,
    kShift = 8,
    kControl = 16,
    kAlt = 32,
};

enum CKnobMode : int32_t {
    kCircularMode = 0,
    kRelativCircularMode = 1,
    kLinearMode = 2,
};

enum CFontId : int32_t {
    kSystemFont = 0,       // 12-point sans-serif
    kNormalFontSmall = 1,  // 11-point sans-serif
};

enum CHoriTxtAlign : int32_t {
    kLeftText = 0,
    kCenterText = 1,
    kRightText = 2,
};

// COptionMenu styles.
enum : int32_t {
    kMultipleCheckStyle = 0x1,
    k3DIn = 0x80,
    kCheckStyle = 0x400,
    kNoTextStyle = 0x800,
    kNoDrawStyle = 0x1000,
};
