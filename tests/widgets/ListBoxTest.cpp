// The list box: sorted insertion, finding, selection rules per style, the notifications of
// clicks and keys, the capture tick while dragging outside, colours, scroll bars and geometry.

#include "tests/widgets/WidgetTest.h"

#include "platform/win/ScrollBars.h"
#include "platform/win/Timers.h"

namespace velk::widgets::test {
namespace {

// Checks how list boxes of different styles sort, find, select, scroll, paint and notify their
// parent. List() creates the control, fills it and keeps its handle in `list`; the other helpers
// send their messages to that handle, so it must run first, and again after a test destroys the
// window to try another style. Mouse tests ask the control where a row is before they click, so
// they hold for any row height. AdvanceTime keeps separate clicks from pairing into a double-click
// and also drives the timer tick that scrolls during a drag.
class ListBox : public WidgetTest {
protected:
    HWND list = nullptr;
    HWND List(DWORD style, std::initializer_list<const char*> items, int height = 100)
    {
        // The sunken edge takes two pixels on each side, so the client area is at most `height`
        // minus 4. That is where the "+ 4" in the heights passed by the scrolling tests comes
        // from.
        list = Create(ListBoxClassName, style, 10, 10, 150, height, "", WS_EX_CLIENTEDGE);
        for (const char* item : items)
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        // Handles what creation and filling left waiting, such as painting, before the test starts
        // to look.
        screen.Pump();
        return list;
    }
    std::vector<std::string> Items() const
    {
        std::vector<std::string> result;
        const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, so the buffer gets
            // one more character, which is taken off again below. For "elder" that is 5 + 1 bytes,
            // then 5 again.
            std::string text(static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, '\0');
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
            text.pop_back();
            result.push_back(text);
        }
        return result;
    }
    int ItemHeight() const { return static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0)); }
    // The middle of an item's row, in client coordinates.
    POINT ItemPoint(int index) const
    {
        // Relies on `index` being a valid item: for a bad one LB_GETITEMRECT fails, and the result
        // would not be a point in a row.
        RECT rect {};
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
        return POINT { rect.left + 20, (rect.top + rect.bottom) / 2 };
    }
    // The modifier keys stay down for the whole click and come up afterwards, so the list sees
    // them at both press and release. No time passes here, so a caller that clicks twice must
    // advance the clock itself.
    void ClickItem(int index, std::initializer_list<int> modifiers = {})
    {
        for (int key : modifiers)
            screen.KeyDown(key);
        POINT point = ItemPoint(index);
        Click(list, point.x, point.y);
        for (int key : modifiers)
            screen.KeyUp(key);
    }
    // Asks item by item, which works for single and multiple selection alike. The test is "> 0"
    // because LB_ERR is negative and would otherwise count as selected.
    std::vector<int> Selected() const
    {
        std::vector<int> result;
        const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            if (SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
                result.push_back(i);
        return result;
    }
};

TEST_F(ListBox, SortedListInsertsInCaseInsensitiveOrder)
{
    // The literal is split after \xC9 because "c" is a hex digit too and would be read as part of
    // the escape.
    List(LBS_SORT, { "banana", "Apple", "cherry", "apple", "Banana split", "\xC9" "clair", "elder" });
    // Letters compare without case; equal items keep the order they came in; codes above the
    // letters sort after them.
    EXPECT_EQ(Items(), (std::vector<std::string> { "Apple", "apple", "banana", "Banana split", "cherry", "elder", "\xC9" "clair" }));
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zulu")), 0) << "inserting never sorts";
    // An index of -1 appends. With "zulu" the list holds 8 items, so "aaa" lands at index 8,
    // unsorted.
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("aaa")), 8);
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 20, reinterpret_cast<LPARAM>("x")), LB_ERR);
    // The result is the number of items left: 9 - 1 = 8. The valid indices are then 0 to 7, so
    // deleting 8 fails.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 8);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 8, 0), LB_ERR);
}

