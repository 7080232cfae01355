// The scroll bars of a window (WS_VSCROLL, WS_HSCROLL), in the classic look.

#include "platform/win/ScrollBars.h"

#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/win/Input.h"
#include "platform/win/Internal.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/NonClient.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

#include <algorithm>

namespace velk::win {

namespace {

// Lays out, draws and operates the scroll bars in a window's frame. Drawing, hit testing and
// dragging all take their rectangles from GeometryOf, so what is seen and what is hit agree. A
// press goes into the single Tracking record through StartScrollTracking, and ScrollTrackingMouse
// and the repeat timer carry it on until the release. Tracking never changes a bar's position
// itself: it sends WM_VSCROLL or WM_HSCROLL, and the window answers by calling SetScrollInfo. Such
// a message runs the window's code at once and may destroy the window, so Window pointers are not
// used after sending one.
struct Geometry {
    CRect bar;        // window coordinates
    CRect lineUp;
    CRect lineDown;
    CRect track;      // between the arrows
    CRect thumb;      // empty when there is no room or nothing to scroll
    bool vertical = true;
};

// Dragging a window by its caption uses the same record as a scroll bar, so only one of the two
// can go on at a time.
enum class TrackingKind { Scroll, MoveWindow };

// Ending a tracking only clears active; the other fields keep their old values until the next
// start resets the record.
struct Tracking {
    bool active = false;
    TrackingKind kind = TrackingKind::Scroll;
    HWND window = nullptr;
    int bar = SB_VERT;
    ScrollBarPart part = ScrollBarPart::None;
    bool pressedShown = false; // the pressed part is drawn pressed (the pointer is over it)
    int grabOffset = 0;        // pointer position within the thumb along the bar
    int pressAlong = 0;        // the pointer's coordinate along the bar at the press on the thumb
    // The position at the press, given back by PositionForThumb when the pointer returns to
    // pressAlong.
    int startPosition = 0;
    POINT grabPoint {};        // for moving a window: the pointer's offset in the window
};

Tracking& TheTracking()
{
    static Tracking tracking;
    return tracking;
}

// Null for anything but the two single bars, SB_BOTH included; the public functions use this to
// refuse a bad argument.
ScrollBarState* BarOf(Window& window, int bar)
{
    if (bar == SB_VERT)
        return &window.vertical;
    if (bar == SB_HORZ)
        return &window.horizontal;
    return nullptr;
}

// Callers have checked the bar with BarOf.
ScrollBarState& StateOf(Window& window, int bar) { return bar == SB_VERT ? window.vertical : window.horizontal; }

DWORD StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// The largest position that still shows a full page. For 0 to 99 with a page of 10 it is 99 - 9 =
// 90; a page of 0 or 1 leaves the whole range, up to 99.
int LastPosition(const ScrollBarState& state)
{
    int page = static_cast<int>(state.page);
    return std::max(state.minimum, state.maximum - std::max(page - 1, 0));
}

// There is something to scroll only if the range holds more than one page: 0 to 99 spans 100, so a
// page of 99 needs the bar and a page of 100 does not. The span is computed in 64 bits because an
// int range can be wider than an int.
bool IsNeeded(const ScrollBarState& state)
{
    long long span = static_cast<long long>(state.maximum) - state.minimum + 1;
    return state.maximum > state.minimum && span > static_cast<long long>(state.page);
}

// All rectangles are in window coordinates. Parts that don't exist stay empty: everything when the
// window has no such bar, and only the thumb when the bar is disabled or too short. shownPosition
// affects the thumb alone.
Geometry GeometryOf(const Window& window, int bar, int shownPosition)
{
    Geometry geometry;
    FrameLayout layout = LayoutFrame(window.style, window.exStyle, window.rect.Width(), window.rect.Height());
    geometry.vertical = bar == SB_VERT;
    geometry.bar = geometry.vertical ? layout.vertical : layout.horizontal;
    const ScrollBarState& state = bar == SB_VERT ? window.vertical : window.horizontal;
    if (geometry.bar.IsRectEmpty())
        return geometry;
    int length = geometry.vertical ? geometry.bar.Height() : geometry.bar.Width();
    // On a short bar the arrows share the length and never overlap. If the bar is 21 long and
    // ScrollBarWidth is larger than 10, each arrow gets 10 and the track 1.
    int arrow = std::min(ScrollBarWidth, length / 2);
    if (geometry.vertical) {
        geometry.lineUp = CRect(geometry.bar.left, geometry.bar.top, geometry.bar.right, geometry.bar.top + arrow);
        geometry.lineDown = CRect(geometry.bar.left, geometry.bar.bottom - arrow, geometry.bar.right, geometry.bar.bottom);
        geometry.track = CRect(geometry.bar.left, geometry.lineUp.bottom, geometry.bar.right, geometry.lineDown.top);
    } else {
        geometry.lineUp = CRect(geometry.bar.left, geometry.bar.top, geometry.bar.left + arrow, geometry.bar.bottom);
        geometry.lineDown = CRect(geometry.bar.right - arrow, geometry.bar.top, geometry.bar.right, geometry.bar.bottom);
        geometry.track = CRect(geometry.lineUp.right, geometry.bar.top, geometry.lineDown.left, geometry.bar.bottom);
    }
    int trackLength = geometry.vertical ? geometry.track.Height() : geometry.track.Width();
    bool enabled = (window.style & WS_DISABLED) == 0 && IsNeeded(state);
    if (!enabled)
        return geometry;
    // The thumb takes the page's share of the track. A track of 200, a range of 0 to 99 and a page
    // of 25 give 200 * 25 / 100 = 50, unless MinimumThumb is larger. Without a page there is no
    // share to show, and the thumb has a fixed length.
    long long span = static_cast<long long>(state.maximum) - state.minimum + 1;
    int thumb = state.page == 0 ? ScrollBarWidth
                                : static_cast<int>(std::max<long long>(MinimumThumb, trackLength * static_cast<long long>(state.page) / span));
    if (thumb > trackLength)
        return geometry;
    // Maps the position to the room the thumb has to move in. With that thumb of 50 the last
    // position is 75 and the room is 150, so position 30 puts the thumb at 150 * 30 / 75 = 60. The
    // clamp keeps the thumb inside the track for a position outside the range.
    int range = LastPosition(state) - state.minimum;
    int offset = range <= 0 ? 0
                            : static_cast<int>(static_cast<long long>(trackLength - thumb)
                                  * (std::clamp(shownPosition, state.minimum, LastPosition(state)) - state.minimum) / range);
    if (geometry.vertical)
        geometry.thumb = CRect(geometry.track.left, geometry.track.top + offset, geometry.track.right, geometry.track.top + offset + thumb);
    else
        geometry.thumb = CRect(geometry.track.left + offset, geometry.track.top, geometry.track.left + offset + thumb, geometry.track.bottom);
    return geometry;
}

// While this bar's thumb is dragged, the thumb follows the pointer even if the window has not
// taken over the new position. At other times the bar shows the position that was set.
int ShownPosition(const Window& window, int bar)
{
    const Tracking& tracking = TheTracking();
    const ScrollBarState& state = bar == SB_VERT ? window.vertical : window.horizontal;
    if (tracking.active && tracking.kind == TrackingKind::Scroll && tracking.window == window.handle && tracking.bar == bar
        && tracking.part == ScrollBarPart::Thumb)
        return state.trackPosition;
    return state.position;
}

// The arrows come first, as they are there even without a thumb. The track counts as page parts
// only when there is a thumb to be before or after.
ScrollBarPart PartAt(const Geometry& geometry, POINT point)
{
    if (!geometry.bar.PtInRect(point))
        return ScrollBarPart::None;
    if (geometry.lineUp.PtInRect(point))
        return ScrollBarPart::LineUp;
    if (geometry.lineDown.PtInRect(point))
        return ScrollBarPart::LineDown;
    if (geometry.thumb.IsRectEmpty())
        return ScrollBarPart::None;
    if (geometry.thumb.PtInRect(point))
        return ScrollBarPart::Thumb;
    bool before = geometry.vertical ? point.y < geometry.thumb.top : point.x < geometry.thumb.left;
    return before ? ScrollBarPart::PageUp : ScrollBarPart::PageDown;
}

POINT WindowPoint(const Window& window, POINT screen)
{
    POINT origin = WindowOrigin(window);
    return POINT { screen.x - origin.x, screen.y - origin.y };
}

// For the parts that repeat. The thumb has no code here because ScrollTrackingMouse sends its
// codes itself.
WORD CodeOf(ScrollBarPart part)
{
    switch (part) {
    case ScrollBarPart::LineUp:
        return SB_LINEUP;
    case ScrollBarPart::LineDown:
        return SB_LINEDOWN;
    case ScrollBarPart::PageUp:
        return SB_PAGEUP;
    case ScrollBarPart::PageDown:
        return SB_PAGEDOWN;
    default:
        return SB_ENDSCROLL;
    }
}

// MAKEWPARAM keeps only the low 16 bits of the position: 70000 arrives as 4464. During
// SB_THUMBTRACK a window with a larger range can read the full value with GetScrollInfo and
// SIF_TRACKPOS.
void SendScroll(HWND window, int bar, WORD code, int position)
{
    SendMessage(window, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, position), 0);
}

// Draws nothing at once; it only marks the frame as due for drawing.
void RedrawBars(Window& window)
{
    window.framePending = true;
    ScreenChanged();
}

// Sends no scroll message; the callers send the closing ones afterwards. active is cleared before
// the redraw is requested, so the bar is next drawn with no part pressed.
void EndTracking()
{
    Tracking& tracking = TheTracking();
    if (!tracking.active)
        return;
    HWND window = tracking.window;
    tracking.active = false;
    KillInternalTimer(window, InternalTimer::ScrollRepeat);
    if (Window* w = Find(window))
        RedrawBars(*w);
}

void RepeatTick(HWND handle)
{
    Tracking& tracking = TheTracking();
    Window* window = Find(handle);
    // A tick that comes after the tracking has ended, or has moved to another window, only removes
    // its timer.
    if (!tracking.active || tracking.window != handle || window == nullptr) {
        KillInternalTimer(handle, InternalTimer::ScrollRepeat);
        return;
    }
    // The first tick comes after ScrollFirstDelay and the later ones after ScrollRepeatDelay. The
    // timer is set before the message is sent, so that if the window's handler ends the tracking,
    // the timer stays removed.
    SetInternalTimer(handle, InternalTimer::ScrollRepeat, ScrollRepeatDelay, RepeatTick);
    POINT cursor;
    GetCursorPos(&cursor);
    Geometry geometry = GeometryOf(*window, tracking.bar, ShownPosition(*window, tracking.bar));
    // The page part stops repeating once the thumb has reached the pointer.
    if (PartAt(geometry, WindowPoint(*window, cursor)) == tracking.part)
        SendScroll(handle, tracking.bar, CodeOf(tracking.part), 0);
}

// The reverse of the offset computation in GeometryOf: from a pointer on the screen to a position.
// The thumb's length doesn't depend on the position, so the geometry for the current one will do.
int PositionForThumb(const Window& window, int bar, POINT screen)
{
    const Tracking& tracking = TheTracking();
    const ScrollBarState& state = bar == SB_VERT ? window.vertical : window.horizontal;
    Geometry geometry = GeometryOf(window, bar, state.position);
    POINT point = WindowPoint(window, screen);
    int thumbLength = geometry.vertical ? geometry.thumb.Height() : geometry.thumb.Width();
    int trackStart = geometry.vertical ? geometry.track.top : geometry.track.left;
    int trackLength = geometry.vertical ? geometry.track.Height() : geometry.track.Width();
    int free = trackLength - thumbLength;
    // Back where it was pressed, the thumb is where it was: its position, not the nearest one a
    // pixel stands for (with a range larger than the track, a press and release would move it).
    if ((geometry.vertical ? point.y : point.x) == tracking.pressAlong)
        return tracking.startPosition;
    int along = (geometry.vertical ? point.y : point.x) - trackStart - tracking.grabOffset;
    int range = LastPosition(state) - state.minimum;
    // The thumb can't move or there is one position only; this also keeps the division below from
    // dividing by zero.
    if (free <= 0 || range <= 0)
        return state.minimum;
    // A pointer beyond either end of the track holds the thumb at that end.
    along = std::clamp(along, 0, free);
    // Adding half the divisor rounds to the nearest position. With 150 pixels of room and a range
    // of 75, pixel 61 stands for 30.5 and gives (61 * 75 + 75) / 150 = 31.
    return state.minimum + static_cast<int>((static_cast<long long>(along) * range + free / 2) / free);
}

} // namespace

