// The combo box: its children as the combo control finds them, heights, colour requests,
// the selection and the field, and the drop-down mechanics with their notifications.

#include "tests/widgets/WidgetTest.h"

namespace velk::widgets::test {
namespace {

// Builds one combo box at a time, fills it by message, then drives it with window messages or
// simulated mouse and keyboard input and compares text, selection, window state and notification
// codes. Combo stores the handle that the other helpers read, so it has to run first, and a test
// that needs a second combo box destroys the first before calling it again. It ends by clearing
// the records, so the codes a test compares stem from what happened after creation. The popup list
// is found through the screen, not among the child windows.
class ComboBox : public WidgetTest {
protected:
    HWND combo = nullptr;
    // For CBS_DROPDOWN the height covers field and list together: a test passes 200 and finds the
    // field at its own height and the list within the rest.
    HWND Combo(DWORD kind, int height = 120, std::initializer_list<const char*> items = { "red", "green", "blue" })
    {
        combo = Create(ComboBoxClassName, kind | CBS_AUTOHSCROLL | WS_VSCROLL, 20, 20, 150, height);
        for (const char* item : items)
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        // Queued messages of the creation are delivered before the records are cleared; the other
        // way round they would turn up among the codes a test compares.
        screen.Pump();
        ClearRecords();
        return combo;
    }
    // The edit is the first child for CBS_DROPDOWN and CBS_SIMPLE; a CBS_DROPDOWNLIST combo has no
    // child, so this gives null there.
    HWND EditOf() const { return GetWindow(combo, GW_CHILD); }
    // The list as the combo control finds it: by its first colour request.
    HWND DroppedList() const
    {
        RECT rect {};
        SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rect));
        // The rectangle is in screen coordinates, and the window under a point 5 pixels inside its
        // corner is taken. That is the list while it is open; closed, the point hits whatever
        // window lies there.
        POINT inside { rect.left + 5, rect.top + 5 };
        return WindowFromPoint(inside);
    }
    // Index -1 asks for the field's item height instead of a list row's. With the 6 added the sum
    // is the height of the whole closed window, so a reply of 15 means 21.
    int FieldHeight() const { return static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) + 6; }
    void ClickButton()
    {
        CRect client;
        GetClientRect(combo, &client);
        Click(combo, client.right - 8, client.Height() / 2);
    }
    std::string ClassOf(HWND window) const { return velk::win::ClassNameOf(window); }
};

TEST_F(ComboBox, ChildrenAreFoundTheWayTheComboControlLooksForThem)
{
    Combo(CBS_SIMPLE);
    HWND first = GetWindow(combo, GW_CHILD);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ClassOf(first), "Edit");
    HWND next = GetWindow(first, GW_HWNDNEXT);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(ClassOf(next), "ComboLBox");
    EXPECT_EQ(GetWindow(first, GW_HWNDLAST), next);
    DestroyWindow(combo);

    Combo(CBS_DROPDOWN);
    first = GetWindow(combo, GW_CHILD);
    EXPECT_EQ(ClassOf(first), "Edit");
    EXPECT_EQ(GetWindow(first, GW_HWNDLAST), first) << "the drop-down list is a popup, not a child";
    DestroyWindow(combo);

    Combo(CBS_DROPDOWNLIST);
    EXPECT_EQ(GetWindow(combo, GW_CHILD), nullptr);
}

TEST_F(ComboBox, DropDownKeepsTheFieldHeightAndTheRestBecomesTheList)
{
    Combo(CBS_DROPDOWN, 200);
    CRect window;
    GetWindowRect(combo, &window);
    EXPECT_EQ(window.Height(), FieldHeight());
    RECT dropped {};
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    const int item = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    const int listHeight = dropped.bottom - dropped.top;
    // An upper bound, because the list is cut down to whole rows. With a field of 21 and rows of
    // 13, 179 pixels remain, 177 inside the border, which hold 13 rows: a list of 171.
    EXPECT_LE(listHeight, 200 - FieldHeight());
    EXPECT_EQ((listHeight - 2) % item, 0) << "whole items inside the list's border";
    EXPECT_EQ(dropped.top, window.bottom);

    // Resizing taller sets a new dropped height; the combo box sees the requested height first.
    Spy spy(combo);
    // Room for nine whole rows and the two border pixels below the field, so nothing is rounded
    // off and the new dropped height can be compared exactly.
    SetWindowPos(combo, nullptr, 0, 0, 150, FieldHeight() + 9 * item + 2, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(combo, &window);
    EXPECT_EQ(window.Height(), FieldHeight());
    bool sawTall = false;
    const int field = FieldHeight(); // asked before the loop: asking adds to the spy's record
    // The high word of WM_SIZE is the client height. The settled window is no taller than the
    // field, so a larger value can only come from the requested size.
    for (const auto& [message, lParam] : spy.calls)
        if (message == WM_SIZE && HIWORD(static_cast<DWORD_PTR>(lParam)) > field)
            sawTall = true;
    EXPECT_TRUE(sawTall);
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 9 * item + 2);
}

