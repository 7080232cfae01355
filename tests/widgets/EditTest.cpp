// The edit field: text, caret and selection after edits, the clipboard keys, notifications.

#include "tests/widgets/WidgetTest.h"

#include "platform/win/Clipboard.h"

#include <cstring>
#include <functional>

namespace velk::widgets::test {
namespace {

// Drives an edit control through messages, typed keys and the mouse, then checks its text,
// selection, scroll position and the notifications and colour requests its parent receives. The
// fixture holds one current field: Field() creates and focuses it, and SetSel() and most tests
// then act on that handle, so a field must exist before SetSel() is called. Short edits run as
// rows of one table through EditSequence, while behaviour that needs several checks has a test of
// its own. Tests that look at notifications clear the records just before the action, because
// creating and focusing a field can leave entries there.
class Edit : public WidgetTest {
public:
    HWND field = nullptr;
    // Focus is set here because typed keys go to the focused window, not to a handle the test
    // names. The default style lets text scroll sideways, so typing is not stopped by the 160
    // pixel width; passing 0 as the style removes that.
    HWND Field(DWORD style = ES_AUTOHSCROLL, const char* text = "")
    {
        field = Create(EditClassName, style, 10, 10, 160, 21, text, WS_EX_CLIENTEDGE);
        SetFocus(field);
        return field;
    }
    // Both ends may be negative or reversed, as EM_SETSEL gives them meaning: (0, -1) selects
    // everything, (-1, 0) drops the selection, and (4, 1) selects the same characters as (1, 4).
    // The cast keeps a start of -1 as all ones in the WPARAM.
    void SetSel(int start, int end) { SendMessage(field, EM_SETSEL, static_cast<WPARAM>(start), end); }
};

// One row of the table: the field starts with the initial text, the steps run on it, and the last
// three members are the expected result. Equal start and end mean a bare caret, so "abc", 3, 3 is
// a caret after the last character.
struct EditCase {
    const char* name;
    const char* initial;
    // Gets the fixture for keys and selection, and the handle for messages sent straight to the
    // control.
    std::function<void(Edit&, HWND)> steps;
    const char* text;
    DWORD start;
    DWORD end;
};

// Adds only the parameter interface, since the fixture already brings the test base class. A
// separate class also keeps the TEST_P suite apart from the TEST_F tests on Edit, which the
// framework does not let share one suite name.
class EditSequence : public Edit, public ::testing::WithParamInterface<EditCase> { };

// No selection is set between creation and the steps, so a row that doesn't call SetSel() starts
// with the caret at 0, even with initial text. The backspace-at-start row relies on that.
TEST_P(EditSequence, LeavesTextAndSelection)
{
    const EditCase& sample = GetParam();
    Field(ES_AUTOHSCROLL, sample.initial);
    sample.steps(*this, field);
    EXPECT_EQ(Text(field), sample.text);
    EXPECT_EQ(Selection(field), std::make_pair(sample.start, sample.end));
}

// Positions count characters from 0 and lie between them. In "abcdef", SetSel(4, 1) covers "bcd",
// so Delete leaves "aef" with the caret at 1. In "one two", Control+Left goes from 7 to 4, the
// start of "two". SetSel(10, 20) on "abc" pulls both ends back to 3. The lambda at the end turns
// each row's name into the test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Edits, EditSequence,
    ::testing::Values(
        EditCase { "TypingAdvancesCaret", "", [](Edit& test, HWND) { test.Type("abc"); }, "abc", 3, 3 },
        EditCase { "SetTextPutsCaretAtStart", "hello", [](Edit&, HWND) {}, "hello", 0, 0 },
        EditCase { "TypingReplacesSelection", "hello",
            [](Edit& test, HWND) { test.SetSel(1, 3); test.Type("X"); }, "hXlo", 2, 2 },
        EditCase { "BackspaceDeletesBeforeCaret", "abc",
            [](Edit& test, HWND) { test.SetSel(2, 2); test.screen.PressKey(VK_BACK); }, "ac", 1, 1 },
        EditCase { "BackspaceAtStartDoesNothing", "abc", [](Edit& test, HWND) { test.screen.PressKey(VK_BACK); }, "abc", 0, 0 },
        EditCase { "DeleteRemovesAfterCaret", "abc",
            [](Edit& test, HWND) { test.SetSel(1, 1); test.screen.PressKey(VK_DELETE); }, "ac", 1, 1 },
        EditCase { "DeleteAtEndDoesNothing", "abc",
            [](Edit& test, HWND) { test.SetSel(3, 3); test.screen.PressKey(VK_DELETE); }, "abc", 3, 3 },
        EditCase { "DeleteRemovesSelection", "abcdef",
            [](Edit& test, HWND) { test.SetSel(4, 1); test.screen.PressKey(VK_DELETE); }, "aef", 1, 1 },
        EditCase { "ShiftHomeSelectsToStart", "hello",
            [](Edit& test, HWND) { test.SetSel(5, 5); test.Chord({ VK_SHIFT }, VK_HOME); }, "hello", 0, 5 },
        EditCase { "ShiftLeftExtendsFromCaret", "hello",
            [](Edit& test, HWND) { test.SetSel(2, 2); test.Chord({ VK_SHIFT }, VK_RIGHT); test.Chord({ VK_SHIFT }, VK_RIGHT); }, "hello", 2, 4 },
        EditCase { "LeftCollapsesSelectionToItsStart", "hello",
            [](Edit& test, HWND) { test.SetSel(1, 4); test.screen.PressKey(VK_LEFT); }, "hello", 1, 1 },
        EditCase { "EndThenTypeAppends", "ab",
            [](Edit& test, HWND) { test.screen.PressKey(VK_END); test.Type("c"); }, "abc", 3, 3 },
        EditCase { "ControlLeftJumpsAWord", "one two",
            [](Edit& test, HWND) { test.SetSel(7, 7); test.Chord({ VK_CONTROL }, VK_LEFT); }, "one two", 4, 4 },
        EditCase { "SelectAllWithMinusOne", "hello", [](Edit& test, HWND) { test.SetSel(0, -1); }, "hello", 0, 5 },
        EditCase { "StartMinusOneDeselectsKeepingCaret", "hello",
            [](Edit& test, HWND) { test.SetSel(1, 4); test.SetSel(-1, 0); }, "hello", 4, 4 },
        EditCase { "SetSelBeyondTextClamps", "abc", [](Edit& test, HWND) { test.SetSel(10, 20); }, "abc", 3, 3 },
        EditCase { "ReplaceSelInserts", "hello",
            [](Edit& test, HWND e) { test.SetSel(5, 5); SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(" world")); },
            "hello world", 11, 11 },
        EditCase { "LimitCutsTyping", "",
            [](Edit& test, HWND e) { SendMessage(e, EM_LIMITTEXT, 3, 0); test.Type("abcd"); }, "abc", 3, 3 },
        EditCase { "LimitDoesNotCutSetText", "",
            [](Edit&, HWND e) { SendMessage(e, EM_LIMITTEXT, 3, 0); SetWindowText(e, "abcdef"); }, "abcdef", 0, 0 },
        EditCase { "NumberRefusesLetters", "",
            [](Edit& test, HWND e) { SetWindowLong(e, GWL_STYLE, GetWindowLong(e, GWL_STYLE) | static_cast<LONG>(ES_NUMBER)); test.Type("1a2"); },
            "12", 2, 2 },
        EditCase { "ReadOnlyRefusesTyping", "fixed",
            [](Edit& test, HWND e) { SendMessage(e, EM_SETREADONLY, TRUE, 0); test.Type("x"); test.screen.PressKey(VK_BACK); }, "fixed", 0, 0 },
        EditCase { "ControlASelectsAllAndChordsTypeNothing", "hello",
            [](Edit& test, HWND) { test.SetSel(2, 2); test.Chord({ VK_CONTROL }, 'B'); test.Chord({ VK_CONTROL }, 'A'); },
            "hello", 0, 5 },
        EditCase { "UndoRestoresTextAndSelection", "abc",
            [](Edit& test, HWND e) { test.SetSel(0, 3); test.Type("z"); SendMessage(e, WM_UNDO, 0, 0); }, "abc", 0, 3 }),
    [](const ::testing::TestParamInfo<EditCase>& sample) { return std::string(sample.param.name); });