bool ScrollTrackingActive() { return TheTracking().active; }

// Unlike EndTracking, this asks for no redraw, since the window is to be forgotten.
void ForgetWindowInScrollTracking(HWND window)
{
    if (TheTracking().active && TheTracking().window == window) {
        TheTracking().active = false;
        KillInternalTimer(window, InternalTimer::ScrollRepeat);
    }
}

// Begins a caption drag or a press on a bar. Any hit other than HTCAPTION and HTVSCROLL is taken
// as the horizontal bar, so callers must pass only hits of these kinds. A press during a running
// tracking is ignored.
void StartScrollTracking(HWND handle, LRESULT hit, POINT screen)
{
    Window* window = Find(handle);
    Tracking& tracking = TheTracking();
    if (window == nullptr || tracking.active)
        return;
    if (hit == HTCAPTION) {
        tracking = Tracking {};
        tracking.active = true;
        tracking.kind = TrackingKind::MoveWindow;
        tracking.window = handle;
        POINT origin = WindowOrigin(*window);
        // The pointer keeps this distance from the window's corner during the drag, so the window
        // doesn't jump to the pointer.
        tracking.grabPoint = POINT { screen.x - origin.x, screen.y - origin.y };
        return;
    }
    int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    Geometry geometry = GeometryOf(*window, bar, StateOf(*window, bar).position);
    POINT point = WindowPoint(*window, screen);
    ScrollBarPart part = PartAt(geometry, point);
    if (part == ScrollBarPart::None)
        return;
    tracking = Tracking {};
    tracking.active = true;
    tracking.window = handle;
    tracking.bar = bar;
    tracking.part = part;
    tracking.pressedShown = true;
    ScrollBarState& state = StateOf(*window, bar);
    // ShownPosition reads trackPosition as soon as a thumb tracking is active, so it must start
    // from the current position, or the thumb would jump to where an earlier drag left it.
    state.trackPosition = state.position;
    tracking.startPosition = state.position;
    RedrawBars(*window);
    // Pressing the thumb sends nothing yet; messages begin when a move changes the position.
    if (part == ScrollBarPart::Thumb) {
        tracking.grabOffset = geometry.vertical ? point.y - geometry.thumb.top : point.x - geometry.thumb.left;
        tracking.pressAlong = geometry.vertical ? point.y : point.x;
        return;
    }
    // The first step is sent at once and the timer gives the following ones. It is started before
    // the message so that a handler which ends the tracking also removes it.
    SetInternalTimer(handle, InternalTimer::ScrollRepeat, ScrollFirstDelay, RepeatTick);
    SendScroll(handle, bar, CodeOf(part), 0);
}

