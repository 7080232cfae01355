// Focus, activation, capture, the mouse and the keyboard as a user drives them.

#include "tests/win/WinTest.h"

#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowStyles.h"

namespace velk::win::test {
namespace {

// Checks how input turns into messages and into focus, activation and capture state. A test builds
// windows, acts through the headless screen or the Inject functions, then reads the log: LogOf
// gives full entries across windows, MessagesTo just the message numbers for one window. ClearLog
// cuts off what setup produced, so exact counts depend on where it is called. Injected input waits
// in the queue until Pump, which is how the tests tell the state at injection from the state at
// delivery. A handler set for a window answers a message itself or returns nullopt to leave it to
// the usual handling.
class Input : public WinTest { };

TEST_F(Input, FocusMovesWithKillAndSetFocusNamingEachOther)
{
    HWND top = CreateTopLevel(0, 0, 200, 200);
    HWND a = CreateChild(top, 0, 0, 50, 50);
    HWND b = CreateChild(top, 60, 0, 50, 50);
    SetFocus(a);
    ClearLog();
    // SetFocus returns the window that had the focus before.
    EXPECT_EQ(SetFocus(b), a);
    auto changes = LogOf({ WM_KILLFOCUS, WM_SETFOCUS });
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].window, a);
    EXPECT_EQ(changes[0].message, static_cast<UINT>(WM_KILLFOCUS));
    // The loser is told who gains the focus, and the gainer is told who lost it, both in wParam.
    EXPECT_EQ(reinterpret_cast<HWND>(changes[0].wParam), b);
    EXPECT_EQ(changes[1].window, b);
    EXPECT_EQ(reinterpret_cast<HWND>(changes[1].wParam), a);
    EXPECT_EQ(GetFocus(), b);
    ClearLog();
    EXPECT_EQ(SetFocus(b), b);
    EXPECT_TRUE(LogOf({ WM_KILLFOCUS, WM_SETFOCUS }).empty()) << "focusing the focus window again sends nothing";
}

TEST_F(Input, FocusLeavesWindowsThatAreDisabledHiddenOrDestroyed)
{
    HWND top = CreateTopLevel(0, 0, 200, 200);
    HWND child = CreateChild(top, 0, 0, 50, 50);
    HWND disabled = CreateChild(top, 0, 0, 50, 50, WS_CHILD | WS_VISIBLE | WS_DISABLED);
    // A refused SetFocus returns null, and the disabled window does not become the focus.
    EXPECT_EQ(SetFocus(disabled), nullptr);
    EXPECT_NE(GetFocus(), disabled);

    SetFocus(child);
    EnableWindow(child, FALSE);
    EXPECT_EQ(GetFocus(), nullptr) << "disabling the focus window takes the focus away";
    // Enabled again because a disabled child would refuse the next SetFocus.
    EnableWindow(child, TRUE);

    SetFocus(child);
    ShowWindow(child, SW_HIDE);
    EXPECT_EQ(GetFocus(), top) << "hiding the focus child gives the focus to its parent";

    // Shown again so that the child can hold the focus when it is destroyed.
    ShowWindow(child, SW_SHOW);
    SetFocus(child);
    DestroyWindow(child);
    EXPECT_EQ(GetFocus(), top) << "destroying the focus child gives the focus to its parent";
}

TEST_F(Input, FocusingAChildActivatesItsTopLevelWindow)
{
    HWND first = CreateTopLevel(0, 0, 100, 100);
    HWND second = CreateTopLevel(200, 0, 100, 100);
    // The window created last is the active one, so focusing a child of the first has to switch
    // activation.
    EXPECT_EQ(GetActiveWindow(), second);
    HWND child = CreateChild(first, 0, 0, 10, 10);
    ClearLog();
    SetFocus(child);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), child);
    auto activation = LogOf({ WM_ACTIVATE });
    // The old window is deactivated before the new one is activated. The state is in the low word
    // of wParam; the high word tells whether the window is minimized.
    ASSERT_EQ(activation.size(), 2u);
    EXPECT_EQ(activation[0].window, second);
    EXPECT_EQ(LOWORD(activation[0].wParam), WA_INACTIVE);
    EXPECT_EQ(activation[1].window, first);
    EXPECT_EQ(LOWORD(activation[1].wParam), WA_ACTIVE);
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), first) << "the activated window comes to the top";
}

