// Drawing the text of buttons and static controls: in the context's text colour when enabled,
// embossed (highlight one pixel down and right, then grey) when disabled.

#include "platform/widgets/LabelText.h"

#include "platform/gfx/Color.h"

namespace velk::widgets {

// Draws a label once when enabled and twice when disabled, and computes where that text lands.
// DrawLabel restores the background mode and text colour it changes, and LabelBounds repeats
// DrawText's alignment by arithmetic on a measured size.
int DrawLabel(HDC dc, const std::string& text, RECT rect, UINT format, bool enabled)
{
    int previousMode = SetBkMode(dc, TRANSPARENT);
    int height = 0;
    if (enabled) {
        height = DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    } else {
        COLORREF previousColor = SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        RECT raised = rect;
        OffsetRect(&raised, 1, 1);
        // The highlight copy goes first, so the grey text drawn next covers it where they overlap.
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &raised, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        height = DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
        SetTextColor(dc, previousColor);
    }
    SetBkMode(dc, previousMode);
    return height;
}

CRect LabelBounds(HDC dc, const std::string& text, const RECT& rect, UINT format)
{
    CRect measured(rect.left, rect.top, rect.right, rect.top);
    // The measuring call starts with the full width, so wrapping matches the drawing. Vertical
    // alignment is left out here and applied below.
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured, (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
    int width = std::min(measured.Width(), static_cast<int>(rect.right - rect.left));
    int height = std::min(measured.Height(), static_cast<int>(rect.bottom - rect.top));
    int left = rect.left;
    // A 40-pixel text centred in 100 pixels starts 30 from the left; right-aligned it starts at
    // 60.
    if (format & DT_CENTER)
        left = rect.left + (rect.right - rect.left - width) / 2;
    else if (format & DT_RIGHT)
        left = rect.right - width;
    int top = rect.top;
    if (format & DT_VCENTER)
        top = rect.top + (rect.bottom - rect.top - height) / 2;
    else if (format & DT_BOTTOM)
        top = rect.bottom - height;
    return CRect(left, top, left + width, top + height);
}

} // namespace velk::widgets
