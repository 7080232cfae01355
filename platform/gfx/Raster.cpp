// Rasterisation: pixels, lines, rectangles, polygons, ellipses, block transfers and icons.
// Every primitive converts its logical coordinates to surface coordinates first and writes only
// inside the context's clip (DeviceContext::Clip), one clip rectangle at a time.

#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/Internal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using velk::gfx::Pixel;
using velk::gfx::PixelFromColor;
using velk::gfx::Region;
using velk::gfx::Surface;

namespace velk::gfx {

// Combines pattern, source and destination by the operation byte in bits 16 to 23 of rop; SRCCOPY,
// 0x00CC0020, gives 0xCC. The listed cases are shortcuts for what the loop below would compute.
// Alpha is forced to opaque because the bitwise operation would otherwise scramble it.
Pixel ApplyRop3(DWORD rop, Pixel pattern, Pixel source, Pixel destination)
{
    const unsigned table = (rop >> 16) & 0xFF;
    switch (table) {
    case 0xCC: return source | 0xFF000000u;
    case 0xF0: return pattern | 0xFF000000u;
    case 0x00: return 0xFF000000u;
    case 0xFF: return 0xFFFFFFFFu;
    case 0x88: return (source & destination) | 0xFF000000u;
    case 0xEE: return source | destination | 0xFF000000u;
    case 0x66: return (source ^ destination) | 0xFF000000u;
    case 0x55: return ~destination | 0xFF000000u;
    case 0x5A: return (pattern ^ destination) | 0xFF000000u;
    default: break;
    }
    // Truth-table bit i, with i = pattern·4 + source·2 + destination, decides each result bit.
    Pixel result = 0;
    // Each set bit adds the result bits where the three inputs match its index. Table 0x88 has
    // bits 3 and 7: not-pattern and source and destination, or pattern and source and destination,
    // which together are source and destination.
    for (unsigned i = 0; i < 8; ++i)
        if (table & (1u << i))
            result |= ((i & 4) ? pattern : ~pattern) & ((i & 2) ? source : ~source) & ((i & 1) ? destination : ~destination);
    return result | 0xFF000000u;
}

// The two-operand counterpart of ApplyRop3, used for pens and brushes; the result is opaque as
// well. R2_COPYPEN is answered at once because the destination plays no part in it.
Pixel ApplyRop2(int rop2, Pixel pen, Pixel destination)
{
    if (rop2 == R2_COPYPEN)
        return pen | 0xFF000000u;
    // Code − 1 is a truth table: bit (pen·2 + destination).
    const unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
    // R2_NOT is 6, so its table is 5 with bits 0 and 2 set. Those are the two rows where the
    // destination bit is 0, so the result is the inverted destination whatever the pen.
    Pixel result = 0;
    for (unsigned i = 0; i < 4; ++i)
        if (table & (1u << i))
            result |= ((i & 2) ? pen : ~pen) & ((i & 1) ? destination : ~destination);
    return result | 0xFF000000u;
}

namespace {

// Calls span(y, left, right) for every row piece of rect inside the clip.
template<typename Span>
void ForEachClippedSpan(DeviceContext& dc, const RECT& rect, Span span)
{
    // A pixel lying in two clip rectangles would be visited twice, which would undo an inverting
    // operation, so callers depend on the rectangles not overlapping.
    for (const CRect& clip : dc.Clip().Rects()) {
        const int left = std::max(rect.left, clip.left);
        const int right = std::min(rect.right, clip.right);
        const int top = std::max(rect.top, clip.top);
        const int bottom = std::min(rect.bottom, clip.bottom);
        // The callback can rely on left < right, so it may use the pair directly as a range. An
        // empty height needs no test, as the row loop then does not run.
        if (left >= right)
            continue;
        for (int y = top; y < bottom; ++y)
            span(y, left, right);
    }
}

// Tests one surface pixel against the clip. A clip of a single rectangle is answered directly,
// which matters because this runs for each plotted pixel.
bool Visible(DeviceContext& dc, int x, int y)
{
    const auto& rects = dc.Clip().Rects();
    if (rects.size() == 1)
        return rects.front().PtInRect(POINT { x, y });
    return dc.Clip().Contains(x, y);
}

} // namespace

// The basic solid fill, in surface coordinates. Plain copying fills whole row pieces at once;
// other modes have to read each destination pixel back.
void FillSurfaceRect(DeviceContext& dc, const RECT& rect, Pixel pixel, int rop2)
{
    Surface& surface = dc.Surface();
    ForEachClippedSpan(dc, rect, [&](int y, int left, int right) {
        Pixel* row = surface.Row(y);
        if (rop2 == R2_COPYPEN)
            std::fill(row + left, row + right, pixel | 0xFF000000u);
        else
            for (int x = left; x < right; ++x)
                row[x] = ApplyRop2(rop2, pixel, row[x]);
    });
}

// The colour a brush gives at a surface position. The brush must not be null, and callers filter
// out BS_NULL themselves, because the style is not looked at here.
Pixel BrushPixelAt(const DeviceContext& dc, HBRUSH brush, int x, int y)
{
    if (!brush->pattern)
        return PixelFromColor(brush->logBrush.lbColor);
    const Surface& tile = *brush->pattern;
    // The brush origin is in device coordinates; the tile repeats from there.
    const int originX = dc.origin.x + dc.state.brushOrigin.x;
    const int originY = dc.origin.y + dc.state.brushOrigin.y;
    // The remainder of a negative number is negative in C++, so the width is added and the
    // remainder taken again. Three pixels left of the origin with a tile 8 wide: -3, then 5, so
    // column 5.
    const int u = ((x - originX) % tile.Width() + tile.Width()) % tile.Width();
    const int v = ((y - originY) % tile.Height() + tile.Height()) % tile.Height();
    const Pixel pixel = tile.At(u, v);
    // A pixel with zero alpha is a gap in the hatch and takes the current background colour.
    // Leaving gaps unpainted is up to FillSurfaceRectWithBrush.
    if (AlphaOf(pixel) == 0) // hatch background
        return PixelFromColor(dc.state.backgroundColor);
    return pixel;
}

// A missing or null-style brush paints nothing. A solid brush takes the quick route through
// FillSurfaceRect, while a patterned one is looked up pixel by pixel.
void FillSurfaceRectWithBrush(DeviceContext& dc, const RECT& rect, HBRUSH brush, int rop2)
{
    if (!brush || brush->logBrush.lbStyle == BS_NULL)
        return;
    if (!brush->pattern) {
        FillSurfaceRect(dc, rect, PixelFromColor(brush->logBrush.lbColor), rop2);
        return;
    }
    // Only hatches have gaps that may show what lies beneath; other patterned brushes cover the
    // rectangle fully even in transparent mode.
    const bool transparentHatch = brush->logBrush.lbStyle == BS_HATCHED && dc.state.backgroundMode == TRANSPARENT;
    Surface& surface = dc.Surface();
    ForEachClippedSpan(dc, rect, [&](int y, int left, int right) {
        Pixel* row = surface.Row(y);
        for (int x = left; x < right; ++x) {
            if (transparentHatch) {
                const Surface& tile = *brush->pattern;
                // This must pick the same tile pixel as BrushPixelAt, or the gaps skipped would
                // not line up with the lines painted. The fixed period means hatch tiles have to
                // be 8 by 8.
                const int u = ((x - dc.origin.x - dc.state.brushOrigin.x) % 8 + 8) % 8;
                const int v = ((y - dc.origin.y - dc.state.brushOrigin.y) % 8 + 8) % 8;
                if (AlphaOf(tile.At(u, v)) == 0)
                    continue;
            }
            row[x] = ApplyRop2(rop2, BrushPixelAt(dc, brush, x, y), row[x]);
        }
    });
}

// Fills by a ternary operation that has no source. Unlike FillSurfaceRectWithBrush it goes on
// without a brush, taking the pattern as black, because operations such as BLACKNESS and DSTINVERT
// do not need one.
void PatternFillSurfaceRect(DeviceContext& dc, const RECT& rect, HBRUSH brush, DWORD rop)
{
    Surface& surface = dc.Surface();
    const bool noBrush = !brush || brush->logBrush.lbStyle == BS_NULL;
    ForEachClippedSpan(dc, rect, [&](int y, int left, int right) {
        Pixel* row = surface.Row(y);
        for (int x = left; x < right; ++x) {
            const Pixel pattern = noBrush ? 0xFF000000u : BrushPixelAt(dc, brush, x, y);
            row[x] = ApplyRop3(rop, pattern, 0, row[x]);
        }
    });
}

// The clip test comes first because it also keeps the position within what may be written; callers
// can pass coordinates that lie outside.
void PlotSurfacePixel(DeviceContext& dc, int x, int y, Pixel pixel, int rop2)
{
    if (!Visible(dc, x, y))
        return;
    Pixel& target = dc.Surface().At(x, y);
    target = ApplyRop2(rop2, pixel, target);
}

// Mixes color into the surface by coverage from 0 to 255. The alpha byte of color is ignored, and
// its channels must not be premultiplied, as they are multiplied by coverage here.
void BlendSurfacePixel(DeviceContext& dc, int x, int y, Pixel color, int coverage)
{
    if (coverage <= 0 || !Visible(dc, x, y))
        return;
    Pixel& target = dc.Surface().At(x, y);
    if (coverage >= 255) {
        target = color | 0xFF000000u;
        return;
    }
    // Weighted mean of one channel, with 127 added to round to nearest. Colour 200 over 100 at
    // coverage 64 gives (12800 + 19100 + 127) / 255 = 125.
    auto channel = [&](int shift) {
        const int over = static_cast<int>((color >> shift) & 0xFF);
        const int under = static_cast<int>((target >> shift) & 0xFF);
        return static_cast<Pixel>((over * coverage + under * (255 - coverage) + 127) / 255) << shift;
    };
    target = 0xFF000000u | channel(16) | channel(8) | channel(0);
}

} // namespace velk::gfx