TEST_F(Input, ClickActivatesUnlessTheWindowRefusesActivation)
{
    HWND first = CreateTopLevel(0, 0, 100, 100);
    // The three windows lie side by side: x 0 to 99, 300 to 399 and 200 to 289. So the click at x
    // 50 hits the first and the one at x 350 hits this one.
    HWND noActivate = CreateTopLevel(300, 0, 100, 100, WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE);
    HWND second = CreateTopLevel(200, 0, 90, 100);
    EXPECT_EQ(GetActiveWindow(), second);
    screen.Click(POINT { 50, 50 });
    EXPECT_EQ(GetActiveWindow(), first);
    auto activation = LogOf({ WM_ACTIVATE });
    ASSERT_FALSE(activation.empty());
    // The log still holds the activations from creating the windows, so only the last entry
    // belongs to the click.
    EXPECT_EQ(LOWORD(activation.back().wParam), WA_CLICKACTIVE);
    screen.Click(POINT { 350, 50 });
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(MessagesTo(noActivate, { WM_LBUTTONDOWN }).size(), 1u) << "it still gets the click";

    // MA_NOACTIVATEANDEAT refuses the activation and also drops the button press that asked for
    // it.
    handlers[first] = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_MOUSEACTIVATE)
            return MA_NOACTIVATEANDEAT;
        return std::nullopt;
    };
    SetActiveWindow(second);
    ClearLog();
    screen.Click(POINT { 50, 50 });
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_TRUE(MessagesTo(first, { WM_LBUTTONDOWN }).empty()) << "the eaten click never arrives";
    // Only the press is eaten; the release is delivered as usual.
    EXPECT_EQ(MessagesTo(first, { WM_LBUTTONUP }).size(), 1u);
}

TEST_F(Input, MouseMessagesCarryClientPointsButtonsAndModifiers)
{
    HWND top = CreateTopLevel(100, 100, 200, 200);
    HWND child = CreateChild(top, 10, 10, 50, 50);
    // Shift goes down first so that the mouse messages that follow carry MK_SHIFT.
    screen.KeyDown(VK_SHIFT);
    screen.MoveMouse(POINT { 115, 117 });
    screen.PressButton(MouseButton::Left, POINT { 115, 117 });
    screen.MoveMouse(POINT { 120, 121 });
    screen.PressButton(MouseButton::Right, POINT { 120, 121 });
    auto moves = LogOf({ WM_MOUSEMOVE });
    // The buttons are pressed where the pointer already is, so they add no moves to the two made
    // here.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].window, child);
    // The child's client area starts at 110, 110 on the screen, so 115, 117 arrives as 5, 7.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 7);
    EXPECT_EQ(moves[0].wParam, MK_SHIFT);
    EXPECT_EQ(moves[1].wParam, MK_SHIFT | MK_LBUTTON);
    auto right = LogOf({ WM_RBUTTONDOWN });
    ASSERT_EQ(right.size(), 1u);
    // A button-down message counts its own button among those held.
    EXPECT_EQ(right[0].wParam, MK_SHIFT | MK_LBUTTON | MK_RBUTTON);
    screen.ReleaseButton(MouseButton::Right, POINT { 120, 121 });
    screen.ReleaseButton(MouseButton::Left, POINT { 120, 121 });
    screen.KeyUp(VK_SHIFT);
    // A button-up message leaves its own button out: with the right one already up, only Shift
    // remains.
    EXPECT_EQ(LogOf({ WM_LBUTTONUP }).back().wParam, MK_SHIFT);
    screen.PressButton(MouseButton::Middle, POINT { 120, 121 });
    EXPECT_EQ(LogOf({ WM_MBUTTONDOWN }).back().wParam, MK_MBUTTON);
}

