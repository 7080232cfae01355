// The system combo box, class "ComboBox": a field (an "Edit" child for CBS_SIMPLE and CBS_DROPDOWN;
// drawn by the combo box itself for CBS_DROPDOWNLIST) and a list of class "ComboLBox".

#include "platform/widgets/ComboBox.h"

#include "platform/gfx/Color.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/Internal.h"
#include "platform/widgets/ListBox.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"

#include <algorithm>

namespace velk::widgets {

namespace {

// The selection field is the font height plus a pixel above and below; the field adds the
// sunken edge and a pixel of margin on each side.
constexpr int SelectionPadding = 2;
// An edge of 2 would give 2 * (2 + 1) = 6, so a selection height of 18 would make a field 24 high.
constexpr int FieldPadding = 2 * (ComboEdge + 1);
constexpr int DroppedBorder = 2; // WS_BORDER above and below

// What the combo box keeps for itself; the items and the selection live in the list window and are
// asked for by message. The state is attached at WM_NCCREATE and deleted at WM_NCDESTROY. A
// message to the parent or a child may destroy the window, so code that goes on afterwards looks
// the state up again with Of instead of trusting an old pointer.
struct ComboState {
    HWND self = nullptr;
    // Stays null for CBS_DROPDOWNLIST. Several handlers use that to tell whether the text comes
    // from an edit child or from the list's selection.
    HWND edit = nullptr;
    HWND list = nullptr;
    HFONT font = nullptr;
    int selectionHeight = 18;
    // The height asked for the list, border included. DroppedListHeight turns it into the height
    // in use, so it may hold a value too small for one row.
    int droppedHeight = 0;
    int droppedWidth = 0; // 0: the combo box's width
    bool dropped = false;
    bool buttonPressed = false;
    // Covers the combo box together with its edit child and list, so moving the focus among them
    // does not notify the parent.
    bool focused = false;
    bool extendedUi = false;
    bool changingField = false; // the combo box itself sets the edit child's text
    // Set while Layout runs; a WM_SIZE arriving then redraws but does not lay out again.
    bool laying = false;

