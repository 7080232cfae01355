// Rasterising lines, rectangles and the other primitives, checked pixel by pixel.

#include "Canvas.h"

#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"

#include <gtest/gtest.h>

using namespace velk::gfx::test;
using velk::gfx::Region;
using velk::gfx::Surface;

namespace {

// Draws with GDI-style calls on small in-memory canvases and compares the exact set of pixels that
// comes out. A test builds a Canvas, drives its dc directly or through an attached CDC, and reads
// the result back with PixelsOf, Painted or At. Expected sets are often built from Block and
// Border, whose right and bottom edges are exclusive. Untouched pixels read White, so white can be
// counted or checked to show that a neighbour was left alone. Handles a test creates are deleted
// by that test, and a CDC is detached before its canvas goes out of scope.
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);

// A line from (10, 10) to the given point. The pixels are compared as a set, so a case fixes which
// pixels are hit but not the order of drawing.
struct LineCase {
    POINT to;
    Points expected;
};

TEST(Lines, EveryOctantExcludesTheEndPointAndRoundsHalvesTowardTheStart)
{
    const LineCase cases[] = {
        { { 14, 12 }, { { 10, 10 }, { 11, 10 }, { 12, 11 }, { 13, 11 } } }, // x-major, down right
        { { 6, 12 }, { { 10, 10 }, { 9, 10 }, { 8, 11 }, { 7, 11 } } },     // x-major, down left
        { { 14, 8 }, { { 10, 10 }, { 11, 10 }, { 12, 9 }, { 13, 9 } } },    // x-major, up right
        { { 6, 8 }, { { 10, 10 }, { 9, 10 }, { 8, 9 }, { 7, 9 } } },        // x-major, up left
        { { 12, 14 }, { { 10, 10 }, { 10, 11 }, { 11, 12 }, { 11, 13 } } }, // y-major, down right
        { { 8, 14 }, { { 10, 10 }, { 10, 11 }, { 9, 12 }, { 9, 13 } } },    // y-major, down left
        { { 12, 6 }, { { 10, 10 }, { 10, 9 }, { 11, 8 }, { 11, 7 } } },     // y-major, up right
        { { 8, 6 }, { { 10, 10 }, { 10, 9 }, { 9, 8 }, { 9, 7 } } },        // y-major, up left
        { { 15, 10 }, { { 10, 10 }, { 11, 10 }, { 12, 10 }, { 13, 10 }, { 14, 10 } } },
        { { 10, 7 }, { { 10, 10 }, { 10, 9 }, { 10, 8 } } },
        { { 13, 13 }, { { 10, 10 }, { 11, 11 }, { 12, 12 } } },
        { { 7, 13 }, { { 10, 10 }, { 9, 11 }, { 8, 12 } } },
        { { 10, 10 }, {} }, // zero length draws nothing
        { { 13, 11 }, { { 10, 10 }, { 11, 10 }, { 12, 11 } } }, // 1/3 and 2/3 round to nearest
    };
    for (const LineCase& line : cases) {
        // A fresh canvas per case keeps pixels of an earlier line out of the compared set.
        Canvas canvas(20, 20);
        MoveToEx(canvas.dc, 10, 10, nullptr);
        LineTo(canvas.dc, line.to.x, line.to.y);
        EXPECT_EQ(canvas.PixelsOf(Black), line.expected) << "to " << line.to.x << "," << line.to.y << "\n" << canvas.Picture();
        // The current position moves to the end point although that pixel is not drawn, and this
        // holds for the zero-length line too.
        POINT position {};
        GetCurrentPositionEx(canvas.dc, &position);
        EXPECT_EQ(position.x, line.to.x);
        EXPECT_EQ(position.y, line.to.y);
    }
}

