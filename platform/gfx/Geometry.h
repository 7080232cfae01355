/*
 * Pairs each plain struct with a class derived from it that adds constructors and operators but no
 * fields, so a class object can stand wherever the struct is expected. CRect works out its own
 * sizes, tests and moves inline, and passes intersection and union on to the free functions, which
 * write through a RECT pointer. Edges are stored as given, even inverted, until NormalizeRect
 * orders them.
 */
#pragma once

// Points, sizes and rectangles: the plain Win32 structs and the MFC-style classes over them.
// A rectangle includes its left and top edges and excludes its right and bottom edges.

#include "platform/gfx/WinTypes.h"

#include <algorithm>

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL CopyRect(RECT* destination, const RECT* source);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* first, const RECT* second);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
// Both return FALSE and an empty destination when the result is empty.
BOOL IntersectRect(RECT* destination, const RECT* first, const RECT* second);
BOOL UnionRect(RECT* destination, const RECT* first, const RECT* second);
BOOL SubtractRect(RECT* destination, const RECT* first, const RECT* second);

class CSize : public SIZE {
public:
    constexpr CSize() : SIZE { 0, 0 } { }
    constexpr CSize(int width, int height) : SIZE { width, height } { }
    // Not explicit, so a plain SIZE converts by itself when passed to the operators below.
    constexpr CSize(SIZE size) : SIZE(size) { }

    bool operator==(const CSize& other) const { return cx == other.cx && cy == other.cy; }
    CSize operator+(CSize other) const { return CSize(cx + other.cx, cy + other.cy); }
    CSize operator-(CSize other) const { return CSize(cx - other.cx, cy - other.cy); }
};

class CPoint : public POINT {
public:
    constexpr CPoint() : POINT { 0, 0 } { }
    constexpr CPoint(int x0, int y0) : POINT { x0, y0 } { }
    constexpr CPoint(POINT point) : POINT(point) { }

    void Offset(int dx, int dy) { x += dx, y += dy; }
    void Offset(SIZE size) { Offset(size.cx, size.cy); }
    bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
    CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    // The difference of two points is a distance, hence a CSize; subtracting a SIZE gives another
    // point.
    CSize operator-(POINT other) const { return CSize(x - other.x, y - other.y); }
    CPoint& operator+=(SIZE size) { Offset(size); return *this; }
};

class CRect : public RECT {
public:
    constexpr CRect() : RECT { 0, 0, 0, 0 } { }
    constexpr CRect(int l, int t, int r, int b) : RECT { l, t, r, b } { }
    constexpr CRect(const RECT& rect) : RECT(rect) { }
    // Right and bottom are excluded edges: point (10, 20) with size (30, 40) gives right 40 and
    // bottom 60, and the last pixel inside is (39, 59).
    constexpr CRect(POINT topLeft, SIZE size) : RECT { topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy } { }
    constexpr CRect(POINT topLeft, POINT bottomRight) : RECT { topLeft.x, topLeft.y, bottomRight.x, bottomRight.y } { }

    // No + 1 is needed because the right edge is excluded. The result is negative while the edges
    // are inverted.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division rounds towards zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // Inverted edges count as empty too. Empty is wider than null: (5, 5, 5, 9) is empty but not
    // null.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Half-open on both axes, so a point on the border shared by two adjacent rectangles belongs
    // to just one of them.
    bool PtInRect(POINT point) const { return point.x >= left && point.x < right && point.y >= top && point.y < bottom; }

    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
    void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    // Both sides move, so the width changes by twice dx: (10, 10, 20, 20) inflated by 2, 3 becomes
    // (8, 7, 22, 23). Negative amounts shrink and can invert the edges.
    void InflateRect(int dx, int dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
    void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    // The distances are computed before any edge moves, so the size is kept: left 10, right 30
    // moved to x = 5 shifts both by -5, to 5 and 25.
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    // Each axis is swapped on its own: (30, 5, 10, 20) becomes (10, 5, 30, 20).
    void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // The leading :: is required, since the member's name hides the free function inside the
    // class.
    BOOL IntersectRect(const RECT* first, const RECT* second) { return ::IntersectRect(this, first, second); }
    BOOL UnionRect(const RECT* first, const RECT* second) { return ::UnionRect(this, first, second); }

    CRect operator&(const RECT& other) const
    {
        // The BOOL is dropped here; callers that need to know whether the two overlap test the
        // result with IsRectEmpty.
        CRect result;
        ::IntersectRect(&result, this, &other);
        return result;
    }
    CRect operator|(const RECT& other) const
    {
        CRect result;
        ::UnionRect(&result, this, &other);
        return result;
    }
    CRect operator+(POINT point) const
    {
        CRect result(*this);
        result.OffsetRect(point);
        return result;
    }
    bool operator==(const RECT& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    // Lets a CRect be passed as a RECT* without &. The pointer refers to this object itself, so
    // writes through it change the rectangle.
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
};
