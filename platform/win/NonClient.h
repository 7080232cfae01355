#pragma once

// The non-client area: the layout of borders, caption, client edge and scroll bars inside the
// window rectangle, the hit test, and drawing the frame. Internal to platform/win.

#include "platform/gfx/Geometry.h"
#include "platform/win/Internal.h"

namespace velk::win {

// Fixed metrics of the classic look at 96 pixels per inch.
inline constexpr int ScrollBarWidth = 16;  // SM_CXVSCROLL, SM_CYHSCROLL, and the arrow buttons
inline constexpr int MinimumThumb = 8;
inline constexpr int CaptionHeight = 18;   // SM_CYCAPTION, the caption's bottom line included
inline constexpr int BorderWidth = 1;      // WS_BORDER
inline constexpr int DialogFrameWidth = 3; // WS_DLGFRAME and captioned windows
inline constexpr int ThickFrameWidth = 4;  // WS_THICKFRAME
inline constexpr int ClientEdgeWidth = 2;  // WS_EX_CLIENTEDGE
inline constexpr int StaticEdgeWidth = 1;  // WS_EX_STATICEDGE

// All in window coordinates (0, 0 is the window's top-left corner).
struct FrameLayout {
    CRect inside;       // within the outer frame (border, dialog frame or thick frame)
    CRect caption;      // empty without WS_CAPTION
    CRect edgeOuter;    // the rectangle the client edge is drawn around
    CRect vertical;     // the vertical scroll bar; empty when not shown
    CRect horizontal;   // the horizontal scroll bar; empty when not shown
    CRect corner;       // the square between both scroll bars
    CRect client;
    int frameWidth = 0;
};

FrameLayout LayoutFrame(DWORD style, DWORD exStyle, int width, int height);
LRESULT HitTestFrame(const Window& window, POINT screenPoint);

} // namespace velk::win