// Since a line leaves out its end point, a corner is drawn by the next line as its start, and the
// last line stops before (2, 2), which the first one set. The pixels span x 2 to 8 and y 2 to 6,
// hence the exclusive corner (9, 7).
TEST(Lines, ConnectedLinesFormAClosedOutlineWithoutGaps)
{
    Canvas canvas(12, 12);
    CDC dc;
    dc.Attach(canvas.dc);
    dc.MoveTo(2, 2);
    dc.LineTo(8, 2);
    dc.LineTo(8, 6);
    dc.LineTo(2, 6);
    dc.LineTo(2, 2);
    // Hands the handle back to the canvas, so that the wrapper's destructor does not delete a
    // context the canvas still owns.
    dc.Detach();
    EXPECT_EQ(canvas.PixelsOf(Black), Border(2, 2, 9, 7)) << canvas.Picture();
}

// The first line covers x 0 to 6 in transparent mode, so the gaps at 1, 3 and 5 stay white. The
// second covers x 0 to 4 in opaque mode, so its gaps at 1 and 3 take the background colour.
TEST(Lines, DottedPenSetsEveryOtherPixelAndFillsGapsOnlyWhenOpaque)
{
    Canvas canvas(10, 3);
    HPEN dotted = CreatePen(PS_DOT, 1, Red);
    HPEN previous = SelectObject(canvas.dc, dotted);
    SetBkColor(canvas.dc, Blue);
    SetBkMode(canvas.dc, TRANSPARENT);
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 7, 0);
    SetBkMode(canvas.dc, OPAQUE);
    MoveToEx(canvas.dc, 0, 2, nullptr);
    LineTo(canvas.dc, 5, 2);
    EXPECT_EQ(canvas.PixelsOf(Red), (Points { { 0, 0 }, { 2, 0 }, { 4, 0 }, { 6, 0 }, { 0, 2 }, { 2, 2 }, { 4, 2 } }));
    EXPECT_EQ(canvas.PixelsOf(Blue), (Points { { 1, 2 }, { 3, 2 } }));
    // Puts the old pen back first, so that nothing holds the dotted pen when it is deleted.
    SelectObject(canvas.dc, previous);
    DeleteObject(dotted);
}

// The frame is compared with the black pixels and the fill with the red ones; the name is there
// for the failure message.
struct RectangleCase {
    const char* name;
    int style;
    int width;
    Points frame;
    Points fill;
};

// The pen kind decides where a thick frame lies. An inside-frame pen of width 2 takes columns 2, 3
// and 8, 9, within the rectangle, while a solid pen of width 2 takes 1, 2 and 9, 10, one pixel
// outside it. With the null pen the fill covers columns 2 to 8 and rows 2 to 6, so the last column
// and row stay white.
TEST(Rectangles, EachPenKindFramesAndFillsItsOwnPixels)
{
    // Rectangle(2, 2, 10, 8) with a black pen and a red brush.
    auto minus = [](Points points, const Points& cut) {
        // Erases from a by-value copy, so the set passed in is unchanged; a cut point that is not
        // in it is ignored.
        for (const auto& point : cut)
            points.erase(point);
        return points;
    };
    const RectangleCase cases[] = {
        { "solid 1", PS_SOLID, 1, Border(2, 2, 10, 8), Block(3, 3, 9, 7) },
        { "inside frame 1", PS_INSIDEFRAME, 1, Border(2, 2, 10, 8), Block(3, 3, 9, 7) },
        { "inside frame 2", PS_INSIDEFRAME, 2, minus(Block(2, 2, 10, 8), Block(4, 4, 8, 6)), Block(4, 4, 8, 6) },
        { "solid 2 straddles the outline", PS_SOLID, 2, minus(Block(1, 1, 11, 9), Block(3, 3, 9, 7)), Block(3, 3, 9, 7) },
        { "null pen fills one less each way", PS_NULL, 1, {}, Block(2, 2, 9, 7) },
    };
    for (const RectangleCase& c : cases) {
        Canvas canvas(12, 10);
        CDC dc;
        dc.Attach(canvas.dc);
        CPen pen(c.style, c.width, Black);
        CBrush brush(Red);
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.Rectangle(2, 2, 10, 8);
        EXPECT_EQ(canvas.PixelsOf(Black), c.frame) << c.name << "\n" << canvas.Picture();
        EXPECT_EQ(canvas.PixelsOf(Red), c.fill) << c.name << "\n" << canvas.Picture();
        // The old objects go back while the wrapper still has its handle, and before pen and brush
        // are destroyed at the end of the iteration.
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        dc.Detach();
    }
}