TEST_F(Input, DoubleClicksNeedTheClassStyleAndCloseTimeAndPlace)
{
    HWND plain = CreateTopLevel(0, 0, 100, 100);
    HWND wants = CreateTopLevel(200, 0, 100, 100, WS_POPUP | WS_VISIBLE, 0, DoubleClickClassName);
    // One row per condition. Two pixels aside or a pause of 400 ms still make a pair, 3 pixels or
    // 501 ms do not, and the plain class gets two single clicks even at the same place and time.
    struct Case {
        HWND window;
        int dx;
        DWORD pause;
        bool doubleClick;
    } cases[] = {
        { wants, 0, 0, true },
        { wants, 2, 400, true },
        { wants, 3, 0, false },   // beyond half the double-click width
        { wants, 0, 501, false }, // beyond the double-click time
        { plain, 0, 0, false },
    };
    for (const Case& c : cases) {
        RECT rect;
        GetWindowRect(c.window, &rect);
        // The middle of the window, so that the second click still lands in it after moving by dx.
        POINT first { rect.left + 50, rect.top + 50 };
        POINT second { first.x + c.dx, first.y };
        screen.AdvanceTime(1000); // forget earlier clicks
        ClearLog();
        screen.Click(first);
        screen.AdvanceTime(c.pause);
        screen.Click(second);
        auto downs = MessagesTo(c.window, { WM_LBUTTONDOWN, WM_LBUTTONDBLCLK });
        // The first press is a plain one in each case; only the second depends on the row.
        std::vector<UINT> expected { WM_LBUTTONDOWN, c.doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN };
        EXPECT_EQ(downs, expected) << "dx " << c.dx << ", pause " << c.pause;
    }
    ClearLog();
    screen.AdvanceTime(1000);
    POINT point { 250, 50 };
    screen.Click(point);
    screen.Click(point);
    screen.Click(point);
    // A double-click uses up both of its presses, so the third has no earlier one to pair with.
    EXPECT_EQ(MessagesTo(wants, { WM_LBUTTONDOWN, WM_LBUTTONDBLCLK }),
        (std::vector<UINT> { WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN })) << "a third click starts over";
}

TEST_F(Input, CaptureGetsTheMouseEverywhereUntilReleased)
{
    HWND top = CreateTopLevel(100, 100, 200, 200);
    HWND child = CreateChild(top, 10, 10, 50, 50);
    HWND other = CreateChild(top, 100, 100, 50, 50);
    SetCapture(child);
    screen.MoveMouse(POINT { 50, 60 }); // off the window, left of it and above
    screen.MoveMouse(POINT { 210, 210 }); // over the other child
    auto moves = LogOf({ WM_MOUSEMOVE });
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].window, child);
    // The child's client area starts at 110, 110, so 50, 60 becomes -60, -50. GET_X_LPARAM keeps
    // the sign, where LOWORD would give 65476.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), -60);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), -50);
    EXPECT_EQ(moves[1].window, child);
    ClearLog();
    // SetCapture returns the previous holder, and that window learns from lParam who took over.
    EXPECT_EQ(SetCapture(other), child);
    auto changed = LogOf({ WM_CAPTURECHANGED });
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].window, child);
    EXPECT_EQ(reinterpret_cast<HWND>(changed[0].lParam), other);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    // Letting go tells the holder as well. The log was cleared before the handover, so this one
    // message comes from ReleaseCapture.
    EXPECT_EQ(MessagesTo(other, { WM_CAPTURECHANGED }).size(), 1u);
    ClearLog();
    // Back inside the child, which covers 110 to 159 both ways, with nobody holding the capture.
    screen.MoveMouse(POINT { 120, 120 });
    EXPECT_EQ(LogOf({ WM_MOUSEMOVE }).back().window, child) << "after release the window under the pointer gets it";

    // Capture must not stay with a window that can no longer take input, whether it was destroyed
    // or disabled.
    SetCapture(child);
    DestroyWindow(child);
    EXPECT_EQ(GetCapture(), nullptr);
    SetCapture(other);
    EnableWindow(other, FALSE);
    EXPECT_EQ(GetCapture(), nullptr) << "disabling cancels the capture (WM_CANCELMODE)";
}