using namespace velk::gfx;

namespace {

// A missing pen counts as a null pen, so callers that test this first may dereference the pen
// afterwards.
bool IsNullPen(HPEN pen) { return !pen || pen->logPen.lopnStyle == PS_NULL; }
// A width of 0 means the thinnest line, one pixel.
int PenWidth(HPEN pen) { return std::max(1, static_cast<int>(pen->logPen.lopnWidth.x)); }

// The on/off pattern of a styled one-pixel pen, as run lengths starting with "on".
std::vector<int> DashPattern(UINT style)
{
    // Styles not listed, PS_SOLID and PS_INSIDEFRAME among them, give an empty pattern, which
    // callers take as an unbroken line.
    switch (style) {
    case PS_DOT: return { 1, 1 };
    case PS_DASH: return { 6, 2 };
    case PS_DASHDOT: return { 6, 2, 1, 2 };
    case PS_DASHDOTDOT: return { 6, 2, 1, 2, 1, 2 };
    default: return {};
    }
}

// Draws the line from a to b (surface coordinates) with the pen, b itself excluded.
void DrawSurfaceLine(DeviceContext& dc, POINT a, POINT b, HPEN pen)
{
    // Walks the longer axis one pixel at a time and derives the other coordinate from the step
    // number. Leaving out b lets joined segments share a point without plotting it twice, which
    // matters for inverting modes.
    if (IsNullPen(pen))
        return;
    const int width = PenWidth(pen);
    const Pixel color = PixelFromColor(pen->logPen.lopnColor);
    const Pixel gapColor = PixelFromColor(dc.state.backgroundColor);
    const bool opaqueGaps = dc.state.backgroundMode == OPAQUE;
    // Dashes apply to one-pixel pens only; a wider pen draws an unbroken line whatever its style.
    const std::vector<int> dashes = width == 1 ? DashPattern(pen->logPen.lopnStyle) : std::vector<int> {};
    const int rop2 = dc.state.rop2;

    // Widened before subtracting, because the distance between two int coordinates may not fit in
    // an int.
    const long long dx = static_cast<long long>(b.x) - a.x;
    const long long dy = static_cast<long long>(b.y) - a.y;
    const long long major = std::max(std::llabs(dx), std::llabs(dy));
    const long long minor = std::min(std::llabs(dx), std::llabs(dy));
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int stepX = dx < 0 ? -1 : 1;
    const int stepY = dy < 0 ? -1 : 1;

    // Whether step i of the pattern is drawn ("on") or a gap.
    std::vector<bool> pattern;
    // Spreads the runs out to one flag per step, so that a lookup is a plain remainder. Runs 6, 2
    // become six true and two false.
    for (std::size_t run = 0; run < dashes.size(); ++run)
        pattern.insert(pattern.end(), static_cast<std::size_t>(dashes[run]), run % 2 == 0);

    // Only the steps whose major coordinate can reach the clip are walked, so a line of any
    // length costs what its visible part costs.
    const CRect bounds = dc.Clip().Bounds();
    if (bounds.IsRectEmpty())
        return;
    const long long start = xMajor ? a.x : a.y;
    const long long step = xMajor ? stepX : stepY;
    // Widened by the pen width, since a wide pen's square can reach into the clip while its centre
    // is still outside.
    const long long low = (xMajor ? bounds.left : bounds.top) - width;
    const long long high = (xMajor ? bounds.right : bounds.bottom) + width;
    // Turns the clip range into step numbers. From x = -1000 to 1000 with a clip of 0 to 100 and
    // width 1, low is -1 and high is 101, so steps 999 to 1100 are walked instead of all 2000.
    long long first = step > 0 ? low - start : start - high;
    long long last = step > 0 ? high - start : start - low;
    first = std::max(first, 0LL);
    last = std::min(last, major);

    // Counting still starts at a, so clipping changes neither the slope nor the place in the dash
    // pattern. A line of no length has major 0 and does not enter the loop, so the division below
    // is by a positive number.
    for (long long i = first; i < last; ++i) {
        // The minor offset is i·minor/major rounded to nearest, halves toward the start.
        const long long offset = (2 * i * minor + major - 1) / (2 * major);
        const int x = static_cast<int>(a.x + stepX * (xMajor ? i : offset));
        const int y = static_cast<int>(a.y + stepY * (xMajor ? offset : i));
        const bool on = pattern.empty() || pattern[static_cast<std::size_t>(i % static_cast<long long>(pattern.size()))];
        if (!on && !opaqueGaps)
            continue;
        const Pixel pixel = on ? color : gapColor;
        if (width == 1) {
            PlotSurfacePixel(dc, x, y, pixel, rop2);
        } else {
            // The square covers x - back up to, but not including, x - back + width. Width 3
            // covers x-1 to x+1; width 4 covers x-2 to x+1, the extra pixel going to the left and
            // top.
            const int back = width / 2;
            FillSurfaceRect(dc, RECT { x - back, y - back, x - back + width, y - back + width }, pixel, rop2);
        }
    }
}

// Fills the polygon's pixels whose centres lie inside it (surface coordinates).
void FillSurfacePolygon(DeviceContext& dc, const std::vector<POINT>& points, HBRUSH brush, int fillMode)
{
    // Works row by row: collects where the edges cross the row's centre line, sorts the crossings
    // and fills between those that enclose the inside. Fewer than three points enclose no area.
    if (points.size() < 3 || !brush || brush->logBrush.lbStyle == BS_NULL)
        return;
    int top = points[0].y, bottom = points[0].y;
    for (const POINT& point : points)
        top = std::min(top, static_cast<int>(point.y)), bottom = std::max(bottom, static_cast<int>(point.y));
    const CRect clipBounds = dc.Clip().Bounds();
    // Rows outside the clip are dropped here, so a tall polygon costs only its visible rows.
    top = std::max(top, static_cast<int>(clipBounds.top));
    bottom = std::min(bottom, static_cast<int>(clipBounds.bottom));
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int y = top; y < bottom; ++y) {
        // Vertices have whole coordinates, so a centre line at y + 0.5 does not pass through one.
        // Each edge is therefore clearly crossed or not, with no special case at corners.
        const double centre = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const POINT& p = points[i];
            // The remainder joins the last point to the first, so the outline need not be closed
            // by the caller.
            const POINT& q = points[(i + 1) % points.size()];
            // A horizontal edge crosses no centre line and would make the division below divide by
            // zero.
            if (p.y == q.y)
                continue;
            const bool down = q.y > p.y;
            const double low = down ? p.y : q.y;
            const double high = down ? q.y : p.y;
            if (centre < low || centre >= high)
                continue;
            // The edge from (0, 0) to (10, 4) on row 1 has centre 1.5 and crosses at 1.5 * 10 / 4
            // = 3.75.
            const double x = p.x + (centre - p.y) * (q.x - p.x) / static_cast<double>(q.y - p.y);
            crossings.push_back(Crossing { x, down ? 1 : -1 });
        }
        // Edges were visited in outline order, but the spans below are formed between neighbours
        // from left to right.
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].direction;
            // WINDING fills wherever the edge directions passed so far do not cancel; otherwise
            // every second gap is filled. Where two loops of the same direction overlap, the sum
            // is 2: WINDING fills there and the other mode leaves a hole.
            const bool inside = fillMode == WINDING ? winding != 0 : i % 2 == 0;
            if (!inside)
                continue;
            // Pixel x is inside when x + 0.5 lies in [from, to).
            const int left = static_cast<int>(std::ceil(crossings[i].x - 0.5));
            // Crossings at 2.5 and 5.5 give left 2 and right 5, so pixels 2, 3 and 4. Rounding
            // both ends alike lets polygons that share an edge meet without a gap or a doubled
            // pixel.
            const int right = static_cast<int>(std::ceil(crossings[i + 1].x - 0.5));
            if (left < right)
                FillSurfaceRectWithBrush(dc, RECT { left, y, right, y + 1 }, brush, dc.state.rop2);
        }
    }
}

