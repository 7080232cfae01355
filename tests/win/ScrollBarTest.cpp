// Scroll bars of a window: layout, hit testing, the codes a press sends, auto-repeat on the
// virtual clock, thumb tracking, and the rules that show and hide a bar.

#include "tests/win/WinTest.h"

#include "platform/win/ScrollBars.h"
#include "platform/win/WindowStyles.h"

namespace velk::win::test {
namespace {

// Drives a vertical scroll bar with the mouse and compares the WM_VSCROLL messages its window
// receives. SetUp places the window at the screen's origin, so screen points equal window points,
// gives it a range of 0 to 100 and empties the log. Scrolls rereads the whole log at each call, so
// its counts run from the last ClearLog. The window does not scroll by itself: the position
// changes only where a test or its handler sets it. Repeats run on the headless clock and happen
// when a test advances it.
class ScrollBars : public WinTest {
protected:
    void SetUp() override
    {
        WinTest::SetUp();
        // 100 by 100 at the screen's origin: the vertical bar is x 84..99, its arrows y 0..15 and
        // 84..99, the track y 16..83 (68 pixels) with a 16-pixel thumb (no page) on it.
        window = CreateTopLevel(0, 0, 100, 100, WS_POPUP | WS_VISIBLE | WS_VSCROLL);
        SetScrollRange(window, SB_VERT, 0, 100, FALSE);
        screen.Pump();
        ClearLog();
    }
    // (code, position) of every WM_VSCROLL.
    std::vector<std::pair<int, int>> Scrolls() const
    {
        std::vector<std::pair<int, int>> result;
        // The low word is the code and the high word the position. In these tests only the two
        // thumb codes carry one; the others send 0.
        for (const Logged& entry : LogOf({ WM_VSCROLL }))
            result.emplace_back(LOWORD(entry.wParam), HIWORD(entry.wParam));
        return result;
    }
    HWND window = nullptr;
};

TEST_F(ScrollBars, LayoutAndHitTesting)
{
    RECT client;
    GetClientRect(window, &client);
    // The bar takes 16 of the 100 pixels, which leaves a client width of 84.
    EXPECT_EQ(CRect(client), CRect(0, 0, 84, 100));
    EXPECT_EQ(CRect(ScrollBarRect(window, SB_VERT)), CRect(84, 0, 100, 100));
    EXPECT_EQ(CRect(ScrollThumbRect(window, SB_VERT)), CRect(84, 16, 100, 32));
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(90, 50)), HTVSCROLL);
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(50, 50)), HTCLIENT);
    // The rows test both ends of each part, so a boundary that is off by one shows up.
    struct Case {
        int y;
        ScrollBarPart part;
    } cases[] = {
        { 0, ScrollBarPart::LineUp }, { 15, ScrollBarPart::LineUp }, { 16, ScrollBarPart::Thumb },
        { 31, ScrollBarPart::Thumb }, { 32, ScrollBarPart::PageDown }, { 83, ScrollBarPart::PageDown },
        { 84, ScrollBarPart::LineDown }, { 99, ScrollBarPart::LineDown },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollBarPartAt(window, SB_VERT, POINT { 90, c.y }), c.part) << "y " << c.y;
    SetScrollPos(window, SB_VERT, 100, TRUE);
    // At the end of the range the thumb has used all 52 free pixels: 16 + 52 is 68, and its bottom
    // meets the lower arrow at 84.
    EXPECT_EQ(CRect(ScrollThumbRect(window, SB_VERT)), CRect(84, 68, 100, 84));
    // With the thumb at the bottom, the track above it pages up.
    EXPECT_EQ(ScrollBarPartAt(window, SB_VERT, POINT { 90, 40 }), ScrollBarPart::PageUp);
}

TEST_F(ScrollBars, AClickOnAnArrowSendsOneLineAndTheEnd)
{
    screen.Click(POINT { 90, 90 });
    // The line goes out on the press, SB_ENDSCROLL on the release.
    EXPECT_EQ(Scrolls(), (std::vector<std::pair<int, int>> { { SB_LINEDOWN, 0 }, { SB_ENDSCROLL, 0 } }));
    ClearLog();
    screen.Click(POINT { 90, 5 });
    EXPECT_EQ(Scrolls(), (std::vector<std::pair<int, int>> { { SB_LINEUP, 0 }, { SB_ENDSCROLL, 0 } }));
    EXPECT_TRUE(LogOf({ WM_LBUTTONDOWN, WM_LBUTTONUP }).empty()) << "the bar's clicks are not client clicks";
    // The log was cleared between the clicks, so this counts the second one only.
    EXPECT_EQ(LogOf({ WM_NCLBUTTONDOWN }).size(), 1u);
}

