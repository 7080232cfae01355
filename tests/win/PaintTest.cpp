// Update regions, the erase-then-paint order, clipping to the update area, the composed screen
// and the frames drawn around client areas.

#include "tests/win/WinTest.h"

#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/win/Caret.h"
#include "platform/win/Painting.h"
#include "platform/win/WindowStyles.h"

namespace velk::win::test {
namespace {

// Invalidates windows, lets WM_PAINT reach them and reads pixels back from screenshots to check
// what was painted, where and in which order. PaintsIn gives a window a handler that fills its
// client area in one colour and keeps the PAINTSTRUCT in paints, so a test can compare pixels with
// the rectangle BeginPaint reported. Creating windows already causes paints, so several tests pump
// before the step they measure. Others take a screenshot without pumping and rely on it to deliver
// the pending paints.
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);

COLORREF At(const gfx::Surface& surface, int x, int y) { return gfx::ColorFromPixel(surface.At(x, y)); }

class Paint : public WinTest {
protected:
    // The window paints its whole client area in the colour; BeginPaint limits it to the update.
    void PaintsIn(HWND window, COLORREF color)
    {
        // The colour is captured by value because the handler runs after this call has returned.
        // Assigning replaces the window's earlier handler.
        handlers[window] = [this, color](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_PAINT)
                return std::nullopt;
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(self, &paint);
            paints.push_back(paint);
            RECT client;
            // Filling the whole client area rather than rcPaint makes clipping visible: a pixel
            // outside the update region must keep its old colour.
            GetClientRect(self, &client);
            HBRUSH brush = CreateSolidBrush(color);
            FillRect(dc, &client, brush);
            DeleteObject(brush);
            EndPaint(self, &paint);
            return 0;
        };
    }
    std::vector<PAINTSTRUCT> paints;
};

// The update region is the union of the invalidated rectangles, while GetUpdateRect and rcPaint
// give its bounding box: the minima 10 and 10, the maxima 55 and 70. Drawing is still clipped to
// the two rectangles themselves.
TEST_F(Paint, UpdateRegionsCollectIntoOnePaintClippedToTheirArea)
{
    HWND window = CreateTopLevel(0, 0, 100, 100);
    // Uses up the paint due from creation; otherwise the whole window would still be invalid and
    // the bounds would be 0, 0, 100, 100.
    screen.Pump();
    PaintsIn(window, Red);
    RECT first { 10, 10, 20, 20 };
    RECT second { 50, 60, 55, 70 };
    InvalidateRect(window, &first, FALSE);
    InvalidateRect(window, &second, FALSE);
    RECT bounds;
    EXPECT_TRUE(GetUpdateRect(window, &bounds, FALSE));
    EXPECT_EQ(CRect(bounds), CRect(10, 10, 55, 70));
    ClearLog();
    screen.Pump();
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(CRect(paints[0].rcPaint), CRect(10, 10, 55, 70));
    EXPECT_TRUE(LogOf({ WM_ERASEBKGND }).empty()) << "no erase was asked for";
    EXPECT_FALSE(GetUpdateRect(window, &bounds, FALSE));
    gfx::Surface shot = screen.Screenshot(window);
    EXPECT_EQ(At(shot, 10, 10), Red);
    // Right and bottom edges are exclusive, so (54, 69) is the last pixel of the second rectangle,
    // and (20, 20) below is just past the corner of the first.
    EXPECT_EQ(At(shot, 54, 69), Red);
    EXPECT_NE(At(shot, 30, 30), Red) << "inside the bounds but outside the update region";
    EXPECT_NE(At(shot, 20, 20), Red);
}

