// The list window: its styles and re-creation, the design-time placeholder, the colours, the
// tip, keys and mouse choices, and screenshots of the three kinds of list.

#include <fstream>

#include "ListFixture.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/ImageIO.h"
#include "platform/win/VirtualKeys.h"

namespace pavintest {
namespace {

using Window = ListFixture;

// These tests drive the list control on a headless screen and check what can be seen from outside:
// window styles, screenshot pixels, tip visibility, selected rows and fired events. Properties go
// in through Create's bag or through Put, the control is then activated, and in many tests
// painted, before anything is read back. The fixture holds one control at a time, so a test that
// needs several deactivates the control and clears the pointer before the next Create. Events
// collect in the fixture's fired list, which tests empty just before the input they want to count.
DWORD StyleOf(HWND window) { return static_cast<DWORD>(::GetWindowLong(window, GWL_STYLE)); }
DWORD ExStyleOf(HWND window) { return static_cast<DWORD>(::GetWindowLong(window, GWL_EXSTYLE)); }

// The control's client area as it is on the screen, from a screenshot of its window.
struct ClientShot {
    gfx::Surface shot;
    POINT origin {};
    RECT client {};
    // Takes client coordinates and shifts them by origin, because the shot covers the whole window
    // including its frame. With origin (2, 2), At(0, 0) reads shot pixel (2, 2).
    COLORREF At(int x, int y) const { return gfx::ColorFromPixel(shot.At(origin.x + x, origin.y + y)); }
};

// The result is a snapshot: later painting does not change it, so shoot again after each change
// that a check depends on.
ClientShot ShootClient(backend::HeadlessBackend& screen, HWND window)
{
    ClientShot result {screen.Screenshot(window), {}, {}};
    RECT outer {};
    ::GetWindowRect(window, &outer);
    POINT origin {0, 0};
    ::ClientToScreen(window, &origin);
    // Both corners are in screen coordinates, so their difference is the width of the left and top
    // frame. A window at (10, 10) whose client area starts at (12, 12) gives (2, 2).
    result.origin = POINT {origin.x - outer.left, origin.y - outer.top};
    ::GetClientRect(window, &result.client);
    return result;
}

TEST_F(Window, PlaceholderDrawsTheFrameOfEachAppearanceAndTheNameAtTheTopLeft)
{
    struct Case {
        std::int16_t appearance;
        // Distance from the client edge to the text area. The sunken frame is two pixels deep and
        // the flat one a single pixel; each leaves one more pixel before the text, giving 3 and 2.
        int inset;
    };
    for (Case c : {Case {1, 3}, Case {0, 2}}) {
        SCOPED_TRACE(c.appearance);
        Create(false);
        ASSERT_TRUE(Put("Appearance", Variant(c.appearance)).Succeeded());
        RECT position {10, 10, 170, 110};
        ASSERT_EQ(control->InPlaceActivate(&position), com::S_OK);
        Paint();
        EXPECT_EQ(control->GetText(), "VelkList1");
        ClientShot s = ShootClient(screen, control->GetSafeHwnd());
        const int w = s.client.right;
        const int h = s.client.bottom;
        const COLORREF back = ::GetSysColor(COLOR_WINDOW);
        if (c.appearance == 1) {
            // The probes sit near the ends of the frame lines, so they also settle which line owns
            // a corner. The dark top line runs as far as w - 2, while the light right line takes
            // the whole column w - 1, corner included.
            EXPECT_EQ(s.At(0, 0), ::GetSysColor(COLOR_BTNSHADOW));
            EXPECT_EQ(s.At(0, h - 3), ::GetSysColor(COLOR_BTNSHADOW));
            EXPECT_EQ(s.At(w - 2, 0), ::GetSysColor(COLOR_BTNSHADOW));
            EXPECT_EQ(s.At(1, 1), RGB(0, 0, 0));
            EXPECT_EQ(s.At(w - 3, 1), RGB(0, 0, 0));
            EXPECT_EQ(s.At(0, h - 1), ::GetSysColor(COLOR_BTNHIGHLIGHT));
            EXPECT_EQ(s.At(w - 1, h - 1), ::GetSysColor(COLOR_BTNHIGHLIGHT));
            EXPECT_EQ(s.At(w - 1, 0), ::GetSysColor(COLOR_BTNHIGHLIGHT));
            EXPECT_EQ(s.At(1, h - 2), ::GetSysColor(COLOR_BTNFACE));
            EXPECT_EQ(s.At(w - 2, h - 2), ::GetSysColor(COLOR_BTNFACE));
            EXPECT_EQ(s.At(w - 2, 1), ::GetSysColor(COLOR_BTNFACE));
            // Pixel (2, h - 3) is the first one inside both bottom lines and both left lines, so
            // it fails if the frame grows by a pixel.
            EXPECT_EQ(s.At(2, h - 3), back) << "the inner rectangle is drawn in BackColor";
        } else {
            for (POINT p : {POINT {0, 0}, POINT {w - 1, 0}, POINT {0, h - 1}, POINT {w - 1, h - 1}, POINT {w / 2, 0}})
                EXPECT_EQ(s.At(p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
            EXPECT_EQ(s.At(1, 1), back);
        }
        // The name's ink (antialiased, so any colour but BackColor) starts at the text area's corner and stays in its first line.
        int firstInkX = w;
        // The starting values lie outside the allowed ranges. If no ink is found, firstInkX stays
        // w, firstInkY stays h and lastInkY stays -1, and the checks below fail instead of passing
        // on an empty picture.
        int firstInkY = h;
        int lastInkY = -1;
        // The scan leaves out the inset on all four sides, so frame pixels are not taken for ink.
        // Its coordinates count from the text area's corner.
        for (int y = 0; y < h - 2 * c.inset; ++y)
            for (int x = 0; x < w - 2 * c.inset; ++x)
                if (s.At(x + c.inset, y + c.inset) != back) {
                    firstInkX = std::min(firstInkX, x);
                    firstInkY = std::min(firstInkY, y);
                    lastInkY = std::max(lastInkY, y);
                }
        EXPECT_LE(firstInkX, 2);
        EXPECT_LE(firstInkY, 4);
        // The lower bound asks for ink of some height, not a stray dot; the upper bound catches a
        // name that wraps or is centred vertically.
        EXPECT_GE(lastInkY, 5);
        EXPECT_LT(lastInkY, 20);
        control->InPlaceDeactivate();
        control = nullptr;
    }
}

// Forty list items, "I0" to "I39".
std::string ManyItems()
{
    std::string items;
    for (int i = 0; i < 40; ++i)
        items += "I" + std::to_string(i) + "\r\n";
    return items;
}

// Each case is created with its properties already in the bag, activated, and then painted.
// Comparing the window handle before and after shows whether the control had to build a new window
// for its final styles.
TEST_F(Window, StylesFollowTheModeAndTheFirstLinkRecreatesWhereTheyChange)
{
    struct Case {
        const char* name;
        std::vector<control::CPropertyBag::Entry> properties;
        bool recreated;
        bool ownScrollBar;
        // All of these bits must be set, and none of those in absent. A case with absent 0
        // therefore makes no claim about unwanted styles.
        DWORD present;
        DWORD absent;
    };
    // MultiSelect counts only for the unbound list: value and record mode are given 2 and must
    // still show neither selection style. Sorted does hold in value mode. The multi-column case is
    // the one that expects a new window, and together with record mode it has no scroll bar of the
    // list's own.
    const std::vector<Case> cases = {
        {"unbound single column", {}, false, true, LBS_NOTIFY, LBS_MULTICOLUMN | WS_BORDER},
        {"unbound multi-column", {{"Columns", Variant(std::int16_t {2})}}, true, false, LBS_MULTICOLUMN, 0},
        {"unbound extended", {{"MultiSelect", Variant(std::int16_t {2})}}, false, true, LBS_EXTENDEDSEL | LBS_MULTIPLESEL, 0},
        {"unbound multiple, sorted, flat",
         {{"MultiSelect", Variant(std::int16_t {1})}, {"Sorted", Variant(true)}, {"Appearance", Variant(std::int16_t {0})}},
         false, true, LBS_MULTIPLESEL | LBS_SORT | WS_BORDER, LBS_EXTENDEDSEL},
        {"value mode",
         {{"DataSource", Variant("People")}, {"DataAction", Variant(std::int16_t {2})},
          {"MultiSelect", Variant(std::int16_t {2})}, {"Sorted", Variant(true)}},
         false, true, LBS_SORT, LBS_EXTENDEDSEL | LBS_MULTIPLESEL},
        {"record mode",
         {{"DataSource", Variant("People")}, {"DataExpr", Variant("NAME")}, {"DataAction", Variant(std::int16_t {1})},
          {"MultiSelect", Variant(std::int16_t {2})}},
         false, false, LBS_NOTIFY, LBS_EXTENDEDSEL | LBS_MULTIPLESEL | LBS_SORT},
    };
    UseMaster(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // More items than the list shows: a list that scrolls itself shows its own bar.
        std::vector<control::CPropertyBag::Entry> properties = c.properties;
        // The window is 120 pixels high, so 40 items would fit only at 3 pixels each. The list is
        // thus sure to overflow, which the scroll bar check needs.
        properties.emplace_back("ListItems", Variant(ManyItems()));
        Create(true, std::move(properties));
        RECT position {10, 10, 170, 130};
        ASSERT_EQ(control->InPlaceActivate(&position), com::S_OK);
        // Taken before any painting, as the paints below may replace the window. After them this
        // value serves for comparison only, since it may name a destroyed window.
        HWND first = control->GetSafeHwnd();
        master->SetContainerID(control->ContainerID());
        Paint();
        Paint();
        Paint();
        HWND now = control->GetSafeHwnd();
        EXPECT_EQ(now != first, c.recreated);
        EXPECT_EQ(ListScrollsItself(), c.ownScrollBar);
        EXPECT_EQ(StyleOf(now) & c.present, c.present);
        EXPECT_EQ(StyleOf(now) & c.absent, 0u);
        // The thin border and the sunken client edge exclude each other: a window must have
        // exactly one of them.
        bool flat = (StyleOf(now) & WS_BORDER) != 0;
        EXPECT_EQ((ExStyleOf(now) & WS_EX_CLIENTEDGE) != 0, !flat);
        control->InPlaceDeactivate();
        control = nullptr;
    }
}

// Here the window already exists as an unbound list when the data properties arrive through Put,
// unlike the record case above, which has them from the start and keeps its window.
TEST_F(Window, ADataSourceGivenBeforeTheFirstPaintRecreatesWithoutTheOwnScrollBar)
{
    UseMaster(30);
    Create(true, {{"ListItems", Variant(ManyItems())}});
    RECT position {10, 10, 170, 130};
    ASSERT_EQ(control->InPlaceActivate(&position), com::S_OK);
    HWND first = control->GetSafeHwnd();
    // Makes sure the list starts with its own scroll bar; without this the later check for its
    // absence would prove nothing.
    ASSERT_TRUE(ListScrollsItself());
    master->SetContainerID(control->ContainerID());
    ASSERT_TRUE(Put("DataSource", Variant("People")).Succeeded());
    ASSERT_TRUE(Put("DataExpr", Variant("NAME")).Succeeded());
    ASSERT_TRUE(Put("DataAction", Variant(std::int16_t {1})).Succeeded());
    Paint();
    Paint();
    Paint();
    HWND now = control->GetSafeHwnd();
    EXPECT_NE(now, first);
    EXPECT_FALSE(ListScrollsItself());
    // The row now comes from the data source. Had the list stayed unbound, the text would be "I0".
    EXPECT_EQ(RowText(0), "R001");
}

TEST_F(Window, ColumnWidthIsTheClientWidthShared)
{
    Create(true, {{"Columns", Variant(std::int16_t {3})}, {"ListItems", Variant("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng")}});
    Activate();
    RECT client {};
    ::GetClientRect(control->GetSafeHwnd(), &client);
    RECT item {};
    // The message returns LB_ERR on failure and the rectangle would stay empty, so the test stops
    // before measuring it.
    ASSERT_NE(::SendMessage(control->GetSafeHwnd(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)), LB_ERR);
    // The division drops the remainder: a client width of 157 gives columns of 52, leaving one
    // pixel over.
    EXPECT_EQ(item.right - item.left, client.right / 3);
    // The last item has no line end after it and must still count as a row.
    EXPECT_EQ(WindowRows(), 7);
}

TEST_F(Window, TheListWindowGetsBackColorAndForeColor)
{
    // The numbers are in Windows colour order, with red in the lowest byte. 0x00FF8000 is blue FF,
    // green 80 and red 00, hence RGB(0, 0x80, 0xFF) below; 0x000000C0 is pure red of strength C0.
    Create(true, {{"BackColor", Variant(std::int32_t {0x00FF8000})}, {"ForeColor", Variant(std::int32_t {0x000000C0})}});
    Activate();
    ASSERT_TRUE(Call("AddItem", {Variant("WWWW"), Variant(std::int32_t {0})}).Succeeded());
    Paint();
    ClientShot s = ShootClient(screen, control->GetSafeHwnd());
    // With a single row in the list, a point three pixels above the bottom lies in the empty part,
    // which the window fills itself.
    EXPECT_EQ(s.At(s.client.right / 2, s.client.bottom - 3), RGB(0, 0x80, 0xFF));
    bool ink = false;
    // Edge pixels of the letters may be blended with the background, so the search wants just one
    // pixel of the exact text colour and stops at the first.
    for (int y = 0; y < itemHeight && !ink; ++y)
        for (int x = 0; x < 40 && !ink; ++x)
            ink = s.At(x, y) == RGB(0xC0, 0, 0);
    EXPECT_TRUE(ink) << "the row's text is in ForeColor";
}

// The steps share one control and one mouse position, so their order matters: each part starts
// from the place and tip state the previous one left.
TEST_F(Window, TipAfterASecondsRestHiddenOnLeavingAndNoneWhenDisabled)
{
    Create(true, {{"ToolTipText", Variant("Pick one")}});
    Activate();
    ASSERT_TRUE(control->TipWindow()) << "the tip window exists from construction on";
    screen.MoveMouse(POINT {50, 30});
    screen.MoveMouse(POINT {51, 30});
    // The delay is checked from both sides: still hidden at 900 ms, shown once 1000 ms have passed
    // since the last move.
    screen.AdvanceTime(900);
    EXPECT_FALSE(::IsWindowVisible(control->TipWindow()));
    screen.AdvanceTime(100);
    EXPECT_TRUE(::IsWindowVisible(control->TipWindow()));
    EXPECT_EQ(win::WindowText(control->TipWindow()), "Pick one");
    screen.MoveMouse(POINT {52, 30}); // the move that showing the tip may cause
    // This point is outside the list. Leaving must hide the tip and also give up the mouse
    // capture, or other windows would get no mouse input.
    screen.MoveMouse(POINT {400, 500});
    EXPECT_FALSE(::IsWindowVisible(control->TipWindow()));
    EXPECT_NE(::GetCapture(), control->GetSafeHwnd());

    // A press hides a shown tip.
    screen.MoveMouse(POINT {50, 30});
    screen.AdvanceTime(1000);
    ASSERT_TRUE(::IsWindowVisible(control->TipWindow()));
    screen.Click(POINT {50, 30});
    EXPECT_FALSE(::IsWindowVisible(control->TipWindow()));
    EXPECT_NE(::GetCapture(), control->GetSafeHwnd()) << "the release ended the press";

    // A key ends the wait.
    screen.MoveMouse(POINT {50, 31});
    screen.MoveMouse(POINT {50, 32});
    ::SetFocus(control->GetSafeHwnd());
    screen.PressKey(VK_SHIFT);
    // Longer than the full second the tip needs, so a wait that the key had not ended would show
    // it here.
    screen.AdvanceTime(1500);
    EXPECT_FALSE(::IsWindowVisible(control->TipWindow()));

    ASSERT_TRUE(Put("ToolTipEnabled", Variant(false)).Succeeded());
    // Leaves the list first, so that the next two moves enter it anew and would start a wait if
    // tips were still enabled.
    screen.MoveMouse(POINT {400, 500});
    screen.MoveMouse(POINT {50, 30});
    screen.MoveMouse(POINT {51, 30});
    screen.AdvanceTime(1500);
    EXPECT_FALSE(::IsWindowVisible(control->TipWindow()));
}

TEST_F(Window, ArrowsMoveAnUnboundListsSelectionAlsoThroughPreTranslation)
{
    Create(true, {{"ListItems", Variant("one\r\ntwo\r\nthree\r\nfour")}});
    Activate();
    ASSERT_TRUE(Put("ListIndex", Variant(std::int32_t {0})).Succeeded());
    ::SetFocus(control->GetSafeHwnd());
    // Drops the events of the setup, so the counts below cover the key presses alone.
    fired.clear();
    screen.KeyDown(VK_DOWN);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), com::DISPID_KEYDOWN), 1);