TEST_F(ScrollBars, HoldingAnArrowRepeatsAfterTheFirstDelay)
{
    screen.MoveMouse(POINT { 90, 90 });
    screen.PressButton(MouseButton::Left, POINT { 90, 90 });
    EXPECT_EQ(Scrolls().size(), 1u);
    // One millisecond short of the first delay, so there is no repeat yet.
    screen.AdvanceTime(ScrollFirstDelay - 1);
    EXPECT_EQ(Scrolls().size(), 1u);
    screen.AdvanceTime(1);
    EXPECT_EQ(Scrolls().size(), 2u);
    // After the first delay the shorter rhythm applies: two more periods, two more lines.
    screen.AdvanceTime(2 * ScrollRepeatDelay);
    EXPECT_EQ(Scrolls().size(), 4u);
    screen.MoveMouse(POINT { 50, 50 }); // off the arrow: the repeat pauses
    screen.AdvanceTime(5 * ScrollRepeatDelay);
    EXPECT_EQ(Scrolls().size(), 4u);
    screen.MoveMouse(POINT { 90, 90 });
    // The button was never released, so coming back to the arrow resumes the repeat without a new
    // press.
    screen.AdvanceTime(ScrollRepeatDelay);
    EXPECT_EQ(Scrolls().size(), 5u);
    screen.ReleaseButton(MouseButton::Left, POINT { 90, 90 });
    EXPECT_EQ(Scrolls().back(), (std::pair<int, int> { SB_ENDSCROLL, 0 }));
    screen.AdvanceTime(1000);
    EXPECT_EQ(Scrolls().size(), 6u) << "nothing after the release";
    // All but the last entry are line steps. Adding 1 to the index instead of subtracting it from
    // the unsigned size keeps an empty list from wrapping around.
    for (std::size_t i = 0; i + 1 < Scrolls().size(); ++i)
        EXPECT_EQ(Scrolls()[i].first, SB_LINEDOWN);
}

TEST_F(ScrollBars, HoldingTheTrackPagesUntilTheThumbReachesThePointer)
{
    // The bar only reports, so the handler has to move the thumb; without it the paging would
    // never reach the pointer.
    handlers[window] = [](HWND self, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_VSCROLL && LOWORD(wParam) == SB_PAGEDOWN)
            SetScrollPos(self, SB_VERT, GetScrollPos(self, SB_VERT) + 25, TRUE);
        return std::nullopt;
    };
    // The pointer at y 60: the thumb (16 pixels, top at 16 + 52 * pos / 100) covers it from 50 on.
    screen.MoveMouse(POINT { 90, 60 });
    screen.PressButton(MouseButton::Left, POINT { 90, 60 });
    // Time for ten repeats, though three pages are enough. The thumb's top goes from 16 to 29, 42
    // and 55, and at 55 it covers y 60, so the paging stops at position 75.
    screen.AdvanceTime(ScrollFirstDelay + 10 * ScrollRepeatDelay);
    screen.ReleaseButton(MouseButton::Left, POINT { 90, 60 });
    std::vector<std::pair<int, int>> expected { { SB_PAGEDOWN, 0 }, { SB_PAGEDOWN, 0 }, { SB_PAGEDOWN, 0 }, { SB_ENDSCROLL, 0 } };
    EXPECT_EQ(Scrolls(), expected);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 75);
}

TEST_F(ScrollBars, DraggingTheThumbTracksAndEndsWithThePosition)
{
    screen.MoveMouse(POINT { 90, 20 });
    screen.PressButton(MouseButton::Left, POINT { 90, 20 }); // 4 pixels into the thumb
    EXPECT_TRUE(Scrolls().empty());
    // The grip of 4 pixels is kept: 46 - 4 - 16 leaves 26 of 52 pixels, which is position 50 of
    // 100.
    screen.MoveMouse(POINT { 90, 46 }); // the thumb's top at 42: 26 of 52 free pixels
    // The position is clamped to 100, and leaving the bar sideways does not end the drag.
    screen.MoveMouse(POINT { 200, 500 }); // far below: the end
    screen.MoveMouse(POINT { 90, 46 });
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 0) << "tracking does not set the position";
    SCROLLINFO info { sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0 };
    GetScrollInfo(window, SB_VERT, &info);
    // The place of the dragged thumb is read through SIF_TRACKPOS while the set position is still
    // 0.
    EXPECT_EQ(info.nTrackPos, 50);
    screen.ReleaseButton(MouseButton::Left, POINT { 90, 46 });
    std::vector<std::pair<int, int>> expected {
        { SB_THUMBTRACK, 50 }, { SB_THUMBTRACK, 100 }, { SB_THUMBTRACK, 50 }, { SB_THUMBPOSITION, 50 }, { SB_ENDSCROLL, 0 },
    };
    EXPECT_EQ(Scrolls(), expected);
}