TEST_F(Paint, EraseComesFirstWithTheClassBrushAndValidatedAreasAreNotPainted)
{
    HWND window = CreateTopLevel(0, 0, 100, 100);
    screen.Pump();
    PaintsIn(window, Red);
    InvalidateRect(window, nullptr, FALSE);
    screen.Pump();
    InvalidateRect(window, nullptr, TRUE);
    RECT keep { 0, 0, 100, 50 };
    // Takes the top half out of the update region, leaving rows 50 to 99 as the rcPaint expected
    // below.
    ValidateRect(window, &keep);
    ClearLog();
    paints.clear();
    // A handler that paints only half: the erase shows in the other half.
    handlers[window] = [this](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT paint;
        // BeginPaint is needed even though nothing is drawn: it sends WM_ERASEBKGND for the update
        // region and validates it.
        BeginPaint(self, &paint);
        paints.push_back(paint);
        EndPaint(self, &paint);
        return 0;
    };
    screen.Pump();
    EXPECT_EQ(MessagesTo(window, { WM_ERASEBKGND, WM_PAINT }), (std::vector<UINT> { WM_PAINT, WM_ERASEBKGND }))
        << "BeginPaint, inside WM_PAINT, sends the erase";
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_FALSE(paints[0].fErase) << "the class brush erased it";
    EXPECT_EQ(CRect(paints[0].rcPaint), CRect(0, 50, 100, 100));
    gfx::Surface shot = screen.Screenshot(window);
    EXPECT_EQ(At(shot, 5, 5), Red) << "validated: kept";
    EXPECT_EQ(At(shot, 5, 60), GetSysColor(COLOR_WINDOW)) << "erased with the class background";
}

TEST_F(Paint, ParentsPaintBeforeChildrenAndHiddenOrSuspendedWindowsNotAtAll)
{
    HWND parent = CreateTopLevel(0, 0, 100, 100);
    HWND child = CreateChild(parent, 10, 10, 20, 20);
    HWND hidden = CreateChild(parent, 40, 40, 20, 20, WS_CHILD);
    HWND suspended = CreateChild(parent, 70, 70, 20, 20);
    ClearLog();
    // Turning redraw off makes the window count as invisible, which is why the invalidation
    // further down leaves no update region behind.
    SendMessage(suspended, WM_SETREDRAW, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(suspended));
    screen.Pump();
    std::vector<HWND> order;
    for (const Logged& entry : LogOf({ WM_PAINT }))
        order.push_back(entry.window);
    EXPECT_EQ(order, (std::vector<HWND> { parent, child }));
    (void)hidden;
    ValidateRect(suspended, nullptr); // drop what it had from its creation
    InvalidateRect(suspended, nullptr, TRUE);
    SendMessage(suspended, WM_SETREDRAW, TRUE, 0);
    ClearLog();
    screen.Pump();
    EXPECT_TRUE(MessagesTo(suspended, { WM_PAINT }).empty()) << "invalidations while suspended are dropped";
    ShowWindow(hidden, SW_SHOW);
    screen.Pump();
    EXPECT_EQ(MessagesTo(hidden, { WM_PAINT }).size(), 1u) << "showing paints it";
}

TEST_F(Paint, UpdateWindowPaintsAtOnceAndAHandlerThatNeverPaintsDoesNotLoop)
{
    HWND window = CreateTopLevel(0, 0, 50, 50);
    screen.Pump();
    InvalidateRect(window, nullptr, FALSE);
    ClearLog();
    // Sends WM_PAINT straight to a window that has an update region, so no pump is needed.
    UpdateWindow(window);
    EXPECT_EQ(MessagesTo(window, { WM_PAINT }).size(), 1u);
    // Answers WM_PAINT without BeginPaint, so the handler itself validates nothing. The pump must
    // still offer the area only once, as its result of 1 and the single log entry show.
    handlers[window] = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_PAINT)
            return 0;
        return std::nullopt;
    };
    InvalidateRect(window, nullptr, FALSE);
    ClearLog();
    EXPECT_EQ(screen.Pump(), 1);
    EXPECT_EQ(MessagesTo(window, { WM_PAINT }).size(), 1u);
}