// The corners (10, 8) and (2, 2) must give the same frame as (2, 2) and (10, 8). Painted is
// compared instead of the black pixels, so a stray fill in another colour would fail too.
TEST(Rectangles, NullBrushFramesOnlyAndReversedCornersAreNormalised)
{
    Canvas canvas(12, 10);
    SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    Rectangle(canvas.dc, 10, 8, 2, 2);
    EXPECT_EQ(canvas.Painted(), Border(2, 2, 10, 8)) << canvas.Picture();
}

// R2_NOT inverts what is already there, whatever the colours of pen and brush. White turns black
// over the 6 by 5 block, and the red pixel at (4, 4) turns to (0, 255, 255), which is why it is
// taken out of the expected black set.
TEST(Rectangles, BinaryRasterOperationAppliesToPenAndBrushButNotToFillRect)
{
    Canvas canvas(12, 10);
    SetPixel(canvas.dc, 4, 4, Red);
    SetROP2(canvas.dc, R2_NOT);
    Rectangle(canvas.dc, 2, 2, 8, 7); // pen and brush both invert
    Points inverted = Block(2, 2, 8, 7);
    inverted.erase({ 4, 4 });
    EXPECT_EQ(canvas.PixelsOf(Black), inverted);
    EXPECT_EQ(canvas.At(4, 4), RGB(0, 255, 255));
    Rectangle(canvas.dc, 2, 2, 8, 7); // twice restores
    EXPECT_EQ(canvas.At(4, 4), Red);
    // After the second inversion 119 of the 120 pixels are white again; the one left over is the
    // red pixel set at the start.
    EXPECT_EQ(canvas.PixelsOf(White).size(), 12u * 10 - 1);
    const RECT fill { 0, 0, 2, 2 };
    FillRect(canvas.dc, &fill, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.PixelsOf(Black), Block(0, 0, 2, 2));
}

// The fill to (4, 3) ends at column 3 and row 2. The inverted square (0, 0)-(2, 2) overlaps it in
// one pixel, so (0, 0) goes from white to black, (1, 1) from red to (0, 255, 255), and (2, 2),
// just outside the square, stays red.
TEST(Rectangles, FillRectFrameRectAndInvertRectCoverRightAndBottomExclusive)
{
    Canvas canvas(12, 12);
    HBRUSH red = CreateSolidBrush(Red);
    const RECT fill { 1, 1, 4, 3 };
    FillRect(canvas.dc, &fill, red);
    const RECT frame { 5, 5, 9, 10 };
    // This brush belongs to the system and is shared, so unlike the red one it is not deleted
    // here.
    FrameRect(canvas.dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.PixelsOf(Red), Block(1, 1, 4, 3));
    EXPECT_EQ(canvas.PixelsOf(RGB(128, 128, 128)), Border(5, 5, 9, 10));
    const RECT invert { 0, 0, 2, 2 };
    InvertRect(canvas.dc, &invert);
    EXPECT_EQ(canvas.At(0, 0), Black);
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 255, 255));
    EXPECT_EQ(canvas.At(2, 2), Red);
    DeleteObject(red);
}

// Vertices lie on pixel corners and a pixel is filled when its centre is inside. The square from
// (2, 2) to (6, 5) holds centres 2.5 to 5.5 across and 2.5 to 4.5 down, which is the block with
// those same corners. The null pen keeps an outline from adding pixels.
TEST(Shapes, FilledPolygonCoversPixelCentresInsideThenTheOutline)
{
    Canvas canvas(12, 12);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
    const POINT square[] = { { 2, 2 }, { 6, 2 }, { 6, 5 }, { 2, 5 } };
    Polygon(canvas.dc, square, 4);
    EXPECT_EQ(canvas.PixelsOf(Black), Block(2, 2, 6, 5)) << canvas.Picture();

    Canvas triangle(12, 12);
    SelectObject(triangle.dc, GetStockObject(NULL_PEN));
    SelectObject(triangle.dc, GetStockObject(BLACK_BRUSH));
    const POINT points[] = { { 0, 0 }, { 8, 0 }, { 0, 8 } };
    Polygon(triangle.dc, points, 3);
    // Row y holds the centres x + 0.5 < 8 - (y + 0.5): x < 7 - y.
    Points expected;
    // Row 0 gets x 0 to 6: the centre of pixel 7 lies at 7.5, exactly on the slanted edge, and is
    // left out. Row 7 gets nothing.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 7 - y; ++x)
            expected.emplace(x, y);
    EXPECT_EQ(triangle.PixelsOf(Black), expected) << triangle.Picture();
}

