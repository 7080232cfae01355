// The window tree: creation and destruction, z-order, window data, subclassing, re-entrancy
// and what happens with handles that name no window.

#include "platform/gfx/DC.h"
#include "platform/win/Caret.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowStyles.h"
#include "tests/win/WinTest.h"

#include <cstring>

namespace velk::win::test {
namespace {

// Exercises the window layer through its public calls and checks the results together with the
// messages that the fixture's procedure recorded. A typical test builds a small tree, clears the
// log so that creation traffic does not count, performs an operation and compares handles or
// message order. Where a window must misbehave, such as destroying its parent while handling a
// message, the test puts a handler in the handlers map or registers a procedure of its own. Many
// expected values rest on the fixture's defaults: borderless popups, 16 extra bytes and fixed
// window texts.
class WindowTree : public WinTest { };

TEST_F(WindowTree, CreationSendsTheClassicSequenceAndNotifiesTheParent)
{
    HWND parent = CreateTopLevel(10, 10, 200, 100);
    // Drops the parent's own creation messages, so the log holds what creating the child causes.
    ClearLog();
    HWND child = CreateChild(parent, 5, 6, 50, 40, WS_CHILD | WS_VISIBLE, 77);
    std::vector<UINT> toChild = MessagesTo(child, { WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW });
    EXPECT_EQ(toChild, (std::vector<UINT> { WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW }));
    auto notes = LogOf({ WM_PARENTNOTIFY });
    // An assertion rather than an expectation: with an empty log, reading notes[0] below would be
    // out of bounds.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].window, parent);
    EXPECT_EQ(LOWORD(notes[0].wParam), WM_CREATE);
    // The child's id travels in the high word, next to the event in the low word; 77 is the id
    // passed in the menu argument of CreateChild.
    EXPECT_EQ(HIWORD(notes[0].wParam), 77);
    EXPECT_EQ(reinterpret_cast<HWND>(notes[0].lParam), child);
    EXPECT_EQ(GetDlgCtrlID(child), 77);
    EXPECT_EQ(GetDlgItem(parent, 77), child);
    EXPECT_EQ(WindowText(child), "child");
}

TEST_F(WindowTree, ARefusingCreateHandlerLeavesNoWindow)
{
    for (UINT refusing : { WM_NCCREATE, WM_CREATE }) {
        // The window does not exist yet when the handler is installed, so hook every new one.
        static UINT refuse;
        // The variable is static because a lambda converted to a plain WNDPROC cannot capture the
        // loop variable.
        refuse = refusing;
        WNDCLASS windowClass {};
        windowClass.lpszClassName = "VelkRefusing";
        windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // The clipboard and the caret are taken while the window is half created, so the
            // checks after CreateWindowEx can tell whether abandoning the window also gives them
            // back.
            if (message == refuse) {
                // What the handler took before it refused must not outlive the window.
                EXPECT_TRUE(OpenClipboard(window));
                EXPECT_TRUE(CreateCaret(window, nullptr, 1, 10));
                // The two messages refuse in different ways: WM_NCCREATE with FALSE, WM_CREATE
                // with -1. A zero from WM_CREATE would let the creation go on.
                return message == WM_CREATE ? -1 : FALSE;
            }
            return DefWindowProc(window, message, wParam, lParam);
        };
        RegisterClass(&windowClass);
        EXPECT_EQ(
            CreateWindowEx(0, "VelkRefusing", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
        // Unregistering also frees the name, so that the second pass can register the class again.
        EXPECT_TRUE(UnregisterClass("VelkRefusing", nullptr)) << "no window of the class may be left";
        POINT caret {};
        EXPECT_FALSE(GetCaretPos(&caret)) << "the refused window's caret is gone (message " << refusing << ")";
        EXPECT_TRUE(OpenClipboard(nullptr))
            << "the clipboard is not held open for the refused window (message " << refusing << ")";
        CloseClipboard();
    }
}

TEST_F(WindowTree, ChildrenKeepCreationOrderAndSetWindowPosReordersThem)
{
    HWND parent = CreateTopLevel(0, 0, 300, 300);
    HWND a = CreateChild(parent, 0, 0, 10, 10);
    HWND b = CreateChild(parent, 0, 0, 10, 10);
    HWND c = CreateChild(parent, 0, 0, 10, 10);
    // Walks the siblings from the top of the z-order to the bottom; the first entry is the
    // frontmost child.
    auto order = [&] {
        std::vector<HWND> result;
        for (HWND w = GetWindow(parent, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
            result.push_back(w);
        return result;
    };
    // A new child goes behind its existing siblings, which is why creation order and z-order agree
    // here.
    EXPECT_EQ(order(), (std::vector<HWND> { a, b, c }));
    EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), a);
    EXPECT_EQ(GetWindow(b, GW_HWNDLAST), c);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), nullptr);

    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), (std::vector<HWND> { c, a, b }));
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), (std::vector<HWND> { a, b, c }));
    // The second argument is the window that a is placed behind: from a, b, c, putting a after b
    // gives b, a, c.
    SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), (std::vector<HWND> { b, a, c }));
    // A null insert-after handle has the same value as HWND_TOP, so without SWP_NOZORDER this call
    // would bring a to the front.
    SetWindowPos(a, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(order(), (std::vector<HWND> { b, a, c }));
}