// Handles each pointer event of a running tracking, with Up ending it. A caption drag only moves
// the window, a thumb drag sends positions, and the arrow and page parts merely update their
// pressed look here, as RepeatTick does their scrolling.
void ScrollTrackingMouse(TrackerEvent event, POINT screen)
{
    Tracking& tracking = TheTracking();
    HWND handle = tracking.window;
    Window* window = Find(handle);
    // The window went away during the tracking, so there is nobody left to tell.
    if (window == nullptr) {
        tracking.active = false;
        return;
    }
    if (tracking.kind == TrackingKind::MoveWindow) {
        // The last move has already placed the window, so the release changes nothing.
        if (event == TrackerEvent::Up) {
            tracking.active = false;
            return;
        }
        POINT origin { screen.x - tracking.grabPoint.x, screen.y - tracking.grabPoint.y };
        // SetWindowPos takes a child's place in its parent's client coordinates, not in the
        // screen's.
        if (window->parent != nullptr)
            ScreenToClient(window->parent, &origin);
        SetWindowPos(handle, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    ScrollBarState& state = StateOf(*window, tracking.bar);
    if (tracking.part == ScrollBarPart::Thumb) {
        int position = PositionForThumb(*window, tracking.bar, screen);
        if (event == TrackerEvent::Move) {
            // Several pixels can stand for the same position, and the window hears only of real
            // changes.
            if (position != state.trackPosition) {
                state.trackPosition = position;
                RedrawBars(*window);
                SendScroll(handle, tracking.bar, SB_THUMBTRACK, position);
            }
            return;
        }
        state.trackPosition = position;
        // Copied because a handler called below could start a new tracking and overwrite the
        // record.
        int bar = tracking.bar;
        // Ended before the messages go out, so the bar shows state.position again. The window must
        // store the position on SB_THUMBPOSITION, or the thumb falls back to where it was.
        EndTracking();
        SendScroll(handle, bar, SB_THUMBPOSITION, position);
        SendScroll(handle, bar, SB_ENDSCROLL, 0);
        return;
    }
    Geometry geometry = GeometryOf(*window, tracking.bar, state.position);
    // Off the pressed part the button looks released, but the tracking goes on, and coming back
    // presses it again.
    bool over = PartAt(geometry, WindowPoint(*window, screen)) == tracking.part;
    if (event == TrackerEvent::Move) {
        if (over != tracking.pressedShown) {
            tracking.pressedShown = over;
            RedrawBars(*window);
        }
        return;
    }
    int bar = tracking.bar;
    EndTracking();
    // Sent wherever the release happens, even away from the pressed part.
    SendScroll(handle, bar, SB_ENDSCROLL, 0);
}

// The classic look: raised arrow buttons with a black arrow, a track dithered from the
// highlight and face colours, and a raised thumb. A pressed arrow is flat with its arrow moved
// down and right by a pixel; a pressed track part is dithered darker.
void DrawArrow(HDC dc, const CRect& button, int direction, bool pressed, bool enabled)
{
    CRect box = button;
    if (pressed) {
        FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        DrawEdge(dc, &box, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
    // A button of 16 by 16 gets 4 rows, 1, 3, 5 and 7 pixels wide from the tip on.
    int size = std::max(1, std::min(button.Width(), button.Height()) / 4); // rows of the arrow
    int cx = button.left + button.Width() / 2 - 1 + (pressed ? 1 : 0);
    int cy = button.top + button.Height() / 2 - 1 + (pressed ? 1 : 0);
    COLORREF color = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
    for (int row = 0; row < size; ++row) {
        int half = row;
        for (int i = -half; i <= half; ++i) {
            // Distance of the row from the arrow's centre. With 4 rows it runs from -2 to 1, so an
            // up arrow has its tip two pixels above cy; down and right negate it to turn the arrow
            // round.
            int along = row - size / 2;
            switch (direction) {
            case 0: // up
                SetPixelV(dc, cx + i, cy + along, color);
                break;
            case 1: // down
                SetPixelV(dc, cx + i, cy - along, color);
                break;
            case 2: // left
                SetPixelV(dc, cx + along, cy + i, color);
                break;
            default: // right
                SetPixelV(dc, cx - along, cy + i, color);
                break;
            }
        }
    }
}

// A checkerboard by the parity of the context's coordinates, not of the area's corner. The track
// on both sides of the thumb therefore forms one pattern, which stays still as the thumb moves.
void DrawDither(HDC dc, const CRect& area, COLORREF first, COLORREF second)
{
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            SetPixelV(dc, x, y, ((x + y) & 1) ? second : first);
}

// Draws in window coordinates, so dc must have its origin at the window's corner, not at the
// client area's.
void DrawScrollBar(HDC dc, HWND handle, int bar)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return;
    const Tracking& tracking = TheTracking();
    Geometry geometry = GeometryOf(*window, bar, ShownPosition(*window, bar));
    // No part counts as pressed while the pointer is off it. A pressed thumb looks like any other
    // thumb; only arrows and page parts change.
    bool trackingThis = tracking.active && tracking.kind == TrackingKind::Scroll && tracking.window == handle && tracking.bar == bar
        && tracking.pressedShown;
    ScrollBarPart pressed = trackingThis ? tracking.part : ScrollBarPart::None;
    const ScrollBarState& state = StateOf(*window, bar);
    bool enabled = (window->style & WS_DISABLED) == 0 && IsNeeded(state);
    bool vertical = geometry.vertical;
    DrawArrow(dc, geometry.lineUp, vertical ? 0 : 2, pressed == ScrollBarPart::LineUp, enabled);
    DrawArrow(dc, geometry.lineDown, vertical ? 1 : 3, pressed == ScrollBarPart::LineDown, enabled);
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    // Without a thumb the track is not divided into page parts and gets one even pattern.
    if (geometry.thumb.IsRectEmpty()) {
        DrawDither(dc, geometry.track, light, face);
        return;
    }
    // The track is split at the thumb, so that the page part being held can be drawn darker on its
    // own.
    CRect before = geometry.track;
    CRect after = geometry.track;
    if (vertical) {
        before.bottom = geometry.thumb.top;
        after.top = geometry.thumb.bottom;
    } else {
        before.right = geometry.thumb.left;
        after.left = geometry.thumb.right;
    }
    if (pressed == ScrollBarPart::PageUp)
        DrawDither(dc, before, dark, face);
    else
        DrawDither(dc, before, light, face);
    if (pressed == ScrollBarPart::PageDown)
        DrawDither(dc, after, dark, face);
    else
        DrawDither(dc, after, light, face);
    CRect thumb = geometry.thumb;
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

ScrollBarPart ScrollBarPartAt(HWND handle, int bar, POINT screen)
{
    Window* window = Find(handle);
    if (window == nullptr || BarOf(*window, bar) == nullptr)
        return ScrollBarPart::None;
    Geometry geometry = GeometryOf(*window, bar, ShownPosition(*window, bar));
    return PartAt(geometry, WindowPoint(*window, screen));
}

RECT ScrollBarRect(HWND handle, int bar)
{
    Window* window = Find(handle);
    if (window == nullptr || BarOf(*window, bar) == nullptr)
        return CRect();
    // The bar's own rectangle doesn't depend on the position, so 0 will do.
    CRect rect = GeometryOf(*window, bar, 0).bar;
    // An absent bar gives an all-zero rectangle; moving it by the window's origin would leave it
    // empty but with coordinates in it.
    if (rect.IsRectEmpty())
        return CRect();
    POINT origin = WindowOrigin(*window);
    rect.OffsetRect(origin);
    return rect;
}

// In screen coordinates, and following the pointer during a drag. The result is all zero when
// there is no thumb.
RECT ScrollThumbRect(HWND handle, int bar)
{
    Window* window = Find(handle);
    if (window == nullptr || BarOf(*window, bar) == nullptr)
        return CRect();
    CRect rect = GeometryOf(*window, bar, ShownPosition(*window, bar)).thumb;
    if (rect.IsRectEmpty())
        return CRect();
    POINT origin = WindowOrigin(*window);
    rect.OffsetRect(origin);
    return rect;
}

} // namespace velk::win

using namespace velk::win;

namespace {

// Shows or hides bars by changing the style bits. An unchanged style returns early, which spares
// the window a needless frame change each time SetScrollInfo is called.
void ShowBar(HWND handle, int bar, bool show)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return;
    DWORD bits = bar == SB_BOTH ? (WS_VSCROLL | WS_HSCROLL) : StyleBit(bar);
    DWORD style = show ? (window->style | bits) : (window->style & ~bits);
    if (style == window->style)
        return;
    // Set before SetWindowPos, so that the frame is worked out with the new style.
    window->style = style;
    // The client area changes: the window hears of it as of a frame change.
    SetWindowPos(handle, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

// Returns the position after clamping, which can differ from the one asked for, or 0 for a bad
// window, bar or info. Range, page and position are applied in this order because each is limited
// by the ones before.
int SetScrollInfo(HWND handle, int bar, const SCROLLINFO* info, BOOL redraw)
{
    Window* window = Find(handle);
    if (window == nullptr || info == nullptr)
        return 0;
    ScrollBarState* state = BarOf(*window, bar);
    if (state == nullptr)
        return 0;
    if (info->fMask & SIF_RANGE) {
        state->minimum = info->nMin;
        // A maximum below the minimum becomes the minimum, leaving a single position.
        state->maximum = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE) {
        long long span = static_cast<long long>(state->maximum) - state->minimum + 1;
        // A page can't be larger than the range: a page of 50 on 0 to 9 is stored as 10.
        state->page = static_cast<UINT>(std::min<long long>(info->nPage, span));
    }
    if (info->fMask & SIF_POS)
        state->position = info->nPos;
    // Done whatever the mask holds, so a shrinking range or growing page also pulls the position
    // back: with 0 to 99 and a page of 10, position 95 becomes 90.
    state->position = std::clamp(state->position, state->minimum, LastPosition(*state));
    // The flag is kept: later calls without it still leave an unneeded bar shown disabled instead
    // of hiding it.
    if (info->fMask & SIF_DISABLENOSCROLL)
        state->disableWhenUnneeded = true;
    // Copied now because ShowBar can run the window's code, after which state may no longer be
    // valid.
    int position = state->position;
    // Only a new range or page can change whether the bar is needed; setting the position alone
    // never shows or hides it.
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        bool needed = IsNeeded(*state);
        if (needed || !state->disableWhenUnneeded)
            ShowBar(handle, bar, needed);
        else
            ShowBar(handle, bar, true);
    }
    // Looked up again, as the frame change in ShowBar may have led to the window's destruction.
    if (Window* w = Find(handle); w != nullptr && redraw)
        RedrawBars(*w);
    return position;
}

// Fills only the fields named in fMask and leaves the others as the caller had them.
BOOL GetScrollInfo(HWND handle, int bar, SCROLLINFO* info)
{
    Window* window = Find(handle);
    if (window == nullptr || info == nullptr)
        return FALSE;
    ScrollBarState* state = BarOf(*window, bar);
    if (state == nullptr)
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = state->minimum;
        info->nMax = state->maximum;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = state->page;
    if (info->fMask & SIF_POS)
        info->nPos = state->position;
    // Equals the normal position unless this bar's thumb is being dragged.
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = ShownPosition(*window, bar);
    return TRUE;
}

// Returns the position before the change, not the new one. A result of 0 can mean a first position
// as well as a bad window or bar.
int SetScrollPos(HWND handle, int bar, int position, BOOL redraw)
{
    Window* window = Find(handle);
    if (window == nullptr || BarOf(*window, bar) == nullptr)
        return 0;
    int previous = StateOf(*window, bar).position;
    // Goes through SetScrollInfo, so the position is clamped to the range and page there.
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, position, 0 };
    SetScrollInfo(handle, bar, &info, redraw);
    return previous;
}

int GetScrollPos(HWND handle, int bar)
{
    Window* window = Find(handle);
    if (window == nullptr || BarOf(*window, bar) == nullptr)
        return 0;
    return StateOf(*window, bar).position;
}

// The page is kept, but the new range can move the position and show or hide the bar, as
// SetScrollInfo decides.
BOOL SetScrollRange(HWND handle, int bar, int minimum, int maximum, BOOL redraw)
{
    Window* window = Find(handle);
    if (window == nullptr || BarOf(*window, bar) == nullptr)
        return FALSE;
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE, minimum, maximum, 0, 0, 0 };
    SetScrollInfo(handle, bar, &info, redraw);
    return TRUE;
}

// Either pointer may be null when the caller wants only the other end.
BOOL GetScrollRange(HWND handle, int bar, int* minimum, int* maximum)
{
    Window* window = Find(handle);
    if (window == nullptr || BarOf(*window, bar) == nullptr)
        return FALSE;
    if (minimum != nullptr)
        *minimum = StateOf(*window, bar).minimum;
    if (maximum != nullptr)
        *maximum = StateOf(*window, bar).maximum;
    return TRUE;
}

// SB_BOTH is accepted here, unlike in the functions that read or set a single bar's values.
BOOL ShowScrollBar(HWND handle, int bar, BOOL show)
{
    if (!IsWindow(handle) || (bar != SB_VERT && bar != SB_HORZ && bar != SB_BOTH))
        return FALSE;
    ShowBar(handle, bar, show != FALSE);
    // Looked up only after ShowBar, which may have run the window's code. The redraw is requested
    // even if the style was already as wanted.
    if (Window* window = Find(handle))
        RedrawBars(*window);
    return TRUE;
}