// For the rectangle (2, 2)-(12, 10) the mirror of column x is 13 - x, as 2 pairs with 11, and the
// mirror of row y is 11 - y, as 2 pairs with 9.
TEST(Shapes, EllipseStaysInsideItsRectangleAndIsSymmetric)
{
    Canvas canvas(14, 12);
    SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
    Ellipse(canvas.dc, 2, 2, 12, 10);
    const Points painted = canvas.Painted();
    for (const auto& [x, y] : painted) {
        EXPECT_TRUE(x >= 2 && x < 12 && y >= 2 && y < 10) << x << "," << y;
        EXPECT_TRUE(painted.count({ 13 - x, y }) && painted.count({ x, 11 - y })) << x << "," << y;
    }
    // The loop would pass on an empty set. These points show that the shape reaches the top and
    // left edges and leaves the corner open.
    EXPECT_TRUE(painted.count({ 7, 2 }) && painted.count({ 2, 6 }) && !painted.count({ 2, 2 }));
}

// One rectangle makes a simple region; cutting a hole in it makes a complex one. The clip box is
// the bounding box, so the hole does not change it. A clipped-out pixel can be neither seen nor
// read, and GetPixel answers CLR_INVALID there although (9, 9) is on the surface.
TEST(Clipping, IntersectAndExcludeLimitDrawingAndRestoreDCUndoesThem)
{
    Canvas canvas(20, 20);
    HBRUSH red = CreateSolidBrush(Red);
    const RECT all { 0, 0, 20, 20 };
    // Saved before any clipping, so restoring brings back the unclipped state and the second fill
    // reaches the whole canvas.
    const int saved = SaveDC(canvas.dc);
    EXPECT_EQ(IntersectClipRect(canvas.dc, 5, 5, 15, 15), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(canvas.dc, 8, 8, 10, 10), COMPLEXREGION);
    RECT box {};
    GetClipBox(canvas.dc, &box);
    EXPECT_EQ(CRect(box), CRect(5, 5, 15, 15));
    FillRect(canvas.dc, &all, red);
    Points expected = Block(5, 5, 15, 15);
    for (const auto& hole : Block(8, 8, 10, 10))
        expected.erase(hole);
    EXPECT_EQ(canvas.PixelsOf(Red), expected);
    EXPECT_FALSE(PtVisible(canvas.dc, 9, 9));
    EXPECT_EQ(GetPixel(canvas.dc, 9, 9), CLR_INVALID);

    RestoreDC(canvas.dc, saved);
    FillRect(canvas.dc, &all, red);
    EXPECT_EQ(canvas.PixelsOf(Red), Block(0, 0, 20, 20));
    DeleteObject(red);
}

// Enlarging the region after it is selected must not widen the clip, so the fill still gives 2 by
// 2 pixels. Selecting null then lifts the clip and the same fill gives all 100.
TEST(Clipping, SelectedRegionIsACopyAndNullRemovesIt)
{
    Canvas canvas(10, 10);
    HRGN region = CreateRectRgn(2, 2, 4, 4);
    SelectClipRgn(canvas.dc, region);
    SetRectRgn(region, 0, 0, 10, 10); // changes nothing already selected
    HBRUSH red = CreateSolidBrush(Red);
    const RECT all { 0, 0, 10, 10 };
    FillRect(canvas.dc, &all, red);
    EXPECT_EQ(canvas.PixelsOf(Red), Block(2, 2, 4, 4));
    SelectClipRgn(canvas.dc, nullptr);
    FillRect(canvas.dc, &all, red);
    EXPECT_EQ(canvas.PixelsOf(Red).size(), 100u);
    DeleteObject(region);
    DeleteObject(red);
}