TEST_F(ListBox, FindingIgnoresCaseStartsAfterTheIndexAndWraps)
{
    List(0, { "Alpha", "beta", "alpine", "Beta" });
    // `start` is the item before the first one tried. "al" from 0 begins at "beta" and finds
    // "alpine" at 2; from 2 it tries "Beta", wraps and finds "Alpha" at 0. A start past the end,
    // such as 99, searches from the top.
    struct Case {
        UINT message;
        int start;
        const char* text;
        LRESULT found;
    } cases[] = {
        { LB_FINDSTRING, -1, "al", 0 },
        { LB_FINDSTRING, 0, "al", 2 },
        { LB_FINDSTRING, 2, "al", 0 },
        { LB_FINDSTRING, -1, "BET", 1 },
        { LB_FINDSTRING, -1, "gamma", LB_ERR },
        { LB_FINDSTRINGEXACT, -1, "beta", 1 },
        { LB_FINDSTRINGEXACT, 1, "BETA", 3 },
        { LB_FINDSTRINGEXACT, -1, "bet", LB_ERR },
        { LB_FINDSTRING, 99, "alp", 0 },
    };
    for (const Case& sample : cases)
        EXPECT_EQ(SendMessage(list, sample.message, static_cast<WPARAM>(sample.start), reinterpret_cast<LPARAM>(sample.text)), sample.found)
            << sample.text << " from " << sample.start;
    // LB_SELECTSTRING finds by prefix and also selects. "alpi" passes over "Alpha", which shares
    // just the first three letters.
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("alpi")), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
}

TEST_F(ListBox, ProgramSelectionRulesPerStyle)
{
    List(0, { "a", "b", "c" });
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_SETSEL, TRUE, 2), LB_ERR) << "single selection has no LB_SETSEL";
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR) << "-1 clears and reports LB_ERR";
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_TRUE(CodesFrom(list).empty()) << "the program's changes notify nothing";

    // The selection style is given at creation, so the second half needs a new control.
    DestroyWindow(list);
    List(LBS_MULTIPLESEL, { "a", "b", "c", "d" });
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 1, 0), LB_ERR);
    // LB_SETSEL takes the state in wParam and the index in lParam, the reverse of what the other
    // calls here suggest.
    SendMessage(list, LB_SETSEL, TRUE, 1);
    SendMessage(list, LB_SETSEL, TRUE, 3);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 2);
    int items[4] = {};
    // The indices come in ascending order, and the result tells how many were written.
    EXPECT_EQ(SendMessage(list, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(items[1], 3);
    // The caret follows the last item set by LB_SETSEL, here 3.
    EXPECT_EQ(SendMessage(list, LB_GETCARETINDEX, 0, 0), 3);
    // An index of -1 applies the state to all items, so this clears the whole selection.
    SendMessage(list, LB_SETSEL, FALSE, -1);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 0);
}

// One row: a list style, the clicks in order with the keys held for each, and the indices that
// must be selected at the end, in ascending order as Selected() returns them.
struct ClickCase {
    const char* name;
    DWORD style;
    std::vector<std::pair<int, std::vector<int>>> clicks; // item, modifier keys
    std::vector<int> selected;
};

class ListBoxClicks : public ListBox, public ::testing::WithParamInterface<ClickCase> { };

TEST_P(ListBoxClicks, SelectByStyle)
{
    const ClickCase& sample = GetParam();
    List(sample.style, { "a", "b", "c", "d", "e" });
    // The keys are pressed and released around each click, so a modifier held for one click does
    // not leak into the next.
    for (const auto& [item, keys] : sample.clicks) {
        for (int key : keys)
            screen.KeyDown(key);
        POINT point = ItemPoint(item);
        Click(list, point.x, point.y);
        for (int key : keys)
            screen.KeyUp(key);
        screen.AdvanceTime(1000); // no double-clicks
    }
    EXPECT_EQ(Selected(), sample.selected);
}

// In MultipleToggles item 1 goes on, 3 goes on and 1 goes off again, leaving 3. In the Shift case
// the plain click on 1 sets the anchor and the Shift click on 3 fills the range 1 to 3. When both
// styles are set, a plain click on 2 replaces 1, as the extended style does, instead of adding to
// it.
INSTANTIATE_TEST_SUITE_P(Styles, ListBoxClicks,
    ::testing::Values(ClickCase { "SingleKeepsTheLastClick", LBS_NOTIFY, { { 1, {} }, { 3, {} } }, { 3 } },
        ClickCase { "MultipleToggles", LBS_MULTIPLESEL, { { 1, {} }, { 3, {} }, { 1, {} } }, { 3 } },
        ClickCase { "ExtendedClickSelectsOnlyOne", LBS_EXTENDEDSEL, { { 1, {} }, { 3, {} } }, { 3 } },
        ClickCase { "ExtendedShiftClickSelectsARange", LBS_EXTENDEDSEL, { { 1, {} }, { 3, { VK_SHIFT } } }, { 1, 2, 3 } },
        ClickCase { "ExtendedControlClickAdds", LBS_EXTENDEDSEL, { { 0, {} }, { 2, { VK_CONTROL } }, { 4, { VK_CONTROL } } }, { 0, 2, 4 } },
        ClickCase { "ExtendedWinsOverMultiple", LBS_EXTENDEDSEL | LBS_MULTIPLESEL, { { 1, {} }, { 2, {} } }, { 2 } }),
    [](const ::testing::TestParamInfo<ClickCase>& sample) { return std::string(sample.param.name); });

