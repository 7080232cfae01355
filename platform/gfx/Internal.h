#pragma once

// What the drawing layer's files share and nothing outside platform/gfx includes: the device
// context's state, the realised font faces, and the pixel-writing primitives.

#include "platform/gfx/DC.h"
#include "platform/gfx/GdiObjects.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/Surface.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The part of a context that SaveDC saves and RestoreDC restores.
struct DcState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr; // memory contexts only
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backgroundColor = RGB(255, 255, 255);
    int backgroundMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int mapMode = MM_TEXT;
    POINT viewportOrigin { 0, 0 };
    POINT windowOrigin { 0, 0 };
    POINT brushOrigin { 0, 0 };
    POINT position { 0, 0 };
    std::optional<velk::gfx::Region> clip; // device coordinates (relative to the origin)
};

struct DeviceContext {
    DeviceContext() = default;
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    ~DeviceContext();

    velk::gfx::Surface* target = nullptr; // what a surface context draws on
    bool memory = false;                  // draws on its selected bitmap instead
    POINT origin { 0, 0 };                // device (0, 0) on the surface
    std::optional<velk::gfx::Region> visible; // surface coordinates; none: the whole surface
    DcState state;
    std::vector<DcState> saved;
    CDC* owner = nullptr;
    std::unique_ptr<CDC> handleWrapper;

    velk::gfx::Surface& Surface() const { return memory ? state.bitmap->surface : *target; }

    // Logical to surface coordinates, clamped to ±CoordinateLimit so that coordinates from
    // outside (a form's sizes, a script's values) can never overflow the arithmetic after them.
    static constexpr long long CoordinateLimit = 1 << 28;
    static int Clamped(long long value) { return static_cast<int>(std::clamp(value, -CoordinateLimit, CoordinateLimit)); }
    int SurfaceX(int x) const
    {
        return Clamped(static_cast<long long>(x) - state.windowOrigin.x + state.viewportOrigin.x + origin.x);
    }
    int SurfaceY(int y) const
    {
        return Clamped(static_cast<long long>(y) - state.windowOrigin.y + state.viewportOrigin.y + origin.y);
    }
    POINT SurfacePoint(POINT point) const { return POINT { SurfaceX(point.x), SurfaceY(point.y) }; }
    CRect SurfaceRect(const RECT& rect) const
    {
        return CRect(SurfaceX(rect.left), SurfaceY(rect.top), SurfaceX(rect.right), SurfaceY(rect.bottom));
    }
    // Where the context may draw, in surface coordinates.
    const velk::gfx::Region& Clip();
    void InvalidateClip() { clipValid = false; }

private:
    velk::gfx::Region clipCache;
    bool clipValid = false;
    const velk::gfx::Surface* clipSurface = nullptr; // what clipCache was made for
    int clipWidth = 0;
    int clipHeight = 0;
};

