// Coordinates, sizes and texts that come from forms and scripts can be anything: drawing with
// them finishes quickly, touches only the surface, and overflows nothing (the sanitizer run
// checks the arithmetic).

#include "Canvas.h"

#include "platform/gfx/DC.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace velk::gfx::test;

namespace {

// The two ends of the int range: Huge - Tiny does not fit in an int, so a width taken from them
// has to be computed in a wider type or clamped.
constexpr int Huge = INT_MAX;
constexpr int Tiny = INT_MIN;

TEST(HostileInput, ExtremeCoordinatesDrawOnlyTheVisiblePart)
{
    Canvas canvas(20, 10);
    CDC dc;
    dc.Attach(canvas.dc);
    CBrush red(RGB(255, 0, 0));
    dc.SelectObject(&red);
    dc.Rectangle(Tiny, Tiny, Huge, Huge);
    EXPECT_EQ(canvas.PixelsOf(RGB(255, 0, 0)).size(), 200u) << "the frame lies far off the surface";
    // The white interior clears the red, and the outline leaves the black border that the next
    // expectation includes.
    dc.SelectStockObject(WHITE_BRUSH);
    dc.Rectangle(0, 0, 20, 10);

    dc.MoveTo(Tiny, 5);
    dc.LineTo(Huge, 5); // one row, crossing the whole surface
    EXPECT_EQ(canvas.PixelsOf(RGB(0, 0, 0)), Unite(Border(0, 0, 20, 10), Block(0, 5, 20, 6)));
    // From here on no pixels are compared: the calls have to return, and the sanitizer run judges
    // their arithmetic.
    dc.MoveTo(Huge, Huge);
    dc.LineTo(Tiny, Tiny);
    dc.Ellipse(Tiny, Tiny, Huge, Huge);
    const RECT everything { Tiny, Tiny, Huge, Huge };
    dc.DrawFocusRect(&everything);
    dc.FillSolidRect(Huge, Huge, Huge, Huge, RGB(1, 2, 3));
    dc.Draw3dRect(&everything, RGB(1, 1, 1), RGB(2, 2, 2));
    dc.PatBlt(Tiny, Tiny, Huge, Huge, DSTINVERT);
    dc.SetViewportOrg(Huge, Tiny);
    // The origin already sits at both limits, so the offset pushes each coordinate past the int
    // range.
    dc.OffsetViewportOrg(Huge, Tiny);
    dc.SetPixel(Huge, Huge, RGB(9, 9, 9));
    dc.IntersectClipRect(Tiny, Tiny, Huge, Huge);
    RECT box {};
    dc.GetClipBox(&box);
    POINT point { Huge, Tiny };
    dc.LPtoDP(&point);
    dc.DPtoLP(&point);
    dc.BitBlt(Tiny, Tiny, Huge, Huge, &dc, Huge, Huge, SRCCOPY);
    // Negative extents mean mirroring, and INT_MIN has no positive counterpart in an int.
    dc.StretchBlt(0, 0, Huge, Tiny, &dc, Tiny, Huge, Tiny, Huge, SRCCOPY);
    // Canvas deletes the context in its destructor, so the wrapper has to let go of the handle
    // first.
    dc.Detach();
}

TEST(HostileInput, HugePensAndTextsStayBounded)
{
    Canvas canvas(40, 20);
    CDC dc;
    dc.Attach(canvas.dc);
    CPen wide(PS_SOLID, Huge, RGB(0, 0, 255));
    LOGPEN logPen {};
    wide.GetObject(sizeof logPen, &logPen);
    EXPECT_EQ(logPen.lopnWidth.x, MaxPenWidth);
    CPen* previous = dc.SelectObject(&wide);
    dc.MoveTo(0, 0);
    dc.LineTo(40, 20);
    dc.Rectangle(5, 5, 10, 10);
    // wide is destroyed before dc and canvas, so it must not stay selected.
    dc.SelectObject(previous);

    CFont font;
    font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    dc.SelectObject(&font);
    std::string caption;
    // Gives 200,000 characters with 20,000 tabs, enough to make layout that rescans the text for
    // each line noticeably slow.
    for (int i = 0; i < 40000; ++i)
        caption += i % 2 ? "word\t" : "word ";
    CRect rect(0, 0, 40, 20);
    dc.DrawText(caption, &rect, DT_WORDBREAK | DT_EXPANDTABS);
    dc.DrawText(caption, &rect, DT_SINGLELINE | DT_END_ELLIPSIS);
    CRect measured(0, 0, 40, 0);
    EXPECT_GT(dc.DrawText(caption, &measured, DT_WORDBREAK | DT_CALCRECT), 20);
    CRect far(Tiny, Tiny, Huge, Huge);
    // Centring needs the width and height of this rectangle, and neither fits in an int.
    dc.DrawText(caption.substr(0, 100), &far, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.ExtTextOut(Huge, Huge, ETO_CLIPPED | ETO_OPAQUE, &far, "text");
    CBrush black(RGB(0, 0, 0));
    // With no output function, GrayString takes the data argument as a pointer to the text itself.
    EXPECT_TRUE(dc.GrayString(&black, nullptr, reinterpret_cast<LPARAM>(caption.c_str()), static_cast<int>(caption.size()), Tiny, Tiny,
        Huge, Huge));
    dc.SelectStockObject(SYSTEM_FONT);
    dc.Detach();
}

} // namespace