// The break and all that follows it are dropped, not joined on: "first\r\nsecond" leaves "first".
// EM_REPLACESEL stands in for a paste here, so the clipboard is not involved.
TEST_F(Edit, SingleLineTakesOnlyTheFirstLineOfPastedText)
{
    Field();
    SendMessage(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("first\r\nsecond"));
    EXPECT_EQ(Text(field), "first");
}

// Runs both key sets, Control+C, X, V and the older Insert and Delete chords, over one text so
// that each step depends on the clipboard left by the one before. Cutting 0 to 6 takes "hello "
// with its space, which is why pasting it at 0 restores "hello worldhello".
TEST_F(Edit, ClipboardKeysCopyCutAndPaste)
{
    Field(ES_AUTOHSCROLL, "hello world");
    SetSel(0, 5);
    Chord({ VK_CONTROL }, 'C');
    SetSel(11, 11);
    Chord({ VK_CONTROL }, 'V');
    EXPECT_EQ(Text(field), "hello worldhello");
    SetSel(0, 6);
    Chord({ VK_CONTROL }, 'X');
    EXPECT_EQ(Text(field), "worldhello");
    SetSel(0, 0);
    Chord({ VK_SHIFT }, VK_INSERT);
    EXPECT_EQ(Text(field), "hello worldhello");
    SetSel(0, 5);
    Chord({ VK_CONTROL }, VK_INSERT);
    SetSel(5, 16);
    Chord({ VK_SHIFT }, VK_DELETE); // cut " worldhello"
    EXPECT_EQ(Text(field), "hello");
    SetSel(5, 5);
    Chord({ VK_SHIFT }, VK_INSERT);
    EXPECT_EQ(Text(field), "hello worldhello");

    // The last cut must still be on the clipboard, as pasting does not consume it. The block
    // belongs to the clipboard, so it is locked for reading and unlocked but not freed.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE block = GetClipboardData(CF_TEXT);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(block)), " worldhello");
    GlobalUnlock(block);
    CloseClipboard();
}