// Orders the edges, so callers may name opposite corners in either order.
CRect Normalized(int left, int top, int right, int bottom)
{
    CRect rect(left, top, right, bottom);
    rect.NormalizeRect();
    return rect;
}

// Fills a frame of the given thickness just inside outer.
void FillFrame(DeviceContext& dc, const CRect& outer, int thickness, Pixel pixel)
{
    if (outer.IsRectEmpty())
        return;
    // When the strips would meet or overlap, the whole rectangle is filled once. Overlapping
    // strips would combine some pixels twice under modes such as R2_NOT.
    if (outer.Width() <= 2 * thickness || outer.Height() <= 2 * thickness) {
        FillSurfaceRect(dc, outer, pixel, dc.state.rop2);
        return;
    }
    FillSurfaceRect(dc, CRect(outer.left, outer.top, outer.right, outer.top + thickness), pixel, dc.state.rop2);
    FillSurfaceRect(dc, CRect(outer.left, outer.bottom - thickness, outer.right, outer.bottom), pixel, dc.state.rop2);
    // The sides leave out the rows already covered by the top and bottom strips, so corner pixels
    // are combined only once.
    FillSurfaceRect(dc, CRect(outer.left, outer.top + thickness, outer.left + thickness, outer.bottom - thickness), pixel,
        dc.state.rop2);
    FillSurfaceRect(dc, CRect(outer.right - thickness, outer.top + thickness, outer.right, outer.bottom - thickness), pixel,
        dc.state.rop2);
}

} // namespace