TEST_F(ListBox, ClickSendsSelChangeThenSelCancelOnRelease)
{
    List(LBS_NOTIFY, { "a", "b", "c" });
    ClearRecords();
    POINT point = ItemPoint(1);
    screen.PressButton(velk::win::MouseButton::Left, Screen(list, point.x, point.y));
    // The press brings the focus first and then selects. LBN_SELCANCEL has to wait for the
    // release, so press and release are sent and checked apart.
    EXPECT_EQ(CodesFrom(list), (std::vector<WORD> { LBN_SETFOCUS, LBN_SELCHANGE }));
    screen.ReleaseButton(velk::win::MouseButton::Left, Screen(list, point.x, point.y));
    EXPECT_EQ(CodesFrom(list), (std::vector<WORD> { LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCANCEL }));

    ClearRecords();
    screen.AdvanceTime(1000);
    ClickItem(1);
    EXPECT_EQ(CodesFrom(list), (std::vector<WORD> { LBN_SELCANCEL })) << "the same item again: a choice, no change";

    ClearRecords();
    screen.AdvanceTime(1000);
    // Two pixels under the third and last row: still inside the list, but on no item. The list
    // already has the focus, so not even a focus code is expected.
    POINT below { 20, ItemHeight() * 3 + 2 };
    Click(list, below.x, below.y);
    EXPECT_TRUE(CodesFrom(list).empty()) << "a click below the items chooses nothing";

    ClearRecords();
    screen.AdvanceTime(1000);
    point = ItemPoint(2);
    screen.DoubleClick(Screen(list, point.x, point.y));
    // The first click moves the selection from 1 to 2 and ends with its LBN_SELCANCEL. The second
    // press reports LBN_DBLCLK in place of a change, and its release adds another LBN_SELCANCEL.
    EXPECT_EQ(CodesFrom(list), (std::vector<WORD> { LBN_SELCHANGE, LBN_SELCANCEL, LBN_DBLCLK, LBN_SELCANCEL }));
}

TEST_F(ListBox, KeysSendOnlySelChangeAndWithoutNotifyNothing)
{
    List(LBS_NOTIFY, { "apple", "banana", "cherry", "blue" });
    SetFocus(list);
    ClearRecords();
    // Nothing is selected at first, so the first Down selects item 0, not 1. Down on the last item
    // and Up on the first stay where they are.
    struct Step {
        int key;
        LRESULT selected;
    } steps[] = { { VK_DOWN, 0 }, { VK_DOWN, 1 }, { VK_END, 3 }, { VK_DOWN, 3 }, { VK_HOME, 0 }, { VK_UP, 0 } };
    int changes = 0;
    for (const Step& step : steps) {
        const LRESULT before = SendMessage(list, LB_GETCURSEL, 0, 0);
        screen.PressKey(step.key);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), step.selected) << "key " << step.key;
        // Counts just the keys that moved the selection. The steps go none, 0, 1, 3, 3, 0, 0,
        // which makes four changes, so four LBN_SELCHANGE codes and nothing else are expected.
        if (before != step.selected)
            ++changes;
    }
    EXPECT_EQ(CodesFrom(list), std::vector<WORD>(static_cast<std::size_t>(changes), LBN_SELCHANGE));
    // The search goes on from the selected item: from "apple" it reaches "banana" at 1, and the
    // second "b" passes "cherry" and stops at "blue", 3.
    Type("b");
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1) << "first-letter type-ahead";
    Type("b");
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3) << "the same letter again finds the next";

    DestroyWindow(list);
    List(0, { "a", "b" });
    SetFocus(list);
    // The focus was set before this line, so neither the key nor the click brings a focus code,
    // and the record must stay empty.
    ClearRecords();
    screen.PressKey(VK_DOWN);
    ClickItem(0);
    EXPECT_EQ(CodesFrom(list), (std::vector<WORD> {})) << "without LBS_NOTIFY only focus codes would come";
}

