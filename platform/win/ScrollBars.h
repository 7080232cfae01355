#pragma once

// The scroll bars of a window (WS_VSCROLL, WS_HSCROLL), in the classic look.
//
// Pressing an arrow or the track sends WM_VSCROLL/WM_HSCROLL with SB_LINEUP/SB_LINEDOWN or
// SB_PAGEUP/SB_PAGEDOWN at once, again after ScrollFirstDelay and then every ScrollRepeatDelay
// while the button is held over the same part; dragging the thumb sends SB_THUMBTRACK with each
// new position and SB_THUMBPOSITION on release; every press ends with SB_ENDSCROLL. The window
// sets the new position itself (SetScrollPos), as on the classic platform.

#include "platform/win/WinDef.h"

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;

inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};

// A range or page that makes the bar needed shows it, one that does not hides it (or, with
// SIF_DISABLENOSCROLL, leaves it shown and disabled). The position is kept within
// [min, max - max(page - 1, 0)]. SetScrollRange with min == max hides the bar.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
int SetScrollPos(HWND window, int bar, int position, BOOL redraw); // the previous position
int GetScrollPos(HWND window, int bar);
BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum);
BOOL ShowScrollBar(HWND window, int bar, BOOL show);

namespace velk::win {

inline constexpr UINT ScrollFirstDelay = 200;
inline constexpr UINT ScrollRepeatDelay = 50;

// The parts of a scroll bar, for hit testing and tests.
enum class ScrollBarPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };
// The part of a window's bar under a screen point.
ScrollBarPart ScrollBarPartAt(HWND window, int bar, POINT screenPoint);
// The bar's rectangle and the thumb's, on the screen; empty when not shown.
RECT ScrollBarRect(HWND window, int bar);
RECT ScrollThumbRect(HWND window, int bar);

} // namespace velk::win
