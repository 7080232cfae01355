#pragma once

// A white surface with a context on it, and ways to look at the pixels.

#include "platform/gfx/DC.h"

#include <set>
#include <string>
#include <utility>

namespace velk::gfx::test {

using Points = std::set<std::pair<int, int>>;

class Canvas {
public:
    Canvas(int width, int height) : surface(width, height, 0xFFFFFFFFu), dc(CreateSurfaceDC(&surface)) { }
    ~Canvas() { DeleteDC(dc); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    COLORREF At(int x, int y) const { return ColorFromPixel(surface.At(x, y)); }

    // Every pixel of the given colour, as (x, y).
    Points PixelsOf(COLORREF color) const
    {
        Points points;
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (At(x, y) == color)
                    points.emplace(x, y);
        return points;
    }
    // Pixels that are not white.
    Points Painted() const
    {
        Points points;
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (At(x, y) != RGB(255, 255, 255))
                    points.emplace(x, y);
        return points;
    }
    // The pixels as text rows ('.' white, '#' anything else), for readable failures.
    std::string Picture() const
    {
        std::string text;
        for (int y = 0; y < surface.Height(); ++y) {
            for (int x = 0; x < surface.Width(); ++x)
                text += At(x, y) == RGB(255, 255, 255) ? '.' : '#';
            text += '\n';
        }
        return text;
    }

    Surface surface;
    HDC dc;
};

// The pixels of the rectangle l..r-1 by t..b-1.
inline Points Block(int left, int top, int right, int bottom)
{
    Points points;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            points.emplace(x, y);
    return points;
}

// The one-pixel border of that rectangle.
inline Points Border(int left, int top, int right, int bottom)
{
    Points points = Block(left, top, right, bottom);
    for (const auto& inner : Block(left + 1, top + 1, right - 1, bottom - 1))
        points.erase(inner);
    return points;
}

inline Points Unite(Points first, const Points& second)
{
    first.insert(second.begin(), second.end());
    return first;
}

} // namespace velk::gfx::test