TEST_F(ListBox, SpaceTogglesInMultipleSelection)
{
    List(LBS_MULTIPLESEL | LBS_NOTIFY, { "a", "b", "c" });
    SetFocus(list);
    // The caret starts on item 0 in this style, so one Down puts it on 1, the item that Space then
    // toggles.
    screen.PressKey(VK_DOWN);
    EXPECT_TRUE(Selected().empty()) << "arrows move only the caret";
    screen.PressKey(VK_SPACE);
    EXPECT_EQ(Selected(), (std::vector<int> { 1 }));
    screen.PressKey(VK_SPACE);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(ListBox, DraggingBelowScrollsOnTheCaptureTick)
{
    // Four rows of 13 pixels plus the edges, so that most of the twenty items lie out of view and
    // there is room to scroll.
    List(LBS_NOTIFY | WS_VSCROLL, {}, 4 * 13 + 4);
    for (int i = 0; i < 20; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(100 + i)).c_str()));
    // The spy has to watch the list before the press, so that no tick of the drag goes uncounted.
    Spy spy(list);
    POINT point = ItemPoint(1);
    screen.PressButton(velk::win::MouseButton::Left, Screen(list, point.x, point.y));
    CRect client;
    GetClientRect(list, &client);
    screen.MoveMouse(Screen(list, point.x, client.bottom + 30));
    // Moving outside does not send a tick by itself; scrolling waits for the interval to pass.
    EXPECT_EQ(spy.Count(WM_SYSTIMER), 0);
    const LRESULT topBefore = SendMessage(list, LB_GETTOPINDEX, 0, 0);
    screen.AdvanceTime(ListCaptureTickInterval * 3);
    EXPECT_EQ(spy.Count(WM_SYSTIMER), 3) << "one tick to the list itself per interval";
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), topBefore + 3);
    // The last row in view is the top index plus the rows that fit, minus one. With the top at 3
    // and four rows that is 3 + 4 - 1 = 6.
    const LRESULT lastShown = SendMessage(list, LB_GETTOPINDEX, 0, 0) + client.Height() / ItemHeight() - 1;
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), lastShown) << "the selection follows to the bottom row";
    screen.ReleaseButton(velk::win::MouseButton::Left, Screen(list, point.x, client.bottom + 30));
    // Taken after the release, so the comparison below shows that no tick comes once the button is
    // up.
    const int ticks = spy.Count(WM_SYSTIMER);
    screen.AdvanceTime(ListCaptureTickInterval * 3);
    EXPECT_EQ(spy.Count(WM_SYSTIMER), ticks) << "the tick stops with the release";
    // Letting go outside the list still ends the choice with LBN_SELCANCEL, since the captured
    // mouse sends the release to the list.
    EXPECT_EQ(CodesFrom(list).back(), LBN_SELCANCEL);
}

TEST_F(ListBox, ASubclassThatTakesTheTickStopsTheScrolling)
{
    List(0, {}, 4 * 13 + 4);
    for (int i = 0; i < 20; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
    // The lambda becomes a plain window procedure and so cannot capture; what it needs has to be
    // static. A static also outlives the test, hence the reset of `taken` before each run.
    static WNDPROC previous = nullptr;
    static int taken = 0;
    taken = 0;
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(
        +[](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_SYSTIMER) {
                ++taken;
                // Returning here keeps the tick from the list's own procedure. The top index must
                // then stay at 0, which shows that the scrolling hangs on this message; everything
                // else is passed on.
                return 0;
            }
            return CallWindowProc(previous, window, message, wParam, lParam);
        })));
    POINT point = ItemPoint(0);
    screen.PressButton(velk::win::MouseButton::Left, Screen(list, point.x, point.y));
    screen.MoveMouse(Screen(list, point.x, 200));
    screen.AdvanceTime(ListCaptureTickInterval * 2);
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
    // The release ends the drag while the window still exists.
    screen.ReleaseButton(velk::win::MouseButton::Left, Screen(list, point.x, 200));
}

TEST_F(ListBox, ColourRequestNamesTheListAndItsBrushFillsIt)
{
    // The brush with which the parent answers the colour request. Its green is unlike the usual
    // list background, so a green pixel in the screenshot can be put down to this answer.
    answerBrush = CreateSolidBrush(RGB(0, 128, 0));
    List(0, { "a", "b" });
    ClearRecords();
    InvalidateRect(list, nullptr, TRUE);
    screen.Pump();
    ASSERT_FALSE(colorRequests.empty());
    EXPECT_EQ(colorRequests.back().message, WM_CTLCOLORLISTBOX);
    EXPECT_EQ(colorRequests.back().from, list);
    gfx::Surface shot = screen.Screenshot(list);
    // Below the two items, inside the sunken edge.
    EXPECT_EQ(ColorAt(shot, 100, 60), RGB(0, 128, 0));
}

