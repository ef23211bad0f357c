/*
 * Draws a label: unless transparent, it fills and frames its box, then draws the text in the font,
 * colour and alignment it was given.
 */
#include "platform/gui/text_label.h"

CTextLabel::CTextLabel(const CRect& size, const char* text, CBitmap* background, int32_t style)
    : CControl(size, nullptr, -1, background), text(text ? text : ""), style(style) {}

void CTextLabel::draw(CDrawContext& context) {
    if (!transparent) {
        context.fillRect(size, backColor);
        context.frameRect(size, frameColor);
    }
    context.drawText(text.c_str(), size, font, fontColor, align);
}
