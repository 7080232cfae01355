// Points, sizes and rectangles: the plain Win32 structs and the MFC-style classes over them.

#include "platform/gfx/Geometry.h"

// Edges are stored as given, without sorting, so a right below left stays that way and the
// rectangle then counts as empty.
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT { left, top, right, bottom };
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(RECT* destination, const RECT* source)
{
    if (!destination || !source)
        return FALSE;
    *destination = *source;
    return TRUE;
}

// Null counts as empty, and so does a zero or negative width or height.
BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

// Compares edges, not areas: two empty rectangles with different coordinates are unequal, and a
// null on either side gives FALSE.
BOOL EqualRect(const RECT* first, const RECT* second)
{
    return first && second && first->left == second->left && first->top == second->top && first->right == second->right
        && first->bottom == second->bottom;
}

// Left and top are inside, right and bottom outside: { 0, 0, 10, 10 } holds (9, 9) but not (10,
// 10).
BOOL PtInRect(const RECT* rect, POINT point)
{
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx, rect->right += dx, rect->top += dy, rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    // Both sides move, so the width changes by twice dx. Negative values shrink and can cross the
    // edges: { 0, 0, 10, 10 } by -6 becomes { 6, 6, 4, 4 }, which is empty.
    rect->left -= dx, rect->right += dx, rect->top -= dy, rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT* destination, const RECT* first, const RECT* second)
{
    if (!destination || !first || !second)
        return FALSE;
    // Built in a local so destination may be first or second. Rectangles that only touch give
    // equal edges, hence an empty result.
    RECT result { std::max(first->left, second->left), std::max(first->top, second->top),
        std::min(first->right, second->right), std::min(first->bottom, second->bottom) };
    if (IsRectEmpty(&result)) {
        *destination = RECT { 0, 0, 0, 0 };
        return FALSE;
    }
    *destination = result;
    return TRUE;
}

BOOL UnionRect(RECT* destination, const RECT* first, const RECT* second)
{
    if (!destination || !first || !second)
        return FALSE;
    // An empty input is left out of the union, so its coordinates cannot stretch the result. Both
    // tests run before destination is written, as it may alias an input.
    const bool firstEmpty = IsRectEmpty(first);
    const bool secondEmpty = IsRectEmpty(second);
    if (firstEmpty && secondEmpty) {
        *destination = RECT { 0, 0, 0, 0 };
        return FALSE;
    }
    if (firstEmpty)
        *destination = *second;
    else if (secondEmpty)
        *destination = *first;
    else
        *destination = RECT { std::min(first->left, second->left), std::min(first->top, second->top),
            std::max(first->right, second->right), std::max(first->bottom, second->bottom) };
    return TRUE;
}

BOOL SubtractRect(RECT* destination, const RECT* first, const RECT* second)
{
    if (!destination || !first || !second)
        return FALSE;
    // The result is a rectangle only when second covers a whole side of first.
    RECT result = *first;
    RECT overlap;
    if (IntersectRect(&overlap, first, second)) {
        const bool fullWidth = overlap.left == first->left && overlap.right == first->right;
        const bool fullHeight = overlap.top == first->top && overlap.bottom == first->bottom;
        if (fullWidth && fullHeight) {
            *destination = RECT { 0, 0, 0, 0 };
            return FALSE;
        }
        // { 0, 0, 10, 10 } minus { 0, 0, 10, 4 } leaves { 0, 4, 10, 10 }. A band across the middle
        // or a bite from a corner matches no branch, and first is kept whole.
        if (fullWidth && overlap.top == first->top)
            result.top = overlap.bottom;
        else if (fullWidth && overlap.bottom == first->bottom)
            result.bottom = overlap.top;
        else if (fullHeight && overlap.left == first->left)
            result.left = overlap.right;
        else if (fullHeight && overlap.right == first->right)
            result.right = overlap.left;
    }
    *destination = result;
    // An empty first never overlaps, so it is copied with its coordinates unchanged and gives
    // FALSE.
    return !IsRectEmpty(&result);
}