    MSG message {};
    message.hwnd = control->GetSafeHwnd();
    message.message = WM_KEYDOWN;
    message.wParam = VK_DOWN;
    message.lParam = 1;
    // The message is handed over directly, not sent through the screen. True means the control has
    // dealt with the arrow itself, moving from row 1 to row 2; the letter below gets false and is
    // left to normal dispatch.
    EXPECT_TRUE(control->PreTranslateMessage(&message));
    EXPECT_EQ(SelectedRow(), 2);
    MSG letter = message;
    letter.wParam = 'A';
    EXPECT_FALSE(control->PreTranslateMessage(&letter));
    EXPECT_EQ(std::count(fired.begin(), fired.end(), pavin::eventidSelChange), 0) << "keys run no choice";
}

TEST_F(Window, AMouseChoiceClicksUnboundAndRunsTheChoiceInRecordMode)
{
    Create(true, {{"ListItems", Variant("one\r\ntwo\r\nthree")}});
    Activate();
    fired.clear();
    // 10 + 2 leads to the top of the first row; one row height plus half of another then hits the
    // middle of row 1. With rows of 16 pixels that is y = 36.
    screen.Click(POINT {40, 10 + 2 + itemHeight + itemHeight / 2});
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), com::DISPID_CLICK), 1);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), pavin::eventidSelChange), 0);
    EXPECT_NE(::GetCapture(), control->GetSafeHwnd());
    EXPECT_EQ(::GetFocus(), control->GetSafeHwnd());

    fired.clear();
    screen.DoubleClick(POINT {40, 10 + 2 + itemHeight / 2});
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), com::DISPID_DBLCLICK), 1);
    // Both presses of a double click count as a mouse down, although Windows reports the second
    // one as a double-click message.
    EXPECT_EQ(std::count(fired.begin(), fired.end(), com::DISPID_MOUSEDOWN), 2);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), pavin::eventidSelChange), 0);
    EXPECT_NE(::GetCapture(), control->GetSafeHwnd());
    control->InPlaceDeactivate();
    control = nullptr;

    RecordList(20);
    fired.clear();
    // The middle of the third row. Rows count from 0 and records from 1, so row 2 makes record 3
    // current.
    screen.Click(POINT {40, 10 + 2 + 2 * itemHeight + itemHeight / 2});
    EXPECT_EQ(Current(), 3);
    auto selChange = std::find(fired.begin(), fired.end(), pavin::eventidSelChange);
    auto reposition = std::find(fired.begin(), fired.end(), pavin::eventidReposition);
    // Both events must be found before their positions are compared: a missing one would yield the
    // end iterator, and the order check could pass without it.
    ASSERT_NE(selChange, fired.end());
    ASSERT_NE(reposition, fired.end());
    // The choice is announced before the move to the record, so a handler of the first event runs
    // ahead of the reposition event.
    EXPECT_LT(selChange, reposition);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), pavin::eventidSelChange), 1);

}