// --- Pixels --------------------------------------------------------------------------------

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    if (!dc)
        return CLR_INVALID;
    const int sx = dc->SurfaceX(x), sy = dc->SurfaceY(y);
    // The clip decides whether the pixel may be touched at all; a position outside it reports
    // CLR_INVALID and writes nothing.
    if (!dc->Clip().Contains(sx, sy))
        return CLR_INVALID;
    // Stored directly, so the context's drawing mode has no effect here.
    dc->Surface().At(sx, sy) = PixelFromColor(color);
    // With the high byte cleared the result cannot equal CLR_INVALID, which is 0xFFFFFFFF, so
    // SetPixelV can tell success from failure even for white.
    return color & 0x00FFFFFF;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC dc, int x, int y)
{
    if (!dc)
        return CLR_INVALID;
    const int sx = dc->SurfaceX(x), sy = dc->SurfaceY(y);
    // Reading is limited to the clip too, so a pixel on the surface but clipped away reports
    // CLR_INVALID.
    if (!dc->Clip().Contains(sx, sy))
        return CLR_INVALID;
    return ColorFromPixel(dc->Surface().At(sx, sy));
}

// --- Lines ---------------------------------------------------------------------------------

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    if (!dc)
        return FALSE;
    // The old position has to be handed out before it is overwritten below.
    if (previous)
        *previous = dc->state.position;
    dc->state.position = POINT { x, y };
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* position)
{
    if (!dc || !position)
        return FALSE;
    *position = dc->state.position;
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    if (!dc)
        return FALSE;
    // The position is stored in logical coordinates and converted only when drawing, so it follows
    // a change of origin between calls. The end point is left unpainted and becomes the start of
    // the next line.
    DrawSurfaceLine(*dc, dc->SurfacePoint(dc->state.position), dc->SurfacePoint(POINT { x, y }), dc->state.pen);
    dc->state.position = POINT { x, y };
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    if (!dc || !points || count < 2)
        return FALSE;
    // Neither uses nor moves the current position. Each segment paints the point where the one
    // before it stopped, so only the very last point stays unpainted. A dash pattern starts afresh
    // at each segment.
    for (int i = 0; i + 1 < count; ++i)
        DrawSurfaceLine(*dc, dc->SurfacePoint(points[i]), dc->SurfacePoint(points[i + 1]), dc->state.pen);
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    if (!dc || !points || count < 2)
        return FALSE;
    std::vector<POINT> surfacePoints;
    surfacePoints.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        surfacePoints.push_back(dc->SurfacePoint(points[i]));
    // The interior goes first so that the outline lies on top of it. Two points are accepted: the
    // fill skips them and the outline runs there and back.
    FillSurfacePolygon(*dc, surfacePoints, dc->state.brush, dc->state.polyFillMode);
    for (std::size_t i = 0; i < surfacePoints.size(); ++i)
        DrawSurfaceLine(*dc, surfacePoints[i], surfacePoints[(i + 1) % surfacePoints.size()], dc->state.pen);
    return TRUE;
}