namespace velk::gfx {

// Coordinates and extents from callers are clamped to ±DeviceContext::CoordinateLimit where they
// come in, so sums of a few of them stay far inside int.
inline int ClampCoordinate(long long value) { return DeviceContext::Clamped(value); }
inline CRect ClampRect(const RECT& rect)
{
    return CRect(ClampCoordinate(rect.left), ClampCoordinate(rect.top), ClampCoordinate(rect.right), ClampCoordinate(rect.bottom));
}

// Reference counting of selected objects: an object whose deletion is pending is freed when the
// last context (or saved state) lets it go.
void Retain(GdiObject* object);
void Release(GdiObject* object);
void RetainState(const DcState& state);
void ReleaseState(const DcState& state);

HPEN StockPen(int index);
HBRUSH StockBrush(int index);
HFONT StockFont(int index);

// --- Pixel writing (surface coordinates, clipped to the context's clip) ---------------------

// The 256 ternary raster operations on 32-bit values, bit by bit: bits 16-23 of rop.
Pixel ApplyRop3(DWORD rop, Pixel pattern, Pixel source, Pixel destination);
Pixel ApplyRop2(int rop2, Pixel pen, Pixel destination);

// Fills the surface rectangle (clipped) with a pixel, by the context's ROP2.
void FillSurfaceRect(DeviceContext& dc, const RECT& rect, Pixel pixel, int rop2 = R2_COPYPEN);
// Fills with a brush (solid or pattern) by a binary raster operation.
void FillSurfaceRectWithBrush(DeviceContext& dc, const RECT& rect, HBRUSH brush, int rop2 = R2_COPYPEN);
// Fills by the ROP3 with the brush as pattern.
void PatternFillSurfaceRect(DeviceContext& dc, const RECT& rect, HBRUSH brush, DWORD rop);
// The brush's pixel at a surface position (solid brushes ignore the position).
Pixel BrushPixelAt(const DeviceContext& dc, HBRUSH brush, int x, int y);
void PlotSurfacePixel(DeviceContext& dc, int x, int y, Pixel pixel, int rop2);
// Blends colour into the pixel by coverage 0..255 (text and antialiased images).
void BlendSurfacePixel(DeviceContext& dc, int x, int y, Pixel color, int coverage);

// --- Fonts ---------------------------------------------------------------------------------

struct Glyph {
    int width = 0;   // bitmap columns
    int rows = 0;    // bitmap rows
    int left = 0;    // from the pen position to the bitmap's left edge
    int top = 0;     // from the baseline up to the bitmap's top row
    int advance = 0; // whole pixels
    std::vector<std::uint8_t> coverage; // rows × width, 0..255
};

// One face at one pixel size, with a glyph cache for the 256 characters of Windows-1252.
class FontFace {
public:
    ~FontFace();
    // The realised face of a font description; faces are shared between equal descriptions.
    static std::shared_ptr<FontFace> ForLogFont(const LOGFONT& font);

    const TEXTMETRIC& Metrics() const { return metrics; }
    const std::string& FamilyName() const { return familyName; }
    const std::string& FilePath() const { return filePath; }
    const Glyph& GlyphOf(unsigned char character);
    int AdvanceOf(unsigned char character) { return GlyphOf(character).advance; }
    int UnderlinePosition() const { return underlinePosition; } // rows below the baseline
    int UnderlineThickness() const { return underlineThickness; }
    int StrikeoutPosition() const { return strikeoutPosition; } // rows above the baseline
    int StrikeoutThickness() const { return strikeoutThickness; }
    bool Underlined() const { return underline; }
    bool StruckOut() const { return strikeOut; }

private:
    FontFace() = default;
    struct Impl;
    std::unique_ptr<Impl> impl;
    TEXTMETRIC metrics {};
    std::string familyName;
    std::string filePath;
    int underlinePosition = 1;
    int underlineThickness = 1;
    int strikeoutPosition = 3;
    int strikeoutThickness = 1;
    bool underline = false;
    bool strikeOut = false;
    std::array<std::optional<Glyph>, 256> glyphs;
};

// The face of the context's selected font; nullptr when no font file can be found at all.
FontFace* FaceOf(DeviceContext& dc);

} // namespace velk::gfx

#include "platform/gfx/ImageIO.h"

namespace velk::gfx {

// A device-independent bitmap: its header, palette and pixels, as BMP files and ICO entries
// hold them (BmpCodec.cpp has the layout). dib starts at the header. pixelOffset is where the
// pixels start within dib (BMP files say; ICO entries put them right after the palette: none).
// An icon entry's header gives twice the image height, and a 1-bit AND mask follows the pixels.
// fileOffset is where dib starts in its file, so that errors name file offsets.
enum class DibLayout { Bitmap, Icon };
Result<DecodedImage> DecodeDib(
    Bytes dib, std::optional<std::size_t> pixelOffset, const std::string& location, DibLayout layout, std::size_t fileOffset);

} // namespace velk::gfx