TEST_F(ScrollBars, AThumbPressedAndReleasedWhereItWasKeepsItsPosition)
{
    // A range of 1000 over 52 free pixels: no pixel stands for 373 exactly.
    SetScrollRange(window, SB_VERT, 0, 1000, FALSE);
    // 52 * 373 / 1000 is about 19.4, so the thumb sits 19 pixels down. Computed back from there
    // the position would be about 365, not 373.
    SetScrollPos(window, SB_VERT, 373, TRUE);
    const int top = ScrollThumbRect(window, SB_VERT).top;
    screen.MoveMouse(POINT { 90, top + 5 });
    screen.PressButton(MouseButton::Left, POINT { 90, top + 5 });
    screen.MoveMouse(POINT { 92, top + 5 }); // across the bar only
    screen.ReleaseButton(MouseButton::Left, POINT { 92, top + 5 });
    // There is no SB_THUMBTRACK, because moving across the bar does not move the thumb, and the
    // release reports the exact position that was set.
    EXPECT_EQ(Scrolls(), (std::vector<std::pair<int, int>> { { SB_THUMBPOSITION, 373 }, { SB_ENDSCROLL, 0 } }));

    // Moved away and back, the thumb reports its place again; moved a pixel, the pixel's position.
    ClearLog();
    screen.PressButton(MouseButton::Left, POINT { 90, top + 5 });
    screen.MoveMouse(POINT { 90, top + 25 });
    screen.MoveMouse(POINT { 90, top + 5 });
    screen.MoveMouse(POINT { 90, top + 6 });
    screen.ReleaseButton(MouseButton::Left, POINT { 90, top + 6 });
    const std::vector<std::pair<int, int>> scrolls = Scrolls();
    // Three moves give three tracks, followed by the final position and the end.
    ASSERT_EQ(scrolls.size(), 5u);
    EXPECT_EQ(scrolls[1], (std::pair<int, int> { SB_THUMBTRACK, 373 }));
    EXPECT_EQ(scrolls[2].first, SB_THUMBTRACK);
    // Which position one pixel stands for depends on rounding, so the test asks only that it
    // differs and that the release repeats it.
    EXPECT_NE(scrolls[2].second, 373);
    EXPECT_EQ(scrolls[3], (std::pair<int, int> { SB_THUMBPOSITION, scrolls[2].second }));
}

TEST_F(ScrollBars, RangesShowAndHideTheBarAndPositionsStayInRange)
{
    SetScrollRange(window, SB_VERT, 0, 0, TRUE);
    // A range with equal ends leaves nothing to scroll, so the bar's style bit is removed.
    EXPECT_FALSE(GetWindowLongPtr(window, GWL_STYLE) & WS_VSCROLL);
    auto sizes = LogOf({ WM_SIZE });
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(static_cast<DWORD>(sizes[0].lParam)), 100) << "the client area grew into the bar's place";

    // Range 0 to 100, page 20 and position 200, which is clamped to 100 - 20 + 1 = 81.
    SCROLLINFO info { sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 20, 200, 0 };
    EXPECT_EQ(SetScrollInfo(window, SB_VERT, &info, TRUE), 81) << "the last position is max - page + 1";
    EXPECT_TRUE(GetWindowLongPtr(window, GWL_STYLE) & WS_VSCROLL) << "a needed bar shows";
    // SetScrollPos returns the position before the call, here 81, and clamps -5 to 0.
    EXPECT_EQ(SetScrollPos(window, SB_VERT, -5, TRUE), 81);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 0);

    // The range 0 to 100 holds 101 positions, so a page of 101 covers it all. Only the page is set
    // here; the range stays as it was.
    info = SCROLLINFO { sizeof info, SIF_PAGE, 0, 0, 101, 0, 0 };
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    EXPECT_FALSE(GetWindowLongPtr(window, GWL_STYLE) & WS_VSCROLL) << "a page that holds everything hides it";
    info = SCROLLINFO { sizeof info, SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 101, 0, 0 };
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    EXPECT_TRUE(GetWindowLongPtr(window, GWL_STYLE) & WS_VSCROLL) << "kept, disabled";
    EXPECT_EQ(ScrollBarPartAt(window, SB_VERT, POINT { 90, 50 }), ScrollBarPart::None) << "no thumb when disabled";

    ShowScrollBar(window, SB_BOTH, TRUE);
    // With both bars shown, the horizontal one stops at x 84 and leaves the 16 by 16 corner free.
    EXPECT_EQ(CRect(ScrollBarRect(window, SB_HORZ)), CRect(0, 84, 84, 100));
    // Starting from -1 shows that the call really writes both values, the zero included.
    int minimum = -1;
    int maximum = -1;
    EXPECT_TRUE(GetScrollRange(window, SB_HORZ, &minimum, &maximum));
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 100) << "the classic default range";
    EXPECT_EQ(SetScrollPos(window, 7, 1, TRUE), 0) << "no such bar";
    // A handle that names no window makes the call fail.
    EXPECT_FALSE(ShowScrollBar(reinterpret_cast<HWND>(0x999), SB_VERT, TRUE));
}

} // namespace
} // namespace velk::win::test
