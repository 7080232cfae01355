#pragma once

// Drawing the text of buttons and static controls: in the context's text colour when enabled,
// embossed (highlight one pixel down and right, then grey) when disabled. Internal to
// platform/widgets.

#include "platform/gfx/DC.h"
#include "platform/win/Window.h"

#include <string>

namespace velk::widgets {

// Draws with DrawText in transparent mode; returns the height drawn.
int DrawLabel(HDC dc, const std::string& text, RECT rect, UINT format, bool enabled);
// The rectangle the text takes inside rect with the format (DT_CALCRECT, then aligned as drawn).
CRect LabelBounds(HDC dc, const std::string& text, const RECT& rect, UINT format);

// Draws a see-through control's picture from scratch: the window's own picture is cleared to
// fully transparent and draw(dc) paints on it unclipped. For a context given by a subclass (a
// WM_PAINT or WM_PRINTCLIENT with a context), draw(dc) paints into that context instead.
template <class Draw>
void PaintSeeThrough(HWND window, WPARAM givenContext, Draw draw);

} // namespace velk::widgets

#include "platform/win/Painting.h"

namespace velk::widgets {

template <class Draw>
void PaintSeeThrough(HWND window, WPARAM givenContext, Draw draw)
{
    if (givenContext != 0) {
        draw(reinterpret_cast<HDC>(givenContext));
        return;
    }
    PAINTSTRUCT paint;
    HDC paintDC = BeginPaint(window, &paint);
    gfx::Surface* surface = paintDC ? SurfaceOfDC(paintDC) : nullptr;
    if (surface != nullptr) {
        POINT origin { 0, 0 };
        GetDCOrgEx(paintDC, &origin);
        RECT client;
        GetClientRect(window, &client);
        OffsetRect(&client, origin.x, origin.y);
        surface->FillRect(client, 0x00000000u);
        HDC dc = CreateSurfaceDC(surface);
        SetDCOrigin(dc, origin.x, origin.y);
        IntersectClipRect(dc, 0, 0, client.right - client.left, client.bottom - client.top);
        draw(dc);
        DeleteDC(dc);
    }
    EndPaint(window, &paint);
}

} // namespace velk::widgets
