// The system static control, class "Static": text labels, icons, frames and etched lines.

#include "platform/widgets/Static.h"

#include "platform/gfx/Color.h"
#include "platform/widgets/Internal.h"
#include "platform/widgets/LabelText.h"
#include "platform/widgets/SystemIcons.h"

#include <cstdlib>
#include <string>

namespace velk::widgets {

using win::ClassNameOf;
using win::WindowText;

namespace {

// Implements the "Static" window class with one procedure and a small heap state per window,
// attached at WM_NCCREATE and freed at WM_NCDESTROY. The type bits of the style decide how a
// window behaves: Paint sends frames one way and filled rectangles, icons and text another. Icon
// statics turn their text into a system icon through IconNamed and take its size through
// FitToIcon. CStatic creates windows by class name, so RegisterStaticClass has to run before it is
// used.
constexpr const char* StaticClass = "Static";

// Both handles are borrowed: destroying the control deletes neither. A null font means the default
// one is used when painting.
struct StaticState {
    HFONT font = nullptr;
    HICON icon = nullptr;
};

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)); }
// The type is a number in the low five bits, not a set of flags, so compare the whole masked
// value: SS_CENTER | SS_RIGHT equals SS_ICON.
DWORD KindOf(HWND window) { return StyleOf(window) & SS_TYPEMASK; }

// The kinds that leave their inside unpainted; they are painted see-through and get
// WS_EX_TRANSPARENT at creation.
bool IsFrame(DWORD kind)
{
    return kind == SS_BLACKFRAME || kind == SS_GRAYFRAME || kind == SS_WHITEFRAME || kind == SS_ETCHEDFRAME
        || kind == SS_ETCHEDHORZ || kind == SS_ETCHEDVERT;
}

bool IsText(DWORD kind)
{
    return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP;
}

// "#32515" names a system icon by number.
HICON IconNamed(const std::string& text)
{
    // A lone "#" has no number to read.
    if (text.size() < 2 || text[0] != '#')
        return nullptr;
    char* end = nullptr;
    long number = std::strtol(text.c_str() + 1, &end, 10);
    // The whole rest must be a number that fits the 16 bits of a resource id, so "#12x" and "#0"
    // are refused. Whether the number names an icon is left to LoadIcon, which returns null for
    // others.
    if (end == nullptr || *end != '\0' || number <= 0 || number > 0xFFFF)
        return nullptr;
    return LoadIcon(nullptr, MAKEINTRESOURCE(static_cast<unsigned>(number)));
}

