#pragma once

// A set of pixels made of rectangles: clip areas, update areas and visible areas.
//
// Invariant: the rectangles are non-empty and do not overlap, so the area is the sum of their
// areas and a point lies in at most one of them. The order of the rectangles carries no meaning.

#include "platform/gfx/Geometry.h"

#include <vector>

namespace velk::gfx {

class Region {
public:
    Region() = default;
    explicit Region(const RECT& rect);

    bool IsEmpty() const { return rects.empty(); }
    const std::vector<CRect>& Rects() const { return rects; }
    // The smallest rectangle around the region; empty for an empty region.
    CRect Bounds() const;
    bool Contains(int x, int y) const;
    bool Intersects(const RECT& rect) const;
    long long Area() const;

    void Clear() { rects.clear(); }
    void Offset(int dx, int dy);
    void Unite(const RECT& rect);
    void Unite(const Region& other);
    void Intersect(const RECT& rect);
    void Intersect(const Region& other);
    void Subtract(const RECT& rect);
    void Subtract(const Region& other);
    void Xor(const Region& other);

    // Same set of pixels, whatever the rectangles.
    bool operator==(const Region& other) const;

private:
    std::vector<CRect> rects;
};

} // namespace velk::gfx