TEST_F(WindowTree, TopmostWindowsStayAboveOthersAndPopupsReportTheirOwner)
{
    HWND owner = CreateTopLevel(0, 0, 100, 100);
    HWND topmost = CreateTopLevel(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    // For a WS_POPUP window the parent argument names an owner, not a parent: the popup stays a
    // child of the desktop, yet GetParent reports the owner.
    HWND popup = CreateWindowEx(0, ClassName, "", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), topmost) << "a newer normal window stays below a topmost one";
    EXPECT_EQ(GetParent(popup), owner);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    SetWindowPos(popup, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The popup became topmost after the other topmost window and therefore goes in front of it.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), popup);
    EXPECT_TRUE(GetWindowLongPtr(popup, GWL_EXSTYLE) & WS_EX_TOPMOST);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(popup)) << "owned windows go with their owner";
    EXPECT_TRUE(IsWindow(topmost));
}

TEST_F(WindowTree, WindowFromPointFindsTheTopmostShownEnabledWindow)
{
    // The parent has no border, so its client origin is (100, 100). On screen, under then covers
    // 100 to 199 both ways, over 150 to 249, and the transparent child 110 to 129.
    HWND parent = CreateTopLevel(100, 100, 200, 200);
    HWND under = CreateChild(parent, 0, 0, 100, 100);
    HWND over = CreateChild(parent, 50, 50, 100, 100);
    // Without this, over would lie behind under, because new children start at the bottom, and
    // (160, 160), which is inside both, would find under.
    SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HWND hidden = CreateChild(parent, 0, 150, 20, 20, WS_CHILD);
    HWND disabled = CreateChild(parent, 150, 0, 20, 20, WS_CHILD | WS_VISIBLE | WS_DISABLED);
    HWND transparent = CreateChild(parent, 10, 10, 20, 20);
    // The transparent child must be in front to be asked first; behind under, it would not be hit
    // at all and the test would prove nothing.
    SetWindowPos(transparent, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // HTTRANSPARENT makes the search go on to the windows below, so (110, 110) and (120, 120) both
    // end at under.
    handlers[transparent] = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_NCHITTEST)
            return HTTRANSPARENT;
        return std::nullopt;
    };
    (void)hidden;
    (void)disabled;
    struct Case {
        POINT point;
        HWND expected;
    } cases[] = {
        { { 110, 110 }, nullptr }, // replaced below: the transparent window lets the point through
        { { 120, 120 }, under },
        { { 160, 160 }, over },
        { { 220, 220 }, over },
        { { 105, 255 }, parent }, // over the hidden child
        { { 255, 105 }, parent }, // over the disabled child
        { { 99, 99 }, nullptr },
    };
    cases[0].expected = under;
    for (const Case& c : cases)
        EXPECT_EQ(WindowFromPoint(c.point), c.expected) << c.point.x << "," << c.point.y;
    // The point is in the parent's client coordinates: (155, 5) lies within the disabled child,
    // which covers 150 to 169 across and 0 to 19 down.
    EXPECT_EQ(ChildWindowFromPoint(parent, POINT { 155, 5 }), disabled) << "ChildWindowFromPoint includes disabled children";
}