TEST_F(Input, KeyMessagesCarryRepeatCountAndTransitionFlags)
{
    HWND top = CreateTopLevel(0, 0, 100, 100);
    SetFocus(top);
    screen.KeyDown('A');
    screen.KeyDown('A'); // auto-repeat
    screen.KeyUp('A');
    auto keys = LogOf({ WM_KEYDOWN, WM_KEYUP });
    ASSERT_EQ(keys.size(), 3u);
    // LPARAM may be wider than 32 bits and sign-extended when bit 31 is set; the cast leaves just
    // the 32 bits compared below.
    auto bits = [](LPARAM value) { return static_cast<DWORD>(value); };
    EXPECT_EQ(bits(keys[0].lParam), 0x00000001u);
    // The low 16 bits are the repeat count, bit 30 says the key was down before and bit 31 that it
    // is going up. An auto-repeat is a message of its own with count 1, so it reads 0x40000000 +
    // 1.
    EXPECT_EQ(bits(keys[1].lParam), 0x40000001u) << "previously down";
    EXPECT_EQ(bits(keys[2].lParam), 0xC0000001u) << "previously down, being released";
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>('A'));
}

TEST_F(Input, TranslateMessageMakesCharactersFromKeys)
{
    HWND top = CreateTopLevel(0, 0, 100, 100);
    SetFocus(top);
    // Control with a letter gives the letter's place in the alphabet: C is 3 and V is 22. Arrows,
    // Delete and function keys make no character.
    struct Case {
        std::vector<int> held;
        int key;
        int character; // -1: none
    } cases[] = {
        { {}, 'A', 'a' },
        { { VK_SHIFT }, 'A', 'A' },
        { { VK_CONTROL }, 'C', 3 },
        { { VK_CONTROL }, 'V', 22 },
        { {}, '1', '1' },
        { { VK_SHIFT }, '1', '!' },
        { {}, VK_BACK, 8 },
        { {}, VK_RETURN, 13 },
        { {}, VK_ESCAPE, 27 },
        { {}, VK_SPACE, ' ' },
        { { VK_SHIFT }, VK_OEM_2, '?' },
        { {}, VK_LEFT, -1 },
        { {}, VK_DELETE, -1 },
        { {}, VK_F4, -1 },
    };
    for (const Case& c : cases) {
        for (int key : c.held)
            screen.KeyDown(key);
        // Cleared once the modifiers are down, so the log holds only what the key under test
        // produced.
        ClearLog();
        screen.PressKey(c.key);
        auto characters = LogOf({ WM_CHAR });
        if (c.character < 0) {
            EXPECT_TRUE(characters.empty()) << "key " << c.key;
        } else {
            ASSERT_EQ(characters.size(), 1u) << "key " << c.key;
            EXPECT_EQ(characters[0].wParam, static_cast<WPARAM>(c.character)) << "key " << c.key;
        }
        auto order = MessagesTo(top, { WM_KEYDOWN, WM_CHAR, WM_KEYUP });
        if (c.character >= 0) {
            EXPECT_EQ(order, (std::vector<UINT> { WM_KEYDOWN, WM_CHAR, WM_KEYUP })) << "the character comes before the key-up";
        }
        // The modifiers go up again, otherwise they would change the character of the next row.
        for (int key : c.held)
            screen.KeyUp(key);
    }
}