TEST_F(ComboBox, AListNeverOpenedIsOneItemHighWhenCreatedAtFieldHeight)
{
    Combo(CBS_DROPDOWN, 10);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = DroppedList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ClassOf(list), "ComboLBox");
    CRect client;
    GetClientRect(list, &client);
    EXPECT_EQ(client.Height(), SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
}

TEST_F(ComboBox, ColourRequestsOfEditAndListReachTheComboFirstTheListsAtItsFirstDrop)
{
    Combo(CBS_DROPDOWN);
    Spy spy(combo);
    InvalidateRect(EditOf(), nullptr, TRUE);
    screen.Pump();
    std::vector<std::pair<UINT, HWND>> requests;
    auto collect = [&] {
        // Each call reads the spy's record from its start, so the earlier requests are dropped
        // first or they would be listed twice.
        requests.clear();
        for (const auto& [message, lParam] : spy.calls)
            if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX)
                requests.emplace_back(message, reinterpret_cast<HWND>(lParam));
    };
    collect();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front(), std::make_pair(WM_CTLCOLOREDIT, EditOf()));
    for (const auto& request : requests)
        EXPECT_NE(request.first, WM_CTLCOLORLISTBOX) << "the closed list has not painted";

    ClickButton();
    collect();
    HWND list = DroppedList();
    bool listAsked = false;
    for (const auto& request : requests)
        if (request == std::make_pair(WM_CTLCOLORLISTBOX, list))
            listAsked = true;
    EXPECT_TRUE(listAsked);
    // The combo box passes them on to its parent.
    bool parentSaw = false;
    for (const ColorRequest& request : colorRequests)
        if (request.message == WM_CTLCOLORLISTBOX && request.from == list)
            parentSaw = true;
    EXPECT_TRUE(parentSaw);
}

TEST_F(ComboBox, SetCurSelShowsTheItemAndMinusOneClearsTheText)
{
    Combo(CBS_DROPDOWN);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(Text(EditOf()), "green");
    EXPECT_EQ(Text(combo), "green");
    // CB_ERR is the normal reply to -1, not a failure: the selection is cleared all the same, as
    // the next two checks show.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(Text(EditOf()), "");
    EXPECT_TRUE(CodesFrom(combo).empty()) << "the program's selection notifies nothing, not even an edit change";

    SendMessage(combo, CB_SETCURSEL, 2, 0);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Text(EditOf()), "");

    DestroyWindow(combo);
    Combo(CBS_DROPDOWNLIST);
    // The match ignores case, and the field then shows the item's own spelling. A text that
    // matches no item is refused with CB_ERR.
    SetWindowText(combo, "BLUE");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2) << "a list-only combo selects the item matching the text";
    EXPECT_EQ(Text(combo), "blue");
    EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("purple")), CB_ERR);
}

TEST_F(ComboBox, TheWheelScrollsADroppedOrSimpleListThreeRowsANotch)
{
    // Twenty-five rows are more than the window can show, so the list can move as far as row 9
    // without reaching its end.
    std::initializer_list<const char*> many = { "a01", "a02", "a03", "a04", "a05", "a06", "a07", "a08", "a09", "a10", "a11",
        "a12", "a13", "a14", "a15", "a16", "a17", "a18", "a19", "a20", "a21", "a22", "a23", "a24", "a25" };
    for (DWORD kind : { CBS_DROPDOWN, CBS_SIMPLE }) {
        SCOPED_TRACE(kind == CBS_SIMPLE ? "simple" : "drop-down");
        Combo(kind, 120, many);
        SetFocus(EditOf());
        if (kind == CBS_DROPDOWN)
            ClickButton();
        // Finds the open popup. A simple combo has its list as a child, so the loop below replaces
        // this result for that style.
        HWND list = DroppedList();
        for (HWND child = GetWindow(combo, GW_CHILD); kind == CBS_SIMPLE && child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            if (ClassOf(child) == "ComboLBox")
                list = child;
        ASSERT_NE(list, nullptr);
        RECT field {};
        GetWindowRect(EditOf(), &field);
        // Over the field, with the focus in it, and over the list itself.
        screen.Wheel(-WHEEL_DELTA, POINT { field.left + 5, field.top + 5 });
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 3);
        RECT shown {};
        GetWindowRect(list, &shown);
        screen.Wheel(-2 * WHEEL_DELTA, POINT { shown.left + 10, shown.top + 10 });
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 9);
        screen.Wheel(WHEEL_DELTA, POINT { shown.left + 10, shown.top + 10 });
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 6);
        DestroyWindow(combo);
    }
}