TEST_F(ListBox, OwnScrollBarFollowsItemsAndABarAddedLaterIsLeftAlone)
{
    // The style asks for a bar, but an empty list has nothing to scroll, so the control takes the
    // WS_VSCROLL bit away until the rows overflow. Ten rows in a space for four bring it back.
    List(WS_VSCROLL, {}, 4 * 13 + 4);
    EXPECT_EQ(GetWindowLong(list, GWL_STYLE) & static_cast<LONG>(WS_VSCROLL), 0) << "no bar while everything fits";
    for (int i = 0; i < 10; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
    EXPECT_NE(GetWindowLong(list, GWL_STYLE) & static_cast<LONG>(WS_VSCROLL), 0);
    SendMessage(list, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
    // The bar's position must move with the top index when the list manages the bar itself.
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);

    DestroyWindow(list);
    // Created without WS_VSCROLL, so the bar shown next belongs to the program. Adding rows and
    // setting the top index to 3 must leave its range at 1000 and its position at 500.
    List(0, {}, 4 * 13 + 4);
    ShowScrollBar(list, SB_VERT, TRUE);
    SetScrollRange(list, SB_VERT, 0, 1000, FALSE);
    SetScrollPos(list, SB_VERT, 500, TRUE);
    for (int i = 0; i < 10; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
    SendMessage(list, LB_SETTOPINDEX, 3, 0);
    int low = 0;
    int high = 0;
    GetScrollRange(list, SB_VERT, &low, &high);
    EXPECT_EQ(high, 1000);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 500);
}

TEST_F(ListBox, GeometryIntegralHeightItemRectsAndPoints)
{
    List(0, { "a", "b", "c" }, 100);
    const int height = ItemHeight();
    CRect client;
    GetClientRect(list, &client);
    EXPECT_EQ(client.Height() % height, 0) << "the height is cut to whole items";
    // The 4 is the sunken edge. With rows of 13 the 96 pixels inside shrink to 91, seven whole
    // rows, so the loss stays within one row.
    EXPECT_LE(100 - 4 - client.Height(), height);
    RECT rect {};
    EXPECT_EQ(SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rect)), 1);
    EXPECT_EQ(rect.top, height);
    EXPECT_EQ(rect.bottom, 2 * height);
    EXPECT_EQ(SendMessage(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&rect)), LB_ERR);
    // The low word is the item and the high word tells whether the point missed. One pixel below
    // the last row gives the nearest item, 2, with the flag set to 1.
    EXPECT_EQ(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, height + 1)), MAKELRESULT(1, 0));
    EXPECT_EQ(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 3 * height + 1)), MAKELRESULT(2, 1));
    EXPECT_EQ(SendMessage(list, LB_SETITEMHEIGHT, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETITEMHEIGHT, 0, 20), LB_OKAY);
    EXPECT_EQ(ItemHeight(), 20);

    DestroyWindow(list);
    // LBS_NOINTEGRALHEIGHT keeps the height as given, so the number of rows in a column is worked
    // out from the client area below.
    List(LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT, { "a", "b", "c", "d", "e", "f", "g" }, 3 * 13 + 4);
    SendMessage(list, LB_SETCOLUMNWIDTH, 50, 0);
    GetClientRect(list, &client);
    const int rows = client.Height() / ItemHeight();
    // With three rows to a column, items 0 to 2 fill the first and item 3 opens the second, at
    // left 50 and top 0. The index `rows` is that item for other row heights too.
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(rows), reinterpret_cast<LPARAM>(&rect));
    EXPECT_EQ(rect.left, 50) << "the item after a full column starts the next one";
    EXPECT_EQ(rect.top, 0);
}

TEST_F(ListBox, BadIndicesFailWithLbErr)
{
    // A single item makes 0 the one valid index, so 5 is out of range for each message in the
    // loop.
    List(0, { "a" });
    for (UINT message : { LB_GETTEXTLEN, LB_GETSEL, LB_SETCARETINDEX, LB_SETTOPINDEX, LB_GETITEMDATA })
        EXPECT_EQ(SendMessage(list, message, 5, 0), LB_ERR) << message;
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 0, 0), LB_ERR) << "no buffer";
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, 0), 1) << "a null text adds an empty item";
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    // The search wraps, so on an empty list it must give up with LB_ERR and not go round for ever.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("a")), LB_ERR);
    SetFocus(list);
    screen.PressKey(VK_DOWN); // keys on an empty list do nothing
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

} // namespace
} // namespace velk::widgets::test
