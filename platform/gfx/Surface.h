#pragma once

// An in-memory 32-bit raster: the pixels of the screen, of a window's back buffer and of every
// bitmap. A pixel is 0xAARRGGBB; everything the device context draws is opaque (alpha 0xFF),
// only images loaded with transparency carry other alpha values.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/WinTypes.h"

#include <cassert>
#include <cstdint>
#include <vector>

namespace velk::gfx {

using Pixel = std::uint32_t;

constexpr Pixel PixelFromColor(COLORREF color)
{
    return 0xFF000000u | (static_cast<Pixel>(GetRValue(color)) << 16) | (static_cast<Pixel>(GetGValue(color)) << 8)
        | GetBValue(color);
}
constexpr COLORREF ColorFromPixel(Pixel pixel)
{
    return RGB(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF), static_cast<int>(pixel & 0xFF));
}
constexpr int AlphaOf(Pixel pixel) { return static_cast<int>(pixel >> 24); }

class Surface {
public:
    // Dimensions beyond this are refused by every image loader, so that no file can make the
    // platform allocate more than 256 MiB for one picture.
    static constexpr int MaxDimension = 16384;
    static constexpr std::int64_t MaxPixels = std::int64_t(64) * 1024 * 1024;

    Surface() = default;
    // Width and height of at least 0; the pixels start opaque black unless told otherwise.
    Surface(int width, int height, Pixel fill = 0xFF000000u);

    int Width() const { return width; }
    int Height() const { return height; }
    bool IsEmpty() const { return width == 0 || height == 0; }
    CRect Bounds() const { return CRect(0, 0, width, height); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    Pixel At(int x, int y) const
    {
        assert(Contains(x, y));
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    Pixel& At(int x, int y)
    {
        assert(Contains(x, y));
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    Pixel* Row(int y)
    {
        assert(y >= 0 && y < height);
        return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
    const Pixel* Row(int y) const
    {
        assert(y >= 0 && y < height);
        return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }

    // Rows top to bottom, width pixels each, no padding.
    const std::vector<Pixel>& Pixels() const { return pixels; }
    std::vector<Pixel>& Pixels() { return pixels; }

    void Fill(Pixel pixel);
    // The part of rect that lies on the surface.
    void FillRect(const RECT& rect, Pixel pixel);
    // Resizes to width by height; the pixels are reset to fill.
    void Reset(int newWidth, int newHeight, Pixel fill = 0xFF000000u);
    // A copy of the part of rect that lies on the surface.
    Surface Copy(const RECT& rect) const;

    bool operator==(const Surface& other) const = default;

private:
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
};

} // namespace velk::gfx