TEST_F(ComboBox, ClickingAnItemChoosesItWithTheClassicNotifications)
{
    Combo(CBS_DROPDOWN);
    ClickButton();
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    EXPECT_EQ(CodesFrom(combo), (std::vector<WORD> { CBN_SETFOCUS, CBN_DROPDOWN }));
    HWND list = DroppedList();
    EXPECT_EQ(GetCapture(), list);
    ClearRecords();
    const int item = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    screen.AdvanceTime(1000);
    // One and a half rows down is the middle of the second row, index 1: with rows of 13, y is 19
    // and the row runs from 13 to 25.
    Click(list, 20, item + item / 2);
    EXPECT_EQ(CodesFrom(combo), (std::vector<WORD> { CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP }));
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(Text(EditOf()), "green");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), EditOf());
}

TEST_F(ComboBox, PressOnTheButtonAndReleaseOverAnItemChoosesIt)
{
    Combo(CBS_DROPDOWNLIST);
    CRect client;
    GetClientRect(combo, &client);
    screen.PressButton(velk::win::MouseButton::Left, Screen(combo, client.right - 8, 5));
    HWND list = DroppedList();
    const int item = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    POINT over = Screen(list, 20, 2 * item + 2);
    screen.MoveMouse(over);
    // Cleared with the button still down, so the codes of opening are gone and those of the
    // release alone remain.
    ClearRecords();
    screen.ReleaseButton(velk::win::MouseButton::Left, over);
    EXPECT_EQ(CodesFrom(combo), (std::vector<WORD> { CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP }));
    EXPECT_EQ(Text(combo), "blue");

    // Released where it was pressed, the list stays open.
    screen.AdvanceTime(1000);
    screen.PressButton(velk::win::MouseButton::Left, Screen(combo, client.right - 8, 5));
    screen.ReleaseButton(velk::win::MouseButton::Left, Screen(combo, client.right - 8, 5));
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
}

TEST_F(ComboBox, ClickOutsideEscapeAndFocusLossCloseWithoutAChoice)
{
    Combo(CBS_DROPDOWN);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    struct Case {
        const char* name;
        std::function<void()> close;
    } cases[] = {
        { "click outside", [&] { Click(parent, 400, 300); } },
        { "escape", [&] { screen.PressKey(VK_ESCAPE); } },
        { "focus elsewhere", [&] { SetFocus(parent); } },
    };
    for (const Case& sample : cases) {
        // The focus starts in the edit for every case, so Escape reaches the combo box and the
        // last case has a focus to take away.
        SetFocus(EditOf());
        screen.AdvanceTime(1000);
        ClickButton();
        ASSERT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE) << sample.name;
        ClearRecords();
        sample.close();
        std::vector<WORD> codes = CodesFrom(combo);
        // A minimum, as losing the focus can add codes after these two; the assertion also guards
        // the indexing below.
        ASSERT_GE(codes.size(), 2u) << sample.name;
        EXPECT_EQ(codes[0], CBN_SELENDCANCEL) << sample.name;
        EXPECT_EQ(codes[1], CBN_CLOSEUP) << sample.name;
        EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE) << sample.name;
        EXPECT_EQ(Text(EditOf()), "red") << sample.name;
    }
}

TEST_F(ComboBox, KeyboardDropsMovesAndChooses)
{
    Combo(CBS_DROPDOWN);
    SetFocus(EditOf());
    ClearRecords();
    screen.PressKey(VK_DOWN);
    EXPECT_EQ(CodesFrom(combo), (std::vector<WORD> { CBN_SELCHANGE })) << "closed, Down selects the next item";
    EXPECT_EQ(Text(EditOf()), "red");
    screen.PressKey(VK_F4);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    ClearRecords();
    screen.PressKey(VK_DOWN);
    EXPECT_EQ(Text(EditOf()), "green");
    screen.PressKey(VK_RETURN);
    // The first code comes from Down in the open list, which already changed the field; Enter adds
    // the other two.
    EXPECT_EQ(CodesFrom(combo), (std::vector<WORD> { CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP }));
    Chord({ VK_MENU }, VK_DOWN);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE) << "Alt+Down drops";
    Chord({ VK_MENU }, VK_UP);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
}

