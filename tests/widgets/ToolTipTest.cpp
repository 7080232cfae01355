// The tooltip control: delays, hiding, deactivation, tools with rectangles and updated texts.

#include "tests/widgets/ControlsTest.h"

#include "platform/gfx/Color.h"
#include "platform/widgets/Static.h"
#include "platform/widgets/ToolTip.h"

namespace velk::widgets::test {

namespace {

// Checks when a tooltip appears and hides, which tools it serves and how it is drawn. The tip
// learns of the mouse only from messages handed to RelayEvent(), so the tests move the pointer
// through Relay() and then advance the screen's time to let delays run out. SetUp() registers the
// child window as one whole-window tool, and the tests share that tool and tip. Delays are checked
// to the millisecond in places, so an extra relayed move or time step can change a result.
class ToolTipTest : public ControlsTest {
protected:
    // TTS_ALWAYSTIP keeps the results independent of which window is active. The tool is added
    // without a rectangle or an id, so it covers the whole 100 by 40 child.
    void SetUp() override
    {
        ControlsTest::SetUp();
        tool = Child("Static", SS_NOTIFY, 50, 50, 100, 40, "tool", 5);
        ASSERT_TRUE(tips.Create(CWnd::FromHandle(parent), TTS_ALWAYSTIP));
        ASSERT_TRUE(tips.AddTool(CWnd::FromHandle(tool), "Tip text"));
    }
    // The tip goes first, while the parent and tool windows it was made for still exist.
    void TearDown() override
    {
        tips.DestroyWindow();
        ControlsTest::TearDown();
    }

    // The pointer moves to (x, y) of the tool window, and the owner relays the move.
    void Relay(UINT message, int x, int y)
    {
        // The real pointer moves before the message is relayed, so the two agree when the tip is
        // placed by the pointer. The coordinates are relative to the tool and may lie outside it:
        // x 150 is beyond its width of 100, which is how the tests leave the tool.
        screen.MoveMouse(Screen(tool, x, y));
        MSG relayed {};
        relayed.hwnd = tool;
        relayed.message = message;
        relayed.lParam = MAKELPARAM(x, y);
        tips.RelayEvent(&relayed);
        screen.Pump();
    }
    void MoveTo(int x, int y) { Relay(WM_MOUSEMOVE, x, y); }
    bool Shown() const { return IsWindowVisible(tips.m_hWnd) != FALSE; }