// With SS_CENTERIMAGE the control keeps its size and Paint centres the icon in it instead. Without
// an icon the size stays too.
void FitToIcon(HWND window, HICON icon)
{
    if (icon == nullptr || (StyleOf(window) & SS_CENTERIMAGE))
        return;
    SetWindowPos(window, nullptr, 0, 0, icon->Width(), icon->Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The etched line kinds draw a single edge, along the top or the left of the client area; how far
// the control extends the other way does not show.
void PaintFrame(HDC dc, DWORD kind, const CRect& client)
{
    CRect box = client;
    switch (kind) {
    case SS_BLACKFRAME:
        FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
        break;
    case SS_GRAYFRAME:
        FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
        break;
    case SS_WHITEFRAME:
        FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        break;
    case SS_ETCHEDFRAME:
        DrawEdge(dc, &box, EDGE_ETCHED, BF_RECT);
        break;
    case SS_ETCHEDHORZ:
        DrawEdge(dc, &box, EDGE_ETCHED, BF_TOP);
        break;
    case SS_ETCHEDVERT:
        DrawEdge(dc, &box, EDGE_ETCHED, BF_LEFT);
        break;
    default:
        break;
    }
}

// Translates static styles to DrawText flags. SS_LEFTNOWORDWRAP adds neither word breaking nor a
// single line, so its text breaks just at line ends.
UINT TextFormat(DWORD style)
{
    DWORD kind = style & SS_TYPEMASK;
    UINT format = DT_EXPANDTABS;
    if (kind == SS_CENTER)
        format |= DT_CENTER | DT_WORDBREAK;
    else if (kind == SS_RIGHT)
        format |= DT_RIGHT | DT_WORDBREAK;
    else if (kind == SS_LEFT)
        format |= DT_WORDBREAK;
    else if (kind == SS_SIMPLE)
        format |= DT_SINGLELINE;
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if (style & SS_ENDELLIPSIS)
        format |= DT_END_ELLIPSIS;
    // DrawText centres vertically for single lines alone, so the kinds that break words ignore
    // SS_CENTERIMAGE and stay at the top.
    if ((style & SS_CENTERIMAGE) && (format & DT_WORDBREAK) == 0)
        format |= DT_SINGLELINE | DT_VCENTER;
    return format;
}

void Paint(HWND window, WPARAM givenContext, StaticState& state)
{
    CRect client;
    GetClientRect(window, &client);
    DWORD style = StyleOf(window);
    DWORD kind = style & SS_TYPEMASK;
    // Handled before the PaintScope below, because the background must not be filled inside a
    // frame.
    if (IsFrame(kind)) {
        PaintSeeThrough(window, givenContext, [&](HDC dc) { PaintFrame(dc, kind, client); });
        return;
    }
    PaintScope paint(window, givenContext);
    HDC dc = paint.dc();
    if (dc == nullptr || kind == SS_OWNERDRAW)
        return;
    switch (kind) {
    case SS_BLACKRECT:
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
        return;
    case SS_GRAYRECT:
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
        return;
    case SS_WHITERECT:
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        return;
    default:
        break;
    }
    // The filled rectangles have returned by now, so just the remaining kinds ask the parent for
    // colours. The request comes before icon or text is drawn, since the fill would cover them.
    HBRUSH brush = RequestColors(window, GetParent(window), WM_CTLCOLORSTATIC, dc);
    if (brush != nullptr)
        FillRect(dc, &client, brush);
    if (kind == SS_ICON) {
        if (state.icon != nullptr) {
            // In a client 40 pixels wide, a 32 pixel icon starts at (40 - 32) / 2 = 4.
            int x = (style & SS_CENTERIMAGE) ? (client.Width() - state.icon->Width()) / 2 : 0;
            int y = (style & SS_CENTERIMAGE) ? (client.Height() - state.icon->Height()) / 2 : 0;
            DrawIcon(dc, x, y, state.icon);
        }
        return;
    }
    if (!IsText(kind))
        return;
    SelectScope<HFONT> font(dc, FontOrDefault(state.font));
    DrawLabel(dc, WindowText(window), client, TextFormat(style), IsWindowEnabled(window) != FALSE);
}

LRESULT StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        // Attached before the default handling, so that WM_CREATE and later messages find the
        // state.
        AttachState(window, new StaticState);
        return DefWindowProc(window, message, wParam, lParam);
    }
    auto* state = StateOf<StaticState>(window);
    if (state == nullptr)
        return DefWindowProc(window, message, wParam, lParam);
    DWORD kind = KindOf(window);
    switch (message) {
    case WM_NCDESTROY:
        // Detached before it is deleted, so that a message arriving after this finds no state
        // instead of a dangling pointer.
        AttachState<StaticState>(window, nullptr);
        delete state;
        return DefWindowProc(window, message, wParam, lParam);
    case WM_CREATE:
        // WS_EX_TRANSPARENT has the siblings underneath painted first, so the frame lands on top
        // of them.
        if (IsFrame(kind))
            SetWindowLong(window, GWL_EXSTYLE, GetWindowLong(window, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_TRANSPARENT));
        if (kind == SS_ICON) {
            state->icon = IconNamed(WindowText(window));
            FitToIcon(window, state->icon);
        }
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT: {
        // The default procedure has to store the new text first, because IconNamed reads it back
        // from the window. Text that names no icon leaves the present icon in place.
        LRESULT result = DefWindowProc(window, message, wParam, lParam);
        if (kind == SS_ICON) {
            if (HICON named = IconNamed(WindowText(window))) {
                state->icon = named;
                FitToIcon(window, named);
            }
        }
        InvalidateRect(window, nullptr, TRUE);
        return result;
    }
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_ENABLE:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    // The previous icon goes back to the caller, as the control deletes none.
    case STM_SETICON: {
        HICON previous = state->icon;
        state->icon = reinterpret_cast<HICON>(wParam);
        FitToIcon(window, state->icon);
        InvalidateRect(window, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(state->icon);
    // Claims the background as erased: Paint fills it itself where needed, and the inside of
    // frames must stay untouched.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(window, wParam, *state);
        return 0;
    // Without SS_NOTIFY the hit falls through to the window below, so mouse presses normally do
    // not arrive here. The button cases check the style again for messages sent directly.
    case WM_NCHITTEST:
        if ((GetWindowLong(window, GWL_STYLE) & SS_NOTIFY) == 0)
            return HTTRANSPARENT;
        return HTCLIENT;
    case WM_LBUTTONDOWN:
        if (GetWindowLong(window, GWL_STYLE) & SS_NOTIFY)
            Notify(window, GetParent(window), STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (GetWindowLong(window, GWL_STYLE) & SS_NOTIFY)
            Notify(window, GetParent(window), STN_DBLCLK);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

// Without CS_DBLCLKS the system sends no double-click messages, and STN_DBLCLK would never be
// raised.
void RegisterStaticClass() { RegisterWidgetClass(StaticClass, StaticProcedure, CS_DBLCLKS | CS_PARENTDC); }

} // namespace velk::widgets

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("Static", text, style, rect, parent, id);
}