    DWORD Style() const { return static_cast<DWORD>(GetWindowLong(self, GWL_STYLE)); }
    // The kinds are the values 1, 2 and 3, not separate bits. CBS_DROPDOWNLIST has the bits of
    // both others, so a kind must be compared as a whole.
    DWORD Kind() const { return Style() & 0x3; }
    bool Simple() const { return Kind() == CBS_SIMPLE; }
    bool ListOnly() const { return Kind() == CBS_DROPDOWNLIST; }
    int FieldHeight() const { return selectionHeight + FieldPadding; }
};

ComboState* Of(HWND window) { return StateOf<ComboState>(window); }

// Reads the low 32 bits as a signed number, so that -1 is recognised both as 0xFFFFFFFF and when
// extended to 64 bits.
int Signed(std::uintptr_t value) { return static_cast<int>(static_cast<std::int32_t>(value & 0xFFFFFFFFu)); }

// The list is missing until CreateChildren has made it, and again once WM_DESTROY has let go of a
// drop-down list. Messages then answer CB_ERR instead of going to a null window.
LRESULT ToList(const ComboState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    return state.list != nullptr ? SendMessage(state.list, message, wParam, lParam) : CB_ERR;
}

int ListItemHeight(const ComboState& state)
{
    // At least 1, because callers divide by it. The CB_ERR of a missing list, -1, also becomes 1.
    return std::max(1, static_cast<int>(ToList(state, LB_GETITEMHEIGHT, 0, 0)));
}

CRect Client(const ComboState& state)
{
    CRect client;
    GetClientRect(state.self, &client);
    return client;
}

// Meant for the drop-down kinds. The callers rule out a simple combo box first, as it has no
// button.
CRect ButtonRect(const ComboState& state)
{
    const CRect client = Client(state);
    const int height = state.Simple() ? 0 : state.FieldHeight();
    return CRect(client.right - ComboEdge - ComboButtonWidth, ComboEdge, client.right - ComboEdge, height - ComboEdge);
}

// The area inside the field's edge, left of the button.
CRect TextArea(const ComboState& state)
{
    const CRect client = Client(state);
    const int right = state.Simple() ? client.right - ComboEdge : ButtonRect(state).left;
    // The limit keeps the width from going negative when the window is narrower than its button
    // and edges.
    return CRect(ComboEdge, ComboEdge, std::max(ComboEdge, right), state.FieldHeight() - ComboEdge);
}

int DroppedListHeight(const ComboState& state)
{
    const int item = ListItemHeight(state);
    if (state.Style() & CBS_NOINTEGRALHEIGHT)
        return std::max(state.droppedHeight, item + DroppedBorder);
    // Cuts the height down to whole rows, but to no fewer than one. A dropped height of 100 with
    // rows of 16 gives (100 - 2) / 16 = 6 rows, so the list is 6 * 16 + 2 = 98 high.
    const int rows = std::max(1, (state.droppedHeight - DroppedBorder) / item);
    return rows * item + DroppedBorder;
}

int DroppedListWidth(const ComboState& state) { return state.droppedWidth > 0 ? state.droppedWidth : Client(state).Width(); }

// Puts the edit child one pixel inside the text area and sizes the list. A simple combo box has
// its list placed below the field; a drop-down list is sized but not moved, since Drop chooses its
// position.
void Layout(ComboState& state)
{
    FlagScope guard(state.laying);
    const CRect client = Client(state);
    const CRect text = TextArea(state);
    if (state.edit != nullptr)
        SetWindowPos(state.edit, nullptr, text.left + 1, text.top + 1, std::max(0, text.Width() - 2),
            std::max(0, text.Height() - 2), SWP_NOZORDER | SWP_NOACTIVATE);
    if (state.list == nullptr)
        return;
    if (state.Simple()) {
        const int item = ListItemHeight(state);
        const int room = client.Height() - state.FieldHeight();
        int height = room;
        if ((state.Style() & CBS_NOINTEGRALHEIGHT) == 0) {
            CRect window;
            CRect inner;
            GetWindowRect(state.list, &window);
            GetClientRect(state.list, &inner);
            // The list's own frame is measured, because only what is left inside it can hold rows.
            // With a room of 90, a frame of 4 and rows of 16, 86 / 16 gives 5 rows and a height of
            // 84.
            const int frame = window.Height() - inner.Height();
            height = std::max(1, (room - frame) / item) * item + frame;
        }
        SetWindowPos(state.list, nullptr, 0, state.FieldHeight(), client.Width(), std::max(0, height),
            SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    SetWindowPos(state.list, nullptr, 0, 0, DroppedListWidth(state), DroppedListHeight(state),
        SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

// A drop-down combo box is as high as its field; a taller request sets the dropped height.
void KeepFieldHeight(ComboState& state)
{
    // The list of a simple combo box lies inside the window, so the full height is kept.
    if (state.Simple())
        return;
    CRect window;
    GetWindowRect(state.self, &window);
    const int height = window.Height();
    // Also ends the recursion: the SetWindowPos below may bring another WM_SIZE, which finds the
    // height already right.
    if (height == state.FieldHeight())
        return;
    // The surplus goes to the list: a window set to 124 with a field of 24 shrinks to 24 and drops
    // a list of 100.
    if (height > state.FieldHeight())
        state.droppedHeight = height - state.FieldHeight();
    Layout(state);
    SetWindowPos(state.self, nullptr, 0, 0, window.Width(), state.FieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Redraw(ComboState& state) { InvalidateRect(state.self, nullptr, TRUE); }

std::string SelectedText(const ComboState& state)
{
    const LRESULT index = ToList(state, LB_GETCURSEL, 0, 0);
    if (index < 0)
        return std::string();
    const LRESULT length = ToList(state, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return std::string();
    // One byte more than the text, for the terminating zero that LB_GETTEXT writes. The resize
    // below takes it off again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    ToList(state, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void SetFieldText(ComboState& state, const std::string& text)
{
    // Without an edit child there is no text to store: Paint reads the list's selection, so a
    // redraw is enough.
    if (state.edit == nullptr) {
        Redraw(state);
        return;
    }
    // While the flag is set, WM_COMMAND swallows the edit child's notifications, so the parent
    // does not take this change for typing.
    FlagScope guard(state.changingField);
    SetWindowText(state.edit, text.c_str());
    if (state.focused)
        SendMessage(state.edit, EM_SETSEL, 0, -1);
}

// The field shows the list's selection.
void FieldFromList(ComboState& state) { SetFieldText(state, SelectedText(state)); }

void NotifyParent(ComboState& state, WORD code) { Notify(state.self, GetParent(state.self), code); }

// Takes the window handle because the parent may destroy the combo box while it is being notified.
// The parent first hears whether the choice stands, then the list is hidden, and CBN_CLOSEUP comes
// last. Closing a closed list does nothing and sends nothing.
void Close(HWND self, bool chosen)
{
    ComboState* state = Of(self);
    if (state == nullptr || !state->dropped)
        return;
    // Cleared before the parent is notified, so a handler that closes the list again returns at
    // the test above.
    state->dropped = false;
    state->buttonPressed = false;
    SetComboListDropped(state->list, false, false);
    NotifyParent(*state, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if ((state = Of(self)) == nullptr)
        return;
    ShowWindow(state->list, SW_HIDE);
    Redraw(*state);
    if (chosen && state->edit != nullptr && state->focused)
        SendMessage(state->edit, EM_SETSEL, 0, -1);
    NotifyParent(*state, CBN_CLOSEUP);
}

// Opens the list of a drop-down kind; a simple or already dropped combo box is left alone. With
// pressFromCombo the button shows pushed until the list reports that the mouse button was
// released.
void Drop(HWND self, bool pressFromCombo)
{
    ComboState* state = Of(self);
    if (state == nullptr || state->dropped || state->Simple() || state->list == nullptr)
        return;
    if (state->edit != nullptr) {
        // The list opens on the item that the field's text begins.
        const std::string text = velk::win::WindowText(state->edit);
        // With an empty field or no match, CB_ERR (-1) goes to LB_SETCURSEL, which clears the
        // selection.
        LRESULT found = text.empty() ? CB_ERR : ToList(*state, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
        ToList(*state, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    }
    // Sent before the list is measured, because a parent may fill the list in its answer. Height,
    // width and selection are therefore read after it, and the state is looked up again in case
    // the handler destroyed the combo box or opened the list itself.
    NotifyParent(*state, CBN_DROPDOWN);
    if ((state = Of(self)) == nullptr || state->dropped)
        return;
    CRect window;
    GetWindowRect(self, &window);
    const int height = DroppedListHeight(*state);
    const int width = DroppedListWidth(*state);
    // On a screen 600 high, a window from 550 to 574 with a list 98 high would reach 672. There is
    // room above, so the list opens at 550 - 98 = 452 instead.
    int top = window.bottom;
    // A list that would run off the bottom of the screen opens upward.
    if (top + height > GetSystemMetrics(SM_CYSCREEN) && window.top - height >= 0)
        top = window.top - height;
    SetWindowPos(state->list, HWND_TOPMOST, window.left, top, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    const LRESULT selected = ToList(*state, LB_GETCURSEL, 0, 0);
    if (selected >= 0)
        ToList(*state, LB_SETCARETINDEX, static_cast<WPARAM>(selected), 0);
    state->dropped = true;
    state->buttonPressed = pressFromCombo;
    SetComboListDropped(state->list, true, pressFromCombo);
    Redraw(*state);
}

void Toggle(HWND self)
{
    ComboState* state = Of(self);
    if (state == nullptr)
        return;
    // Closing by this route accepts the selection, so the parent gets CBN_SELENDOK, not
    // CBN_SELENDCANCEL.
    if (state->dropped)
        Close(self, true);
    else
        Drop(self, false);
}

void FocusChanged(ComboState& state, bool gained, HWND other)
{
    // The window at the other end of the focus change. When it belongs to the combo box, the focus
    // has not really left.
    const bool inside = other != nullptr && (other == state.self || other == state.edit || other == state.list);
    if (gained) {
        if (state.focused)
            return;
        state.focused = true;
        Redraw(state);
        NotifyParent(state, CBN_SETFOCUS);
        return;
    }
    if (inside || !state.focused)
        return;
    HWND self = state.self;
    // Runs while focused is still set, so the parent hears the list close before CBN_KILLFOCUS.
    // Its handlers may destroy the combo box, hence the new lookup.
    Close(self, false);
    ComboState* now = Of(self);
    if (now == nullptr)
        return;
    now->focused = false;
    // A start of -1 removes the edit child's selection.
    if (now->edit != nullptr)
        SendMessage(now->edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    Redraw(*now);
    NotifyParent(*now, CBN_KILLFOCUS);
}

bool KeyDown(HWND self, int key)
{
    ComboState* state = Of(self);
    if (state == nullptr)
        return false;
    switch (key) {
    case VK_F4:
        Toggle(self);
        return true;
    case VK_RETURN:
        if (state->dropped)
            Close(self, true);
        return state->dropped;
    case VK_ESCAPE:
        if (state->dropped)
            Close(self, false);
        return true;
    case VK_DOWN:
        // With the extended interface, Down opens a closed list. In the other cases it falls
        // through and moves the selection like the keys below.
        if (state->extendedUi && !state->dropped && !state->Simple()) {
            Drop(self, false);
            return true;
        }
        [[fallthrough]];
    case VK_UP:
    case VK_PRIOR:
    case VK_NEXT:
        // The list owns the selection, so it handles the movement keys even while it is closed.
        // The 1 is the repeat count of a key message.
        SendMessage(state->list, WM_KEYDOWN, static_cast<WPARAM>(key), 1);
        return true;
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
        if (state->edit == nullptr) {
            // With no text caret to move, Left and Right act as Up and Down. With an edit child
            // these keys are reported as unused.
            SendMessage(state->list, WM_KEYDOWN, static_cast<WPARAM>(key == VK_LEFT ? VK_UP : key == VK_RIGHT ? VK_DOWN : key), 1);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// --- Painting ---------------------------------------------------------------------------------

void Paint(ComboState& state, HDC dc)
{
    const CRect client = Client(state);
    const bool enabled = IsWindowEnabled(state.self) != FALSE;
    SelectScope<HFONT> font(dc, FontOrDefault(state.font));
    CRect field(0, 0, client.right, state.FieldHeight());
    // WM_ERASEBKGND paints nothing, so the strip that a list of whole rows may leave uncovered is
    // filled here.
    if (state.Simple() && client.bottom > field.bottom) {
        CRect below(0, field.bottom, client.right, client.bottom);
        FillRect(dc, &below, GetSysColorBrush(COLOR_BTNFACE));
    }
    UINT request = state.ListOnly() ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT;
    if (!enabled)
        request = WM_CTLCOLORSTATIC;
    HBRUSH brush = RequestColors(state.self, GetParent(state.self), request, dc);
    // The colour request goes to the parent, which may destroy the combo box; the state would then
    // be gone.
    if (!IsWindow(state.self))
        return;
    CRect inside = field;
    inside.DeflateRect(ComboEdge, ComboEdge);
    if (brush != nullptr)
        FillRect(dc, &inside, brush);
    CRect edge = field;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    if (!state.Simple()) {
        CRect button = ButtonRect(state);
        UINT look = DFCS_SCROLLCOMBOBOX;
        if (state.buttonPressed)
            look |= DFCS_PUSHED | DFCS_FLAT;
        if (!enabled)
            look |= DFCS_INACTIVE;
        DrawFrameControl(dc, &button, DFC_SCROLL, look);
    }
    // In the other kinds the edit child draws the text.
    if (!state.ListOnly())
        return;
    CRect text = TextArea(state);
    text.DeflateRect(1, 1);
    const std::string shown = SelectedText(state);
    // While the list is open the field is not highlighted.
    const bool highlight = state.focused && !state.dropped && enabled;
    if (highlight) {
        FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TEXTMETRIC metrics {};
    GetTextMetrics(dc, &metrics);
    // Centres the line in the text area: a font 16 high in an area of 18 starts 1 pixel down. A
    // font that is too tall starts at the top and is clipped there.
    const int y = text.top + std::max(0, (text.Height() - static_cast<int>(metrics.tmHeight)) / 2);
    ExtTextOut(dc, text.left + 1, y, ETO_CLIPPED, &text, shown.data(), static_cast<UINT>(shown.size()), nullptr);
    if (highlight)
        DrawFocusRect(dc, &text);
}

// --- Creation ---------------------------------------------------------------------------------

void TakeFont(ComboState& state, HFONT font)
{
    state.font = font;
    // A font height of 16 gives 18. This replaces a height set by CB_SETITEMHEIGHT, and the field
    // height changes with it, so the children need a new layout.
    state.selectionHeight = MeasureFont(font).height + SelectionPadding;
}

// Makes the children without a size; Layout gives them one later. The styles are read from the
// creation data, because WM_NCCREATE has already taken the scroll-bar styles off the window and
// the list would lose its bar.
bool CreateChildren(ComboState& state, const CREATESTRUCT& create)
{
    const DWORD style = static_cast<DWORD>(create.style);
    // Passed on at creation because WM_ENABLE forwards only later changes.
    const DWORD disabled = style & WS_DISABLED;
    if (!state.ListOnly()) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | disabled;
        if (style & CBS_AUTOHSCROLL)
            editStyle |= ES_AUTOHSCROLL;
        if (style & CBS_UPPERCASE)
            editStyle |= ES_UPPERCASE;
        if (style & CBS_LOWERCASE)
            editStyle |= ES_LOWERCASE;
        state.edit = CreateWindowEx(0, EditClassName, "", editStyle, 0, 0, 0, 0, state.self,
            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(ComboEditId)), create.hInstance, nullptr);
        if (state.edit == nullptr)
            return false;
    }
    // The list scrolls itself only when the combo box asks for a bar (WS_VSCROLL); without one,
    // whoever fills the list drives its bar (ShowScrollBar, SetScrollPos) and the list leaves it alone.
    DWORD listStyle = (style & WS_VSCROLL) | LBS_COMBOBOX | LBS_NOTIFY | disabled;
    if (style & CBS_SORT)
        listStyle |= LBS_SORT;
    if (style & CBS_DISABLENOSCROLL)
        listStyle |= LBS_DISABLENOSCROLL;
    if (style & CBS_NOINTEGRALHEIGHT)
        listStyle |= LBS_NOINTEGRALHEIGHT;
    if (state.Simple()) {
        state.list = CreateWindowEx(WS_EX_CLIENTEDGE, ComboListClassName, "", listStyle | WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
            state.self, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(ComboListId)), create.hInstance, nullptr);
    } else {
        // A popup, unlike a child, can reach outside the combo box. WS_EX_NOACTIVATE keeps a click
        // on it from taking the activation away from the window in use.
        state.list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, ComboListClassName, "",
            listStyle | WS_POPUP | WS_BORDER, 0, 0, 0, 0, state.self, nullptr, create.hInstance, nullptr);
    }
    return state.list != nullptr;
}

// Answers the CB_ messages, mostly by passing them to the list under their LB_ names. The results
// need no translation where both share -1 as the error value. CB_SETCURSEL and CB_SELECTSTRING
// also bring the field into line, since the list alone changes its selection.
LRESULT ComboMessage(HWND window, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_ADDSTRING:
        return ToList(state, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
        return ToList(state, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING:
        return ToList(state, LB_DELETESTRING, wParam, lParam);
    case CB_GETCOUNT:
        return ToList(state, LB_GETCOUNT, 0, 0);
    case CB_GETLBTEXT:
        return ToList(state, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return ToList(state, LB_GETTEXTLEN, wParam, 0);
    case CB_GETITEMDATA:
        return ToList(state, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA:
        return ToList(state, LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING:
        return ToList(state, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return ToList(state, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETTOPINDEX:
        return ToList(state, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX:
        return ToList(state, LB_SETTOPINDEX, wParam, 0) < 0 ? CB_ERR : CB_OKAY;
    case CB_RESETCONTENT:
        ToList(state, LB_RESETCONTENT, 0, 0);
        if (Of(window) != nullptr)
            SetFieldText(state, std::string());
        return CB_OKAY;
    case CB_SETCURSEL: {
        const LRESULT result = ToList(state, LB_SETCURSEL, wParam, 0);
        // Runs even when the list refused the index or cleared its selection, so the field shows
        // what is selected now.
        if (Of(window) != nullptr)
            FieldFromList(state);
        return result;
    }
    case CB_GETCURSEL:
        return ToList(state, LB_GETCURSEL, 0, 0);
    case CB_SELECTSTRING: {
        const LRESULT found = ToList(state, LB_SELECTSTRING, wParam, lParam);
        if (found >= 0 && Of(window) != nullptr)
            FieldFromList(state);
        return found;
    }
    case CB_GETEDITSEL:
        if (state.edit == nullptr)
            return CB_ERR;
        return SendMessage(state.edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL: {
        if (state.edit == nullptr)
            return CB_ERR;
        // Both ends are read as signed 16-bit numbers. An lParam of 0xFFFF0000 gives start 0 and
        // end -1, which selects the whole text.
        const int start = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        const int end = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
        SendMessage(state.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(start)), end);
        return TRUE;
    }
    case CB_LIMITTEXT:
        if (state.edit == nullptr)
            return CB_ERR;
        SendMessage(state.edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETITEMHEIGHT:
        // Index -1 stands for the selection field; other values ask about the rows of the list.
        if (Signed(wParam) == -1)
            return state.selectionHeight;
        return ToList(state, LB_GETITEMHEIGHT, wParam, 0);
    case CB_SETITEMHEIGHT: {
        const int height = LOWORD(static_cast<DWORD_PTR>(lParam));
        if (height <= 0 || height > 255)
            return CB_ERR;
        if (Signed(wParam) == -1) {
            state.selectionHeight = height;
            if (state.Simple()) {
                Layout(state);
            } else {
                CRect rect;
                GetWindowRect(window, &rect);
                // The window of a drop-down kind is exactly one field high, so it must follow the
                // new height. A simple one keeps its size and just shares it out again.
                SetWindowPos(window, nullptr, 0, 0, rect.Width(), state.FieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                if (ComboState* now = Of(window))
                    Layout(*now);
            }
        } else {
            ToList(state, LB_SETITEMHEIGHT, 0, height);
            Layout(state);
        }
        Redraw(state);
        return CB_OKAY;
    }
    case CB_GETDROPPEDSTATE:
        return state.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (out == nullptr)
            return CB_ERR;
        CRect rect;
        if (state.Simple() || state.dropped) {
            GetWindowRect(state.list, &rect);
        } else {
            GetWindowRect(window, &rect);
            // A closed list has no useful position of its own, so the answer is the rectangle it
            // would take when opening downward.
            rect = CRect(rect.left, rect.bottom, rect.left + DroppedListWidth(state), rect.bottom + DroppedListHeight(state));
        }
        *out = rect;
        return TRUE;
    }
    case CB_SHOWDROPDOWN:
        // Hiding the list this way counts as cancelling: the parent gets CBN_SELENDCANCEL.
        if (wParam)
            Drop(window, false);
        else
            Close(window, false);
        return TRUE;
    case CB_SETEXTENDEDUI:
        state.extendedUi = wParam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return state.extendedUi ? TRUE : FALSE;
    case CB_GETDROPPEDWIDTH:
        return DroppedListWidth(state);
    case CB_SETDROPPEDWIDTH:
        // Zero or a negative width returns the list to the combo box's own width. The answer is
        // the width now in effect.
        state.droppedWidth = std::max(0, Signed(wParam));
        Layout(state);
        return DroppedListWidth(state);
    default:
        return CB_ERR;
    }
}

LRESULT CALLBACK_ComboProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ComboState* state = Of(window);
    if (message == WM_NCCREATE) {
        auto* fresh = new ComboState;
        fresh->self = window;
        // The scroll-bar styles are the list's: the combo box itself never shows a bar.
        const LONG style = GetWindowLong(window, GWL_STYLE);
        SetWindowLong(window, GWL_STYLE, style & ~static_cast<LONG>(WS_VSCROLL | WS_HSCROLL));
        // Sets the first selection height from the default font, which WM_CREATE needs to work out
        // the field height.
        TakeFont(*fresh, nullptr);
        AttachState(window, fresh);
        return DefWindowProc(window, message, wParam, lParam);
    }
    if (state == nullptr)
        return DefWindowProc(window, message, wParam, lParam);
    // Relies on the CB_ messages having consecutive numbers. One outside this range would have to
    // be routed separately, and one inside it without a case answers CB_ERR.
    if (message >= CB_GETEDITSEL && message <= CB_SETDROPPEDWIDTH)
        return ComboMessage(window, *state, message, wParam, lParam);

    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // Answering -1 to WM_CREATE makes the creation of the window fail.
        if (create == nullptr || !CreateChildren(*state, *create))
            return -1;
        if (create->lpszName != nullptr && *create->lpszName != '\0')
            SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(create->lpszName));
        if ((state = Of(window)) == nullptr)
            return -1;
        // The height asked for at creation covers the field and the list: 124 with a field of 24
        // leaves 100. A request below the field height gives a negative number, from which
        // DroppedListHeight still makes a list of at least one row.
        state->droppedHeight = create->cy - state->FieldHeight();
        Layout(*state);
        KeepFieldHeight(*state);
        return 0;
    }
    case WM_DESTROY:
        if (!state->Simple() && state->list != nullptr) {
            HWND list = state->list;
            // Forgotten before it is destroyed, so that a message arriving meanwhile does not
            // reach a dying list. A simple combo box needs none of this, because its list is a
            // child and goes with it.
            state->list = nullptr;
            state->dropped = false;
            DestroyWindow(list);
        }
        return DefWindowProc(window, message, wParam, lParam);
    case WM_NCDESTROY:
        AttachState<ComboState>(window, nullptr);
        delete state;
        return DefWindowProc(window, message, wParam, lParam);
    case WM_SIZE:
        if (!state->laying) {
            Layout(*state);
            KeepFieldHeight(*state);
        }
        Redraw(*state);
        return 0;
    case WM_SETFONT: {
        // The children get the font before the layout below, which asks the list for its row
        // height.
        TakeFont(*state, reinterpret_cast<HFONT>(wParam));
        if (state->edit != nullptr)
            SendMessage(state->edit, WM_SETFONT, wParam, lParam);
        if (state->list != nullptr)
            SendMessage(state->list, WM_SETFONT, wParam, lParam);
        if ((state = Of(window)) == nullptr)
            return 0;
        if (!state->Simple()) {
            CRect rect;
            GetWindowRect(window, &rect);
            SetWindowPos(window, nullptr, 0, 0, rect.Width(), state->FieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if ((state = Of(window)) != nullptr) {
            Layout(*state);
            Redraw(*state);
        }
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_SETTEXT: {
        if (state->edit != nullptr) {
            SetFieldText(*state, TextOf(lParam));
            return TRUE;
        }
        // A drop-down list can show only what it holds, so setting its text means selecting the
        // item that matches in full. Without a match the selection stays as it is.
        const LRESULT found = ToList(*state, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
        if (found < 0)
            return CB_ERR;
        ToList(*state, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        Redraw(*state);
        return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        const std::string text = state->edit != nullptr ? velk::win::WindowText(state->edit) : SelectedText(*state);
        if (message == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(text.size());
        return CopyOut(text, BufferOf(lParam), wParam);
    }
    case WM_ENABLE:
        if (state->edit != nullptr)
            EnableWindow(state->edit, wParam != 0);
        if (state->list != nullptr)
            EnableWindow(state->list, wParam != 0);
        if ((state = Of(window)) != nullptr)
            Redraw(*state);
        return 0;
    case WM_COMMAND: {
        // The null test matters for a drop-down list: a command with a null lParam would otherwise
        // match the edit child it does not have.
        if (reinterpret_cast<HWND>(lParam) != state->edit || state->edit == nullptr)
            return DefWindowProc(window, message, wParam, lParam);
        const WORD code = HIWORD(static_cast<DWORD_PTR>(wParam));
        if (state->changingField)
            return 0;
        if (code == EN_CHANGE)
            NotifyParent(*state, CBN_EDITCHANGE);
        else if (code == EN_UPDATE)
            NotifyParent(*state, CBN_EDITUPDATE);
        return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HWND parent = GetParent(window);
        LRESULT answer = 0;
        // The children's colour requests go on to the combo box's parent, with the child still
        // named in lParam. The WS_CHILD test is there because GetParent returns the owner for a
        // popup window.
        if (parent != nullptr && (GetWindowLong(window, GWL_STYLE) & WS_CHILD))
            answer = SendMessage(parent, message, wParam, lParam);
        return answer != 0 ? answer : DefWindowProc(window, message, wParam, lParam);
    }
    case WM_SETFOCUS:
        if (state->edit != nullptr) {
            // The edit child takes the real focus, and its whole text is selected. The state is
            // looked up again, as the focus handlers may have destroyed the window.
            SetFocus(state->edit);
            if (ComboState* now = Of(window); now != nullptr && now->edit != nullptr)
                SendMessage(now->edit, EM_SETSEL, 0, -1);
            return 0;
        }
        FocusChanged(*state, true, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_KILLFOCUS:
        FocusChanged(*state, false, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel scrolls a list that shows (dropped or simple); a closed one's parent may
        // scroll instead.
        if (state->list != nullptr && (state->dropped || state->Simple()))
            return SendMessage(state->list, message, wParam, lParam);
        return DefWindowProc(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const POINT point = MAKEPOINT(lParam);
        HWND focusTarget = state->edit != nullptr ? state->edit : window;
        HWND focus = GetFocus();
        if (focus != window && focus != state->edit)
            SetFocus(focusTarget);
        if ((state = Of(window)) == nullptr || state->Simple())
            return 0;
        const bool onButton = ButtonRect(*state).PtInRect(point);
        // A drop-down list opens from a press anywhere in its field. With an edit child only the
        // button opens the list, since a press in the text places the caret.
        const bool onField = state->ListOnly() && CRect(0, 0, Client(*state).right, state->FieldHeight()).PtInRect(point);
        if (onButton || onField) {
            // A press while the list is open closes it as cancelled, unlike F4, which accepts the
            // selection.
            if (state->dropped)
                Close(window, false);
            else
                Drop(window, true);
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (KeyDown(window, static_cast<int>(wParam)))
            return 0;
        return DefWindowProc(window, message, wParam, lParam);
    case WM_SYSKEYDOWN:
        // Alt with Up or Down arrives as a system key and toggles the list.
        if (wParam == VK_DOWN || wParam == VK_UP) {
            if (!state->Simple())
                Toggle(window);
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    case WM_CHAR:
        if (state->edit == nullptr && state->list != nullptr)
            SendMessage(state->list, WM_CHAR, wParam, lParam);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        // While the list is open the combo box asks for the keys a dialog would use itself, so
        // that Enter and Escape close the list and not the dialog.
        if (state->dropped)
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PaintScope paint(window, wParam);
        Paint(*state, paint.dc());
        return 0;
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

// Takes the reports of the list window. A new selection is copied to the field before the parent
// hears CBN_SELCHANGE, so a handler that reads the text gets the new one. For a final choice the
// order is CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP.
void OnComboListEvent(HWND combo, ComboListEvent event)
{
    ComboState* state = Of(combo);
    if (state == nullptr)
        return;
    switch (event) {
    case ComboListEvent::SelectionChanged:
        FieldFromList(*state);
        if ((state = Of(combo)) != nullptr)
            NotifyParent(*state, CBN_SELCHANGE);
        return;
    case ComboListEvent::Chosen:
        FieldFromList(*state);
        if ((state = Of(combo)) != nullptr)
            NotifyParent(*state, CBN_SELCHANGE);
        // Close looks the state up itself, so this holds even when the handler of CBN_SELCHANGE
        // has destroyed the combo box.
        Close(combo, true);
        return;
    case ComboListEvent::Cancelled:
        Close(combo, false);
        return;
    case ComboListEvent::DoubleClicked:
        NotifyParent(*state, CBN_DBLCLK);
        return;
    case ComboListEvent::ButtonReleased:
        // The button comes up again although the list stays open.
        state->buttonPressed = false;
        Redraw(*state);
        return;
    }
}

void ComboFieldFocus(HWND combo, bool gained, HWND other)
{
    if (ComboState* state = Of(combo))
        FocusChanged(*state, gained, other);
}

void RegisterComboBoxClass() { RegisterWidgetClass(ComboBoxClassName, CALLBACK_ComboProcedure, CS_DBLCLKS); }

// Works by messages alone, so it needs no access to the state. A null window, a negative or
// missing row and an item with no text all give an empty string.
std::string ComboItemText(HWND combo, LRESULT row)
{
    if (!combo || row < 0)
        return {};
    const LRESULT length = ::SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied = ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    // Keeps the characters really copied: an error of -1 gives an empty string, and a count above
    // the measured length is cut to it.
    text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return text;
}

// Tells no selection, which gives nullopt, from a selected item whose text is empty, which gives
// an empty string.
std::optional<std::string> ComboSelectedText(HWND combo)
{
    const LRESULT row = combo ? ::SendMessage(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (row < 0)
        return std::nullopt;
    return ComboItemText(combo, row);
}

} // namespace velk::widgets