TEST_F(Paint, TheScreenComposesWindowsInZOrderWithChildrenClippedToTheirParent)
{
    HWND back = CreateTopLevel(0, 0, 100, 100);
    HWND front = CreateTopLevel(50, 50, 100, 100);
    // Child coordinates are relative to the parent's client area, so the child spans 80 to 129 but
    // only 80 to 99 lies inside its parent. The point (85, 85) is in all three windows; (110,
    // 110), after clipping, only in the front one.
    HWND child = CreateChild(back, 80, 80, 50, 50);
    PaintsIn(back, Red);
    PaintsIn(front, Blue);
    PaintsIn(child, RGB(0, 255, 0));
    InvalidateRect(nullptr, nullptr, TRUE);
    gfx::Surface shot = screen.Screenshot();
    EXPECT_EQ(shot.Width(), 1024);
    EXPECT_EQ(At(shot, 10, 10), Red);
    EXPECT_EQ(At(shot, 60, 60), Blue);
    EXPECT_EQ(At(shot, 85, 85), Blue) << "the child is under the front window";
    SetActiveWindow(back);
    shot = screen.Screenshot();
    EXPECT_EQ(At(shot, 85, 85), RGB(0, 255, 0)) << "activation raised the back window";
    EXPECT_EQ(At(shot, 110, 110), Blue) << "the child is clipped to its parent";
    EXPECT_EQ(At(shot, 500, 500), RGB(0, 128, 128)) << "the desktop";
    ShowWindow(back, SW_HIDE);
    shot = screen.Screenshot();
    EXPECT_EQ(At(shot, 10, 10), RGB(0, 128, 128));
    EXPECT_EQ(At(shot, 85, 85), Blue);
}

