// An in-memory 32-bit raster: the pixels of the screen, of a window's back buffer and of every
// bitmap.

#include "platform/gfx/Surface.h"

#include <algorithm>

namespace velk::gfx {

// Keeps a raster as one vector of width times height pixels, row after row, and clips work on it
// to its bounds. The constructor goes through Reset, which sets the size and the storage together
// so that they agree. FillRect and Copy first cut the rectangle to the surface, then go row by row
// through Row, which accepts existing rows only.
Surface::Surface(int surfaceWidth, int surfaceHeight, Pixel fill)
{
    Reset(surfaceWidth, surfaceHeight, fill);
}

void Surface::Reset(int newWidth, int newHeight, Pixel fill)
{
    assert(newWidth >= 0 && newHeight >= 0);
    width = std::max(newWidth, 0);
    height = std::max(newHeight, 0);
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

void Surface::Fill(Pixel pixel) { std::fill(pixels.begin(), pixels.end(), pixel); }

void Surface::FillRect(const RECT& rect, Pixel pixel)
{
    const int left = std::max(0, static_cast<int>(rect.left));
    const int right = std::min(width, static_cast<int>(rect.right));
    const int top = std::max(0, static_cast<int>(rect.top));
    const int bottom = std::min(height, static_cast<int>(rect.bottom));
    // A reversed range must not reach std::fill. An empty vertical range needs no test, because
    // the loop then does not run.
    if (left >= right)
        return;
    for (int y = top; y < bottom; ++y)
        std::fill(Row(y) + left, Row(y) + right, pixel);
}

Surface Surface::Copy(const RECT& rect) const
{
    const int left = std::max(0, static_cast<int>(rect.left));
    const int right = std::min(width, static_cast<int>(rect.right));
    const int top = std::max(0, static_cast<int>(rect.top));
    const int bottom = std::min(height, static_cast<int>(rect.bottom));
    if (left >= right || top >= bottom)
        return Surface();
    Surface copy(right - left, bottom - top);
    for (int y = top; y < bottom; ++y)
        std::copy(Row(y) + left, Row(y) + right, copy.Row(y - top));
    return copy;
}

} // namespace velk::gfx
