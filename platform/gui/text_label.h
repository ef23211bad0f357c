// A line of text in a box, optionally filled and framed. Its value is free for the
// owner to use; changing the text alone does not mark it for redrawing.
#pragma once

#include <string>

#include "platform/gui/control.h"

class CTextLabel : public CControl {
public:
    CTextLabel(const CRect& size, const char* text = nullptr, CBitmap* background = nullptr,
               int32_t style = 0);

    void setText(const char* newText) { text = newText ? newText : ""; }
    const char* getText() const { return text.c_str(); }
    void setFont(CFontId id) { font = id; }
    void setFontColor(CColor c) { fontColor = c; }
    void setBackColor(CColor c) { backColor = c; }
    void setFrameColor(CColor c) { frameColor = c; }
    void setHoriAlign(CHoriTxtAlign a) { align = a; }

    void draw(CDrawContext& context) override;
    bool wantsMouse() const override { return false; }

private:
    std::string text;
    CFontId font = kSystemFont;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CHoriTxtAlign align = kCenterText;
    int32_t style;
};