// Logical (0, 0) lands on surface (10 + 3, 10 + 4) = (13, 14). Once the viewport origin is back at
// zero, the big fill spans surface 0 to 30 both ways, so what limits the blue pixels is the clip
// set under the old origin.
TEST(Coordinates, ViewportOriginAndDCOriginAddUpAndClipFollowsTheOrigin)
{
    Canvas canvas(30, 30);
    SetDCOrigin(canvas.dc, 10, 10);
    SetViewportOrgEx(canvas.dc, 3, 4, nullptr);
    SetPixel(canvas.dc, 0, 0, Red);
    EXPECT_EQ(canvas.At(13, 14), Red);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), Red);

    // A clip rectangle is logical when set and stays where it is on the device afterwards.
    IntersectClipRect(canvas.dc, 0, 0, 2, 2); // device (3, 4)-(5, 6), surface (13, 14)-(15, 16)
    SetViewportOrgEx(canvas.dc, 0, 0, nullptr);
    HBRUSH blue = CreateSolidBrush(Blue);
    const RECT all { -10, -10, 20, 20 };
    FillRect(canvas.dc, &all, blue);
    EXPECT_EQ(canvas.PixelsOf(Blue), Block(13, 14, 15, 16));
    DeleteObject(blue);

    POINT point { 1, 1 };
    // The conversion gives 1 - 5 = -4. The DC origin of 10 takes no part: device coordinates are
    // relative to it, so counting it would give 6.
    SetWindowOrgEx(canvas.dc, 5, 5, nullptr);
    LPtoDP(canvas.dc, &point, 1);
    EXPECT_EQ(point.x, -4);
    DPtoLP(canvas.dc, &point, 1);
    EXPECT_EQ(point.x, 1);
}

// Clearing the clip region removes the caller's own clip, not the visible region. The fill must
// still stop at the two rectangles, including the gap between them.
TEST(Coordinates, VisibleRegionOfTheWindowSystemBoundsEverything)
{
    Canvas canvas(10, 10);
    Region visible(CRect(0, 0, 5, 5));
    visible.Unite(CRect(7, 7, 9, 9));
    SetDCVisibleRegion(canvas.dc, visible);
    SelectClipRgn(canvas.dc, nullptr);
    HBRUSH red = CreateSolidBrush(Red);
    const RECT all { 0, 0, 10, 10 };
    FillRect(canvas.dc, &all, red);
    EXPECT_EQ(canvas.PixelsOf(Red), Unite(Block(0, 0, 5, 5), Block(7, 7, 9, 9)));
    EXPECT_EQ(GetDeviceCaps(canvas.dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(canvas.dc, LOGPIXELSY), 96);
    DeleteObject(red);
}

// The same context must take its bounds from the surface at the time of drawing. After shrinking,
// the oversized fill stops at 4 by 3 pixels; after growing, it covers 30 by 20 = 600, more than
// the 100 there were at first.
TEST(Coordinates, ContextFollowsItsSurfaceWhenTheSurfaceChangesSize)
{
    Canvas canvas(10, 10);
    HBRUSH red = CreateSolidBrush(Red);
    const RECT all { 0, 0, 100, 100 };
    FillRect(canvas.dc, &all, red);
    canvas.surface.Reset(4, 3, 0xFFFFFFFFu);
    FillRect(canvas.dc, &all, red);
    EXPECT_EQ(canvas.PixelsOf(Red), Block(0, 0, 4, 3));
    canvas.surface.Reset(30, 20, 0xFFFFFFFFu);
    FillRect(canvas.dc, &all, red);
    EXPECT_EQ(canvas.PixelsOf(Red).size(), 600u);
    DeleteObject(red);
}

// A pen deleted while selected stays usable until the context lets go of it. Handles are compared
// for the stock pens, whereas GetCurrentPen must give back the very CPen object that was selected.
TEST(Objects, SelectObjectReturnsThePreviousAndDeletingASelectedObjectWaits)
{
    Canvas canvas(10, 10);
    CDC dc;
    dc.Attach(canvas.dc);
    CGdiObject* stock = dc.SelectStockObject(WHITE_PEN);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->m_hObject, GetStockObject(BLACK_PEN));
    {
        CPen red(PS_SOLID, 1, Red);
        CPen* previous = dc.SelectObject(&red);
        EXPECT_EQ(previous->m_hObject, GetStockObject(WHITE_PEN));
        EXPECT_EQ(dc.GetCurrentPen(), &red);
        // red's destructor deletes the pen while the context still holds it.
    }
    dc.MoveTo(0, 0);
    dc.LineTo(3, 0); // still draws with the (pending) red pen
    EXPECT_EQ(canvas.PixelsOf(Red).size(), 3u);
    // Selecting another pen releases the last hold on the red one, so its deletion completes
    // inside this call and there is no previous object to return.
    EXPECT_EQ(dc.SelectStockObject(BLACK_PEN), nullptr) << "the pen is freed now: no handle to it comes back";

    LOGPEN logPen {};
    EXPECT_EQ(GetObject(GetStockObject(NULL_PEN), sizeof logPen, &logPen), static_cast<int>(sizeof logPen));
    EXPECT_EQ(logPen.lopnStyle, PS_NULL);
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH))); // stock objects are never freed
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
    // An index without a stock object gives null.
    EXPECT_EQ(GetStockObject(9), nullptr);
    dc.Detach();
}