// --- Rectangles ----------------------------------------------------------------------------

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    if (!dc)
        return FALSE;
    const CRect rect = dc->SurfaceRect(Normalized(left, top, right, bottom));
    HPEN pen = dc->state.pen;
    HBRUSH brush = dc->state.brush;
    if (IsNullPen(pen)) {
        // Without a pen the fill stops one pixel short at the right and bottom, as GDI does.
        FillSurfaceRectWithBrush(*dc, CRect(rect.left, rect.top, rect.right - 1, rect.bottom - 1), brush, dc->state.rop2);
        return TRUE;
    }
    const int width = PenWidth(pen);
    const UINT style = pen->logPen.lopnStyle;
    CRect outer = rect;
    // A wide pen is centred on the edge, so the frame grows outwards by half its width; width 4
    // adds 2 on each side. PS_INSIDEFRAME keeps it within the rectangle.
    if (style != PS_INSIDEFRAME && width > 1)
        outer.InflateRect(width / 2, width / 2);
    CRect inner = outer;
    inner.DeflateRect(width, width);
    // The brush covers only what the frame leaves free, so no pixel is combined with both brush
    // and pen. A frame that takes up the whole rectangle leaves nothing to fill.
    if (!inner.IsRectEmpty())
        FillSurfaceRectWithBrush(*dc, inner, brush, dc->state.rop2);
    if (width == 1 && !DashPattern(style).empty()) {
        // Styled frames run as four lines, clockwise from the top-left corner.
        const POINT corners[] = { { outer.left, outer.top }, { outer.right - 1, outer.top }, { outer.right - 1, outer.bottom - 1 },
            { outer.left, outer.bottom - 1 } };
        // Each line leaves out its end point, which is where the next one starts, so a corner is
        // not drawn by both.
        for (int i = 0; i < 4; ++i)
            DrawSurfaceLine(*dc, corners[i], corners[(i + 1) % 4], pen);
        return TRUE;
    }
    FillFrame(*dc, outer, width, PixelFromColor(pen->logPen.lopnColor));
    return TRUE;
}

