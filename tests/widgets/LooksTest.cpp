// The classic grey 3D looks at the places the geometry fixes, and a screenshot of every widget
// for a person to compare with the classic desktop.

#include "tests/widgets/WidgetTest.h"

#include "platform/gfx/ImageIO.h"
#include "platform/win/Painting.h"

#include <string>

namespace velk::widgets::test {
namespace {

// Text and arrow shapes depend on how they are drawn, so these tests count matching pixels in an
// area and compare with a loose bound. Edges, faces and row backgrounds have fixed places and are
// checked at single pixels.
class Looks : public WidgetTest {
protected:
    // How many pixels of a colour lie in a rectangle of a window's picture (window coordinates).
    static int CountOf(const gfx::Surface& shot, const CRect& area, COLORREF color)
    {
        int count = 0;
        // The area is clipped to the picture, so a rectangle that reaches past it counts just the
        // pixels that exist, and an empty one gives 0. Right and bottom are exclusive: CRect(2, 2,
        // 118, 19) covers columns 2 to 117 and rows 2 to 18.
        for (int y = std::max(0, area.top); y < std::min(shot.Height(), area.bottom); ++y)
            for (int x = std::max(0, area.left); x < std::min(shot.Width(), area.right); ++x)
                if (ColorAt(shot, x, y) == color)
                    ++count;
        return count;
    }
    // Text is antialiased: its darkest pixels tell its colour.
    template <class Test>
    static int CountWhere(const gfx::Surface& shot, const CRect& area, Test test)
    {
        int count = 0;
        // Clipped and half-open exactly as in CountOf; the test gets a COLORREF, not the raw pixel
        // of the surface.
        for (int y = std::max(0, area.top); y < std::min(shot.Height(), area.bottom); ++y)
            for (int x = std::max(0, area.left); x < std::min(shot.Width(), area.right); ++x)
                if (test(ColorAt(shot, x, y)))
                    ++count;
        return count;
    }
    // All three channels must be low, so a deep blue such as RGB(0, 0, 128) is not taken for black
    // text.
    static bool Dark(COLORREF color) { return GetRValue(color) < 60 && GetGValue(color) < 60 && GetBValue(color) < 60; }
    static bool Greyish(COLORREF color)
    {
        // Equal channels from 100 to 169 take in the shadow grey (128) but leave out the grey face
        // (192), white and black, so the background of a disabled field is not counted as text.
        return GetRValue(color) == GetGValue(color) && GetGValue(color) == GetBValue(color) && GetRValue(color) >= 100
            && GetRValue(color) < 170;
    }
};

constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);
// Spelled out rather than read with GetSysColor, so these expectations do not move along with a
// changed system colour. The highlight is the one colour the tests ask the system for.
constexpr COLORREF Face = RGB(192, 192, 192);
constexpr COLORREF Shadow = RGB(128, 128, 128);

TEST_F(Looks, EditShowsSelectionOnlyWithFocusAndGreyTextWhenDisabled)
{
    HWND edit = Create(EditClassName, ES_AUTOHSCROLL, 10, 10, 120, 21, "Selected", WS_EX_CLIENTEDGE);
    HWND other = Create(EditClassName, ES_AUTOHSCROLL, 10, 40, 120, 21, "", WS_EX_CLIENTEDGE);
    // From 0 to -1 selects the whole text. The field lacks ES_NOHIDESEL, so the selection exists
    // but must not be painted while the other field has the focus.
    SendMessage(edit, EM_SETSEL, 0, -1);
    SetFocus(other);
    screen.Pump();
    // The picture is 120 by 21 and the client edge takes 2 pixels on each side, which leaves
    // columns 2 to 117 and rows 2 to 18.
    const CRect inside(2, 2, 118, 19);
    gfx::Surface shot = screen.Screenshot(edit);
    EXPECT_EQ(CountOf(shot, inside, GetSysColor(COLOR_HIGHLIGHT)), 0) << "a field without the focus hides its selection";
    EXPECT_GT(CountWhere(shot, inside, Dark), 10) << "black text";
    // Column 115 is near the right end of the inside, beyond the short text, so it shows the bare
    // background.
    EXPECT_EQ(ColorAt(shot, 115, 10), White) << "window-coloured inside";
    EXPECT_EQ(ColorAt(shot, 0, 0), Shadow) << "the sunken edge";
    EXPECT_EQ(ColorAt(shot, 1, 1), Black);

    SetFocus(edit);
    screen.Pump();
    shot = screen.Screenshot(edit);
    EXPECT_GT(CountOf(shot, inside, GetSysColor(COLOR_HIGHLIGHT)), 50);

    EnableWindow(edit, FALSE);
    screen.Pump();
    shot = screen.Screenshot(edit);
    // One pixel left over from the earlier black text would fail this, so the whole text must have
    // been drawn anew in grey.
    EXPECT_EQ(CountWhere(shot, inside, Dark), 0);
    EXPECT_GT(CountWhere(shot, inside, Greyish), 10) << "grey text";
    EXPECT_EQ(ColorAt(shot, 115, 10), Face) << "a disabled field has the grey face";
}

TEST_F(Looks, DropDownComboHasASunkenFieldAndARaisedButtonWithItsArrow)
{
    HWND combo = Create(ComboBoxClassName, CBS_DROPDOWN, 10, 10, 120, 150);
    screen.Pump();
    gfx::Surface shot = screen.Screenshot(combo);
    // Taken from the picture because the 150 given to Create includes the room for the dropped
    // list; the closed combo box is only as high as its field.
    const int height = shot.Height();
    const int width = shot.Width();
    // The sunken edge is two pixels thick: shadow outside and black inside at the top left, white
    // outside and face inside at the bottom right.
    EXPECT_EQ(ColorAt(shot, 0, 0), Shadow);
    EXPECT_EQ(ColorAt(shot, 1, 1), Black);
    EXPECT_EQ(ColorAt(shot, width - 1, height - 1), White);
    EXPECT_EQ(ColorAt(shot, width - 2, height - 2), Face);
    // The button: right of the field inside the edge, 16 wide, face coloured with a black arrow
    // in its middle and a raised edge (white top-left).
    const CRect button(width - 2 - ComboButtonWidth, 2, width - 2, height - 2);
    // The raised edge has two rings as well: face then white at the top left, with black outermost
    // at the bottom right. The rectangle is half-open, so its last pixel is at right - 1 and
    // bottom - 1.
    EXPECT_EQ(ColorAt(shot, button.left, button.top), Face);
    EXPECT_EQ(ColorAt(shot, button.left + 1, button.top + 1), White);
    EXPECT_EQ(ColorAt(shot, button.right - 1, button.bottom - 1), Black);
    EXPECT_EQ(ColorAt(shot, button.left + 3, button.top + 3), Face);
    // Three pixels are cut off on each side to keep the button's own black edge out of the count.
    // Rows of 5, 3 and 1 pixels, for example, give exactly the 9 asked for.
    const int arrowBlack = CountOf(shot, CRect(button.left + 3, button.top + 3, button.right - 3, button.bottom - 3), Black);
    EXPECT_GE(arrowBlack, 9) << "a down arrow of a few rows";
    EXPECT_EQ(ColorAt(shot, 4, height / 2), White) << "the field is window coloured";
}

TEST_F(Looks, ListOnlyComboHighlightsItsFieldWithTheFocusAndListShowsSelection)
{
    HWND combo = Create(ComboBoxClassName, CBS_DROPDOWNLIST, 10, 10, 120, 150);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Choice"));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SetFocus(combo);
    screen.Pump();
    gfx::Surface shot = screen.Screenshot(combo);
    // One pixel further in than the edge, and one short of the button. With a width of 120 and a
    // button of 16 the right side is 120 - 2 - 16 - 1 = 101.
    const CRect field(3, 3, shot.Width() - 2 - ComboButtonWidth - 1, shot.Height() - 3);
    EXPECT_GT(CountOf(shot, field, GetSysColor(COLOR_HIGHLIGHT)), 50);
    // Red above 200 takes white text and its lightest blended pixels, while the grey face at 192
    // stays out.
    EXPECT_GT(CountWhere(shot, field, [](COLORREF color) { return GetRValue(color) > 200; }), 5) << "white text on the highlight";

    HWND list = Create(ListBoxClassName, 0, 150, 10, 100, 60, "", WS_EX_CLIENTEDGE);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
    SendMessage(list, LB_SETCURSEL, 1, 0);
    screen.Pump();
    shot = screen.Screenshot(list);
    // Row centres are worked out from the real item height. At 13 pixels a row, row 1 is tested at
    // 2 + 13 + 6 = 21 and row 0 at 2 + 6 = 8, where the 2 is the client edge.
    const int item = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(ColorAt(shot, 90, 2 + item + item / 2), GetSysColor(COLOR_HIGHLIGHT)) << "the selected row, right of its text";
    EXPECT_EQ(ColorAt(shot, 90, 2 + item / 2), White);
}

// Every widget on a grey form, one drop-down list open; the PNG lands beside the test's build
// files as widgets.png.
TEST_F(Looks, ScreenshotOfEveryWidget)
{
    // The form goes to the screen's origin, so the 440 by 320 cut saved below holds all of its 420
    // by 300 with a margin of 20.
    SetWindowPos(parent, nullptr, 0, 0, 420, 300, SWP_NOZORDER);
    HWND edit = Create(EditClassName, ES_AUTOHSCROLL, 10, 10, 150, 21, "Edit field", WS_EX_CLIENTEDGE);
    Create(EditClassName, ES_AUTOHSCROLL | WS_DISABLED, 10, 40, 150, 21, "Disabled", WS_EX_CLIENTEDGE);
    Create(EditClassName, ES_MULTILINE | ES_AUTOVSCROLL, 10, 70, 150, 50, "Multi-line\r\nsecond line", WS_EX_CLIENTEDGE);
    // At 13 pixels a row the nine items need 117 pixels, more than the 96 inside the edge, so the
    // scroll bar has something to scroll.
    HWND list = Create(ListBoxClassName, LBS_NOTIFY | WS_VSCROLL, 10, 130, 150, 100, "", WS_EX_CLIENTEDGE);
    for (const char* item : { "Apple", "Banana", "Cherry", "Date", "Elderberry", "Fig", "Grape", "Kiwi", "Lemon" })
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessage(list, LB_SETCURSEL, 2, 0);
    HWND simple = Create(ComboBoxClassName, CBS_SIMPLE | WS_VSCROLL, 180, 130, 140, 100);
    HWND listOnly = Create(ComboBoxClassName, CBS_DROPDOWNLIST | WS_VSCROLL, 180, 10, 140, 120);
    HWND dropDown = Create(ComboBoxClassName, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 180, 40, 140, 90);
    for (HWND combo : { simple, listOnly, dropDown })
        for (const char* item : { "North", "East", "South", "West", "Up", "Down" })
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessage(simple, CB_SETCURSEL, 1, 0);
    SendMessage(listOnly, CB_SETCURSEL, 3, 0);
    SendMessage(dropDown, CB_SETCURSEL, 2, 0);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, 4);
    screen.Pump();
    CRect client;
    GetClientRect(dropDown, &client);
    // Eight pixels from the right lies on the 16 wide arrow button, so this click opens the list.
    Click(dropDown, client.right - 8, 5);
    HWND dropped = nullptr;
    RECT rect {};
    // The answer is in screen coordinates, which WindowFromPoint, MoveMouse and the picture of the
    // whole screen use too, so the rectangle needs no conversion.
    SendMessage(dropDown, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rect));
    dropped = WindowFromPoint(POINT { rect.left + 4, rect.top + 4 });
    ASSERT_NE(dropped, nullptr);
    // One pixel of frame, four rows of 13 and 6 more reach the middle of the fifth row, "Up". The
    // pointer thus rests on another row than the selected "South".
    screen.MoveMouse(POINT { rect.left + 20, rect.top + 1 + 13 * 4 + 6 });
    screen.Pump();

    gfx::Surface shot = screen.Screenshot();
    const std::string path = std::string(VELK_WIDGETS_SHOT_DIR) + "/widgets.png";
    ASSERT_TRUE(gfx::SavePng(shot, path, RECT { 0, 0, 440, 320 }).HasValue()) << path;
    // The open list shows over the form, below its combo box.
    EXPECT_EQ(ColorAt(shot, rect.left, rect.top), Black) << "the dropped list's one-pixel frame";
}

} // namespace
} // namespace velk::widgets::test