// Saving the context adds a second holder of the red pen. Deselecting and deleting it therefore
// does not free it, and restoring selects the same handle again, ready to draw.
TEST(Objects, RestoreDCReselectsSavedObjectsAndStateEvenIfDeletedMeanwhile)
{
    Canvas canvas(10, 10);
    HPEN red = CreatePen(PS_SOLID, 1, Red);
    SelectObject(canvas.dc, red);
    SetTextColor(canvas.dc, Blue);
    const int saved = SaveDC(canvas.dc);
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    SetTextColor(canvas.dc, Red);
    DeleteObject(red); // the saved state still holds it
    EXPECT_TRUE(RestoreDC(canvas.dc, saved));
    EXPECT_EQ(GetTextColor(canvas.dc), Blue);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), red);
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 2, 0);
    EXPECT_EQ(canvas.PixelsOf(Red).size(), 2u);
    // -1 asks for the most recent saved state. The restore above already took the one there was,
    // so this fails.
    EXPECT_FALSE(RestoreDC(canvas.dc, -1)); // nothing saved any more
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
}

// On a 4 by 4 surface column 4 is the first one past the right edge. CLR_INVALID cannot be
// mistaken for a pixel, because RGB leaves the top byte zero.
TEST(Pixels, SetPixelAndGetPixelRoundTripAndRefuseOutsideTheSurface)
{
    Canvas canvas(4, 4);
    EXPECT_EQ(SetPixel(canvas.dc, 1, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 2), RGB(1, 2, 3));
    EXPECT_EQ(SetPixel(canvas.dc, 4, 0, Red), CLR_INVALID);
    EXPECT_EQ(GetPixel(canvas.dc, -1, 0), CLR_INVALID);
}