// Tests the centre of each visible pixel against the ellipse equation. Pixels inside the outer
// ellipse but outside one shrunk by the pen width form the outline, and the rest take the brush.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    if (!dc)
        return FALSE;
    const CRect rect = dc->SurfaceRect(Normalized(left, top, right, bottom));
    if (rect.IsRectEmpty())
        return TRUE;
    HPEN pen = dc->state.pen;
    // Width 0 stands for no pen, so the whole ellipse then goes to the brush.
    const int width = IsNullPen(pen) ? 0 : PenWidth(pen);
    const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
    const double rx = rect.Width() / 2.0, ry = rect.Height() / 2.0;
    auto inside = [&](double px, double py, double shrink) {
        const double ax = rx - shrink, ay = ry - shrink;
        // A shrunk ellipse with no radius left contains nothing, so a thick pen covers all of it:
        // 10 pixels across with a width of 5 leaves a radius of 0.
        if (ax <= 0 || ay <= 0)
            return false;
        const double u = (px - cx) / ax, v = (py - cy) / ay;
        return u * u + v * v <= 1.0;
    };
    const Pixel penPixel = width ? PixelFromColor(pen->logPen.lopnColor) : 0;
    // Restricts the scan to the clip's bounding box; PlotSurfacePixel still tests the exact clip,
    // which may have holes.
    const CRect visible = rect & dc->Clip().Bounds();
    for (int y = visible.top; y < visible.bottom; ++y)
        for (int x = visible.left; x < visible.right; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            if (!inside(px, py, 0))
                continue;
            if (width && !inside(px, py, width))
                PlotSurfacePixel(*dc, x, y, penPixel, dc->state.rop2);
            else if (dc->state.brush && dc->state.brush->logBrush.lbStyle != BS_NULL)
                PlotSurfacePixel(*dc, x, y, BrushPixelAt(*dc, dc->state.brush, x, y), dc->state.rop2);
        }
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (!dc || !rect || !brush)
        return FALSE;
    // The context's drawing mode is not passed on, so it does not influence this fill.
    FillSurfaceRectWithBrush(*dc, dc->SurfaceRect(*rect), brush);
    return TRUE;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (!dc || !rect || !brush)
        return FALSE;
    const CRect outer = dc->SurfaceRect(*rect);
    if (outer.IsRectEmpty())
        return TRUE;
    FillSurfaceRectWithBrush(*dc, CRect(outer.left, outer.top, outer.right, outer.top + 1), brush);
    FillSurfaceRectWithBrush(*dc, CRect(outer.left, outer.bottom - 1, outer.right, outer.bottom), brush);
    // The side strips start below the top row and end above the bottom row, since those already
    // hold the corners.
    FillSurfaceRectWithBrush(*dc, CRect(outer.left, outer.top + 1, outer.left + 1, outer.bottom - 1), brush);
    FillSurfaceRectWithBrush(*dc, CRect(outer.right - 1, outer.top + 1, outer.right, outer.bottom - 1), brush);
    return TRUE;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    if (!dc || !rect)
        return FALSE;
    // R2_NOT ignores the pixel value, so 0 is only a filler. Inverting the same rectangle again
    // brings the colours back.
    FillSurfaceRect(*dc, dc->SurfaceRect(*rect), 0, R2_NOT);
    return TRUE;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    if (!dc || !region || !brush)
        return FALSE;
    // The region is in logical coordinates, so each of its rectangles is converted separately.
    for (const CRect& rect : region->region.Rects())
        FillSurfaceRectWithBrush(*dc, dc->SurfaceRect(rect), brush);
    return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    if (!dc)
        return FALSE;
    x = ClampCoordinate(x), y = ClampCoordinate(y), width = ClampCoordinate(width), height = ClampCoordinate(height);
    // The sums use the clamped values. A negative extent reaches back from the point without
    // including it: x = 10 with width -4 covers 6 to 9.
    const CRect rect = dc->SurfaceRect(Normalized(x, y, x + width, y + height));
    PatternFillSurfaceRect(*dc, rect, dc->state.brush, rop);
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    if (!dc || !rect)
        return FALSE;
    const CRect outer = dc->SurfaceRect(*rect);
    if (outer.IsRectEmpty())
        return TRUE;
    // Inverts every second pixel, counted from the rectangle's own corner rather than from the
    // clip. Drawing the same rectangle again therefore hits the same pixels and removes the dots,
    // even if the clip's bounds differ.
    auto toggle = [&](int x, int y) {
        if (((x - outer.left) + (y - outer.top)) % 2 == 0)
            PlotSurfacePixel(*dc, x, y, 0, R2_NOT);
    };
    const CRect bounds = dc->Clip().Bounds();
    for (int x = std::max(outer.left, bounds.left); x < std::min(outer.right, bounds.right); ++x) {
        toggle(x, outer.top);
        // In a rectangle one pixel high both edges are the same row, and a second toggle would
        // cancel the first.
        if (outer.bottom - 1 > outer.top)
            toggle(x, outer.bottom - 1);
    }
    // The top and bottom rows are left out because the loop above has already toggled their
    // corners.
    for (int y = std::max(outer.top + 1, bounds.top); y < std::min(outer.bottom - 1, bounds.bottom); ++y) {
        toggle(outer.left, y);
        if (outer.right - 1 > outer.left)
            toggle(outer.right - 1, y);
    }
    return TRUE;
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags)
{
    if (!dc || !rect)
        return FALSE;
    // The work is done on a copy, so the caller's rectangle stays as it was unless BF_ADJUST is
    // set.
    CRect box = *rect;
    // Outer then inner edge; each: top-left colour, bottom-right colour.
    struct Edge {
        UINT raised;
        UINT sunken;
        int raisedTopLeft, raisedBottomRight, sunkenTopLeft, sunkenBottomRight;
    };
    // The order matters: layer 0 is drawn on the outermost pixels and the box then shrinks, so the
    // inner edge lands just within it.
    const Edge edges[] = {
        { BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT },
        { BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT },
    };
    for (int layer = 0; layer < 2; ++layer) {
        const Edge& e = edges[layer];
        // An edge not asked for is skipped without shrinking the box, so an inner edge on its own
        // sits on the outermost pixels.
        if (!(edge & (e.raised | e.sunken)))
            continue;
        // If both the raised and the sunken bit of a layer are set, raised wins.
        int topLeft = (edge & e.raised) ? e.raisedTopLeft : e.sunkenTopLeft;
        int bottomRight = (edge & e.raised) ? e.raisedBottomRight : e.sunkenBottomRight;
        if (flags & BF_FLAT)
            topLeft = bottomRight = layer == 0 ? COLOR_BTNSHADOW : COLOR_BTNFACE;
        // Comes after the BF_FLAT test, so BF_MONO decides when both flags are given.
        if (flags & BF_MONO)
            topLeft = bottomRight = layer == 0 ? COLOR_WINDOWFRAME : COLOR_WINDOW;
        const Pixel light = PixelFromColor(GetSysColor(topLeft));
        const Pixel dark = PixelFromColor(GetSysColor(bottomRight));
        const CRect s = dc->SurfaceRect(box);
        if (s.IsRectEmpty())
            break;
        // Bottom-right owns the bottom-left and top-right corner pixels.
        if (flags & BF_TOP)
            FillSurfaceRect(*dc, CRect(s.left, s.top, s.right - 1, s.top + 1), light);
        if (flags & BF_LEFT)
            FillSurfaceRect(*dc, CRect(s.left, s.top, s.left + 1, s.bottom - 1), light);
        if (flags & BF_BOTTOM)
            FillSurfaceRect(*dc, CRect(s.left, s.bottom - 1, s.right, s.bottom), dark);
        if (flags & BF_RIGHT)
            FillSurfaceRect(*dc, CRect(s.right - 1, s.top, s.right, s.bottom), dark);
        // Only the sides drawn move inwards. With BF_LEFT alone the box loses one column on the
        // left, and the next layer still reaches the other three borders.
        box.DeflateRect((flags & BF_LEFT) ? 1 : 0, (flags & BF_TOP) ? 1 : 0, (flags & BF_RIGHT) ? 1 : 0,
            (flags & BF_BOTTOM) ? 1 : 0);
    }
    // Fills what the edges left over, including the border pixels of sides that were not drawn.
    if ((flags & BF_MIDDLE) && !box.IsRectEmpty())
        FillSurfaceRect(*dc, dc->SurfaceRect(box), PixelFromColor(GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE)));
    // Gives the caller the remaining inner area, still in logical coordinates, ready for the
    // content.
    if (flags & BF_ADJUST)
        *rect = box;
    return TRUE;
}

