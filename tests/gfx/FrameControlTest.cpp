// Frame controls (scroll arrows, check boxes, radio buttons, push-button edges) and tabbed text,
// checked pixel by pixel.

#include "Canvas.h"

#include "platform/gfx/DC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace velk::gfx::test;

namespace {

// Draws frame controls and tabbed text on small white canvases and compares the resulting pixels
// with shapes computed here. Expected shapes are sets of points, so a single comparison catches
// both missing and stray pixels of a colour. Where edges and glyphs share a colour, the tests cut
// the edges away before comparing. The tabbed text test measures extents first and then compares a
// drawn string with the same text placed by TextOut.
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Shadow = RGB(128, 128, 128);
constexpr COLORREF Face = RGB(192, 192, 192);

// The 16 × 16 down arrow: four rows of 7, 5, 3 and 1 pixels centred on column 7 from row 6.
Points DownArrow(int dx, int dy)
{
    Points points;
    // Each row loses one pixel at both ends: row 0 covers columns 4 to 10 at y 6, and row 3 only
    // column 7 at y 9.
    for (int row = 0; row < 4; ++row)
        for (int x = 7 - (3 - row); x <= 7 + (3 - row); ++x)
            points.emplace(x + dx, 6 + row + dy);
    return points;
}

TEST(FrameControls, ScrollArrowRaisedPushedAndInactive)
{
    Canvas raised(16, 16);
    RECT rect { 0, 0, 16, 16 };
    DrawFrameControl(raised.dc, &rect, DFC_SCROLL, DFCS_SCROLLDOWN);
    // Black: the arrow and the outer bottom-right edge (dark shadow).
    EXPECT_EQ(raised.PixelsOf(Black), Unite(DownArrow(0, 0), Unite(Block(15, 0, 16, 16), Block(0, 15, 16, 16))));
    EXPECT_EQ(raised.At(1, 1), White);
    EXPECT_EQ(raised.At(14, 14), Shadow);
    EXPECT_EQ(raised.At(3, 3), Face);

    Canvas pushed(16, 16);
    DrawFrameControl(pushed.dc, &rect, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_PUSHED);
    // A pushed arrow moves one pixel right and down. The set comparison also proves that no black
    // edge is drawn in this state.
    EXPECT_EQ(pushed.PixelsOf(Black), DownArrow(1, 1));
    EXPECT_EQ(pushed.PixelsOf(Shadow), Border(0, 0, 16, 16)) << "a flat shadow frame";

    Canvas inactive(16, 16);
    DrawFrameControl(inactive.dc, &rect, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_INACTIVE);
    for (const auto& point : DownArrow(0, 0))
        EXPECT_EQ(inactive.At(point.first, point.second), Shadow);
    EXPECT_EQ(inactive.At(8, 10), White) << "the embossed highlight one pixel down and right of the tip";

    // The other directions are the same triangle turned.
    Canvas up(16, 16);
    DrawFrameControl(up.dc, &rect, DFC_SCROLL, DFCS_SCROLLUP);
    Canvas left(16, 16);
    DrawFrameControl(left.dc, &rect, DFC_SCROLL, DFCS_SCROLLLEFT);
    Points upArrow, leftArrow;
    // Turning works on the 0 to 15 pixel range. The tip at (7, 9) goes to (7, 6) for the up arrow
    // and to (6, 7) for the left arrow.
    for (const auto& [x, y] : DownArrow(0, 0)) {
        upArrow.emplace(x, 15 - y);
        leftArrow.emplace(15 - y, x);
    }
    // The outer right column and bottom row are black too, so they are left out to isolate the
    // arrow.
    auto arrowOf = [](const Canvas& canvas) {
        Points points;
        for (const auto& [x, y] : canvas.PixelsOf(Black))
            if (x < 15 && y < 15)
                points.insert({ x, y });
        return points;
    };
    EXPECT_EQ(arrowOf(up), upArrow);
    EXPECT_EQ(arrowOf(left), leftArrow);
}

TEST(FrameControls, CheckBoxAndRadioButton)
{
    Canvas check(13, 13);
    RECT rect { 0, 0, 13, 13 };
    DrawFrameControl(check.dc, &rect, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    EXPECT_EQ(check.At(0, 0), Shadow);
    EXPECT_EQ(check.At(1, 1), Black);
    EXPECT_EQ(check.At(12, 12), White);
    // The tick: three rows thick, from (3, 5) down to (4, 6), then up to (8, 2).
    Points tick;
    // For t = 0 the stroke runs (3, 5), (4, 6), (5, 7) and then climbs one pixel per column to (9,
    // 3). The other two values of t repeat it one and two rows lower.
    for (int t = 0; t < 3; ++t) {
        tick.emplace(3, 5 + t);
        tick.emplace(4, 6 + t);
        for (int i = 0; i < 5; ++i)
            tick.emplace(5 + i, 7 + t - i);
    }
    Points inside;
    // The box's inner edge is also black, as at (1, 1), so only the 9 by 9 interior from 2 to 10
    // is compared with the tick.
    for (const auto& point : check.PixelsOf(Black))
        if (point.first >= 2 && point.first < 11 && point.second >= 2 && point.second < 11)
            inside.insert(point);
    EXPECT_EQ(inside, tick);

    Canvas unchecked(13, 13);
    DrawFrameControl(unchecked.dc, &rect, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_INACTIVE);
    // The interior gives 81 pixels. The light edge has two arms of 11 that share a corner, adding
    // 21, for 102 in all.
    EXPECT_EQ(unchecked.PixelsOf(Face).size(), 9u * 9 + 11 + 11 - 1) << "grey inside plus the light inner edge";

    Canvas radio(12, 12);
    RECT radioRect { 0, 0, 12, 12 };
    DrawFrameControl(radio.dc, &radioRect, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
    EXPECT_EQ(radio.At(0, 0), White) << "outside the ring";
    EXPECT_EQ(radio.At(5, 0), Shadow);
    EXPECT_EQ(radio.At(6, 11), White);
    EXPECT_EQ(radio.At(5, 5), Black);
    EXPECT_EQ(radio.At(3, 5), White);
    // The dot is symmetric about the centre.
    for (const auto& [x, y] : radio.PixelsOf(Black))
        if (std::hypot(x + 0.5 - 6, y + 0.5 - 6) < 3) {
            // The centre lies at (6, 6), between pixels, so column 5 mirrors to column 6 by 11 -
            // x. The radius limit of 3 keeps the ring's black pixels out of the check.
            EXPECT_EQ(radio.At(11 - x, 11 - y), Black);
        }
}

TEST(FrameControls, PushButtonEdgesAndAdjustedRectangle)
{
    Canvas canvas(10, 8);
    RECT rect { 0, 0, 10, 8 };
    DrawFrameControl(canvas.dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED | DFCS_ADJUSTRECT);
    // The flag shrinks the caller's rectangle by the two-pixel edge on each side: 10 by 8 becomes
    // 2..8 by 2..6.
    EXPECT_EQ(CRect(rect), CRect(2, 2, 8, 6));
    EXPECT_EQ(canvas.At(0, 0), Shadow);
    EXPECT_EQ(canvas.At(1, 1), Black);
    EXPECT_EQ(canvas.At(4, 4), Face);
}

TEST(TabbedText, TabsStopAtTheGivenPositions)
{
    Canvas canvas(200, 20);
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(canvas.dc, font);
    SIZE a {}, b {};
    GetTextExtentPoint32(canvas.dc, "a", 1, &a);
    GetTextExtentPoint32(canvas.dc, "b", 1, &b);
    TEXTMETRIC metrics {};
    GetTextMetrics(canvas.dc, &metrics);
    auto width = [&](const char* text, int count, const int* stops) {
        // The extent packs the width in the low word and the height in the high word, so the width
        // is masked out here and the height is shifted down further below.
        return static_cast<int>(GetTabbedTextExtent(canvas.dc, text, static_cast<int>(std::strlen(text)), count, stops) & 0xFFFF);
    };
    const int every[] = { 30 };
    const int listed[] = { 40, 90 };
    // With no stops given, tabs fall at multiples of eight average character widths. A single stop
    // repeats, so the second tab lands at 60, while a longer list is used as it stands, 40 and
    // then 90.
    EXPECT_EQ(width("a\tb", 0, nullptr), 8 * metrics.tmAveCharWidth + b.cx);
    EXPECT_EQ(width("a\tb\tb", 1, every), 60 + b.cx);
    EXPECT_EQ(width("a\tb\tb", 2, listed), 90 + b.cx);
    EXPECT_EQ(GetTabbedTextExtent(canvas.dc, "a", 1, 0, nullptr) >> 16, static_cast<DWORD>(metrics.tmHeight));

    // Drawn: the piece after the tab starts at the stop (measured from the tab origin).
    SetBkMode(canvas.dc, TRANSPARENT);
    // The tab origin is 10 and the stop is 30, so the b must begin at x = 40, exactly where
    // TextOut places it on the expected canvas.
    TabbedTextOut(canvas.dc, 10, 2, "\tb", 2, 1, every, 10);
    Canvas expected(200, 20);
    SelectObject(expected.dc, font);
    SetBkMode(expected.dc, TRANSPARENT);
    TextOut(expected.dc, 40, 2, "b", 1);
    EXPECT_EQ(canvas.surface, expected.surface);
    // Both contexts must let go of the font before it is deleted, as a GDI object should not be
    // deleted while it is selected.
    SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
    SelectObject(expected.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

} // namespace
