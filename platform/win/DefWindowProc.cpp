// DefWindowProc: what a window does with a message its own procedure passes on.

#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/win/Input.h"
#include "platform/win/Internal.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/NonClient.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <cstring>

namespace velk::win {

// Gives each message its default treatment, working on the Window record that Find returns; a
// handle without one gets 0. Some cases only change the record, such as its text or redraw flag,
// while others send further messages: WM_WINDOWPOSCHANGED leads to WM_MOVE and WM_SIZE, and
// WM_PRINTCLIENT to erasing and painting. Mouse activation and cursor choice are offered to a
// child's parent first, and the wheel is passed up the parents. Any message sent from here can run
// other window procedures, so the record may be gone afterwards.
void DrawFrame(HWND window);
LRESULT EraseWithClassBrush(HWND window, HDC dc);

namespace {

// Edit and list box fields get the window colour and all other controls the button face. The brush
// is returned as the result, even when there is no context to set colours on.
LRESULT DefaultColors(HDC dc, UINT message)
{
    bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    int background = field ? COLOR_WINDOW : COLOR_BTNFACE;
    if (dc != nullptr) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(background));
    }
    return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

} // namespace

} // namespace velk::win

using namespace velk::win;

LRESULT DefWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (create != nullptr && create->lpszName != nullptr)
            window->text = create->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        window->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // WS_CAPTION is made of more than one style bit, so the masked value is compared with the
        // whole; a window with just a border would pass a plain non-zero test.
        if ((window->style & WS_CAPTION) == WS_CAPTION) {
            window->framePending = true;
            ScreenChanged();
        }
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || lParam == 0)
            return 0;
        auto* buffer = reinterpret_cast<char*>(lParam);
        // The size in wParam includes the zero: 10 characters into a buffer of 5 copies 4, adds
        // the zero and returns 4. A size of 0 was turned away above, as subtracting 1 would wrap
        // around.
        std::size_t count = std::min(window->text.size(), static_cast<std::size_t>(wParam) - 1);
        std::memcpy(buffer, window->text.data(), count);
        buffer[count] = '\0';
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(window->text.size());
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_PAINT: {
        if (wParam != 0)
            return 0; // asked to paint into a given context: nothing of its own to paint
        PAINTSTRUCT paint;
        // The empty pair marks the window as painted; without it the same WM_PAINT would keep
        // coming.
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_PRINTCLIENT: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (dc == nullptr)
            return 0;
        // The background goes first so that it does not cover the client's painting. The context
        // travels in wParam, which tells the WM_PAINT handler to draw there instead of calling
        // BeginPaint.
        if (lParam & PRF_ERASEBKGND)
            SendMessage(handle, WM_ERASEBKGND, wParam, 0);
        if (lParam & PRF_CLIENT)
            SendMessage(handle, WM_PAINT, wParam, 0);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseWithClassBrush(handle, reinterpret_cast<HDC>(wParam));
    case WM_NCPAINT:
        DrawFrame(handle);
        return 0;
    case WM_NCACTIVATE:
        if ((window->style & WS_CAPTION) == WS_CAPTION) {
            window->framePending = true;
            ScreenChanged();
        }
        return TRUE;
    case WM_NCHITTEST:
        return HitTestFrame(*window, MAKEPOINT(lParam));
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        // Scroll bars take double-clicks too, because the second of two quick presses arrives as
        // one and must still scroll. The caption reacts to a single press only, and only on a
        // window without a parent.
        if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL)
            || (wParam == static_cast<WPARAM>(HTCAPTION) && message == WM_NCLBUTTONDOWN && window->parent == nullptr))
            StartScrollTracking(handle, static_cast<LRESULT>(wParam), MAKEPOINT(lParam));
        return 0;
    case WM_MOUSEACTIVATE: {
        if (window->parent != nullptr && (window->style & WS_CHILD)) {
            LRESULT result = SendMessage(window->parent, WM_MOUSEACTIVATE, wParam, lParam);
            // Any non-zero answer from the parent wins. Both default answers are non-zero, so a
            // child's own WS_EX_NOACTIVATE counts only when its parent returns 0.
            if (result != 0)
                return result;
        }
        return (window->exStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
    }
    case WM_ACTIVATE:
        // Coming back (from a modal window, say, which took the focus away when it disabled
        // this one), the window inside that had the focus gets it again: the window itself
        // passes no key on to its controls.
        if (LOWORD(wParam) != WA_INACTIVE) {
            HWND focus = GetFocus();
            // Focus already on this window or inside it is left alone.
            if (focus == nullptr || (focus != handle && !IsChild(handle, focus))) {
                HWND last = window->lastFocus;
                // The remembered window may since have been destroyed, moved elsewhere, hidden or
                // disabled; in each case the focus goes to this window itself.
                bool canHaveIt = last != nullptr && IsWindow(last) && IsChild(handle, last) && IsWindowVisible(last)
                    && IsWindowEnabled(last);
                SetFocus(canHaveIt ? last : handle);
            }
        }
        return 0;
    case WM_SETREDRAW:
        // Zero suspends drawing and any other value resumes it; resuming asks for no repaint here.
        window->redrawSuspended = wParam == 0;
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (position == nullptr)
            return 0;
        CRect client = ClientRectInWindow(*window);
        // The position sent is that of the client area: a window at 100 with a client offset of 4
        // reports 104.
        if ((position->flags & SWP_NOCLIENTMOVE) == 0)
            SendMessage(handle, WM_MOVE, 0, MAKELPARAM(window->rect.left + client.left, window->rect.top + client.top));
        // The WM_MOVE handler may have destroyed the window, so it is looked up again; client is a
        // local copy and stays usable.
        if (Find(handle) != nullptr && (position->flags & SWP_NOCLIENTSIZE) == 0)
            SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
        return 0;
    }
    case WM_CANCELMODE:
        if (GetCapture() == handle)
            ReleaseCapture();
        ForgetWindowInScrollTracking(handle);
        return 0;
    case WM_SETCURSOR: {
        if (window->parent != nullptr && (window->style & WS_CHILD)) {
            if (SendMessage(window->parent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
        }
        // The signed cast keeps negative hit codes intact: HTERROR is -2, which as a plain low
        // word would read 65534 and match nothing.
        auto hit = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        if (hit == HTCLIENT) {
            if (HCURSOR cursor = window->windowClass->cursor) {
                SetCursor(cursor);
                return TRUE;
            }
            return FALSE;
        }
        // The frame gets the arrow, yet the result is FALSE, so a child that asked its parent
        // still goes on to make its own choice.
        if (hit != HTERROR)
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return FALSE;
    }
    case WM_MOUSEWHEEL:
        if (window->parent != nullptr)
            return SendMessage(window->parent, message, wParam, lParam);
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return DefaultColors(reinterpret_cast<HDC>(wParam), message);
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, from whichever of its windows has the focus.
        if (wParam == 0x73 && (lParam & KF_ALTDOWN_BIT))
            PostMessage(RootOf(handle), WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null procedure gives 0, so a caller can pass on a saved procedure that was never set.
    if (procedure == nullptr)
        return 0;
    return procedure(window, message, wParam, lParam);
}