    HWND tool = nullptr;
    CToolTipCtrl tips;
};

TEST_F(ToolTipTest, AppearsAfterThePointerRestsForTheInitialDelay)
{
    MoveTo(10, 10);
    screen.AdvanceTime(499);
    EXPECT_FALSE(Shown());
    screen.AdvanceTime(1);
    EXPECT_TRUE(Shown());
    RECT tip;
    GetWindowRect(tips.m_hWnd, &tip);
    POINT pointer = Screen(tool, 10, 10);
    EXPECT_EQ(tip.left, pointer.x);
    EXPECT_GT(tip.top, pointer.y) << "below the pointer";
    EXPECT_EQ(GetActiveWindow(), parent) << "showing the tip does not activate it";
}

// By the first check 600 ms have passed, more than the 500 ms delay, but only 300 since the second
// move. The last 200 bring that wait to 500.
TEST_F(ToolTipTest, MovingInsideTheToolRestartsTheWait)
{
    MoveTo(10, 10);
    screen.AdvanceTime(300);
    MoveTo(20, 10);
    screen.AdvanceTime(300);
    EXPECT_FALSE(Shown());
    screen.AdvanceTime(200);
    EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, HidesOnLeavingOnAPressAndAfterTheAutoPopTime)
{
    MoveTo(10, 10);
    screen.AdvanceTime(500);
    ASSERT_TRUE(Shown());
    MoveTo(150, 10); // outside the tool
    EXPECT_FALSE(Shown());

    MoveTo(10, 10);
    screen.AdvanceTime(500);
    ASSERT_TRUE(Shown());
    Relay(WM_LBUTTONDOWN, 10, 10);
    EXPECT_FALSE(Shown());
    MoveTo(12, 10);
    screen.AdvanceTime(2000);
    EXPECT_FALSE(Shown()) << "not again until the pointer has left the tool";

    // Leaving and coming back ends the block set by the press, so the normal 500 ms wait works
    // again.
    MoveTo(150, 10);
    MoveTo(10, 10);
    screen.AdvanceTime(500);
    ASSERT_TRUE(Shown());
    screen.AdvanceTime(4999);
    EXPECT_TRUE(Shown());
    screen.AdvanceTime(1);
    EXPECT_FALSE(Shown()) << "auto-pop after 5000 ms";
    screen.AdvanceTime(1000);
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, DeactivatingHidesAndStopsTheTip)
{
    MoveTo(10, 10);
    screen.AdvanceTime(500);
    ASSERT_TRUE(Shown());
    tips.Activate(FALSE);
    EXPECT_FALSE(Shown());
    MoveTo(150, 10);
    MoveTo(10, 10);
    screen.AdvanceTime(1000);
    EXPECT_FALSE(Shown());
    tips.Activate(TRUE);
    // The new wait is counted from this move, relayed after the tip was switched on again.
    MoveTo(11, 10);
    screen.AdvanceTime(500);
    EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, ToolsWithRectanglesAndUpdatedTexts)
{
    // Covers x 60 to 100 of the child, so x 10 misses it and x 70 hits it. A tool with a rectangle
    // needs a nonzero id, which is why the call with id 0 is refused and the count stays at 2.
    RECT right { 60, 0, 100, 40 };
    ASSERT_TRUE(tips.AddTool(CWnd::FromHandle(tool), "Right part", &right, 7));
    EXPECT_FALSE(tips.AddTool(CWnd::FromHandle(tool), "no id", &right, 0));
    EXPECT_EQ(tips.GetToolCount(), 2);
    tips.DelTool(CWnd::FromHandle(tool)); // the whole-window tool
    EXPECT_EQ(tips.GetToolCount(), 1);
    MoveTo(10, 10);
    screen.AdvanceTime(1000);
    EXPECT_FALSE(Shown()) << "outside the remaining tool's rectangle";
    MoveTo(70, 10);
    screen.AdvanceTime(500);
    EXPECT_TRUE(Shown());
    RECT before;
    GetWindowRect(tips.m_hWnd, &before);
    // The id picks out the rectangle tool. No move is relayed between the two measurements, so the
    // visible tip has to resize on the text change alone.
    tips.UpdateTipText("A much longer text than before", CWnd::FromHandle(tool), 7);
    EXPECT_EQ(tips.GetText(CWnd::FromHandle(tool), 7), "A much longer text than before");
    RECT after;
    GetWindowRect(tips.m_hWnd, &after);
    EXPECT_GT(after.right - after.left, before.right - before.left) << "a shown tip follows its new text";
}

// One value sets all three times: the auto-pop time is ten times the initial delay and the reshow
// time a fifth of it, so 200 gives 2000 and 40. A value of -1 brings back the default of 500.
TEST_F(ToolTipTest, DelayTimesFollowTheAutomaticRule)
{
    tips.SetDelayTime(200);
    EXPECT_EQ(tips.GetDelayTime(TTDT_INITIAL), 200);
    EXPECT_EQ(tips.GetDelayTime(TTDT_AUTOPOP), 2000);
    EXPECT_EQ(tips.GetDelayTime(TTDT_RESHOW), 40);
    MoveTo(10, 10);
    screen.AdvanceTime(200);
    EXPECT_TRUE(Shown());
    tips.SetDelayTime(TTDT_AUTOMATIC, -1);
    EXPECT_EQ(tips.GetDelayTime(TTDT_INITIAL), 500);
}

TEST_F(ToolTipTest, WithoutAlwaysTipOnlyTheActiveWindowsToolsShow)
{
    // A second tip without TTS_ALWAYSTIP. Messages go to it directly, because Relay() feeds only
    // the fixture's tip.
    CToolTipCtrl polite;
    ASSERT_TRUE(polite.Create(CWnd::FromHandle(parent)));
    ASSERT_TRUE(polite.AddTool(CWnd::FromHandle(tool), "Polite"));
    HWND other = CreateWindowEx(0, "VelkControlsTestParent", "other", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50, nullptr,
        nullptr, nullptr, nullptr);
    // Activating an unrelated popup makes the tool's parent inactive, which must keep the tip
    // hidden even after twice the delay.
    SetActiveWindow(other);
    MSG relayed {};
    relayed.hwnd = tool;
    relayed.message = WM_MOUSEMOVE;
    relayed.lParam = MAKELPARAM(10, 10);
    polite.RelayEvent(&relayed);
    screen.AdvanceTime(1000);
    EXPECT_FALSE(IsWindowVisible(polite.m_hWnd));
    SetActiveWindow(parent);
    relayed.lParam = MAKELPARAM(12, 10);
    polite.RelayEvent(&relayed);
    screen.AdvanceTime(500);
    EXPECT_TRUE(IsWindowVisible(polite.m_hWnd));
}

TEST_F(ToolTipTest, LooksPaleYellowWithABlackBorderAndItsText)
{
    MoveTo(10, 10);
    screen.AdvanceTime(500);
    ASSERT_TRUE(Shown());
    gfx::Surface shot = screen.Screenshot(tips.m_hWnd);
    EXPECT_EQ(shot.At(0, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(shot.At(1, shot.Height() - 2) & 0xFFFFFF, 0xFFFFE1u);
    // Counts dark pixels inside a two-pixel margin, so the black border is left out. Only the low
    // byte is compared: the background has 0xE1 there, well above 0x60, so it does not count as
    // text.
    int dark = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 2; x < shot.Width() - 2; ++x)
            if ((shot.At(x, y) & 0xFF) < 0x60 && y > 1 && y < shot.Height() - 2)
                ++dark;
    EXPECT_GT(dark, 20) << "the text is drawn";
}

} // namespace

} // namespace velk::widgets::test