// Draws into the context passed in wParam, or opens its own with BeginPaint when wParam is 0.
// EndPaint belongs to the second case only, since a caller's context stays the caller's to close.
LRESULT PaintBaseClassGreen(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint {};
        HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(window, &paint);
        RECT box { 2, 2, 6, 6 };
        HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
        FillRect(dc, &box, brush);
        DeleteObject(brush);
        if (wParam == 0)
            EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(Paint, ASubclassLetsItsBaseClassPaintIntoItsOwnContext)
{
    WNDCLASS base {};
    base.lpszClassName = "VelkGreenBase";
    base.lpfnWndProc = PaintBaseClassGreen;
    RegisterClass(&base);
    HWND window = CreateWindowEx(0, "VelkGreenBase", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 10, 10);
    // The bitmap gives the context a surface to draw on. The previous one is put back before the
    // deletion, because a selected bitmap cannot be deleted.
    HBITMAP previous = SelectObject(memory, bitmap);
    PaintWindowInto(window, memory, false);
    EXPECT_EQ(GetPixel(memory, 3, 3), RGB(0, 255, 0));
    EXPECT_NE(GetPixel(memory, 7, 7), RGB(0, 255, 0));
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    DestroyWindow(window);
    UnregisterClass("VelkGreenBase", nullptr);
}

// WS_BORDER takes one pixel on each side and WS_EX_CLIENTEDGE two, so the red begins at (1, 1) in
// one window and (2, 2) in the other, whose client measures 40 - 2 * 2 = 36.
TEST_F(Paint, FramesDrawBordersAndTheSunkenClientEdge)
{
    HWND bordered = CreateTopLevel(0, 0, 40, 40, WS_POPUP | WS_VISIBLE | WS_BORDER);
    HWND edged = CreateTopLevel(100, 0, 40, 40, WS_POPUP | WS_VISIBLE, WS_EX_CLIENTEDGE);
    PaintsIn(bordered, Red);
    PaintsIn(edged, Red);
    InvalidateRect(nullptr, nullptr, TRUE);
    gfx::Surface shot = screen.Screenshot(bordered);
    EXPECT_EQ(At(shot, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(At(shot, 39, 39), RGB(0, 0, 0));
    EXPECT_EQ(At(shot, 1, 1), Red);
    shot = screen.Screenshot(edged);
    EXPECT_EQ(At(shot, 0, 0), GetSysColor(COLOR_BTNSHADOW)) << "outer top-left: shadow";
    EXPECT_EQ(At(shot, 1, 1), GetSysColor(COLOR_3DDKSHADOW)) << "inner top-left: dark shadow";
    EXPECT_EQ(At(shot, 39, 39), GetSysColor(COLOR_BTNHIGHLIGHT)) << "outer bottom-right: highlight";
    EXPECT_EQ(At(shot, 2, 2), Red);
    RECT client;
    GetClientRect(edged, &client);
    EXPECT_EQ(CRect(client), CRect(0, 0, 36, 36));
}

TEST_F(Paint, RedrawWindowPaintsATreeNowAndScrollWindowMovesThePicture)
{
    HWND parent = CreateTopLevel(0, 0, 100, 100);
    HWND child = CreateChild(parent, 0, 0, 50, 50);
    screen.Pump();
    ClearLog();
    RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(MessagesTo(parent, { WM_PAINT }).size(), 1u) << "painted before RedrawWindow returned";
    EXPECT_EQ(MessagesTo(child, { WM_PAINT }).size(), 1u);
    RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE);
    RedrawWindow(parent, nullptr, nullptr, RDW_VALIDATE);
    ClearLog();
    screen.Pump();
    EXPECT_TRUE(LogOf({ WM_PAINT }).empty());

    // Rows 0..9 red, the rest blue; scrolling up by 10 brings blue to the top and leaves the
    // bottom 10 rows to be painted again.
    handlers[parent] = [](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(self, &paint);
        RECT top { 0, 0, 100, 10 };
        RECT rest { 0, 10, 100, 100 };
        HBRUSH red = CreateSolidBrush(Red);
        HBRUSH blue = CreateSolidBrush(Blue);
        FillRect(dc, &top, red);
        FillRect(dc, &rest, blue);
        DeleteObject(red);
        DeleteObject(blue);
        EndPaint(self, &paint);
        return 0;
    };
    DestroyWindow(child);
    InvalidateRect(parent, nullptr, FALSE);
    screen.Pump();
    // A negative distance moves the pixels up: old row 10 lands on row 0, and rows 90 to 99 are
    // uncovered and become the update region.
    ScrollWindow(parent, 0, -10, nullptr, nullptr);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(parent, &update, FALSE));
    EXPECT_EQ(CRect(update), CRect(0, 90, 100, 100));
    // Without an update region the screenshot has nothing to repaint, so the blue below was moved
    // there by the scroll: row 85 shows what was row 95.
    ValidateRect(parent, nullptr);
    gfx::Surface shot = screen.Screenshot(parent);
    EXPECT_EQ(At(shot, 50, 0), Blue);
    EXPECT_EQ(At(shot, 50, 85), Blue);
}

TEST_F(Paint, TheCaretShowsInvertedOverThePictureAndBlinksOnTheClock)
{
    HWND window = CreateTopLevel(0, 0, 50, 50);
    PaintsIn(window, RGB(255, 255, 255));
    screen.Pump();
    ASSERT_TRUE(CreateCaret(window, nullptr, 2, 10));
    SetCaretPos(5, 6);
    // Tests the caret's last pixel: 2 by 10 at (5, 6) covers x 5 to 6 and y 6 to 15. White
    // inverted is black, so black means shown.
    auto caretShown = [&] { return At(screen.Screenshot(window), 6, 15) == RGB(0, 0, 0); };
    EXPECT_FALSE(caretShown()) << "hidden until ShowCaret";
    ShowCaret(window);
    gfx::Surface shot = screen.Screenshot(window);
    EXPECT_EQ(At(shot, 5, 6), RGB(0, 0, 0));
    EXPECT_EQ(At(shot, 7, 6), RGB(255, 255, 255)) << "two pixels wide";
    EXPECT_EQ(At(shot, 5, 16), RGB(255, 255, 255)) << "ten high";
    screen.AdvanceTime(GetCaretBlinkTime());
    EXPECT_FALSE(caretShown()) << "off in the second half of the blink";
    screen.AdvanceTime(GetCaretBlinkTime());
    EXPECT_TRUE(caretShown());
    // Puts the blink in its off half again, so only a restart by SetCaretPos can explain a visible
    // caret, although the position is unchanged.
    screen.AdvanceTime(GetCaretBlinkTime());
    SetCaretPos(5, 6);
    EXPECT_TRUE(caretShown()) << "moving it shows it at once";
    HideCaret(window);
    HideCaret(window);
    ShowCaret(window);
    EXPECT_FALSE(caretShown()) << "hides nest";
    ShowCaret(window);
    EXPECT_TRUE(caretShown());
    RECT area { 0, 0, 50, 50 };
    InvalidateRect(window, &area, FALSE);
    EXPECT_TRUE(caretShown()) << "painting the window does not wipe the caret";
    DestroyWindow(window);
    POINT point;
    EXPECT_FALSE(GetCaretPos(&point)) << "the caret goes with its window";
}

} // namespace
} // namespace velk::win::test