// Works channel by channel on the source pixel 0F F0 00. SRCINVERT on FF 0F FF gives 0F^FF = F0,
// F0^0F = FF and 00^FF = FF. The last case gives FF & ~0F = F0, FF & ~F0 = 0F and 00.
TEST(Blocks, BitBltCopiesAndCombinesByRasterOperation)
{
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, 2, 1);
    HBITMAP initial = SelectObject(memory, bitmap);
    EXPECT_EQ(initial, DefaultBitmap());
    SetPixel(memory, 0, 0, RGB(0x0F, 0xF0, 0x00));
    // A white neighbour in the source makes a copy that runs too wide visible: under SRCINVERT,
    // white on white would turn black.
    SetPixel(memory, 1, 0, RGB(0xFF, 0xFF, 0xFF));

    struct Case {
        DWORD rop;
        COLORREF destination;
        COLORREF expected;
    };
    const Case cases[] = {
        { SRCCOPY, Red, RGB(0x0F, 0xF0, 0x00) },
        { SRCAND, RGB(0xFF, 0x0F, 0xFF), RGB(0x0F, 0x00, 0x00) },
        { SRCINVERT, RGB(0xFF, 0x0F, 0xFF), RGB(0xF0, 0xFF, 0xFF) },
        { SRCPAINT, RGB(0x30, 0x0F, 0x01), RGB(0x3F, 0xFF, 0x01) },
        { NOTSRCCOPY, Red, RGB(0xF0, 0x0F, 0xFF) },
        { DSTINVERT, RGB(0x10, 0x20, 0x30), RGB(0xEF, 0xDF, 0xCF) },
        { BLACKNESS, Red, Black },
        { WHITENESS, Red, White },
        { 0x00220326, RGB(0xFF, 0xFF, 0x00), RGB(0xF0, 0x0F, 0x00) }, // DSna: destination AND NOT source
    };
    for (const Case& c : cases) {
        Canvas canvas(4, 4);
        SetPixel(canvas.dc, 1, 1, c.destination);
        BitBlt(canvas.dc, 1, 1, 1, 1, memory, 0, 0, c.rop);
        EXPECT_EQ(canvas.At(1, 1), c.expected) << std::hex << c.rop;
        EXPECT_EQ(canvas.At(2, 1), White) << "only the block is touched";
    }
    // The bitmap is still selected, so the initial one goes back before it is deleted, and the
    // context goes last.
    SelectObject(memory, initial);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// Shifting 0, 1, 2, 3 right by one must give 0, 0, 1, 2, 3. Copying left to right in place would