TEST_F(WindowTree, CoordinatesFollowTheParentsClientArea)
{
    HWND parent = CreateTopLevel(100, 50, 200, 200, WS_POPUP | WS_VISIBLE | WS_BORDER);
    HWND child = CreateChild(parent, 10, 20, 30, 40, WS_CHILD | WS_VISIBLE, 0, WS_EX_CLIENTEDGE);
    RECT rect;
    GetWindowRect(child, &rect);
    // The one-pixel border puts the parent's client origin at (101, 51). Adding the child's offset
    // (10, 20) gives (111, 71), and its size of 30 by 40 gives the far corner (141, 111).
    EXPECT_EQ(CRect(rect), CRect(111, 71, 141, 111));
    GetClientRect(child, &rect);
    // The client edge takes two pixels on each side: 30 - 4 = 26 and 40 - 4 = 36.
    EXPECT_EQ(CRect(rect), CRect(0, 0, 26, 36));
    POINT point { 0, 0 };
    ClientToScreen(child, &point);
    // The child's client origin is its window corner plus the edge: 111 + 2 = 113 and 71 + 2 = 73.
    EXPECT_EQ(point.x, 113);
    EXPECT_EQ(point.y, 73);
    ScreenToClient(parent, &point);
    // Back in the parent's client area this is 113 - 101 = 12 and 73 - 51 = 22, the child's offset
    // plus its edge. MapWindowPoints below must reach the same x in one step.
    EXPECT_EQ(point.x, 12);
    EXPECT_EQ(point.y, 22);
    POINT points[1] = { { 0, 0 } };
    MapWindowPoints(child, parent, points, 1);
    EXPECT_EQ(points[0].x, 12);
}

TEST_F(WindowTree, MovingAndSizingSendPositionAndSizeMessages)
{
    HWND parent = CreateTopLevel(0, 0, 300, 300);
    HWND child = CreateChild(parent, 0, 0, 50, 50);
    ClearLog();
    MoveWindow(child, 10, 20, 60, 70, TRUE);
    auto sizes = LogOf({ WM_SIZE });
    ASSERT_EQ(sizes.size(), 1u);
    // WM_SIZE packs the new client size into lParam, width in the low word and height in the high
    // word; it equals the window size here because the child has no border.
    EXPECT_EQ(LOWORD(static_cast<DWORD>(sizes[0].lParam)), 60);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(sizes[0].lParam)), 70);
    auto moves = LogOf({ WM_MOVE });
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 10);
    ClearLog();
    // With SWP_NOSIZE the two zeros are ignored. Only x changes, from 10 to 15, which is enough
    // for one WM_MOVE.
    SetWindowPos(child, nullptr, 15, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(LogOf({ WM_SIZE }).empty()) << "a move alone does not resize";
    EXPECT_EQ(LogOf({ WM_MOVE }).size(), 1u);
}

TEST_F(WindowTree, DestructionOrderAndHandlesAfterwards)
{
    HWND parent = CreateTopLevel(0, 0, 100, 100);
    HWND child = CreateChild(parent, 0, 0, 10, 10);
    HWND grandchild = CreateChild(child, 0, 0, 5, 5);
    ClearLog();
    EXPECT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Logged& entry : LogOf({ WM_DESTROY, WM_NCDESTROY }))
        order.emplace_back(entry.window, entry.message);
    // WM_DESTROY runs from the parent down, while the children still exist; WM_NCDESTROY comes
    // back up, so a parent receives its last message after its descendants have received theirs.
    std::vector<std::pair<HWND, UINT>> expected {
        { parent, WM_DESTROY }, { child, WM_DESTROY }, { grandchild, WM_DESTROY },
        { grandchild, WM_NCDESTROY }, { child, WM_NCDESTROY }, { parent, WM_NCDESTROY },
    };
    EXPECT_EQ(order, expected);
    // A stale handle has to give the failure value of each call, zero or false, rather than reach
    // freed window data.
    for (HWND gone : { parent, child, grandchild }) {
        EXPECT_FALSE(IsWindow(gone));
        EXPECT_EQ(SendMessage(gone, WM_GETTEXTLENGTH, 0, 0), 0);
        EXPECT_FALSE(PostMessage(gone, WM_USER, 0, 0));
        EXPECT_FALSE(DestroyWindow(gone));
        EXPECT_FALSE(ShowWindow(gone, SW_SHOW));
        EXPECT_EQ(GetWindowLongPtr(gone, GWL_STYLE), 0);
        EXPECT_EQ(SetTimer(gone, 1, 100, nullptr), 0u);
    }
}

