#pragma once

// Device contexts: drawing on a 32-bit surface with a selected pen, brush, font and (for a
// memory context) bitmap, as Win32-style free functions on HDC and as the MFC-style CDC.
//
// Coordinates. A logical point (x, y) lands on the device at
//     (x - windowOrigin.x + viewportOrigin.x, y - windowOrigin.y + viewportOrigin.y)
// (MM_TEXT: one logical unit is one pixel, y grows downward), and the device point (0, 0) lies at
// the context's origin on its surface. The window system places a child window's context by that
// origin; a control's SetViewportOrg does not move it, and SaveDC/RestoreDC do not touch it.
//
// Clipping. A context draws only where three areas meet: the surface, the visible region that
// its creator gave it (surface coordinates; the window system's visible and update area), and the
// clip region the drawing code selected (device coordinates, relative to the origin). SaveDC and
// RestoreDC save and restore the selected clip region with the rest of the drawing state.
//
// Rasterisation rules (pixel for pixel):
// - A line from A to B sets the pixels of the Bresenham path from A up to but not including B;
//   where the path passes exactly halfway between two pixels it takes the one nearer to A's
//   row (x-major) or column (y-major). LineTo moves the current position to B.
// - Rectangle(l, t, r, b) covers columns l..r-1 and rows t..b-1: a one-pixel pen frames that
//   area and the brush fills what is inside the frame. A pen of width w > 1 is centred on that
//   outline (w/2 pixels outward), except an inside-frame pen, whose w pixels lie inside. With
//   the null pen the brush fills l..r-2 by t..b-2, one pixel less each way.
// - FillRect fills l..r-1 by t..b-1 and never uses the pen; FrameRect draws a one-pixel border of
//   that area with a brush.
// - A filled polygon covers the pixels whose centres lie inside it (alternate or winding rule),
//   then the pen outlines it.
// - Styled pens of width 1 draw their pattern along each line from its first pixel, restarting
//   at every line: PS_DOT every other pixel, PS_DASH 6 on and 2 off, PS_DASHDOT 6-2-1-2,
//   PS_DASHDOTDOT 6-2-1-2-1-2. The gaps take the background colour in OPAQUE background mode and
//   are left alone in TRANSPARENT mode. Styled pens wider than 1 draw solid.
// - Pens, and the brush inside Rectangle, Ellipse and Polygon, draw through the binary raster
//   operation (SetROP2); FillRect, FrameRect, text and blocks do not.
//
// Text is 8-bit Windows-1252, rendered with grey antialiasing in the text colour.

#include "platform/gfx/GdiObjects.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/WinTypes.h"

#include <memory>
#include <string>
#include <string_view>

class CDC;
struct DeviceContext; // defined in platform/gfx/Internal.h
using HDC = DeviceContext*;

// --- Constants -----------------------------------------------------------------------------

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Mapping modes. Only MM_TEXT is drawn; the others are remembered and reported back.
inline constexpr int MM_TEXT = 1;

// Text alignment: one horizontal and one vertical choice, optionally TA_UPDATECP.
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
inline constexpr UINT GDI_ERROR = 0xFFFFFFFF;

// ExtTextOut options.
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// DrawText formats.
inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004; // single line only
inline constexpr UINT DT_BOTTOM = 0x00000008;  // single line only
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_TABSTOP = 0x00000080; // bits 8-15 give the tab width in average characters
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;

// Binary raster operations (SetROP2) for pens: the usual codes 1..16.
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// Ternary raster operations (BitBlt, StretchBlt, PatBlt): any of the 256, by the truth table in
// bits 16-23; these are the named ones.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Polygon fill modes.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// Stretching modes: remembered; stretching always samples the nearest source pixel.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

// GetDeviceCaps indices.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int ScreenPixelsPerInch = 96;

// Clip region results are those of GdiObjects.h (ERROR, NULLREGION, SIMPLEREGION, COMPLEXREGION).

// DrawEdge.
inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT BDR_OUTER = 0x0003;
inline constexpr UINT BDR_INNER = 0x000C;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
inline constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_MIDDLE = 0x0800;  // fill the inside with the button face
inline constexpr UINT BF_SOFT = 0x1000;    // accepted; the classic scheme draws it as without
inline constexpr UINT BF_ADJUST = 0x2000;  // shrink the rectangle by the edge drawn
inline constexpr UINT BF_FLAT = 0x4000;    // the edge in shadow (outer) and face (inner)
inline constexpr UINT BF_MONO = 0x8000;    // the edge in window frame (outer) and window (inner)