TEST_F(Input, AltMakesSystemKeysAndKeyStateFollowsTheQueue)
{
    HWND top = CreateTopLevel(0, 0, 100, 100);
    SetFocus(top);
    screen.KeyDown(VK_MENU);
    screen.PressKey('X');
    screen.KeyUp(VK_MENU);
    auto system = LogOf({ WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR });
    // Alt's own press comes first, then the press of X and its character, which leaves two entries
    // for the key-ups. That is why X is looked for at index 1.
    ASSERT_EQ(system.size(), 5u);
    EXPECT_EQ(system[1].message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_EQ(system[1].wParam, static_cast<WPARAM>('X'));
    EXPECT_TRUE(system[1].lParam & KF_ALTDOWN_BIT);
    EXPECT_EQ(system[2].message, static_cast<UINT>(WM_SYSCHAR));
    EXPECT_TRUE(LogOf({ WM_KEYDOWN, WM_CHAR }).empty());

    // A whole chord that arrives before any of it is cooked (a fast desktop, a key sender)
    // keeps Alt for the key it was held for.
    ClearLog();
    // Nothing is pumped between these four, so Alt is already up again when the press of F6 is
    // handled. Going by the latest key state would turn F6 into a plain WM_KEYDOWN.
    InjectKey(VK_MENU, KeyTransition::Down);
    InjectKey(VK_F6, KeyTransition::Down);
    InjectKey(VK_F6, KeyTransition::Up);
    InjectKey(VK_MENU, KeyTransition::Up);
    screen.Pump();
    auto chord = MessagesTo(top, { WM_KEYDOWN, WM_SYSKEYDOWN });
    // One entry is Alt's own press, the other is F6.
    EXPECT_EQ(chord, (std::vector<UINT> { WM_SYSKEYDOWN, WM_SYSKEYDOWN }));

    // GetKeyState answers as of the message being handled; GetAsyncKeyState as of now.
    static SHORT shiftDuringKey;
    // The variable is static, so the handler needs no capture. It starts at zero, so the check
    // below would fail if B never arrived.
    handlers[top] = [](HWND, UINT message, WPARAM key, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_KEYDOWN && key == 'B')
            shiftDuringKey = GetKeyState(VK_SHIFT);
        return std::nullopt;
    };
    InjectKey(VK_SHIFT, KeyTransition::Down);
    InjectKey('B', KeyTransition::Down);
    InjectKey(VK_SHIFT, KeyTransition::Up);
    // The high bit means down, which makes the SHORT negative; zero or more means up.
    EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0) << "released already";
    screen.Pump();
    EXPECT_LT(shiftDuringKey, 0) << "still down when B arrived";
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    screen.KeyDown(VK_CAPITAL);
    screen.KeyUp(VK_CAPITAL);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1) << "the low bit toggles";
    // A second press toggles Caps Lock back, so it does not stay on.
    screen.PressKey(VK_CAPITAL);
}

TEST_F(Input, KeysGoToTheFocusWindowAsFocusIsAtTheirTurn)
{
    HWND top = CreateTopLevel(0, 0, 100, 100);
    HWND a = CreateChild(top, 0, 0, 10, 10);
    HWND b = CreateChild(top, 20, 0, 10, 10);
    SetFocus(a);
    // The first character moves the focus while the second is still queued. Had the target been
    // fixed at injection, both would have gone to the first child.
    handlers[a] = [b](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CHAR)
            SetFocus(b);
        return std::nullopt;
    };
    InjectCharacter('x');
    InjectCharacter('y');
    screen.Pump();
    EXPECT_EQ(MessagesTo(a, { WM_CHAR }).size(), 1u);
    EXPECT_EQ(MessagesTo(b, { WM_CHAR }).size(), 1u) << "the second character finds the new focus";
}