TEST_F(Edit, NotificationsFollowUserChangesAndSingleLineSetText)
{
    Field();
    ClearRecords();
    Type("a");
    EXPECT_EQ(CodesFrom(field), (std::vector<WORD> { EN_UPDATE, EN_CHANGE }));
    ClearRecords();
    SetSel(0, 1);
    screen.PressKey(VK_LEFT);
    EXPECT_TRUE(CodesFrom(field).empty()) << "moving the caret changes nothing";
    SetWindowText(field, "xyz");
    EXPECT_EQ(CodesFrom(field), (std::vector<WORD> { EN_UPDATE, EN_CHANGE }));
    ClearRecords();
    // The text "xyz" already has 3 characters, so a limit of 3 leaves no room and "q" is refused.
    // The records were cleared before the limit and the selection were set, so the check also
    // shows that neither of those notifies.
    SendMessage(field, EM_LIMITTEXT, 3, 0);
    SetSel(3, 3);
    Type("q");
    EXPECT_EQ(CodesFrom(field), (std::vector<WORD> { EN_MAXTEXT })) << "a refused character changes nothing";

    HWND multi = Create(EditClassName, ES_MULTILINE, 10, 40, 160, 60, "");
    ClearRecords();
    SetWindowText(multi, "a\r\nb");
    EXPECT_TRUE(CodesFrom(multi).empty()) << "a multi-line field does not report WM_SETTEXT";
}

TEST_F(Edit, FocusNotificationsAndCaret)
{
    HWND first = Create(EditClassName, ES_AUTOHSCROLL, 10, 10, 100, 21);
    HWND second = Create(EditClassName, ES_AUTOHSCROLL, 10, 40, 100, 21);
    SetFocus(first);
    ClearRecords();
    SetFocus(second);
    EXPECT_EQ(CodesFrom(first), (std::vector<WORD> { EN_KILLFOCUS }));
    EXPECT_EQ(CodesFrom(second), (std::vector<WORD> { EN_SETFOCUS }));
}

// The drag ends at x 150, past the last character but inside the field, and so selects all 10
// characters. Releasing the button must also give up the mouse capture. For the double click,
// index 7 is the "e" of "beta", a point inside the word, which spans 6 to 10.
TEST_F(Edit, MouseDragSelectsAndDoubleClickSelectsAWord)
{
    Field(ES_AUTOHSCROLL, "alpha beta");
    screen.PressButton(velk::win::MouseButton::Left, Screen(field, 1, 5));
    screen.MoveMouse(Screen(field, 150, 5));
    screen.ReleaseButton(velk::win::MouseButton::Left, Screen(field, 150, 5));
    EXPECT_EQ(Selection(field), std::make_pair(DWORD(0), DWORD(10)));
    EXPECT_EQ(GetCapture(), nullptr);
    LRESULT beta = SendMessage(field, EM_POSFROMCHAR, 7, 0);
    screen.DoubleClick(Screen(field, LOWORD(static_cast<DWORD_PTR>(beta)), 5));
    EXPECT_EQ(Selection(field), std::make_pair(DWORD(6), DWORD(10)));
}