TEST_F(ComboBox, TypingReportsEditUpdateAndChangeAndTheEditSelectionMessagesWork)
{
    Combo(CBS_DROPDOWN);
    SetFocus(EditOf());
    ClearRecords();
    Type("x");
    EXPECT_EQ(CodesFrom(combo), (std::vector<WORD> { CBN_EDITUPDATE, CBN_EDITCHANGE }));
    SetWindowText(combo, "hello");
    // The low word is the start and the high word the end, so 1 and 3 select "el".
    EXPECT_EQ(SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(1, 3)), TRUE);
    DWORD start = 0;
    DWORD end = 0;
    const LRESULT both = SendMessage(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
    EXPECT_EQ(both, MAKELRESULT(1, 3));
    // An end of -1 reaches to the end of the text, read back as 5 for "hello".
    SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    EXPECT_EQ(SendMessage(combo, CB_GETEDITSEL, 0, 0), MAKELRESULT(0, 5));
    // Five letters are there already, so with a limit of 6 and the caret at the end one of the
    // three typed letters fits.
    SendMessage(combo, CB_LIMITTEXT, 6, 0);
    SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(5, 5));
    Type("abc");
    EXPECT_EQ(Text(combo), "helloa");

    DestroyWindow(combo);
    Combo(CBS_DROPDOWNLIST);
    EXPECT_EQ(SendMessage(combo, CB_GETEDITSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_LIMITTEXT, 5, 0), CB_ERR);
}

TEST_F(ComboBox, SimpleComboListReportsClicksAndDoubleClicks)
{
    Combo(CBS_SIMPLE, 120);
    HWND list = GetWindow(EditOf(), GW_HWNDNEXT);
    const int item = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    ClearRecords();
    Click(list, 20, item + 2);
    EXPECT_EQ(Text(EditOf()), "green");
    std::vector<WORD> codes = CodesFrom(combo);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), CBN_SELCHANGE);
    screen.AdvanceTime(1000);
    ClearRecords();
    screen.DoubleClick(Screen(list, 20, 2 * item + 2));
    // The first press of the pair selects the third row and the second reports the double click,
    // so the selection change comes once.
    EXPECT_EQ(CodesFrom(combo), (std::vector<WORD> { CBN_SELCHANGE, CBN_DBLCLK }));
    EXPECT_EQ(SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0), TRUE);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE) << "a simple combo never drops";
}

TEST_F(ComboBox, HoldingTheButtonBelowTheDroppedListSendsItTheCaptureTick)
{
    std::vector<const char*> many;
    Combo(CBS_DROPDOWNLIST, 4 * 13 + 40, {});
    for (int i = 0; i < 20; ++i)
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("row " + std::to_string(10 + i)).c_str()));
    CRect client;
    GetClientRect(combo, &client);
    screen.PressButton(velk::win::MouseButton::Left, Screen(combo, client.right - 8, 5));
    HWND list = DroppedList();
    Spy spy(list);
    CRect listRect;
    GetWindowRect(list, &listRect);
    // Below the list with the button still down: no row is under the pointer, so scrolling depends
    // on the timer.
    screen.MoveMouse(POINT { listRect.left + 10, listRect.bottom + 20 });
    // Two intervals give two ticks, and each moves the list by one row: top index 0 becomes 2.
    screen.AdvanceTime(ListCaptureTickInterval * 2);
    EXPECT_EQ(spy.Count(WM_SYSTIMER), 2);
    EXPECT_EQ(SendMessage(combo, CB_GETTOPINDEX, 0, 0), 2);
    screen.ReleaseButton(velk::win::MouseButton::Left, POINT { listRect.left + 10, listRect.bottom + 20 });
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE) << "released outside, the list stays open";
}

TEST_F(ComboBox, DestroyingTheComboTakesItsPopupList)
{
    Combo(CBS_DROPDOWN);
    ClickButton();
    HWND list = DroppedList();
    ASSERT_TRUE(IsWindow(list));
    DestroyWindow(combo);
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
} // namespace velk::widgets::test
