// The system button, class "Button": push buttons (plain and default), check boxes (two- and
// three-state, manual and automatic), radio buttons (manual and automatic) and group boxes.

#include "platform/widgets/Button.h"

#include "platform/gfx/Color.h"
#include "platform/widgets/Internal.h"
#include "platform/widgets/LabelText.h"
#include "platform/win/DialogManager.h"
#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"

#include <algorithm>

namespace velk::widgets {

using win::ClassNameOf;
using win::WindowText;

namespace {

// Runs the button kinds from one window procedure, which picks its behaviour by the type bits of
// the window style, read afresh for each message. A ButtonState is attached at WM_NCCREATE and
// deleted at WM_NCDESTROY. The mouse goes through Press and Release, the space bar sets the same
// pushed flag, and both can end in Clicked, which changes the check state and then notifies the
// parent. Handlers store state and call Redraw; the drawing waits for WM_PAINT. SetFocus,
// SendMessage and Notify can run code that destroys the window, so the state must not be used
// after them without a check.
constexpr const char* ButtonClass = "Button";
constexpr int CheckBoxSize = 13;
constexpr int TextGap = 4; // between a check box or radio button and its text

struct ButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;   // drawn pushed in
    bool focused = false;
    bool tracking = false; // the left button is held on it
    // Tells a press by the space bar from one by the mouse. While it is set, repeated key-downs
    // change nothing.
    bool spaceDown = false;
    // Borrowed: WM_SETFONT stores the handle, and deleting the state does not delete the font.
    // Painting passes it through FontOrDefault, since it stays null until a font is set.
    HFONT font = nullptr;
};

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)); }
DWORD KindOf(HWND window) { return StyleOf(window) & BS_TYPEMASK; }

bool IsPush(DWORD kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_USERBUTTON || kind == BS_PUSHBOX; }
bool IsCheck(DWORD kind) { return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE; }
bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool IsThreeState(DWORD kind) { return kind == BS_3STATE || kind == BS_AUTO3STATE; }

void Redraw(HWND window) { InvalidateRect(window, nullptr, FALSE); }

