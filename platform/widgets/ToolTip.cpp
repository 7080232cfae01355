// The tooltip control, class "tooltips_class32", and its wrapper CToolTipCtrl.

#include "platform/widgets/ToolTip.h"

#include "platform/gfx/Color.h"
#include "platform/widgets/Internal.h"
#include "platform/win/Driver.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velk::widgets {

namespace {

// Implements the tooltip window class and the wrapper that talks to it by messages. The tip sees
// no mouse input of its own: its user relays mouse messages with TTM_RELAYEVENT, and Relay works
// out the tool under the pointer and starts ShowTimer. When that fires, Show checks MayShow, has
// Layout size and place the window, and starts PopTimer to take it away again. All of this shares
// one TipState per window, whose current field indexes the tool list and must stay in step with
// it.
constexpr UINT_PTR ShowTimer = 1;
constexpr UINT_PTR PopTimer = 2;
// Delays are in milliseconds. The three defaults keep the ratio that TTDT_AUTOMATIC applies: ten
// times and one fifth of the initial delay.
constexpr int DefaultInitial = 500;
constexpr int DefaultAutoPop = 5000;
constexpr int DefaultReshow = 100;
constexpr int PointerHeight = 20; // the tip sits below the arrow pointer's visible part
constexpr int PaddingX = 3;
constexpr int PaddingY = 1;
// TTM_GETTEXT and TTM_GETTOOLINFO pass this as the limit for the caller's buffer, so a caller must
// offer at least this much; CToolTipCtrl::GetText does with its 80 characters.
constexpr std::size_t TextBufferSize = 80;

// One area with a tip. With TTF_IDISHWND the id is itself a window handle and the tool covers that
// window's whole client area, so rect is not consulted; otherwise rect is in client coordinates of
// window. The text is a copy of the caller's.
struct Tool {
    UINT flags = 0;
    HWND window = nullptr;
    UINT_PTR id = 0;
    CRect rect;
    std::string text;
};

struct TipState {
    std::vector<Tool> tools;
    bool active = true;
    int current = -1;         // the tool under the pointer, as the last relayed move said
    bool shown = false;
    bool waitForLeave = false; // popped by a press or the auto-pop: not again in this tool
    int initial = DefaultInitial;
    int autoPop = DefaultAutoPop;
    int reshow = DefaultReshow;
    // Zero or less means that lines are not broken at word ends.
    int maxWidth = -1;
    COLORREF background = GetSysColor(COLOR_INFOBK);
    COLORREF foreground = GetSysColor(COLOR_INFOTEXT);
    // Given by WM_SETFONT and borrowed, while ownFont is made here on demand and deleted with the
    // window.
    HFONT font = nullptr;
    HFONT ownFont = nullptr;
};

// Tools that stand for a window are matched by handle alone, whatever owner is given. They never
// match a rectangle tool, even one with an equal id.
bool SameTool(const Tool& tool, const TOOLINFO& info)
{
    if ((tool.flags & TTF_IDISHWND) || (info.uFlags & TTF_IDISHWND))
        return (tool.flags & TTF_IDISHWND) && (info.uFlags & TTF_IDISHWND) && tool.id == info.uId;
    return tool.window == info.hwnd && tool.id == info.uId;
}

// A null info gives -1, so callers may read through the pointer once the index is known to be
// valid.
int FindTool(const TipState& state, const TOOLINFO* info)
{
    if (info == nullptr)
        return -1;
    for (std::size_t i = 0; i < state.tools.size(); ++i)
        if (SameTool(state.tools[i], *info))
            return static_cast<int>(i);
    return -1;
}

std::string TextOfInfo(const TOOLINFO& info)
{
    if (info.lpszText == nullptr || info.lpszText == LPSTR_TEXTCALLBACK)
        return std::string();
    // Such a value is a small number and not an address, so it must be caught before it is read as
    // a string.
    if (IS_INTRESOURCE(info.lpszText))
        return std::string(); // string resources are not offered by the platform
    return info.lpszText;
}

// The tool under a relayed mouse message, or -1.
int ToolAt(const TipState& state, const MSG& message)
{
    // Mouse messages carry client coordinates of their own window, so the point compares directly
    // with the rectangles below. Where tools overlap, the one added first wins.
    POINT point = MAKEPOINT(message.lParam);
    for (std::size_t i = 0; i < state.tools.size(); ++i) {
        const Tool& tool = state.tools[i];
        if (tool.flags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(tool.id) != message.hwnd)
                continue;
            RECT client;
            GetClientRect(message.hwnd, &client);
            if (PtInRect(&client, point))
                return static_cast<int>(i);
        } else if (tool.window == message.hwnd && PtInRect(&tool.rect, point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

HWND ToolWindow(const Tool& tool) { return (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.window; }

// A font set from outside comes first. Otherwise one font is made on first use and reused, which
// is why the state cannot be const here.
HFONT TipFont(TipState& state)
{
    if (state.font != nullptr)
        return state.font;
    if (state.ownFont == nullptr)
        state.ownFont = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    return FontOrDefault(state.ownFont);
}

// Measuring and painting both use these flags, so the text breaks in the same places in both.
UINT TextFormat(HWND window, const TipState& state)
{
    UINT format = DT_LEFT | DT_TOP | DT_EXPANDTABS;
    if (state.maxWidth > 0)
        format |= DT_WORDBREAK;
    if (GetWindowLong(window, GWL_STYLE) & TTS_NOPREFIX)
        format |= DT_NOPREFIX;
    return format;
}

// Stops both timers even when nothing is visible, so a tip still waiting for its delay does not
// appear later. The current tool and waitForLeave are left to the caller.
void Hide(HWND window, TipState& state)
{
    KillTimer(window, ShowTimer);
    KillTimer(window, PopTimer);
    if (state.shown) {
        state.shown = false;
        ShowWindow(window, SW_HIDE);
    }
}

// Sizes the tip to its text and places it below and right of the pointer, on the screen.
void Layout(HWND window, TipState& state)
{
    if (state.current < 0)
        return;
    const std::string& text = state.tools[static_cast<std::size_t>(state.current)].text;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, static_cast<HGDIOBJ>(TipFont(state)));
    // Without a maximum the text is not wrapped, and the width is simply a large one.
    CRect measured(0, 0, state.maxWidth > 0 ? state.maxWidth : 10000, 0);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured, TextFormat(window, state) | DT_CALCRECT);
    TEXTMETRIC metrics {};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, previous);
    DeleteDC(dc);
    // The padding matches what Paint deflates, and the extra 2 makes room for the one pixel border
    // on both sides: text of 60 by 13 gives a window of 68 by 17.
    int width = std::max<int>(measured.Width(), 0) + 2 * PaddingX + 2;
    // At least one line of the font, so an empty text does not collapse the window.
    int height = std::max<int>(measured.Height(), metrics.tmHeight) + 2 * PaddingY + 2;
    POINT pointer { 0, 0 };
    GetCursorPos(&pointer);
    SIZE screen = win::CurrentDriver().ScreenSize();
    // Moves the tip left to keep its right edge on the screen: 800 wide, a tip of 68 and the
    // pointer at 780 give 732. The inner maximum keeps the clamp's bounds in order when the tip is
    // wider than the screen.
    int x = std::clamp<int>(pointer.x, 0, std::max<int>(0, screen.cx - width));
    int y = pointer.y + PointerHeight;
    // With a screen 600 high, the pointer at 590 and a tip of 17, 610 + 17 is too low, so the tip
    // goes to 573.
    if (y + height > screen.cy)
        y = std::max<int>(0, pointer.y - height); // no room below: above the pointer
    SetWindowPos(window, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
}

// Unless TTS_ALWAYSTIP is set, a tip shows just for tools in the active top-level window. This is
// checked when the delay ends, as activation may have changed since it began.
bool MayShow(HWND window, const TipState& state)
{
    if (!state.active || state.current < 0 || state.waitForLeave)
        return false;
    if (GetWindowLong(window, GWL_STYLE) & TTS_ALWAYSTIP)
        return true;
    HWND toolWindow = ToolWindow(state.tools[static_cast<std::size_t>(state.current)]);
    HWND active = GetActiveWindow();
    return active != nullptr && GetAncestor(toolWindow, GA_ROOT) == active;
}

void Show(HWND window, TipState& state)
{
    // Timers repeat until killed, and this one is meant to fire once per wait.
    KillTimer(window, ShowTimer);
    if (!MayShow(window, state))
        return;
    // Size and place are set while the window is still hidden, so it does not flash at its old
    // position.
    Layout(window, state);
    state.shown = true;
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(window, nullptr, TRUE);
    // A zero auto-pop time sets no timer, and the tip stays until something else hides it.
    if (state.autoPop > 0)
        SetTimer(window, PopTimer, static_cast<UINT>(state.autoPop), nullptr);
}

// Follows the pointer from tool to tool. Entering another tool or leaving all of them hides the
// tip and clears waitForLeave; a press hides it and sets waitForLeave, which then blocks it until
// the pointer leaves the tool.
void Relay(HWND window, TipState& state, const MSG& message)
{
    switch (message.message) {
    case WM_MOUSEMOVE: {
        int tool = ToolAt(state, message);
        if (tool != state.current) {
            // Read before Hide clears it: moving straight from a visible tip to the next tool uses
            // the shorter reshow delay.
            bool wasShown = state.shown;
            Hide(window, state);
            state.current = tool;
            state.waitForLeave = false;
            if (tool >= 0 && state.active)
                SetTimer(window, ShowTimer, static_cast<UINT>(wasShown ? state.reshow : state.initial), nullptr);
        } else if (tool >= 0 && !state.shown && !state.waitForLeave && state.active) {
            // Setting a timer whose id is already running restarts it, so each move begins the
            // wait anew and the tip appears after the pointer has stayed still for the full delay.
            SetTimer(window, ShowTimer, static_cast<UINT>(state.initial), nullptr); // the pointer did not rest
        }
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        Hide(window, state);
        if (state.current >= 0)
            state.waitForLeave = true;
        return;
    default:
        return;
    }
}

void Paint(HWND window, WPARAM givenContext, TipState& state)
{
    PaintScope paint(window, givenContext);
    HDC dc = paint.dc();
    if (dc == nullptr)
        return;
    CRect client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(state.background);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    // The window can be asked to paint with no current tool; it then shows the plain background.
    if (state.current < 0 || state.current >= static_cast<int>(state.tools.size()))
        return;
    const std::string& text = state.tools[static_cast<std::size_t>(state.current)].text;
    SelectScope<HFONT> font(dc, TipFont(state));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, state.foreground);
    CRect inside = client;
    inside.DeflateRect(PaddingX, PaddingY);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &inside, TextFormat(window, state));
}

// Owns the TipState from WM_NCCREATE to WM_NCDESTROY and handles the window, timer and TTM_
// messages on it. Messages that come without a state get the default handling.
LRESULT ToolTipProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        AttachState(window, new TipState);
        return DefWindowProc(window, message, wParam, lParam);
    }
    auto* state = StateOf<TipState>(window);
    if (state == nullptr)
        return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        // Detached before the deletion, so that later messages do not reach freed memory.
        AttachState<TipState>(window, nullptr);
        if (state->ownFont != nullptr)
            DeleteObject(state->ownFont);
        delete state;
        return DefWindowProc(window, message, wParam, lParam);
    case WM_CREATE: {
        // Whatever the creator gave, a tip is a bordered top-most popup that never activates.
        DWORD style = (static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & ~(WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE))
            | WS_POPUP | WS_BORDER;
        SetWindowLong(window, GWL_STYLE, static_cast<LONG>(style));
        SetWindowLong(window, GWL_EXSTYLE,
            GetWindowLong(window, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE));
        // Changed style bits affect the window frame just after SWP_FRAMECHANGED has it
        // recalculated.
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        SetProp(window, CancelForModalProperty, reinterpret_cast<HANDLE>(1));
        return 0;
    }
    case WM_CANCELMODE:
        // A modal window opened: the tip does not stay over it.
        Hide(window, *state);
        return DefWindowProc(window, message, wParam, lParam);
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    // The pointer passes through to the tool underneath, so a tip lying over its tool does not cut
    // off the moves to be relayed.
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    // Nothing is redrawn here; the next layout and paint pick the font up.
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(window, wParam, *state);
        return 0;
    case WM_TIMER:
        if (wParam == ShowTimer) {
            Show(window, *state);
        } else if (wParam == PopTimer) {
            Hide(window, *state);
            // Without this, the next small move inside the tool would start the delay again and
            // bring the tip back.
            state->waitForLeave = true;
        }
        return 0;
    case TTM_ACTIVATE:
        state->active = wParam != 0;
        if (!state->active) {
            Hide(window, *state);
            // Forgetting the tool makes the first move after reactivation count as entering it,
            // which starts the delay.
            state->current = -1;
        }
        return 0;
    case TTM_ADDTOOL: {
        auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
        // The pair that SameTool compares must be unique, as the other messages find a tool by it.
        if (info == nullptr || FindTool(*state, info) >= 0)
            return FALSE;
        Tool tool;
        tool.flags = info->uFlags;
        tool.window = info->hwnd;
        tool.id = info->uId;
        tool.rect = info->rect;
        tool.text = TextOfInfo(*info);
        // Checks the window the pointer would be over: the id for a TTF_IDISHWND tool, otherwise
        // the given window.
        if (!IsWindow(ToolWindow(tool)))
            return FALSE;
        state->tools.push_back(std::move(tool));
        return TRUE;
    }
    case TTM_DELTOOL: {
        int index = FindTool(*state, reinterpret_cast<const TOOLINFO*>(lParam));
        if (index < 0)
            return 0;
        // Deleting the tool on show takes the tip away. Deleting an earlier one moves the rest
        // down, so with current 3 and index 1 removed, current becomes 2 and still means the same
        // tool.
        if (index == state->current) {
            Hide(window, *state);
            state->current = -1;
        } else if (index < state->current) {
            state->current--;
        }
        state->tools.erase(state->tools.begin() + index);
        return 0;
    }
    case TTM_NEWTOOLRECT: {
        auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
        int index = FindTool(*state, info);
        if (index >= 0)
            state->tools[static_cast<std::size_t>(index)].rect = info->rect;
        return 0;
    }
    // Both replace the text, and TTM_SETTOOLINFO the rectangle as well; the stored flags stay as
    // they were added.
    case TTM_UPDATETIPTEXT:
    case TTM_SETTOOLINFO: {
        auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
        int index = FindTool(*state, info);
        if (index < 0)
            return 0;
        Tool& tool = state->tools[static_cast<std::size_t>(index)];
        tool.text = TextOfInfo(*info);
        if (message == TTM_SETTOOLINFO)
            tool.rect = info->rect;
        // A visible tip must be resized to the new text; a hidden one is laid out when it is
        // shown.
        if (state->shown && index == state->current) {
            Layout(window, *state);
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    }
    case TTM_GETTEXT:
    case TTM_GETTOOLINFO: {
        auto* info = reinterpret_cast<TOOLINFO*>(lParam);
        int index = FindTool(*state, info);
        if (index < 0)
            return FALSE;
        const Tool& tool = state->tools[static_cast<std::size_t>(index)];
        if (message == TTM_GETTOOLINFO) {
            info->uFlags = tool.flags;
            info->rect = tool.rect;
        }
        // The caller chooses whether it wants the text by supplying a real buffer; a null,
        // callback or resource value skips the copy.
        if (info->lpszText != nullptr && info->lpszText != LPSTR_TEXTCALLBACK && !IS_INTRESOURCE(info->lpszText))
            CopyOut(tool.text, info->lpszText, TextBufferSize);
        return TRUE;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(state->tools.size());
    case TTM_RELAYEVENT:
        if (auto* relayed = reinterpret_cast<const MSG*>(lParam))
            Relay(window, *state, *relayed);
        return 0;
    // Unlike a press or the auto-pop, this does not set waitForLeave, so another move in the same
    // tool can start the delay again.
    case TTM_POP:
        Hide(window, *state);
        return 0;
    case TTM_SETDELAYTIME: {
        // The delay is the signed low word, so -1 arrives as negative and restores the default.
        int delay = static_cast<int>(static_cast<std::int16_t>(LOWORD(static_cast<DWORD_PTR>(lParam))));
        switch (wParam) {
        case TTDT_AUTOMATIC:
            // A delay of 300 sets 300 to show, 3000 to pop and 60 to reshow.
            state->initial = delay < 0 ? DefaultInitial : delay;
            state->autoPop = delay < 0 ? DefaultAutoPop : delay * 10;
            state->reshow = delay < 0 ? DefaultReshow : delay / 5;
            break;
        case TTDT_INITIAL:
            state->initial = delay < 0 ? DefaultInitial : delay;
            break;
        case TTDT_AUTOPOP:
            state->autoPop = delay < 0 ? DefaultAutoPop : delay;
            break;
        case TTDT_RESHOW:
            state->reshow = delay < 0 ? DefaultReshow : delay;
            break;
        default:
            break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        switch (wParam) {
        case TTDT_AUTOPOP:
            return state->autoPop;
        case TTDT_RESHOW:
            return state->reshow;
        default:
            return state->initial;
        }
    case TTM_SETTIPBKCOLOR:
        state->background = static_cast<COLORREF>(wParam);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        state->foreground = static_cast<COLORREF>(wParam);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    // Returns the old width. The new one counts from the next layout; a tip on show is not resized
    // here.
    case TTM_SETMAXTIPWIDTH: {
        int previous = state->maxWidth;
        state->maxWidth = static_cast<int>(lParam);
        return previous;
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

void RegisterToolTipClass() { RegisterWidgetClass(TOOLTIPS_CLASS, ToolTipProcedure, CS_SAVEBITS); }

} // namespace velk::widgets

// The style given is just a start: WM_CREATE strips child, caption and visible bits and forces the
// popup and border.
BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    HWND owner = parent ? parent->m_hWnd : nullptr;
    return CWnd::CreateEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, owner, nullptr, nullptr);
}

// Builds the identity by which the control finds a tool. Id 0 means the whole window, identified
// by its handle; any other id means an area within the window. Later calls must use the same
// window and id as AddTool did.
TOOLINFO CToolTipCtrl::ToolFor(CWnd* window, UINT_PTR id)
{
    TOOLINFO info;
    HWND handle = window ? window->m_hWnd : nullptr;
    if (id == 0) {
        info.uFlags = TTF_IDISHWND;
        info.hwnd = handle ? ::GetParent(handle) : nullptr;
        info.uId = reinterpret_cast<UINT_PTR>(handle);
    } else {
        info.hwnd = handle;
        info.uId = id;
    }
    return info;
}

// Without a rectangle, a tool with an id gets the client area as it is now and does not follow
// resizing; SetToolRect has to update it. With id 0 the client area is read afresh at each move.
BOOL CToolTipCtrl::AddTool(CWnd* window, const char* text, const RECT* rect, UINT_PTR id)
{
    if (window == nullptr || (rect != nullptr && id == 0))
        return FALSE; // a tool with a rectangle needs an id of its own
    TOOLINFO info = ToolFor(window, id);
    if (rect != nullptr)
        info.rect = *rect;
    else if (id != 0)
        ::GetClientRect(window->m_hWnd, &info.rect);
    // The field takes a writable pointer, hence the copy. It may end with this call, because the
    // control stores its own string while handling the message.
    std::string copy = text ? text : "";
    info.lpszText = copy.data();
    return SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)) != 0;
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR id)
{
    TOOLINFO info = ToolFor(window, id);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* window, UINT_PTR id)
{
    TOOLINFO info = ToolFor(window, id);
    std::string copy = text ? text : "";
    info.lpszText = copy.data();
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

// Matters for tools with an id of their own; for id 0 the stored rectangle is not used in finding
// the tool.
void CToolTipCtrl::SetToolRect(CWnd* window, UINT_PTR id, const RECT* rect)
{
    if (rect == nullptr)
        return;
    TOOLINFO info = ToolFor(window, id);
    info.rect = *rect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&info));
}

std::string CToolTipCtrl::GetText(CWnd* window, UINT_PTR id) const
{
    TOOLINFO info = ToolFor(window, id);
    // Zeroed, so an unknown tool yields an empty string. The size must not fall below
    // TextBufferSize, the limit the control copies by.
    char buffer[80] = {};
    info.lpszText = buffer;
    SendMessage(TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&info));
    return buffer;
}