// --- Blocks --------------------------------------------------------------------------------

namespace {

// Tells whether the operation depends on the source at all. Shifting by two lays the table bits
// with source 1 over those with source 0, and any difference means it does. 0xCC compares 0x33
// with 0 and does; 0xF0 compares 0x30 with 0x30 and does not.
bool RopUsesSource(DWORD rop)
{
    const unsigned table = (rop >> 16) & 0xFF;
    return ((table >> 2) & 0x33) != (table & 0x33);
}

} // namespace

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    // Equal extents on both sides let StretchBlt take its one-to-one path for SRCCOPY with
    // positive sizes.
    return StretchBlt(destination, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, DWORD rop)
{
    // An empty target is a success that draws nothing; only a missing destination fails.
    if (!destination || width == 0 || height == 0)
        return destination != nullptr;
    x = ClampCoordinate(x), y = ClampCoordinate(y), width = ClampCoordinate(width), height = ClampCoordinate(height);
    sourceX = ClampCoordinate(sourceX), sourceY = ClampCoordinate(sourceY);
    sourceWidth = ClampCoordinate(sourceWidth), sourceHeight = ClampCoordinate(sourceHeight);
    const bool usesSource = RopUsesSource(rop);
    // The source is required only if the operation reads it, so a fill such as BLACKNESS works
    // with a null source.
    if (usesSource && (!source || sourceWidth == 0 || sourceHeight == 0))
        return FALSE;
    if (!usesSource)
        return PatBlt(destination, x, y, width, height, rop);

    // A negative extent runs from the given point backwards and includes it: x, x-1, ...,
    // x+width+1; the source the same way. Opposite signs mirror.
    auto span = [](int start, int extent) { return extent > 0 ? CRect(start, 0, start + extent, 0) : CRect(start + extent + 1, 0, start + 1, 0); };
    const int surfaceX = destination->SurfaceX(x), surfaceY = destination->SurfaceY(y);
    // Starting at 10, a width of -4 gives left 7 and right 11, which is pixels 10, 9, 8 and 7.
    const CRect columns = span(surfaceX, width);
    const CRect rows = span(surfaceY, height);
    const CRect target(columns.left, rows.left, columns.right, rows.right);
    const int sourceLeft = source->SurfaceX(sourceX), sourceTop = source->SurfaceY(sourceY);
    const Surface& from = source->Surface();
    // A copy within one surface reads through a snapshot, so overlapping blocks are safe.
    // Only the source block is snapshotted; the other source pixels read as black anyway.
    Surface snapshot;
    const Surface* read = &from;
    int readX = 0, readY = 0; // where read's (0, 0) lies on the source surface
    // Compares surfaces rather than contexts, since two contexts may draw on the same one. Without
    // a snapshot, moving a block one pixel to the right would read pixels it had just written.
    if (&from == &destination->Surface()) {
        const CRect sourceColumns = span(sourceLeft, sourceWidth);
        const CRect sourceRows = span(sourceTop, sourceHeight);
        // Cut to the surface so that a huge source block copies no more than what exists.
        const CRect block = CRect(sourceColumns.left, sourceRows.left, sourceColumns.right, sourceRows.right) & from.Bounds();
        snapshot = from.Copy(block);
        read = &snapshot;
        // Positions on the source surface have to be reduced by this offset before they index the
        // snapshot.
        readX = block.left;
        readY = block.top;
    }
    const long long destinationWidth = std::abs(width), destinationHeight = std::abs(height);
    const long long sourceSpanX = std::abs(sourceWidth), sourceSpanY = std::abs(sourceHeight);
    // The source pixel under the centre of destination step i of n.
    auto sourceStep = [](long long i, long long n, long long sourceN) { return static_cast<int>(((2 * i + 1) * sourceN) / (2 * n)); };
    Surface& to = destination->Surface();
    HBRUSH brush = destination->state.brush;
    // Only an unscaled, unmirrored SRCCOPY can copy whole row pieces; everything else is worked
    // out pixel by pixel.
    const bool plainCopy = rop == SRCCOPY && width == sourceWidth && height == sourceHeight && width > 0 && height > 0;
    ForEachClippedSpan(*destination, target, [&](int row, int left, int right) {
        Pixel* out = to.Row(row);
        if (plainCopy) {
            // One to one: copy the part of the row that lies on the source, black elsewhere.
            const int sy = sourceTop + (row - surfaceY) - readY;
            // Added to a destination column, this gives the column to read. A copy from 20 to 5
            // has shift 15, or -5 when a snapshot starts at 20, so column 5 reads the snapshot's
            // column 0.
            const int shift = sourceLeft - surfaceX - readX;
            // The columns from first to last are those with a source pixel. A source starting at
            // -3 copied to 0 has shift -3, so first is 3 and columns 0 to 2 turn black.
            const int first = std::clamp(-shift, left, right);
            // Clamped from first upwards, so last cannot fall below it, and a source lying wholly
            // to one side leaves an empty copy.
            const int last = std::clamp(read->Width() - shift, first, right);
            std::fill(out + left, out + first, 0xFF000000u);
            if (sy >= 0 && sy < read->Height())
                std::copy(read->Row(sy) + first + shift, read->Row(sy) + last + shift, out + first);
            else
                std::fill(out + first, out + last, 0xFF000000u);
            std::fill(out + last, out + right, 0xFF000000u);
            return;
        }
        // Steps count away from the given point, so a negative height counts upwards. The source
        // is walked from its own start point in the same manner, which is what mirrors the image
        // when the signs differ.
        const long long stepY = height > 0 ? row - surfaceY : surfaceY - row;
        // Enlarging 2 source rows to 4 picks 0, 0, 1, 1; reducing 4 to 2 picks 1 and 3. The result
        // stays below the source size because the step is below the destination size.
        const int offsetY = sourceStep(stepY, destinationHeight, sourceSpanY);
        const int sy = sourceHeight > 0 ? sourceTop + offsetY : sourceTop - offsetY;
        for (int column = left; column < right; ++column) {
            const long long stepX = width > 0 ? column - surfaceX : surfaceX - column;
            const int offsetX = sourceStep(stepX, destinationWidth, sourceSpanX);
            const int sx = sourceWidth > 0 ? sourceLeft + offsetX : sourceLeft - offsetX;
            // The bounds test is needed because a source block may hang over its surface; those
            // pixels count as black.
            const Pixel in = read->Contains(sx - readX, sy - readY) ? read->At(sx - readX, sy - readY) : 0xFF000000u;
            // A plain copy needs neither the brush nor the old pixel, so both lookups are skipped.
            if (rop == SRCCOPY) {
                out[column] = in;
                continue;
            }
            // Without a usable brush the pattern is 0, and ApplyRop3 sets the alpha of the result.
            const Pixel pattern = (brush && brush->logBrush.lbStyle != BS_NULL) ? BrushPixelAt(*destination, brush, column, row) : 0;
            out[column] = ApplyRop3(rop, pattern, in, out[column]);
        }
    });
    return TRUE;
}