// --- Creating contexts ---------------------------------------------------------------------

// A context that draws on surface, with its origin at (0, 0) and the whole surface visible.
// The surface must outlive the context. This is how the window system makes screen and window
// contexts; controls get theirs from the window system or from CreateCompatibleDC.
HDC CreateSurfaceDC(velk::gfx::Surface* surface);
// Where the context's device (0, 0) lies on its surface.
void SetDCOrigin(HDC dc, int x, int y);
BOOL GetDCOrgEx(HDC dc, POINT* origin);
// The area of the surface the context may draw in (surface coordinates); replaces the previous.
void SetDCVisibleRegion(HDC dc, const velk::gfx::Region& visible);
void ResetDCVisibleRegion(HDC dc); // the whole surface

// A memory context with the 1 by 1 default bitmap selected; select a bitmap to draw on it.
// dc may be null (screen-compatible).
HDC CreateCompatibleDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Frees the context; its selected objects are let go (and freed if their deletion was pending).
BOOL DeleteDC(HDC dc);
// The surface the context draws on now (for a memory context, its selected bitmap's).
velk::gfx::Surface* SurfaceOfDC(HDC dc);

// --- State ---------------------------------------------------------------------------------

// Returns the saved state's number (1, 2, ...), or 0 on failure.
int SaveDC(HDC dc);
// saved > 0: back to that state (dropping later ones); saved < 0: that many states back.
BOOL RestoreDC(HDC dc, int saved);

// Each returns the previously selected object of its kind; nullptr for a bad call, and when the
// previous object was deleted while selected (it is freed now).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HPEN SelectObject(HDC dc, HPEN pen);
HBRUSH SelectObject(HDC dc, HBRUSH brush);
HFONT SelectObject(HDC dc, HFONT font);
// Memory contexts only. A bitmap selected into two memory contexts at once is drawn on by both.
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
// Selecting a region sets the clip region to a copy of it; returns the clip region's kind.
int SelectClipRgn(HDC dc, HRGN region); // null: no clip region
HGDIOBJ GetCurrentObject(HDC dc, UINT objectType);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
// The origin of pattern brushes, in device coordinates.
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);
int GetDeviceCaps(HDC dc, int index);

// --- Clipping ------------------------------------------------------------------------------

// Logical coordinates.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
// The smallest rectangle around the area the context can draw in, in logical coordinates.
int GetClipBox(HDC dc, RECT* box);
// 1 and a copy of the selected clip region in region, 0 when none is selected, -1 on error.
int GetClipRgn(HDC dc, HRGN region);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

// --- Lines and shapes ----------------------------------------------------------------------

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL GetCurrentPositionEx(HDC dc, POINT* position);
// Joined lines through the points; the last point is not drawn.
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// Filled with the brush and framed with the pen inside (l, t, r, b), like Rectangle.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// The dotted focus frame: every other pixel of the one-pixel border inverted, so drawing it
// twice restores the pixels.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);

// Frame controls: the classic scroll arrows, push buttons, check boxes and radio buttons.
inline constexpr UINT DFC_SCROLL = 3;
inline constexpr UINT DFC_BUTTON = 4;
inline constexpr UINT DFCS_SCROLLUP = 0x0000;
inline constexpr UINT DFCS_SCROLLDOWN = 0x0001;
inline constexpr UINT DFCS_SCROLLLEFT = 0x0002;
inline constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
inline constexpr UINT DFCS_SCROLLCOMBOBOX = 0x0005;
inline constexpr UINT DFCS_BUTTONCHECK = 0x0000;
inline constexpr UINT DFCS_BUTTONRADIO = 0x0004;
inline constexpr UINT DFCS_BUTTON3STATE = 0x0008;
inline constexpr UINT DFCS_BUTTONPUSH = 0x0010;
inline constexpr UINT DFCS_INACTIVE = 0x0100;
inline constexpr UINT DFCS_PUSHED = 0x0200;
inline constexpr UINT DFCS_CHECKED = 0x0400;
inline constexpr UINT DFCS_ADJUSTRECT = 0x2000; // push buttons: rect becomes the inside
inline constexpr UINT DFCS_FLAT = 0x4000;
inline constexpr UINT DFCS_MONO = 0x8000;
// Scroll arrows and push buttons fill rect: a raised edge (sunken when pushed; flat with the
// shadow colour for a pushed arrow) around the button face, and for arrows a centred black
// triangle, one pixel down and right when pushed, embossed grey and white when inactive.
// Check boxes (13 × 13) and radio buttons (12 × 12) sit centred in rect: a sunken square or
// ring around the window colour (button face when inactive or pushed) with the check mark or dot.
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color); // the colour set, or CLR_INVALID when clipped
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y); // CLR_INVALID outside the visible area

