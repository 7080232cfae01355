// A set of pixels made of rectangles: clip areas, update areas and visible areas.

#include "platform/gfx/Region.h"

#include <algorithm>

namespace velk::gfx {

namespace {

// Rectangles that do not meet give crossed edges, which callers must test with IsRectEmpty: spans
// 0 to 10 and 20 to 30 give left 20, right 10.
CRect Intersection(const RECT& first, const RECT& second)
{
    return CRect(std::max(first.left, second.left), std::max(first.top, second.top), std::min(first.right, second.right),
        std::min(first.bottom, second.bottom));
}

// Appends the parts of piece outside cut (at most four rectangles: above, below, left, right).
void AppendDifference(const CRect& piece, const RECT& cut, std::vector<CRect>& out)
{
    const CRect overlap = Intersection(piece, cut);
    if (overlap.IsRectEmpty()) {
        out.push_back(piece);
        return;
    }
    // The strips above and below take the full width of piece, and those at the sides only the
    // height of the overlap, so no two share a pixel. Cutting (3, 2, 6, 8) out of (0, 0, 10, 10)
    // leaves (0, 0, 10, 2), (0, 8, 10, 10), (0, 2, 3, 8) and (6, 2, 10, 8).
    if (piece.top < overlap.top)
        out.emplace_back(piece.left, piece.top, piece.right, overlap.top);
    if (overlap.bottom < piece.bottom)
        out.emplace_back(piece.left, overlap.bottom, piece.right, piece.bottom);
    if (piece.left < overlap.left)
        out.emplace_back(piece.left, overlap.top, overlap.left, overlap.bottom);
    if (overlap.right < piece.right)
        out.emplace_back(overlap.right, overlap.top, piece.right, overlap.bottom);
}

} // namespace

// An empty rectangle is never stored, so a region without pixels has no rectangles at all.
Region::Region(const RECT& rect)
{
    if (!CRect(rect).IsRectEmpty())
        rects.emplace_back(rect);
}

CRect Region::Bounds() const
{
    if (rects.empty())
        return CRect();
    CRect bounds = rects.front();
    for (const CRect& rect : rects)
        bounds = CRect(std::min(bounds.left, rect.left), std::min(bounds.top, rect.top), std::max(bounds.right, rect.right),
            std::max(bounds.bottom, rect.bottom));
    return bounds;
}

bool Region::Contains(int x, int y) const
{
    // PtInRect leaves out the right and bottom edges, so a point on a shared edge belongs to just
    // one rectangle.
    return std::any_of(rects.begin(), rects.end(), [&](const CRect& rect) { return rect.PtInRect(POINT { x, y }); });
}

bool Region::Intersects(const RECT& rect) const
{
    return std::any_of(rects.begin(), rects.end(), [&](const CRect& piece) { return !Intersection(piece, rect).IsRectEmpty(); });
}

long long Region::Area() const
{
    // The plain sum is right only because the rectangles are disjoint; an overlap would be counted
    // twice.
    long long area = 0;
    for (const CRect& rect : rects)
        area += static_cast<long long>(rect.Width()) * rect.Height();
    return area;
}

void Region::Offset(int dx, int dy)
{
    for (CRect& rect : rects)
        rect.OffsetRect(dx, dy);
}

void Region::Unite(const RECT& rect)
{
    if (CRect(rect).IsRectEmpty())
        return;
    // Add only the parts of rect that no existing rectangle covers, keeping them disjoint.
    std::vector<CRect> pieces { CRect(rect) };
    // Each existing rectangle cuts down what is left of the new one. With (0, 0, 10, 10) present,
    // adding (5, 0, 15, 10) stores only (10, 0, 15, 10).
    for (const CRect& existing : rects) {
        std::vector<CRect> remaining;
        for (const CRect& piece : pieces)
            AppendDifference(piece, existing, remaining);
        pieces.swap(remaining);
        if (pieces.empty())
            return;
    }
    rects.insert(rects.end(), pieces.begin(), pieces.end());
}

void Region::Unite(const Region& other)
{
    for (const CRect& rect : other.rects)
        Unite(rect);
}

void Region::Intersect(const RECT& rect)
{
    std::vector<CRect> result;
    for (const CRect& piece : rects) {
        const CRect overlap = Intersection(piece, rect);
        if (!overlap.IsRectEmpty())
            result.push_back(overlap);
    }
    rects.swap(result);
}

void Region::Intersect(const Region& other)
{
    std::vector<CRect> result;
    for (const CRect& piece : rects)
        for (const CRect& cut : other.rects) {
            // Both regions are disjoint within themselves, so the overlaps of all pairs are
            // disjoint too and need no further cutting.
            const CRect overlap = Intersection(piece, cut);
            if (!overlap.IsRectEmpty())
                result.push_back(overlap);
        }
    rects.swap(result);
}

void Region::Subtract(const RECT& rect)
{
    if (CRect(rect).IsRectEmpty())
        return;
    std::vector<CRect> result;
    for (const CRect& piece : rects)
        AppendDifference(piece, rect, result);
    // Results are built aside and swapped in, since one rectangle may be replaced by up to four.
    rects.swap(result);
}

void Region::Subtract(const Region& other)
{
    for (const CRect& rect : other.rects)
        Subtract(rect);
}

void Region::Xor(const Region& other)
{
    Region onlyOther = other;
    // Must run before this region is cut down, as it needs the original pixels. Afterwards the two
    // remainders have no pixel in common, so they can be appended without Unite.
    onlyOther.Subtract(*this);
    Subtract(other);
    rects.insert(rects.end(), onlyOther.rects.begin(), onlyOther.rects.end());
}

bool Region::operator==(const Region& other) const
{
    // The same pixels may be split into different rectangles, so the lists cannot be compared
    // directly. With equal areas, nothing left after subtracting other means the sets are the
    // same; without the area test, a region lying inside a larger one would compare equal.
    if (Area() != other.Area())
        return false;
    Region difference = *this;
    difference.Subtract(other);
    return difference.IsEmpty();
}

} // namespace velk::gfx