// Setting Enabled succeeds in both states; what differs is the value read back, which stays false
// until the data source is cleared and the control is usable again.
TEST_F(Window, EnabledStaysFalseWhileTheLinkFailed)
{
    Create(true);
    Activate();
    // A data source the form lacks fails the link.
    ASSERT_TRUE(Put("DataSource", Variant("Nowhere")).Succeeded());
    ASSERT_FALSE(control->IsUsable());
    ASSERT_TRUE(Put("Enabled", Variant(true)).Succeeded());
    EXPECT_FALSE(Get("Enabled").result.GetBool());
    ASSERT_TRUE(Put("DataSource", Variant("<None>")).Succeeded());
    ASSERT_TRUE(control->IsUsable());
    ASSERT_TRUE(Put("Enabled", Variant(true)).Succeeded());
    EXPECT_TRUE(Get("Enabled").result.GetBool());
}

// Pictures for a person to look at: the three kinds of list at design and at run time.
TEST_F(Window, ScreenshotsOfTheThreeKindsAtDesignAndRunTime)
{
    UseMaster(40);
    struct Kind {
        const char* name;
        std::vector<control::CPropertyBag::Entry> properties;
    };
    const std::vector<Kind> kinds = {
        {"unbound", {{"Text", Variant("VelkList1")}, {"ListItems", Variant("Apples\r\nBananas\r\nCherries\r\nDates")}}},
        {"record",
         {{"Text", Variant("VelkList2")}, {"DataSource", Variant("People")}, {"DataExpr", Variant("NAME")},
          {"DataAction", Variant(std::int16_t {1})}}},
        {"value",
         {{"Text", Variant("VelkList3")}, {"Appearance", Variant(std::int16_t {0})}, {"DataSource", Variant("People")},
          {"DataExpr", Variant("CODE")}, {"DataAction", Variant(std::int16_t {2})},
          {"ListItems", Variant("0999\r\n0998\r\n0997")}}},
    };
    std::filesystem::path folder = std::filesystem::path(VELK_PAVIN_SHOT_DIR) / "screens";
    std::filesystem::create_directories(folder);
    for (const Kind& kind : kinds) {
        // Three kinds in two modes give six pictures, such as unbound-design.png and
        // unbound-run.png. They are not compared with anything; the test fails only if making or
        // writing one fails.
        for (bool runMode : {false, true}) {
            Create(runMode, kind.properties);
            Activate(8);
            Paint();
            gfx::Surface shot = screen.Screenshot(control->GetSafeHwnd());
            auto png = gfx::EncodePng(shot);
            ASSERT_TRUE(png);
            // Binary mode matters: in text mode Windows would put a carriage return before each
            // newline byte and spoil the PNG.
            std::ofstream file(folder / (std::string(kind.name) + (runMode ? "-run.png" : "-design.png")),
                               std::ios::binary);
            file.write(reinterpret_cast<const char*>(png.Value().data()), static_cast<std::streamsize>(png.Value().size()));
            // Catches a file that could not be opened as well as a failed write, since both leave
            // the stream in a failed state.
            EXPECT_TRUE(file.good());
            control->InPlaceDeactivate();
            control = nullptr;
        }
    }
}

} // namespace
} // namespace pavintest