TEST_F(WindowTree, AWindowMayDestroyItselfAndItsParentFromItsOwnHandler)
{
    HWND parent = CreateTopLevel(0, 0, 100, 100);
    HWND child = CreateChild(parent, 0, 0, 10, 10);
    // The parent is captured by value because the handler runs later, from the message loop.
    handlers[child] = [parent](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) {
            // This takes the child down with its parent while the child's own procedure is still
            // on the call stack.
            DestroyWindow(parent);
            // The handle is dead now; further calls with it must fail quietly.
            EXPECT_FALSE(IsWindow(self));
            EXPECT_EQ(SendMessage(self, WM_USER + 1, 0, 0), 0);
            SetWindowText(self, "gone");
            return 5;
        }
        return std::nullopt;
    };
    // Both messages are queued before the pump starts. Handling the first destroys the window, so
    // the second is still waiting at that moment and must not be delivered.
    PostMessage(child, WM_USER, 0, 0);
    PostMessage(child, WM_USER + 2, 0, 0);
    screen.Pump();
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    // The log can still be searched for a dead window, since MessagesTo merely compares handle
    // values.
    EXPECT_TRUE(MessagesTo(child, { WM_USER + 2 }).empty()) << "posted messages of a destroyed window are dropped";
}

TEST_F(WindowTree, AChildBeingDestroyedMayDestroyItsParent)
{
    HWND parent = CreateTopLevel(0, 0, 100, 100);
    HWND child = CreateChild(parent, 0, 0, 10, 10);
    HWND sibling = CreateChild(parent, 0, 0, 10, 10);
    // The destruction of the child is already under way when its parent's destruction reaches it a
    // second time. Returning nullopt leaves the default handling in place.
    handlers[child] = [parent](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_DESTROY)
            DestroyWindow(parent);
        return std::nullopt;
    };
    ClearLog();
    EXPECT_TRUE(DestroyWindow(child));
    for (HWND gone : { parent, child, sibling })
        EXPECT_FALSE(IsWindow(gone));
    // WM_NCDESTROY is the last message of a window, so a count of one shows that the nested
    // teardown neither skipped a window nor finished it twice.
    EXPECT_EQ(MessagesTo(child, { WM_NCDESTROY }).size(), 1u);
    EXPECT_EQ(MessagesTo(sibling, { WM_NCDESTROY }).size(), 1u);
    EXPECT_EQ(MessagesTo(parent, { WM_NCDESTROY }).size(), 1u);
}