TEST_F(Input, PreTranslateHooksSeeKeysFirstAndMayConsumeThem)
{
    HWND top = CreateTopLevel(0, 0, 100, 100);
    SetFocus(top);
    std::vector<WPARAM> seen;
    // Returning false lets the key go on. The hook holds a reference to the local vector, so it
    // has to be removed before the test returns.
    int outer = AddPreTranslateHook([&](MSG& message) {
        if (message.message == WM_KEYDOWN)
            seen.push_back(message.wParam);
        return false;
    });
    // Returning true consumes the key: neither the older hook nor the window gets Down. Up passes
    // both hooks and reaches the window.
    int inner = AddPreTranslateHook([](MSG& message) { return message.message == WM_KEYDOWN && message.wParam == VK_DOWN; });
    screen.PressKey(VK_DOWN);
    screen.PressKey(VK_UP);
    RemovePreTranslateHook(inner);
    RemovePreTranslateHook(outer);
    auto downs = LogOf({ WM_KEYDOWN });
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_UP));
    EXPECT_EQ(seen, (std::vector<WPARAM> { VK_UP })) << "the newest hook ran first and consumed Down";
}

TEST_F(Input, WheelGoesToTheWindowUnderThePointerElseTheFocusAndUpToParentsThatWantIt)
{
    HWND top = CreateTopLevel(0, 0, 100, 100);
    HWND child = CreateChild(top, 0, 0, 50, 50);
    HWND other = CreateChild(top, 50, 50, 50, 50);
    SetFocus(child);
    ClearLog();
    screen.Wheel(-120, POINT { 10, 10 });
    auto wheels = LogOf({ WM_MOUSEWHEEL });
    ASSERT_EQ(wheels.size(), 2u) << "the child passed it on through DefWindowProc";
    EXPECT_EQ(wheels[0].window, child);
    EXPECT_EQ(wheels[1].window, top);
    // The distance is the signed high word: -120 is stored as 65416 and needs the cast to come
    // back negative.
    EXPECT_EQ(static_cast<SHORT>(HIWORD(wheels[0].wParam)), -120);
    EXPECT_EQ(static_cast<SHORT>(LOWORD(wheels[0].lParam)), 10) << "the point, on the screen";

    ClearLog();
    // The point lies in the other child, which covers 50 to 99 both ways, while the focus stays on
    // the first.
    screen.Wheel(240, POINT { 60, 60 });
    wheels = LogOf({ WM_MOUSEWHEEL });
    ASSERT_FALSE(wheels.empty());
    EXPECT_EQ(wheels[0].window, other) << "under the pointer, though the focus is elsewhere";

    ClearLog();
    EnableWindow(other, FALSE);
    screen.Wheel(120, POINT { 60, 60 });
    wheels = LogOf({ WM_MOUSEWHEEL });
    ASSERT_FALSE(wheels.empty());
    EXPECT_EQ(wheels[0].window, top) << "a disabled window's parent is what lies under the pointer";

    ClearLog();
    // The top-level window ends at 99, so no window of this test lies here.
    screen.Wheel(120, POINT { 500, 500 });
    wheels = LogOf({ WM_MOUSEWHEEL });
    ASSERT_FALSE(wheels.empty());
    EXPECT_EQ(wheels[0].window, child) << "away from every window: the focus";

    // Over a window whose top-level window is disabled (a modal dialog is up): the focus, in
    // the dialog.
    EnableWindow(other, TRUE);
    HWND dialog = CreateTopLevel(300, 300, 100, 100);
    HWND field = CreateChild(dialog, 0, 0, 50, 50);
    // Top is disabled while the pointer is still over its child, so hit testing alone would find
    // no window that may take the wheel.
    EnableWindow(top, FALSE);
    SetFocus(field);
    ClearLog();
    screen.Wheel(120, POINT { 60, 60 });
    wheels = LogOf({ WM_MOUSEWHEEL });
    ASSERT_FALSE(wheels.empty());
    EXPECT_EQ(wheels[0].window, field);
}

