#pragma once

// Invalidation and painting, window device contexts, and the composition of the screen.
//
// Every window keeps its own picture (a back buffer of its window rectangle, frame included), and
// the screen is composed from those pictures in z-order, each child clipped to its parent's
// client area. A window therefore never paints over a sibling or a child, and moving or hiding a
// window uncovers the others' pictures without asking them to paint again.
//
// Painting into a given DC: a window procedure that gets WM_PAINT with a device context in
// wParam paints into that context instead of calling BeginPaint; WM_PRINTCLIENT reaches it that
// way through DefWindowProc. A subclass uses it to let its base class paint into the subclass's
// own context (PaintWindowInto).

#include "platform/gfx/DC.h"
#include "platform/gfx/Surface.h"
#include "platform/win/WinDef.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;  // TRUE when WM_ERASEBKGND did not erase the background
    RECT rcPaint; // the bounds of the area being painted, in client coordinates
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// The update region (client coordinates) collects what must be painted; the queue turns a
// non-empty one into WM_PAINT. bErase: WM_ERASEBKGND comes first. A null rectangle means the
// whole client area; a null window, every top-level window.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL ValidateRgn(HWND window, HRGN region);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
int GetUpdateRgn(HWND window, HRGN region, BOOL erase);
// Sends WM_PAINT now if the window needs painting (the frame first).
BOOL UpdateWindow(HWND window);
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);

// Draws the frame if needed, sends WM_ERASEBKGND when an erase is pending, validates the update
// region and gives a context clipped to it.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// A context on the client area (GetDC) or the whole window (GetWindowDC); a null window gives a
// context on the desktop behind all windows. Each must be given back with ReleaseDC.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HWND WindowFromDC(HDC dc);

// Scrolls the client area's picture by (dx, dy) and invalidates the uncovered part.
BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scrollRect, const RECT* clipRect);

// MFC-style contexts of a window's client area, whole window, or paint cycle.
class CClientDC : public CDC {
public:
    explicit CClientDC(HWND window);
    ~CClientDC() override;

private:
    HWND window;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(HWND window);
    ~CWindowDC() override;

private:
    HWND window;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(HWND window);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps {};

private:
    HWND window;
};

namespace velk::win {

// Sends WM_PRINTCLIENT (with PRF_CLIENT, and PRF_ERASEBKGND when asked) so that the window's
// procedure paints its client area into dc.
void PaintWindowInto(HWND window, HDC dc, bool erase);

// The whole screen: the desktop, then every shown window in z-order.
void ComposeScreen(gfx::Surface& screen);
// One window and its descendants, at the window's size (as they are on the screen, without
// whatever covers them).
gfx::Surface ComposeWindow(HWND window);
// Incremented whenever something that the screen shows changes.
unsigned long ScreenGeneration();

} // namespace velk::win