TEST_F(Edit, LongTextScrollsToKeepTheCaretInside)
{
    Field(ES_AUTOHSCROLL);
    Type(std::string(60, 'm'));
    CRect client;
    GetClientRect(field, &client);
    // Index 60 is the position after the last character. The cast to SHORT matters because a
    // position scrolled out at the left is negative: -20 would otherwise read as 65516 and pass as
    // a large positive x.
    const int caretX = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(SendMessage(field, EM_POSFROMCHAR, 60, 0))));
    EXPECT_GT(caretX, 0);
    EXPECT_LE(caretX, client.right);
    const int firstX = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(SendMessage(field, EM_POSFROMCHAR, 0, 0))));
    EXPECT_LT(firstX, 0) << "the start of the text scrolled out at the left";
    screen.PressKey(VK_HOME);
    EXPECT_GE(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(SendMessage(field, EM_POSFROMCHAR, 0, 0)))), 0);
}

// With style 0 the field can't scroll sideways, so the width acts as the limit. The exact count
// depends on the font, hence only "some, but fewer than 60", and the last notification is the
// refusal.
TEST_F(Edit, WithoutAutoScrollTypingStopsAtTheFieldsWidth)
{
    Field(0);
    Type(std::string(60, 'm'));
    EXPECT_LT(Text(field).size(), 60u);
    EXPECT_FALSE(Text(field).empty());
    EXPECT_EQ(CodesFrom(field).back(), EN_MAXTEXT);
}

// A line break counts as two characters: "one" is 0 to 2, the break 3 and 4, so the second line
// starts at 5. Right from the end of line one goes from 3 to 5, and one Backspace there removes
// both characters.
TEST_F(Edit, MultiLineKeepsBreaksAndMovesByLines)
{
    field = Create(EditClassName, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 10, 10, 160, 80, "");
    SetFocus(field);
    Type("one");
    screen.PressKey(VK_RETURN);
    Type("two");
    EXPECT_EQ(Text(field), "one\r\ntwo");
    EXPECT_EQ(SendMessage(field, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(field, EM_LINEINDEX, 1, 0), 5);
    screen.PressKey(VK_UP);
    EXPECT_EQ(SendMessage(field, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 0);
    screen.PressKey(VK_END);
    screen.PressKey(VK_RIGHT);
    EXPECT_EQ(Selection(field), std::make_pair(DWORD(5), DWORD(5))) << "the caret steps over the whole line break";
    screen.PressKey(VK_BACK);
    EXPECT_EQ(Text(field), "onetwo");
}

TEST_F(Edit, ColoursComeFromTheParentAndReadOnlyAsksForStatic)
{
    Field(ES_AUTOHSCROLL, "x");
    ClearRecords();
    InvalidateRect(field, nullptr, TRUE);
    screen.Pump();
    ASSERT_FALSE(colorRequests.empty());
    EXPECT_EQ(colorRequests.back().message, WM_CTLCOLOREDIT);
    EXPECT_EQ(colorRequests.back().from, field);
    // Nothing is invalidated by the test this time: the style change itself has to cause the
    // repaint, or the last request would still be WM_CTLCOLOREDIT.
    SendMessage(field, EM_SETREADONLY, TRUE, 0);
    screen.Pump();
    EXPECT_EQ(colorRequests.back().message, WM_CTLCOLORSTATIC);
}

TEST_F(Edit, BadCallsFailCleanly)
{
    Field(ES_AUTOHSCROLL, "abc");
    EXPECT_EQ(SendMessage(field, EM_GETSEL, 0, 0), MAKELRESULT(0, 0));
    EXPECT_EQ(SendMessage(field, EM_LINEINDEX, 5, 0), -1);
    EXPECT_EQ(SendMessage(field, EM_POSFROMCHAR, 99, 0), -1);
    EXPECT_EQ(SendMessage(field, WM_GETTEXT, 0, 0), 0);
    // Room for two characters and the terminator, so "abc" is cut to "ab" and the returned length,
    // 2, leaves the terminator out.
    char small[3];
    EXPECT_EQ(SendMessage(field, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 2);
    EXPECT_STREQ(small, "ab");
    SendMessage(field, EM_REPLACESEL, 0, 0); // a null text inserts nothing
    EXPECT_EQ(Text(field), "abc");
}

} // namespace
} // namespace velk::widgets::test