// Scales by taking the nearest source pixel and blends it by its own alpha. The destination must
// have ordered edges, since a rectangle with swapped ones counts as empty.
void DrawSurfaceStretched(HDC dc, const Surface& surface, const RECT& destination)
{
    if (!dc || surface.IsEmpty())
        return;
    const CRect target = dc->SurfaceRect(destination);
    if (target.IsRectEmpty())
        return;
    Surface& to = dc->Surface();
    const double scaleX = static_cast<double>(surface.Width()) / target.Width();
    const double scaleY = static_cast<double>(surface.Height()) / target.Height();
    ForEachClippedSpan(*dc, target, [&](int row, int left, int right) {
        // Samples at the centre of each target pixel: 2 source rows over 4 have scale 0.5 and give
        // 0.25, 0.75, 1.25 and 1.75, so rows 0, 0, 1, 1. The minimum guards the last row against
        // rounding up to the height.
        const int v = std::min(surface.Height() - 1, static_cast<int>((row - target.top + 0.5) * scaleY));
        for (int column = left; column < right; ++column) {
            const int u = std::min(surface.Width() - 1, static_cast<int>((column - target.left + 0.5) * scaleX));
            const Pixel in = surface.At(u, v);
            const int alpha = AlphaOf(in);
            // Opaque pixels are stored directly and fully transparent ones skipped, which leaves
            // only partly transparent ones to the slower blend.
            if (alpha == 255)
                to.Row(row)[column] = in;
            else if (alpha > 0)
                BlendSurfacePixel(*dc, column, row, in, alpha);
        }
    });
}

// --- Icons ---------------------------------------------------------------------------------

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0); }

// Draws the icon at nearest-pixel scale, by alpha if it has any and otherwise through its mask. A
// width or height of 0 or less selects the icon's own size, which is how DrawIcon asks for it.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height)
{
    if (!dc || !icon || icon->color.IsEmpty())
        return FALSE;
    if (width <= 0)
        width = icon->Width();
    if (height <= 0)
        height = icon->Height();
    x = ClampCoordinate(x), y = ClampCoordinate(y), width = ClampCoordinate(width), height = ClampCoordinate(height);
    const CRect target = dc->SurfaceRect(CRect(x, y, x + width, y + height));
    Surface& to = dc->Surface();
    // Taken from the clamped sizes, so the scale matches the rectangle really drawn.
    const double scaleX = static_cast<double>(icon->Width()) / width;
    const double scaleY = static_cast<double>(icon->Height()) / height;
    ForEachClippedSpan(*dc, target, [&](int row, int left, int right) {
        const int v = std::min(icon->Height() - 1, static_cast<int>((row - target.top + 0.5) * scaleY));
        Pixel* out = to.Row(row);
        for (int column = left; column < right; ++column) {
            const int u = std::min(icon->Width() - 1, static_cast<int>((column - target.left + 0.5) * scaleX));
            const Pixel color = icon->color.At(u, v);
            // An icon with alpha is blended and its mask is not consulted.
            if (icon->hasAlpha) {
                BlendSurfacePixel(*dc, column, row, color, AlphaOf(color));
                continue;
            }
            // The mask holds one entry per pixel, row after row. An empty mask keeps nothing of
            // the destination, so the icon is drawn as an opaque block.
            const bool keep = !icon->mask.empty()
                && icon->mask[static_cast<std::size_t>(v) * static_cast<std::size_t>(icon->Width()) + static_cast<std::size_t>(u)];
            // The classic and-then-xor rule. A clear mask entry replaces the pixel with the
            // colour; a set one keeps the pixel where the colour is black and inverts it where the
            // colour is white.
            out[column] = ((keep ? out[column] : 0u) ^ color) | 0xFF000000u;
        }
    });
    return TRUE;
}