TEST_F(WindowTree, WindowDataThroughWindowLongs)
{
    HWND window = CreateTopLevel(0, 0, 10, 10);
    // Setting a value returns the previous one, which is zero for a fresh window.
    EXPECT_EQ(SetWindowLongPtr(window, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtr(window, GWLP_USERDATA), 1234);
    // The class has 16 extra bytes and a value takes eight, so offset 8 is the last that fits: 8 +
    // 8 = 16. At offset 9 the value would end at 17.
    EXPECT_EQ(SetWindowLongPtr(window, 8, 99), 0);
    EXPECT_EQ(GetWindowLongPtr(window, 8), 99);
    EXPECT_EQ(GetWindowLongPtr(window, 9), 0) << "a value that would run past the extra bytes is refused";
    // Offset 16 starts just past the extra bytes, so the write is refused.
    EXPECT_EQ(SetWindowLongPtr(window, 16, 1), 0);
    EXPECT_EQ(GetWindowLongPtr(window, -100), 0);
    // The old style is read and combined with the new bit, because the call replaces the whole
    // style value.
    SetWindowLongPtr(window, GWL_STYLE, static_cast<LONG_PTR>(GetWindowLongPtr(window, GWL_STYLE) | WS_TABSTOP));
    EXPECT_TRUE(GetWindowLongPtr(window, GWL_STYLE) & WS_TABSTOP);
    char name[8];
    // The buffer of eight holds seven characters and the terminator, so the name is cut and the
    // count leaves the terminator out.
    EXPECT_EQ(GetClassName(window, name, sizeof name), 7);
    EXPECT_STREQ(name, "VelkTes");
    EXPECT_EQ(ClassNameOf(window), ClassName);
    EXPECT_NE(CreateWindowEx(0, "velktestwindow", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr)
        << "class names ignore case";
    SetProp(window, "key", reinterpret_cast<HANDLE>(7));
    EXPECT_EQ(GetProp(window, "key"), reinterpret_cast<HANDLE>(7));
    EXPECT_EQ(RemoveProp(window, "key"), reinterpret_cast<HANDLE>(7));
    EXPECT_EQ(GetProp(window, "key"), nullptr);
}

TEST_F(WindowTree, TextGoesThroughTheTextMessages)
{
    HWND window = CreateTopLevel(0, 0, 10, 10);
    SetWindowText(window, "Hello world");
    EXPECT_EQ(GetWindowTextLength(window), 11);
    char small[6];
    // Six bytes leave room for five characters and the terminator.
    EXPECT_EQ(GetWindowText(window, small, sizeof small), 5);
    EXPECT_STREQ(small, "Hello");
    // A buffer size of zero leaves no room even for a terminator, so nothing is copied.
    EXPECT_EQ(GetWindowText(window, small, 0), 0);
    EXPECT_EQ(WindowText(window), "Hello world");
}

// Subclassing: each layer remembers the procedure it replaced and calls it.
std::vector<char> subclassTrail;
// The replaced procedures are kept in globals because a window procedure is a plain function
// pointer and cannot carry state of its own.
WNDPROC previousOfB = nullptr;
WNDPROC previousOfC = nullptr;

// Calls on through CallWindowProc after leaving its mark, so the trail lists the layers from the
// outermost inwards and the result comes from the innermost.
LRESULT ProcedureB(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        subclassTrail.push_back('B');
    return CallWindowProc(previousOfB, window, message, wParam, lParam);
}

LRESULT ProcedureC(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        subclassTrail.push_back('C');
    return CallWindowProc(previousOfC, window, message, wParam, lParam);
}

TEST_F(WindowTree, SubclassChainsCallThroughAndSurviveOutOfOrderRemoval)
{
    HWND window = CreateTopLevel(0, 0, 10, 10);
    // The fixture's procedure sits at the inner end of the chain, so this handler adds the A and
    // supplies the 42.
    handlers[window] = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) {
            subclassTrail.push_back('A');
            return 42;
        }
        return std::nullopt;
    };
    subclassTrail.clear();
    // B is installed first and saves the fixture's procedure; C then saves B. A message therefore
    // passes through C, B and A in that order.
    previousOfB = reinterpret_cast<WNDPROC>(SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProcedureB)));
    previousOfC = reinterpret_cast<WNDPROC>(SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProcedureC)));
    EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 42);
    EXPECT_EQ(subclassTrail, (std::vector<char> { 'C', 'B', 'A' }));

    // B leaves first by putting back what it replaced: C is cut out of the chain, as on the
    // classic platform, and nothing breaks.
    SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousOfB));
    subclassTrail.clear();
    EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 42);
    // The window's procedure is the fixture's again, so neither B nor C sees the message, although
    // C still remembers B.
    EXPECT_EQ(subclassTrail, (std::vector<char> { 'A' }));
    // C then restores B, which still calls through to A.
    SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousOfC));
    subclassTrail.clear();
    EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 42);
    EXPECT_EQ(subclassTrail, (std::vector<char> { 'B', 'A' }));
    EXPECT_EQ(SetWindowLongPtr(window, GWLP_WNDPROC, 0), 0) << "a null procedure is refused";
    // The answer still comes through, so the refused null has left the chain as it was.
    EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 42);
}