// Unchecks the other automatic radio buttons of the group that holds button.
void UncheckGroupOf(HWND button)
{
    // Walks back to the nearest sibling with WS_GROUP, starting with the button itself, or to the
    // first sibling when none has the style.
    HWND first = button;
    while ((StyleOf(first) & WS_GROUP) == 0) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        if (previous == nullptr)
            break;
        first = previous;
    }
    for (HWND step = first; step != nullptr; step = GetWindow(step, GW_HWNDNEXT)) {
        // A further WS_GROUP begins the next group. The first window is exempt because it may
        // carry the style that opened this one.
        if (step != first && (StyleOf(step) & WS_GROUP))
            break;
        // The button itself is passed over, as Clicked has just checked it. Manual radio buttons
        // in the run keep their state, since their owner sets it.
        if (step != button && ClassNameOf(step) == ButtonClass && KindOf(step) == BS_AUTORADIOBUTTON)
            SendMessage(step, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// Changes the state of an automatic kind before the parent hears BN_CLICKED, so a handler that
// asks for BM_GETCHECK gets the new value. The manual kinds take the default branch and just
// notify.
void Clicked(HWND window, ButtonState& state)
{
    switch (KindOf(window)) {
    case BS_AUTOCHECKBOX:
        SendMessage(window, BM_SETCHECK, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        // Steps through the values 0, 1 and 2: from indeterminate, (2 + 1) % 3 gives 0, unchecked.
        SendMessage(window, BM_SETCHECK, (state.check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        SendMessage(window, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroupOf(window);
        break;
    default:
        break;
    }
    if (IsWindow(window))
        Notify(window, GetParent(window), BN_CLICKED);
}

// The parent when it is a dialog (it answers DM_GETDEFID), for the default-button look.
HWND DialogParent(HWND window)
{
    HWND parent = GetParent(window);
    if (parent == nullptr || ClassNameOf(parent) != WC_DIALOG)
        return nullptr;
    return parent;
}

UINT TextFormat(DWORD style, DWORD kind)
{
    UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    // BS_CENTER is made of the BS_LEFT and BS_RIGHT bits, so the masked value is compared as a
    // whole; testing the BS_RIGHT bit alone would also match centred text. BS_VCENTER is built
    // from BS_TOP and BS_BOTTOM in the same way. With no alignment given, push buttons centre
    // their text and the other kinds start at the left.
    DWORD horizontal = style & BS_CENTER;
    if (horizontal == BS_CENTER || (horizontal == 0 && IsPush(kind)))
        format |= DT_CENTER;
    else if (horizontal == BS_RIGHT)
        format |= DT_RIGHT;
    DWORD vertical = style & BS_VCENTER;
    // DrawText honours vertical centring and bottom alignment for a single line only, so
    // multi-line text gets no vertical flag.
    if (format & DT_SINGLELINE) {
        if (vertical == BS_TOP)
            format |= DT_TOP;
        else if (vertical == BS_BOTTOM)
            format |= DT_BOTTOM;
        else
            format |= DT_VCENTER;
    }
    return format;
}

void PaintPush(HWND window, HDC dc, const ButtonState& state, const CRect& client, bool enabled)
{
    DWORD style = StyleOf(window);
    DWORD kind = style & BS_TYPEMASK;
    RequestColors(window, GetParent(window), WM_CTLCOLORBTN, dc);
    // Comes after the request to the parent, so the caption takes the system button colour
    // whatever text colour the parent has set.
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    bool isDefault = kind == BS_DEFPUSHBUTTON;
    CRect face = client;
    if (isDefault || (state.pushed && state.focused)) {
        FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
        // The face shrinks by the frame just drawn; otherwise the edge drawn next would cover it.
        face.DeflateRect(1, 1);
    }
    if (state.pushed && (isDefault || state.focused)) {
        FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        CRect edge = face;
        DrawFrameControl(dc, &edge, DFC_BUTTON, DFCS_BUTTONPUSH | (state.pushed ? DFCS_PUSHED : 0));
    }
    CRect text = face;
    text.DeflateRect(2, 2);
    if (state.pushed)
        text.OffsetRect(1, 1);
    std::string caption = WindowText(window);
    SelectScope<HFONT> font(dc, FontOrDefault(state.font));
    DrawLabel(dc, caption, text, TextFormat(style, kind), enabled);
    if (state.focused) {
        // Measured from the client area, not from the face, so the focus rectangle stays put when
        // the frame comes and goes.
        CRect focus = client;
        focus.DeflateRect(4, 4);
        DrawFocusRect(dc, &focus);
    }
}

void PaintCheck(HWND window, HDC dc, const ButtonState& state, const CRect& client, bool enabled)
{
    DWORD style = StyleOf(window);
    DWORD kind = style & BS_TYPEMASK;
    HBRUSH brush = RequestColors(window, GetParent(window), WM_CTLCOLORSTATIC, dc);
    if (brush != nullptr)
        FillRect(dc, &client, brush);
    bool boxRight = (style & BS_LEFTTEXT) != 0;
    // The box starts as a column over the full client height, and BS_TOP or BS_BOTTOM then cuts it
    // to 13 pixels. In a client 40 high, BS_BOTTOM gives rows 27 to 40.
    CRect box = boxRight ? CRect(client.right - CheckBoxSize, client.top, client.right, client.bottom)
                         : CRect(client.left, client.top, client.left + CheckBoxSize, client.bottom);
    DWORD vertical = style & BS_VCENTER;
    if (vertical == BS_TOP)
        box.bottom = std::min<LONG>(client.bottom, client.top + CheckBoxSize);
    else if (vertical == BS_BOTTOM)
        box.top = std::max<LONG>(client.top, client.bottom - CheckBoxSize);
    UINT look = IsRadio(kind) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (state.check == BST_CHECKED)
        look |= DFCS_CHECKED;
    else if (state.check == BST_INDETERMINATE)
        look |= DFCS_BUTTON3STATE | DFCS_CHECKED;
    if (state.pushed)
        look |= DFCS_PUSHED;
    if (!enabled)
        look |= DFCS_INACTIVE;
    DrawFrameControl(dc, &box, DFC_BUTTON, look);

    CRect text = client;
    // The limits keep the text rectangle from turning inside out in a narrow control. With a
    // client 15 wide and the box on the left, 13 + 4 = 17 is cut to 15, which leaves a width of 0.
    if (boxRight)
        text.right = std::max<LONG>(text.left, box.left - TextGap);
    else
        text.left = std::min<LONG>(text.right, box.right + TextGap);
    std::string caption = WindowText(window);
    SelectScope<HFONT> font(dc, FontOrDefault(state.font));
    UINT format = TextFormat(style, kind);
    DrawLabel(dc, caption, text, format, enabled);
    if (state.focused && !caption.empty()) {
        CRect focus = LabelBounds(dc, caption, text, format);
        focus.InflateRect(1, 1);
        // The margin added around the text may reach past the control, so the rectangle is cut
        // back to the client area.
        focus = focus & client;
        DrawFocusRect(dc, &focus);
    }
}

void PaintGroup(HWND window, HDC dc, const ButtonState& state, const CRect& client, bool enabled)
{
    HBRUSH brush = RequestColors(window, GetParent(window), WM_CTLCOLORSTATIC, dc);
    SelectScope<HFONT> font(dc, FontOrDefault(state.font));
    TEXTMETRIC metrics {};
    GetTextMetrics(dc, &metrics);
    std::string caption = WindowText(window);
    CRect frame = client;
    // Lowers the top line to the middle of the title: a text height of 16 puts it 8 pixels down.
    frame.top = std::min<LONG>(client.bottom, client.top + metrics.tmHeight / 2);
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (caption.empty())
        return;
    UINT format = DT_SINGLELINE | DT_LEFT | DT_TOP;
    CRect text(client.left + 8, client.top, client.right - 8, client.top + metrics.tmHeight);
    CRect bounds = LabelBounds(dc, caption, text, format);
    // Covers the frame line behind the title, with 2 pixels to spare on either side. This has to
    // come after DrawEdge and before DrawLabel.
    CRect behind(bounds.left - 2, bounds.top, bounds.right + 2, bounds.bottom);
    FillRect(dc, &behind, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    DrawLabel(dc, caption, text, format, enabled);
}

void Paint(HWND window, WPARAM givenContext, ButtonState& state)
{
    CRect client;
    GetClientRect(window, &client);
    bool enabled = IsWindowEnabled(window) != FALSE;
    DWORD kind = KindOf(window);
    // Handled before the PaintScope below is opened, because PaintSeeThrough supplies the device
    // context for a group box.
    if (kind == BS_GROUPBOX) {
        PaintSeeThrough(window, givenContext, [&](HDC dc) { PaintGroup(window, dc, state, client, enabled); });
        return;
    }
    PaintScope paint(window, givenContext);
    if (paint.dc() == nullptr)
        return;
    if (kind == BS_OWNERDRAW)
        return; // owner-drawn buttons are not drawn by the platform
    if (IsCheck(kind) || IsRadio(kind))
        PaintCheck(window, paint.dc(), state, client, enabled);
    else
        PaintPush(window, paint.dc(), state, client, enabled);
}

bool Inside(HWND window, LPARAM lParam)
{
    RECT client;
    GetClientRect(window, &client);
    // PtInRect leaves out the right and bottom edges: in a client 75 wide, x = 74 is inside and x
    // = 75 is not.
    return PtInRect(&client, MAKEPOINT(lParam)) != FALSE;
}

// Takes the focus first, because that runs focus handlers which may destroy the button. The
// capture and the state are touched only once the window is known to have survived.
void Press(HWND window, ButtonState& state)
{
    if (GetFocus() != window)
        SetFocus(window);
    if (!IsWindow(window))
        return;
    SetCapture(window);
    state.tracking = true;
    state.pushed = true;
    Redraw(window);
}

// Ends a press; clicks when asked to and the button was still pushed.
void Release(HWND window, ButtonState& state, bool click)
{
    bool wasPushed = state.pushed;
    // Cleared before ReleaseCapture, so that the WM_CAPTURECHANGED it causes finds no press to
    // cancel.
    state.tracking = false;
    state.pushed = false;
    if (GetCapture() == window)
        ReleaseCapture();
    Redraw(window);
    // Stays last, since the parent's answer to the click may destroy the window and the state with
    // it. A pointer that had left the button has cleared the pushed flag, so no click follows.
    if (click && wasPushed)
        Clicked(window, state);
}

// The answer follows the present style: once BM_SETSTYLE has turned a push button into the default
// one, the dialog manager is told so the next time it asks.
LRESULT DialogCode(DWORD kind)
{
    switch (kind) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_USERBUTTON:
    case BS_PUSHBOX:
    case BS_OWNERDRAW:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        AttachState(window, new ButtonState);
        return DefWindowProc(window, message, wParam, lParam);
    }
    auto* state = StateOf<ButtonState>(window);
    if (state == nullptr)
        return DefWindowProc(window, message, wParam, lParam);
    DWORD kind = KindOf(window);
    switch (message) {
    case WM_NCDESTROY:
        // Detached before it is deleted, so that a message sent from here on finds no state and
        // takes the default path.
        AttachState<ButtonState>(window, nullptr);
        delete state;
        return DefWindowProc(window, message, wParam, lParam);
    case WM_CREATE:
        // In Win32 this style lets the siblings below paint first, which a group box needs because
        // it does not fill its whole inside.
        if (kind == BS_GROUPBOX)
            SetWindowLong(window, GWL_EXSTYLE, GetWindowLong(window, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_TRANSPARENT));
        return 0;
    case WM_GETDLGCODE:
        return DialogCode(kind);
    case WM_SETTEXT: {
        // The default handling stores the new caption, so the redraw has to come after it.
        LRESULT result = DefWindowProc(window, message, wParam, lParam);
        Redraw(window);
        return result;
    }
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            Redraw(window);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_ENABLE:
        // Disabling the button in the middle of a press cancels it without a click. Clearing
        // spaceDown keeps the later key-up from clicking.
        if (!wParam && (state->tracking || state->spaceDown)) {
            state->spaceDown = false;
            Release(window, *state, false);
        }
        Redraw(window);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased, which leaves the filling to the paint code.
        return 1;
    case WM_PAINT:
        Paint(window, wParam, *state);
        return 0;
    case WM_NCHITTEST:
        if (kind == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProc(window, message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        if (kind == BS_GROUPBOX)
            return 0;
        if (kind == BS_RADIOBUTTON || kind == BS_USERBUTTON || kind == BS_OWNERDRAW || (StyleOf(window) & BS_NOTIFY)) {
            Notify(window, GetParent(window), BN_DOUBLECLICKED);
            return 0;
        }
        Press(window, *state);
        return 0;
    case WM_LBUTTONDOWN:
        if (kind != BS_GROUPBOX)
            Press(window, *state);
        return 0;
    case WM_MOUSEMOVE:
        // The capture also delivers moves from outside the window. The button is redrawn only when
        // the pointer crosses its edge.
        if (state->tracking) {
            bool inside = Inside(window, lParam);
            if (inside != state->pushed) {
                state->pushed = inside;
                Redraw(window);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->tracking)
            Release(window, *state, Inside(window, lParam));
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window drops the press without a click.
        if (state->tracking && reinterpret_cast<HWND>(lParam) != window) {
            state->tracking = false;
            state->pushed = false;
            Redraw(window);
        }
        return 0;
    case WM_KEYDOWN:
        if (kind == BS_GROUPBOX)
            return 0;
        if (wParam == static_cast<WPARAM>(VK_SPACE)) {
            if (!state->spaceDown && !state->tracking) {
                state->spaceDown = true;
                state->pushed = true;
                Redraw(window);
            }
        } else if (wParam == static_cast<WPARAM>(VK_RETURN) && IsPush(kind)) {
            // Enter clicks at once on key-down, without showing the button pushed.
            Clicked(window, *state);
        }
        return 0;
    case WM_KEYUP:
        // Requiring spaceDown ignores a key-up whose key-down went to another window or whose
        // press has been cancelled.
        if (wParam == static_cast<WPARAM>(VK_SPACE) && state->spaceDown) {
            state->spaceDown = false;
            state->pushed = false;
            Redraw(window);
            Clicked(window, *state);
        }
        return 0;
    case WM_SETFOCUS:
        state->focused = true;
        Redraw(window);
        if (IsPush(kind))
            if (HWND dialog = DialogParent(window))
                win::UpdateDefaultButtonLook(dialog, window);
        if (IsWindow(window) && (StyleOf(window) & BS_NOTIFY))
            Notify(window, GetParent(window), BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        // A press does not outlive the focus: it ends here without a click, whether the mouse or
        // the space bar began it.
        if (state->spaceDown || state->tracking) {
            state->spaceDown = false;
            Release(window, *state, false);
        }
        Redraw(window);
        if (IsPush(kind))
            if (HWND dialog = DialogParent(window))
                win::UpdateDefaultButtonLook(dialog, reinterpret_cast<HWND>(wParam));
        if (IsWindow(window) && (StyleOf(window) & BS_NOTIFY))
            Notify(window, GetParent(window), BN_KILLFOCUS);
        return 0;
    case BM_GETCHECK:
        return (IsCheck(kind) || IsRadio(kind)) ? state->check : BST_UNCHECKED;
    case BM_SETCHECK: {
        if (!IsCheck(kind) && !IsRadio(kind))
            return 0;
        UINT check = static_cast<UINT>(wParam);
        // A value out of range counts as unchecked, and indeterminate becomes checked on a
        // two-state kind. A plain check box thus turns 2 into 1 and 3 into 0.
        if (check > BST_INDETERMINATE)
            check = BST_UNCHECKED;
        if (check == BST_INDETERMINATE && !IsThreeState(kind))
            check = BST_CHECKED;
        if (check != state->check) {
            state->check = check;
            Redraw(window);
        }
        return 0;
    }
    case BM_GETSTATE:
        // Packs the check value and two flags into one number: checked (1) with the focus (8)
        // gives 9.
        return state->check | (state->pushed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0);
    case BM_SETSTATE: {
        bool pushed = wParam != 0;
        if (pushed != state->pushed) {
            state->pushed = pushed;
            Redraw(window);
        }
        return 0;
    }
    case BM_SETSTYLE: {
        // Replaces the type bits alone, so alignment, BS_NOTIFY and the window styles survive the
        // change.
        DWORD style = (StyleOf(window) & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        SetWindowLong(window, GWL_STYLE, static_cast<LONG>(style));
        if (lParam)
            Redraw(window);
        return 0;
    }
    case BM_CLICK:
        if (kind == BS_GROUPBOX || !IsWindowEnabled(window))
            return 0;
        Press(window, *state);
        // Press may have run code that destroyed the window, so the state is looked up again
        // before the release.
        if (IsWindow(window) && (state = StateOf<ButtonState>(window)) != nullptr)
            Release(window, *state, true);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

// Without CS_DBLCLKS the second of two quick presses would arrive as a plain WM_LBUTTONDOWN, and
// BN_DOUBLECLICKED would not be sent.
void RegisterButtonClass() { RegisterWidgetClass(ButtonClass, ButtonProcedure, CS_DBLCLKS | CS_PARENTDC); }

} // namespace velk::widgets

BOOL CButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("Button", caption, style, rect, parent, id);
}
