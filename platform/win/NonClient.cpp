// The non-client area: the layout of borders, caption, client edge and scroll bars inside the
// window rectangle, the hit test, and drawing the frame.

#include "platform/win/NonClient.h"

#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"

#include <algorithm>

namespace velk::win {

// Splits a window rectangle into frame, caption, edge, scroll bars and client area, and uses that
// one layout both to hit-test points and to draw the frame. LayoutFrame works from the outside in:
// each part is cut from what the one before left over, and the remainder is the client area.
// HitTestFrame and DrawFrame compute the layout afresh from the window's current styles and size,
// so there is no stored copy to keep in step. Drawing borrows a context from LendWindowFrame,
// which ReleaseDC has to take back.
HDC LendWindowFrame(HWND window);
void DrawScrollBar(HDC dc, HWND window, int bar);

// A 200 by 100 window with WS_CAPTION, WS_VSCROLL and WS_EX_CLIENTEDGE has a frame of 3, so inside
// is (3, 3, 197, 97). The caption takes the rows 3 to 21, the edge leaves (5, 23, 195, 95), the
// bar starts at 195 - 16 = 179, and the client area is (5, 23, 179, 95).
FrameLayout LayoutFrame(DWORD style, DWORD exStyle, int width, int height)
{
    FrameLayout layout;
    CRect inside(0, 0, std::max(0, width), std::max(0, height));
    int frame = 0;
    // WS_CAPTION is made of more than one bit, WS_BORDER among them, so a plain test for non-zero
    // would give a caption to a window that has just a border.
    bool caption = (style & WS_CAPTION) == WS_CAPTION;
    if (style & WS_THICKFRAME)
        frame = ThickFrameWidth;
    else if (caption || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = DialogFrameWidth;
    else if (style & WS_BORDER)
        frame = BorderWidth;
    layout.frameWidth = frame;
    inside.DeflateRect(frame, frame);
    inside.NormalizeRect();
    if (inside.right < inside.left || inside.bottom < inside.top)
        inside = CRect(inside.left, inside.top, inside.left, inside.top);
    layout.inside = inside;
    CRect rest = inside;
    if (caption) {
        layout.caption = CRect(rest.left, rest.top, rest.right, std::min(rest.bottom, rest.top + CaptionHeight));
        rest.top = layout.caption.bottom;
    }
    layout.edgeOuter = rest;
    int edge = (exStyle & WS_EX_CLIENTEDGE) ? ClientEdgeWidth : (exStyle & WS_EX_STATICEDGE) ? StaticEdgeWidth : 0;
    // Each side is held against the opposite one, so a rectangle too small for its edge shrinks to
    // empty instead of turning inside out.
    rest.left = std::min(rest.right, rest.left + edge);
    rest.top = std::min(rest.bottom, rest.top + edge);
    rest.right = std::max(rest.left, rest.right - edge);
    rest.bottom = std::max(rest.top, rest.bottom - edge);
    if (style & WS_VSCROLL) {
        int left = std::max(rest.left, rest.right - ScrollBarWidth);
        layout.vertical = CRect(left, rest.top, rest.right, rest.bottom);
        rest.right = left;
    }
    if (style & WS_HSCROLL) {
        int top = std::max(rest.top, rest.bottom - ScrollBarWidth);
        layout.horizontal = CRect(rest.left, top, rest.right, rest.bottom);
        rest.bottom = top;
        // With both bars the vertical one gives up its lowest part, and the square where they
        // would meet becomes the corner.
        if (style & WS_VSCROLL) {
            layout.vertical.bottom = top;
            layout.corner = CRect(layout.vertical.left, top, layout.vertical.right, layout.horizontal.bottom);
        }
    }
    layout.client = rest;
    return layout;
}

LRESULT HitTestFrame(const Window& window, POINT screen)
{
    POINT origin = WindowOrigin(window);
    // The layout is in window coordinates, so the screen point is moved by the window's origin
    // first.
    POINT point { screen.x - origin.x, screen.y - origin.y };
    CRect whole(0, 0, window.rect.Width(), window.rect.Height());
    if (!whole.PtInRect(point))
        return HTNOWHERE;
    FrameLayout layout = LayoutFrame(window.style, window.exStyle, whole.Width(), whole.Height());
    if (layout.client.PtInRect(point))
        return HTCLIENT;
    if (layout.vertical.PtInRect(point))
        return HTVSCROLL;
    if (layout.horizontal.PtInRect(point))
        return HTHSCROLL;
    if (layout.caption.PtInRect(point))
        return HTCAPTION;
    if (layout.corner.PtInRect(point))
        return HTNOWHERE;
    // Any point outside the inner rectangle lies on the outer frame; thick frames report HTBORDER
    // too, without telling sides or corners apart.
    if (!layout.inside.PtInRect(point))
        return HTBORDER;
    return HTNOWHERE; // the client edge
}

void DrawFrame(HWND handle)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return;
    FrameLayout layout = LayoutFrame(window->style, window->exStyle, window->rect.Width(), window->rect.Height());
    // The context excludes the client area, so nothing drawn below can touch the client picture.
    HDC dc = LendWindowFrame(handle);
    if (dc == nullptr)
        return;
    CRect whole(0, 0, window->rect.Width(), window->rect.Height());
    if (layout.frameWidth == BorderWidth) {
        FrameRect(dc, &whole, GetSysColorBrush(COLOR_WINDOWFRAME));
    } else if (layout.frameWidth > 0) {
        CRect edge = whole;
        DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_ADJUST);
        // DrawEdge has used up two pixels and shrunk the rectangle by them. The rest is filled
        // ring by ring: one ring for a frame of 3, two for a frame of 4.
        for (int i = 2; i < layout.frameWidth; ++i) {
            FrameRect(dc, &edge, GetSysColorBrush(COLOR_BTNFACE));
            edge.DeflateRect(1, 1);
        }
    }
    if (!layout.caption.IsRectEmpty()) {
        bool active = GetActiveWindow() == handle;
        CRect bar = layout.caption;
        bar.bottom -= 1; // the caption's bottom line is the frame's face colour
        FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        CRect line(layout.caption.left, layout.caption.bottom - 1, layout.caption.right, layout.caption.bottom);
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
        HGDIOBJ previousFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        CRect text = bar;
        text.left += 3;
        DrawText(dc, window->text.c_str(), static_cast<int>(window->text.size()), &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        // The old font goes back before the context is released, so that the context does not end
        // with the stock font selected.
        SelectObject(dc, previousFont);
    }
    if (window->exStyle & WS_EX_CLIENTEDGE) {
        CRect edge = layout.edgeOuter;
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    } else if (window->exStyle & WS_EX_STATICEDGE) {
        CRect edge = layout.edgeOuter;
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    }
    if (!layout.vertical.IsRectEmpty())
        DrawScrollBar(dc, handle, SB_VERT);
    if (!layout.horizontal.IsRectEmpty())
        DrawScrollBar(dc, handle, SB_HORZ);
    if (!layout.corner.IsRectEmpty())
        FillRect(dc, &layout.corner, GetSysColorBrush(COLOR_BTNFACE));
    ReleaseDC(handle, dc);
}

} // namespace velk::win