TEST_F(WindowTree, DeepReentrantSendsAreCutOffInsteadOfOverflowing)
{
    HWND window = CreateTopLevel(0, 0, 10, 10);
    static int deepest;
    deepest = 0;
    // The current depth travels in wParam, starting at 1, and the handler sends to its own window
    // without a stopping condition; the limit has to come from SendMessage.
    handlers[window] = [](HWND self, UINT message, WPARAM depth, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER)
            return std::nullopt;
        deepest = std::max(deepest, static_cast<int>(depth));
        // Each level adds one to what the level below returned. With a limit of 3, the send from
        // depth 3 is refused and gives 0, so the levels return 1, 2 and 3 on the way out.
        return SendMessage(self, WM_USER, depth + 1, 0) + 1;
    };
    LRESULT result = SendMessage(window, WM_USER, 1, 0);
    EXPECT_EQ(deepest, MaxSendDepth);
    EXPECT_EQ(result, MaxSendDepth) << "every level returned, the innermost send with 0";
    // The length is that of the fixture's text, "top". A depth count that did not fall again as
    // the calls returned would make this send fail too.
    EXPECT_EQ(SendMessage(window, WM_GETTEXTLENGTH, 0, 0), 3) << "sending works again afterwards";
}

TEST_F(WindowTree, BadArgumentsFailCleanly)
{
    // An arbitrary value that was not obtained from any window creation, to stand beside the null
    // handle.
    HWND bogus = reinterpret_cast<HWND>(0x12345678);
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateWindowEx(0, ClassName, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr)
        << "a child needs a parent";
    EXPECT_EQ(CreateWindowEx(0, ClassName, "", WS_CHILD, 0, 0, 1, 1, bogus, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateWindowEx(0, nullptr, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(SendMessage(nullptr, WM_USER, 0, 0), 0);
    EXPECT_EQ(SendMessage(bogus, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(bogus, WM_USER, 0, 0));
    RECT rect;
    EXPECT_FALSE(GetWindowRect(bogus, &rect));
    // The handle is rejected before the null rectangle matters.
    EXPECT_FALSE(GetClientRect(bogus, nullptr));
    EXPECT_EQ(GetWindow(bogus, GW_CHILD), nullptr);
    EXPECT_EQ(GetParent(bogus), nullptr);
    EXPECT_EQ(SetFocus(bogus), nullptr);
    EXPECT_EQ(SetCapture(bogus), nullptr);
    EXPECT_EQ(GetClassName(bogus, nullptr, 10), 0);
    WNDCLASS duplicate {};
    duplicate.lpszClassName = ClassName;
    duplicate.lpfnWndProc = DefWindowProc;
    // The name is taken because SetUp has registered it, so the call returns zero and the
    // fixture's procedure stays in use.
    EXPECT_EQ(RegisterClass(&duplicate), 0) << "a class name is registered once";
    EXPECT_EQ(RegisterClass(nullptr), 0);
    HWND window = CreateTopLevel(0, 0, 10, 10);
    EXPECT_FALSE(UnregisterClass(ClassName, nullptr)) << "not while windows of the class live";
    EXPECT_FALSE(SetParent(window, window)) << "a window cannot be its own parent";

    // A context kept past its window's end still draws (into nothing) and is given back safely.
    HDC dc = GetDC(window);
    // The context was obtained while the window lived and is deliberately held across its
    // destruction.
    DestroyWindow(window);
    RECT box { 0, 0, 5, 5 };
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The release must succeed although the window handle is dead; otherwise a context held too
    // long could not be given back.
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_EQ(ReleaseDC(window, dc), 0) << "only once";
}

} // namespace
} // namespace velk::win::test