// --- Blocks --------------------------------------------------------------------------------

// Source and destination may be the same context; overlapping blocks copy as if through a
// temporary. Source pixels outside the source surface read as black.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// Negative widths or heights mirror. Each destination pixel takes the source pixel under its centre.
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, DWORD rop);

// Icons at their own size, and stretched (width or height 0: the icon's own).
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height);

// Draws a surface stretched into the destination rectangle (logical), blending by its alpha.
// This is how bitmap and icon pictures are rendered.
void DrawSurfaceStretched(HDC dc, const velk::gfx::Surface& surface, const RECT& destination);

// --- Text ----------------------------------------------------------------------------------

// count -1 means up to the terminating zero.
BOOL TextOut(HDC dc, int x, int y, const char* text, int count);
// rect may be null unless ETO_OPAQUE or ETO_CLIPPED is given. dx, if given, holds count advances.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const int* dx);
// Returns the height of the text drawn (or measured, with DT_CALCRECT, which sets rect's right
// and bottom instead of drawing); 0 on failure.
int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format);
BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size);
inline BOOL GetTextExtentPoint(HDC dc, const char* text, int count, SIZE* size) { return GetTextExtentPoint32(dc, text, count, size); }
// How many characters fit into maxExtent (fit), and the extent of each prefix (dx), as wanted.
BOOL GetTextExtentExPoint(HDC dc, const char* text, int count, int maxExtent, int* fit, int* dx, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
int GetTextFace(HDC dc, int size, char* name);
BOOL GetCharWidth32(HDC dc, UINT first, UINT last, int* widths);

// Text with tabs expanded to tab stops (pixel positions from tabOrigin): none given, every eight
// average character widths; one, every that many pixels; several, at those positions, with a tab
// past the last one taking a space's width. The low word of the result is the width, the high
// word the height.
LONG TabbedTextOut(HDC dc, int x, int y, const char* text, int count, int tabPositionCount, const int* tabPositions,
    int tabOrigin);
DWORD GetTabbedTextExtent(HDC dc, const char* text, int count, int tabPositionCount, const int* tabPositions);

// Grey text, as disabled text is drawn: the text (through output when it is given, else data is
// a char pointer) is drawn into a mask at (x, y), a width × height area (0: the text's extent),
// and every other pixel of it, in a checkerboard fixed to the area's top-left, is painted with
// the brush's colour. The context's text colour, background and alignment are not used.
using GRAYSTRINGPROC = BOOL (*)(HDC dc, LPARAM data, int count);
BOOL GrayString(HDC dc, HBRUSH brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
    int height);

// --- CDC -----------------------------------------------------------------------------------

class CDC {
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    // Deletes a context it created or attached.
    virtual ~CDC();

    HDC m_hDC = nullptr;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL DeleteDC();
    BOOL CreateCompatibleDC(CDC* dc);
    // The owning CDC of the handle, or one that lives as long as the handle.
    static CDC* FromHandle(HDC dc);

    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    int SelectObject(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(region->m_hObject) : nullptr); }
    CGdiObject* SelectObject(CGdiObject* object);
    CGdiObject* SelectStockObject(int index);
    int SelectClipRgn(CRgn* region) { return SelectObject(region); }
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    int GetROP2() const { return ::GetROP2(m_hDC); }
    int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint GetWindowOrg() const;
    CPoint SetBrushOrg(int x, int y);
    void LPtoDP(POINT* points, int count = 1) const { ::LPtoDP(m_hDC, points, count); }
    void LPtoDP(RECT* rect) const { ::LPtoDP(m_hDC, reinterpret_cast<POINT*>(rect), 2); }
    void DPtoLP(POINT* points, int count = 1) const { ::DPtoLP(m_hDC, points, count); }
    void DPtoLP(RECT* rect) const { ::DPtoLP(m_hDC, reinterpret_cast<POINT*>(rect), 2); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

    int IntersectClipRect(int left, int top, int right, int bottom) { return ::IntersectClipRect(m_hDC, left, top, right, bottom); }
    int IntersectClipRect(const RECT* rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int ExcludeClipRect(int left, int top, int right, int bottom) { return ::ExcludeClipRect(m_hDC, left, top, right, bottom); }
    int ExcludeClipRect(const RECT* rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int GetClipBox(RECT* box) const { return ::GetClipBox(m_hDC, box); }
    BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL RectVisible(const RECT* rect) const { return ::RectVisible(m_hDC, rect); }

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }
    BOOL Rectangle(const RECT* rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL Ellipse(int left, int top, int right, int bottom) { return ::Ellipse(m_hDC, left, top, right, bottom); }
    BOOL Ellipse(const RECT* rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
    void FillRect(const RECT* rect, CBrush* brush) { ::FillRect(m_hDC, rect, static_cast<HBRUSH>(brush->m_hObject)); }
    void FillSolidRect(const RECT* rect, COLORREF color);
    void FillSolidRect(int x, int y, int width, int height, COLORREF color);
    void FrameRect(const RECT* rect, CBrush* brush) { ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(brush->m_hObject)); }
    void InvertRect(const RECT* rect) { ::InvertRect(m_hDC, rect); }
    BOOL FillRgn(CRgn* region, CBrush* brush) { return ::FillRgn(m_hDC, *region, *brush); }
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) { return ::PatBlt(m_hDC, x, y, width, height, rop); }
    void DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }
    BOOL DrawEdge(RECT* rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
    BOOL DrawFrameControl(RECT* rect, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, rect, type, state); }
    // Top and left edges in topLeft, bottom and right in bottomRight, one pixel wide.
    void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight);

    COLORREF SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
    COLORREF SetPixel(POINT point, COLORREF color) { return SetPixel(point.x, point.y, color); }
    BOOL SetPixelV(int x, int y, COLORREF color) { return ::SetPixelV(m_hDC, x, y, color); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }

    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY, rop);
    }
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
        int sourceHeight, DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY, sourceWidth,
            sourceHeight, rop);
    }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    BOOL DrawIcon(POINT point, HICON icon) { return DrawIcon(point.x, point.y, icon); }

    BOOL TextOut(int x, int y, const char* text, int count) { return ::TextOut(m_hDC, x, y, text, count); }
    BOOL TextOut(int x, int y, std::string_view text) { return TextOut(x, y, text.data(), static_cast<int>(text.size())); }
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const int* dx)
    {
        return ::ExtTextOut(m_hDC, x, y, options, rect, text, count, dx);
    }
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text, const int* dx = nullptr)
    {
        return ExtTextOut(x, y, options, rect, text.data(), static_cast<UINT>(text.size()), dx);
    }
    int DrawText(const char* text, int count, RECT* rect, UINT format) { return ::DrawText(m_hDC, text, count, rect, format); }
    int DrawText(std::string_view text, RECT* rect, UINT format)
    {
        return DrawText(text.data(), static_cast<int>(text.size()), rect, format);
    }
    CSize TabbedTextOut(int x, int y, std::string_view text, int tabPositionCount, const int* tabPositions, int tabOrigin)
    {
        const LONG result = ::TabbedTextOut(m_hDC, x, y, text.data(), static_cast<int>(text.size()), tabPositionCount,
            tabPositions, tabOrigin);
        return CSize(result & 0xFFFF, (result >> 16) & 0xFFFF);
    }
    CSize GetTabbedTextExtent(std::string_view text, int tabPositionCount, const int* tabPositions) const
    {
        const DWORD result = ::GetTabbedTextExtent(m_hDC, text.data(), static_cast<int>(text.size()), tabPositionCount,
            tabPositions);
        return CSize(static_cast<int>(result & 0xFFFF), static_cast<int>(result >> 16));
    }
    CSize GetTextExtent(const char* text, int count) const;
    CSize GetTextExtent(std::string_view text) const { return GetTextExtent(text.data(), static_cast<int>(text.size())); }
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const { return ::GetTextMetrics(m_hDC, metrics); }
    int GetTextFace(int size, char* name) const { return ::GetTextFace(m_hDC, size, name); }
    BOOL GrayString(CBrush* brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width, int height)
    {
        return ::GrayString(m_hDC, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr, output, data, count, x, y,
            width, height);
    }

private:
    friend struct DeviceContext;
};