// overwrite a pixel before reading it and smear the 0 along the row.
TEST(Blocks, OverlappingCopyWithinOneSurfaceReadsTheOriginal)
{
    Canvas canvas(6, 1);
    for (int x = 0; x < 4; ++x)
        SetPixel(canvas.dc, x, 0, RGB(x, 0, 0));
    BitBlt(canvas.dc, 1, 0, 4, 1, canvas.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.At(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(2, 0), RGB(1, 0, 0));
    EXPECT_EQ(canvas.At(4, 0), RGB(3, 0, 0));

    // Leftward, from a block that starts off the surface: the missing column reads black.
    BitBlt(canvas.dc, 0, 0, 3, 1, canvas.dc, -1, 0, SRCCOPY);
    // The row now holds 0, 0, 1, 2, 3. Pixel 0 is read from column -1, pixels 1 and 2 from the old
    // pixels 0 and 1, both 0, and pixel 3 lies outside the copy and keeps its 2.
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(2, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(3, 0), RGB(2, 0, 0));

    // Scrolling rows up by one, as a list does.
    Canvas rows(2, 4);
    // Green carries the row number, so after the scroll the rows read 1, 2, 3, 3; the last one is
    // not written and keeps its old content.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            SetPixel(rows.dc, x, y, RGB(0, y, 0));
    BitBlt(rows.dc, 0, 0, 2, 3, rows.dc, 0, 1, SRCCOPY);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(rows.At(1, y), RGB(0, y + 1, 0));
    EXPECT_EQ(rows.At(1, 3), RGB(0, 3, 0));
}

// From 2 by 2 to 4 by 4, a source pixel becomes a 2 by 2 block. In the mirrored copy source column
// 0 lands on columns 3 and 2, so red ends up at the right, and the height stays 2, so it fills a
// single row.
TEST(Blocks, StretchBltScalesByNearestSourcePixelAndMirrors)
{
    Canvas source(2, 2);
    SetPixel(source.dc, 0, 0, Red);
    SetPixel(source.dc, 1, 1, Blue);
    Canvas canvas(8, 8);
    StretchBlt(canvas.dc, 0, 0, 4, 4, source.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(canvas.PixelsOf(Red), Block(0, 0, 2, 2));
    EXPECT_EQ(canvas.PixelsOf(Blue), Block(2, 2, 4, 4));

    Canvas mirrored(4, 2);
    // A negative width runs leftward from x = 3, inclusive.
    StretchBlt(mirrored.dc, 3, 0, -4, 2, source.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(mirrored.PixelsOf(Red), Block(2, 0, 4, 1));
    EXPECT_EQ(mirrored.PixelsOf(Blue), Block(0, 1, 2, 2));
}

TEST(Blocks, PatBltAndDrawFocusRectInvertAndUndo)
{
    Canvas canvas(8, 6);
    // A copy of the surface, so that drawing the focus rectangle a second time can be shown to
    // restore the pixels exactly.
    const Surface before = canvas.surface;
    const RECT focus { 1, 1, 7, 5 };
    DrawFocusRect(canvas.dc, &focus);
    // Every other border pixel, starting at the top-left corner.
    Points expected;
    for (const auto& [x, y] : Border(1, 1, 7, 5))
        if ((x - 1 + y - 1) % 2 == 0)
            expected.emplace(x, y);
    EXPECT_EQ(canvas.PixelsOf(Black), expected) << canvas.Picture();
    DrawFocusRect(canvas.dc, &focus);
    EXPECT_EQ(canvas.surface, before);

    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    // Inverts with the brush: white XOR white is black.
    PatBlt(canvas.dc, 0, 0, 2, 2, PATINVERT);
    EXPECT_EQ(canvas.PixelsOf(Black), Block(0, 0, 2, 2));
}

// An edge is two one-pixel rings, so BF_ADJUST shrinks the 10 by 10 rectangle by 2 on each side.
// The raised box is 6 by 6, which leaves pixels 2 and 3 as its middle, filled because of
// BF_MIDDLE.
TEST(Edges, SunkenAndRaisedEdgesUseTheClassicColoursCornersToTheBottomRight)
{
    Canvas canvas(10, 10);
    RECT rect { 0, 0, 10, 10 };
    DrawEdge(canvas.dc, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    EXPECT_EQ(CRect(rect), CRect(2, 2, 8, 8));
    EXPECT_EQ(canvas.At(0, 0), RGB(128, 128, 128)); // outer top-left: shadow
    EXPECT_EQ(canvas.At(9, 0), White);              // top-right corner belongs to the bottom-right
    EXPECT_EQ(canvas.At(0, 9), White);
    EXPECT_EQ(canvas.At(1, 1), Black);              // inner top-left: dark shadow
    EXPECT_EQ(canvas.At(8, 8), RGB(192, 192, 192)); // inner bottom-right: light
    EXPECT_EQ(canvas.At(5, 5), White);              // no BF_MIDDLE

    Canvas raised(6, 6);
    RECT box { 0, 0, 6, 6 };
    DrawEdge(raised.dc, &box, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    EXPECT_EQ(raised.At(0, 0), RGB(192, 192, 192));
    EXPECT_EQ(raised.At(5, 5), Black);
    EXPECT_EQ(raised.At(1, 1), White);
    EXPECT_EQ(raised.At(4, 4), RGB(128, 128, 128));
    EXPECT_EQ(raised.At(3, 3), RGB(192, 192, 192));
}

// Red gets columns 0 to 4 of the top row and rows 0 to 3 of the left column. The corners (5, 0)
// and (0, 4) therefore go to blue.
TEST(Edges, Draw3dRectPutsTheBottomRightColourOnBothFarCorners)
{
    Canvas canvas(6, 5);
    CDC dc;
    dc.Attach(canvas.dc);
    dc.Draw3dRect(CRect(0, 0, 6, 5), Red, Blue);
    dc.Detach();
    EXPECT_EQ(canvas.PixelsOf(Red), Unite(Block(0, 0, 5, 1), Block(0, 0, 1, 4)));
    EXPECT_EQ(canvas.PixelsOf(Blue), Unite(Block(5, 0, 6, 5), Block(0, 4, 6, 5)));
}

} // namespace