TEST_F(Input, ADisabledTopLevelWindowTakesNoClicksAndACaptionDragMovesAWindow)
{
    HWND owner = CreateTopLevel(0, 0, 100, 100);
    EnableWindow(owner, FALSE);
    ClearLog();
    screen.Click(POINT { 50, 50 });
    // The window is not even asked whether it wants to be activated.
    EXPECT_TRUE(MessagesTo(owner, { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEACTIVATE }).empty());
    EnableWindow(owner, TRUE);

    HWND framed = CreateTopLevel(200, 200, 120, 80, WS_POPUP | WS_VISIBLE | WS_CAPTION);
    // The caption is not client area. The point lies 10 pixels below the window's top edge, inside
    // the title bar.
    EXPECT_EQ(SendMessage(framed, WM_NCHITTEST, 0, MAKELPARAM(250, 210)), HTCAPTION);
    screen.MoveMouse(POINT { 250, 210 });
    screen.PressButton(MouseButton::Left, POINT { 250, 210 });
    screen.MoveMouse(POINT { 270, 240 });
    screen.ReleaseButton(MouseButton::Left, POINT { 270, 240 });
    RECT rect;
    GetWindowRect(framed, &rect);
    // The pointer moved by 20, 30, so the corner goes from 200, 200 to 220, 230 while the size
    // stays 120 by 80.
    EXPECT_EQ(CRect(rect), CRect(220, 230, 340, 310));
    screen.MoveMouse(POINT { 300, 300 });
    GetWindowRect(framed, &rect);
    EXPECT_EQ(rect.left, 220) << "the drag ended with the release";
}

TEST_F(Input, TheCursorFollowsTheClassOverTheClientAreaAndParentsMayOverrule)
{
    WNDCLASS text {};
    text.lpszClassName = "VelkIBeamClass";
    text.lpfnWndProc = CALLBACK_Procedure;
    text.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    ASSERT_NE(text.hCursor, nullptr);
    RegisterClass(&text);
    HWND top = CreateTopLevel(0, 0, 200, 200);
    // The border makes the field's outermost pixels non-client, so 10, 10 lies on the field but
    // outside its client area.
    HWND field = CreateChild(top, 10, 10, 50, 20, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, "VelkIBeamClass");
    screen.MoveMouse(POINT { 30, 20 });
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
    screen.MoveMouse(POINT { 10, 10 }); // the field's border
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    // The field's default handling passes WM_SETCURSOR to its parent before it sets the class
    // cursor. A parent that returns TRUE ends the matter there.
    handlers[top] = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_SETCURSOR) {
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            return TRUE;
        }
        return std::nullopt;
    };
    screen.MoveMouse(POINT { 30, 20 });
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT)) << "the parent is asked first";
    SetCapture(field);
    ClearLog();
    // One pixel further, so this is a real move that would otherwise ask for a cursor.
    screen.MoveMouse(POINT { 31, 20 });
    EXPECT_TRUE(LogOf({ WM_SETCURSOR }).empty()) << "not while a window has the capture";
    ReleaseCapture();
    // An unknown name or number gives null and no substitute cursor.
    EXPECT_EQ(LoadCursor(nullptr, "NotACursor"), nullptr);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    // A class can't be unregistered while a window of it exists, so the field goes first.
    DestroyWindow(field);
    UnregisterClass("VelkIBeamClass", nullptr);
}

TEST_F(Input, CursorPositionAndSetCursorPos)
{
    HWND top = CreateTopLevel(0, 0, 100, 100);
    SetCursorPos(40, 30);
    screen.Pump();
    POINT point;
    GetCursorPos(&point);
    EXPECT_EQ(point.x, 40);
    EXPECT_EQ(point.y, 30);
    // Setting the position counts as moving the mouse, so the window under the pointer gets a
    // move.
    EXPECT_EQ(MessagesTo(top, { WM_MOUSEMOVE }).size(), 1u);
    SetCursorPos(5000, -5);
    GetCursorPos(&point);
    // A position off the screen is clamped to its edges: 5000 becomes 1023, the last column, and
    // -5 becomes 0. It can be read back without pumping.
    EXPECT_EQ(point.x, 1023);
    EXPECT_EQ(point.y, 0);
}

} // namespace
} // namespace velk::win::test
