// Focus, activation, mouse capture, keyboard state, the cursor, and the entry points through which
// a backend feeds the user's input into the window system.

#include "platform/win/Input.h"

#include "platform/win/Driver.h"
#include "platform/win/Internal.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>

namespace velk::win {

// Posted messages and cooked input wait in the queue of MessageLoop.cpp.
void QueueCookedInput(const MSG& message);

namespace {

// Input passes through two stages. The Inject functions update the pointer and asyncKeys at once
// and append a raw event, whose kind is one of these; CookNextInput later takes the oldest and
// hands it to the Cook function for that kind, which picks a target from focus, capture or pointer
// position and queues a message. KeyMessageRemoved then brings syncKeys up to date as messages
// leave the queue. Focus, activation and capture share the same InputState, and changing them
// sends messages whose handlers may change them again or destroy windows, so the code rechecks
// handles and state after sending.
enum class RawKind { Move, Button, Wheel, Key, Character };

// One event as the backend delivered it; it becomes messages only when the pump reaches it, so
// that focus, capture and the window under the pointer are those of that moment.
struct RawInput {
    RawKind kind;
    // Screen coordinates. NewRaw copies them from the stored cursor, so an injector that receives
    // a point must store it before calling NewRaw.
    POINT point;
    MouseButton button;
    // Meaningful for buttons and keys; other kinds keep the zero value from NewRaw.
    KeyTransition transition;
    int value;     // virtual key, character or wheel delta
    bool extended;
    KeyText text;
    WPARAM modifiers; // MK_* flags as they were when the event arrived
    bool altDown;     // Alt as it was when the event arrived (no MK_ flag holds it)
    bool repeat;      // a key-down while the key was down
    // The driver's clock at arrival, not at cooking, so a slow pump does not stretch the interval
    // measured for a double click.
    DWORD time;
};

// The last button press that could begin a double click. It is usable only while valid is set;
// IsDoubleClick clears that after a completed pair, and ForgetWindowInInput when the window goes
// away.
struct ClickMemory {
    HWND window = nullptr;
    UINT message = 0; // the button-down message of the first click
    POINT point {};
    DWORD time = 0;
    bool valid = false;
};

struct InputState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    POINT cursor { 0, 0 };
    // Key state as input arrives, updated by the injectors. Bit 0x80 means down and bit 0x01 is
    // the toggle.
    std::array<BYTE, 256> asyncKeys {};
    // The same layout, but updated when messages leave the queue, so a handler sees the keys as
    // they were for the message it is handling, even if later input already waits.
    std::array<BYTE, 256> syncKeys {};
    std::deque<RawInput> raw;
    ClickMemory lastClick;
    // The shape last passed to SetCursor, kept so that the driver is told only of changes.
    HCURSOR cursorShape = nullptr;
    UINT doubleClickTime = 500;
};

// The single shared state, built on first use. There is no locking around it beyond its
// construction.
InputState& Input()
{
    static InputState state;
    return state;
}

bool IsDown(const std::array<BYTE, 256>& keys, int key) { return (keys[static_cast<std::size_t>(key & 0xFF)] & 0x80) != 0; }

// Reads asyncKeys, so the flags are right only when this runs as the event arrives; NewRaw stores
// the result for the cooking stage.
WPARAM ModifierFlags()
{
    auto& keys = Input().asyncKeys;
    WPARAM flags = 0;
    if (IsDown(keys, VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (IsDown(keys, VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (IsDown(keys, VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (IsDown(keys, VK_SHIFT))
        flags |= MK_SHIFT;
    if (IsDown(keys, VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

// Left and right modifier keys also count as the generic key, as they do on the desktop.
int GenericKey(int key)
{
    switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return key;
    }
}

// The toggle bit flips only on the change from up to down, so auto-repeat leaves it alone.
// Starting from 0x00, down gives 0x81, a repeat stays 0x81, up gives 0x01, the next down gives
// 0x80 and the next up 0x00.
void SetKey(std::array<BYTE, 256>& keys, int key, bool down)
{
    auto& slot = keys[static_cast<std::size_t>(key & 0xFF)];
    if (down && (slot & 0x80) == 0)
        slot ^= 0x01;
    slot = static_cast<BYTE>(down ? (slot | 0x80) : (slot & ~0x80));
}

int ButtonKey(MouseButton button)
{
    switch (button) {
    case MouseButton::Left:
        return VK_LBUTTON;
    case MouseButton::Right:
        return VK_RBUTTON;
    case MouseButton::Middle:
        return VK_MBUTTON;
    }
    return VK_LBUTTON;
}

// Relies on the standard numbering, where down, up and double click are consecutive for a button
// and the non-client messages follow the same order. A right button released on a frame gives
// 0x204 + 1 - 0x201 + 0xA1 = 0xA5, which is WM_NCRBUTTONUP.
UINT ButtonMessage(MouseButton button, KeyTransition transition, bool nonClient)
{
    UINT base = 0;
    switch (button) {
    case MouseButton::Left:
        base = WM_LBUTTONDOWN;
        break;
    case MouseButton::Right:
        base = WM_RBUTTONDOWN;
        break;
    case MouseButton::Middle:
        base = WM_MBUTTONDOWN;
        break;
    }
    if (transition == KeyTransition::Up)
        base += 1;
    return nonClient ? base - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN : base;
}

// Time and point come from the raw event, so the message reports when and where the input happened
// rather than when it was cooked.
MSG Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const RawInput& raw)
{
    MSG result {};
    result.hwnd = window;
    result.message = message;
    result.wParam = wParam;
    result.lParam = lParam;
    result.time = raw.time;
    result.pt = raw.point;
    return result;
}

// IsChild does not count a window as its own child, hence the separate test for the root.
bool SubtreeHas(HWND root, HWND window)
{
    return window != nullptr && (window == root || IsChild(root, window));
}

// The window under the pointer and its hit-test code, or the capture window (as client).
HWND MouseTarget(POINT screen, LRESULT* hit)
{
    auto& state = Input();
    // Capture bypasses both the hit test and the disabled check. Reporting HTCLIENT makes the
    // callers build client messages even when the pointer is outside the window.
    if (state.capture != nullptr && IsWindow(state.capture)) {
        *hit = HTCLIENT;
        return state.capture;
    }
    HWND window = WindowFromPoint(screen);
    // A disabled top-level window (the owner of a modal box) takes no mouse input at all.
    if (window == nullptr || !IsWindowEnabled(RootOf(window)))
        return nullptr;
    *hit = SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    // The WM_NCHITTEST handler may have destroyed the window. Callers treat nullptr as nowhere to
    // deliver and drop the event.
    return IsWindow(window) ? window : nullptr;
}

// With capture the point may lie left of or above the client area, so the packed 16-bit halves
// must be read back as signed values.
LPARAM ClientPoint(HWND window, POINT screen)
{
    POINT point = screen;
    ScreenToClient(window, &point);
    return MAKELPARAM(point.x, point.y);
}

void CookMove(const RawInput& raw)
{
    // While the scroll-bar tracker is active it takes the move directly, and no window sees a
    // mouse message or WM_SETCURSOR.
    if (ScrollTrackingActive()) {
        ScrollTrackingMouse(TrackerEvent::Move, raw.point);
        return;
    }
    LRESULT hit = HTNOWHERE;
    HWND target = MouseTarget(raw.point, &hit);
    if (target == nullptr)
        return;
    // The cursor is settled by a direct send before the move is queued. The handler may destroy
    // the target, so the handle is tested again before use.
    if (Input().capture == nullptr) {
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<int>(hit), static_cast<int>(WM_MOUSEMOVE)));
        if (!IsWindow(target))
            return;
    }
    if (hit == HTCLIENT)
        QueueCookedInput(Message(target, WM_MOUSEMOVE, raw.modifiers, ClientPoint(target, raw.point), raw));
    else
        QueueCookedInput(Message(target, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), MAKELPARAM(raw.point.x, raw.point.y), raw));
}

// Decides whether a press completes a double click, and also updates the remembered click, so it
// must run exactly once per button press. Time, window, button message and distance must all match
// the previous press.
bool IsDoubleClick(HWND target, UINT downMessage, const RawInput& raw, bool nonClient)
{
    auto& state = Input();
    auto& last = state.lastClick;
    Window* window = Find(target);
    // Non-client presses always qualify; client presses need CS_DBLCLKS on the window class.
    bool classWants = nonClient || (window != nullptr && (window->windowClass->style & CS_DBLCLKS));
    // The system metrics give the full width and height of the allowed area, so half is allowed on
    // either side: a width of 4 accepts a shift of up to 2 pixels.
    int halfWidth = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    int halfHeight = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // The unsigned time difference stays correct when the clock wraps: a press at 0xFFFFFF00 and
    // another at 0x00000040 are 0x140 = 320 ms apart, within the default 500.
    bool second = last.valid && last.window == target && last.message == downMessage
        && raw.time - last.time <= state.doubleClickTime && std::abs(raw.point.x - last.point.x) <= halfWidth
        && std::abs(raw.point.y - last.point.y) <= halfHeight;
    if (second && classWants) {
        // A third click starts a new pair.
        last.valid = false;
        return true;
    }
    // Any press that does not complete a pair becomes the first click of a possible new one.
    last = ClickMemory { target, downMessage, raw.point, raw.time, true };
    return false;
}

void CookButton(const RawInput& raw)
{
    auto& state = Input();
    // During scroll tracking the release of the left button is passed on to the tracker; all other
    // button events are swallowed.
    if (ScrollTrackingActive()) {
        if (raw.transition == KeyTransition::Up && raw.button == MouseButton::Left)
            ScrollTrackingMouse(TrackerEvent::Up, raw.point);
        return;
    }
    LRESULT hit = HTNOWHERE;
    HWND target = MouseTarget(raw.point, &hit);
    if (target == nullptr)
        return;
    bool nonClient = hit != HTCLIENT;
    UINT message = ButtonMessage(raw.button, raw.transition, nonClient);

    // A press may activate the window before its message is queued, but not under capture, where
    // the click need not be on the target at all.
    if (raw.transition == KeyTransition::Down && state.capture == nullptr) {
        HWND top = RootOf(target);
        // The target is asked first and its answer settles two things: whether to activate its
        // top-level window, and whether the press is discarded (the ANDEAT answers).
        LRESULT activate = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(static_cast<int>(hit), static_cast<int>(message)));
        if (!IsWindow(target))
            return;
        if ((activate == MA_ACTIVATE || activate == MA_ACTIVATEANDEAT) && state.active != top) {
            Window* topWindow = Find(top);
            if (topWindow != nullptr && (topWindow->exStyle & WS_EX_NOACTIVATE) == 0)
                ActivateWindow(top, WA_CLICKACTIVE);
        }
        if (activate == MA_ACTIVATEANDEAT || activate == MA_NOACTIVATEANDEAT || !IsWindow(target))
            return;
    }
    // The transition is tested first so that releases never reach IsDoubleClick and overwrite the
    // remembered click. For the left button, 0x201 + 2 = 0x203 is WM_LBUTTONDBLCLK.
    if (raw.transition == KeyTransition::Down && IsDoubleClick(target, message, raw, nonClient))
        message += 2; // the DBLCLK message follows the UP message in every button's triple
    if (nonClient)
        QueueCookedInput(Message(target, message, static_cast<WPARAM>(hit), MAKELPARAM(raw.point.x, raw.point.y), raw));
    else
        QueueCookedInput(Message(target, message, raw.modifiers, ClientPoint(target, raw.point), raw));
}

// The wheel scrolls what is under the pointer, as desktops do now, even when the focus is
// elsewhere; away from every enabled window, or over a window that a modal dialog has
// disabled, it goes to the focus.
void CookWheel(const RawInput& raw)
{
    HWND target = WindowFromPoint(raw.point);
    if (target == nullptr || !IsWindowEnabled(target) || !IsWindowEnabled(RootOf(target)))
        target = Input().focus;
    if (target == nullptr || !IsWindow(target))
        return;
    // The high word carries the signed wheel delta and the low word the MK_ flags. The point stays
    // in screen coordinates, unlike that of the client button messages.
    QueueCookedInput(Message(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(raw.modifiers), raw.value),
        MAKELPARAM(raw.point.x, raw.point.y), raw));
}

// Keys go to the focus window, or to the active window as system keys when nothing has the focus.
void CookKey(const RawInput& raw)
{
    auto& state = Input();
    HWND target = state.focus;
    bool noFocus = target == nullptr || !IsWindow(target);
    if (noFocus) {
        target = state.active;
        if (target == nullptr || !IsWindow(target))
            return;
    }
    // The modifiers as they were when the key arrived: a whole chord (Alt down, F4 down and up,
    // Alt up) may arrive before the first of its keys is cooked.
    bool altDown = raw.altDown;
    bool controlDown = (raw.modifiers & MK_CONTROL) != 0;
    // Alt without Ctrl makes a system key, as do Alt itself and F10. Ctrl together with Alt counts
    // as ordinary input, which is how AltGr combinations arrive. Alt's own release needs the
    // VK_MENU test because altDown was recorded after the key went up.
    bool system = noFocus || (altDown && !controlDown) || raw.value == VK_MENU || (raw.value == VK_F10 && !controlDown);
    if (raw.value == VK_MENU && controlDown)
        system = false;
    UINT message = raw.transition == KeyTransition::Down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is the repeat count; each raw key event becomes one message with a count of 1.
    LPARAM lParam = 1;
    if (raw.extended)
        lParam |= KF_EXTENDED_BIT;
    if (altDown && system)
        lParam |= KF_ALTDOWN_BIT;
    // A release always reports that the key was down before; a press does so only when it is an
    // auto-repeat.
    if (raw.transition == KeyTransition::Up)
        lParam |= KF_REPEAT_BIT | KF_UP_BIT;
    else if (raw.repeat)
        lParam |= KF_REPEAT_BIT;
    // Sign-extends from 32 bits, so that a key-up has a negative lParam where LPARAM is 64 bits
    // wide: 0xC0000001 becomes 0xFFFFFFFFC0000001.
    lParam = static_cast<LPARAM>(static_cast<std::int32_t>(static_cast<DWORD>(lParam)));
    MSG cooked = Message(target, message, static_cast<WPARAM>(raw.value), lParam, raw);
    if (raw.text == KeyText::ArrivesSeparately)
        cooked.lPrivate |= KeyTextSeparateFlag;
    QueueCookedInput(cooked);
}

// Without a focus window the character is dropped; unlike CookKey, there is no fallback to the
// active window.
void CookCharacter(const RawInput& raw)
{
    HWND target = Input().focus;
    if (target == nullptr || !IsWindow(target))
        return;
    QueueCookedInput(Message(target, WM_CHAR, static_cast<WPARAM>(raw.value), 1, raw));
}

// Takes a snapshot of pointer, modifiers and time. Injectors must update the cursor and asyncKeys
// first: a button press then includes its own MK_ flag and a release does not.
RawInput NewRaw(RawKind kind)
{
    RawInput raw {};
    raw.kind = kind;
    raw.point = Input().cursor;
    raw.modifiers = ModifierFlags();
    raw.altDown = IsDown(Input().asyncKeys, VK_MENU);
    raw.time = CurrentDriver().Now();
    return raw;
}

// Moves the focus and notifies both windows. The old window still holds the focus during
// WM_KILLFOCUS, which is how a change made by its handler is detected; the new one already holds
// it when WM_SETFOCUS arrives.
void SendFocusChange(HWND previous, HWND next)
{
    auto& state = Input();
    if (previous != nullptr && IsWindow(previous)) {
        SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
        if (state.focus != previous)
            return; // the handler moved the focus elsewhere itself
    }
    // The WM_KILLFOCUS handler may have destroyed the window that was to receive the focus.
    if (next != nullptr && !IsWindow(next)) {
        state.focus = nullptr;
        return;
    }
    state.focus = next;
    if (next == nullptr)
        return;
    // Recorded on the top-level window for a focus inside it, not when the top-level window itself
    // takes the focus.
    if (Window* top = Find(RootOf(next)); top != nullptr && top->handle != next)
        top->lastFocus = next;
    SendMessage(next, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

} // namespace

bool HasRawInput() { return !Input().raw.empty(); }

// True means that an event was consumed, not that a message was queued, since an event without a
// target vanishes.
bool CookNextInput()
{
    auto& state = Input();
    if (state.raw.empty())
        return false;
    // Copied and removed before cooking, because cooking sends messages and a handler may inject
    // input or run its own message loop, which would change the queue underneath a reference.
    RawInput raw = state.raw.front();
    state.raw.pop_front();
    switch (raw.kind) {
    case RawKind::Move:
        CookMove(raw);
        break;
    case RawKind::Button:
        CookButton(raw);
        break;
    case RawKind::Wheel:
        CookWheel(raw);
        break;
    case RawKind::Key:
        CookKey(raw);
        break;
    case RawKind::Character:
        CookCharacter(raw);
        break;
    }
    return true;
}

void KeyMessageRemoved(const MSG& message)
{
    auto& keys = Input().syncKeys;
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
        SetKey(keys, static_cast<int>(message.wParam), down);
        break;
    }
    // A double-click message replaces the second press, so it must mark the button as down too.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        SetKey(keys, VK_LBUTTON, true);
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        SetKey(keys, VK_LBUTTON, false);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        SetKey(keys, VK_RBUTTON, true);
        break;
    case WM_RBUTTONUP:
        SetKey(keys, VK_RBUTTON, false);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        SetKey(keys, VK_MBUTTON, true);
        break;
    case WM_MBUTTONUP:
        SetKey(keys, VK_MBUTTON, false);
        break;
    default:
        break;
    }
}

// Makes the top-level window of the given handle active, or none for nullptr. The old window is
// told first, then the state changes, then the new window is told. Focus is cleared here only when
// nothing becomes active.
void ActivateWindow(HWND window, WORD how)
{
    auto& state = Input();
    window = window ? RootOf(window) : nullptr;
    if (window == state.active)
        return;
    HWND previous = state.active;
    if (previous != nullptr && IsWindow(previous)) {
        SendMessage(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessage(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
        // A handler has already activated something else, and that choice stands.
        if (state.active != previous)
            return;
    }
    // Checked again because the deactivation handlers may have destroyed the window.
    state.active = window && IsWindow(window) ? window : nullptr;
    if (state.active == nullptr) {
        if (state.focus != nullptr)
            SendFocusChange(state.focus, nullptr);
        return;
    }
    if (Window* w = Find(window)) {
        auto& list = TopLevels();
        // Brings the window to the front. SWP_NOACTIVATE keeps SetWindowPos from being asked to
        // activate it in turn.
        if (!list.empty() && list.front() != window)
            SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        (void)w;
    }
    SendMessage(window, WM_NCACTIVATE, TRUE, 0);
    SendMessage(window, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(previous));
}

// Drops all references to a window that is going away or being hidden. Focus and capture are
// cleared without messages to it.
void ForgetWindowInInput(HWND window)
{
    auto& state = Input();
    if (state.focus == window)
        state.focus = nullptr;
    if (state.capture == window)
        state.capture = nullptr;
    if (state.lastClick.window == window)
        state.lastClick.valid = false;
    if (state.active == window) {
        // Cleared before choosing a successor, so that ActivateWindow sees no previous window and
        // sends no deactivation messages to this one.
        state.active = nullptr;
        // The owner, or else the topmost other shown window that takes activation, becomes active.
        Window* dying = FindEvenIfDestroying(window);
        HWND next = dying ? dying->owner : nullptr;
        if (next == nullptr || !IsWindow(next) || !IsWindowVisible(next)) {
            next = nullptr;
            for (HWND top : TopLevels()) {
                Window* candidate = Find(top);
                if (top != window && candidate != nullptr && !candidate->destroying && (candidate->style & WS_VISIBLE)
                    && (candidate->exStyle & WS_EX_NOACTIVATE) == 0 && (candidate->exStyle & WS_EX_TOOLWINDOW) == 0) {
                    next = top;
                    break;
                }
            }
        }
        // Activation waits until the loop is over because it may reorder the list of top-level
        // windows being walked.
        if (next != nullptr)
            ActivateWindow(next, WA_ACTIVE);
    }
}

void WindowShownOrHidden(Window& window, bool shown)
{
    if (shown)
        return;
    auto& state = Input();
    HWND handle = window.handle;
    // The focus passes to the parent when a child is hidden. A top-level window has no parent, so
    // the focus is simply dropped.
    if (state.focus != nullptr && SubtreeHas(handle, state.focus))
        SetFocus(window.parent);
    if (state.capture != nullptr && SubtreeHas(handle, state.capture))
        ReleaseCapture();
    // Reuses the destruction path to choose the next active window; the hidden window itself still
    // exists.
    if (window.parent == nullptr && state.active == handle)
        ForgetWindowInInput(handle);
}

void InjectMouseMove(POINT screenPoint)
{
    auto& state = Input();
    state.cursor = screenPoint;
    state.raw.push_back(NewRaw(RawKind::Move));
}

void InjectMouseButton(MouseButton button, KeyTransition transition, POINT screenPoint)
{
    auto& state = Input();
    state.cursor = screenPoint;
    // Must come before NewRaw, which reads asyncKeys for the modifier flags.
    SetKey(state.asyncKeys, ButtonKey(button), transition == KeyTransition::Down);
    RawInput raw = NewRaw(RawKind::Button);
    raw.button = button;
    raw.transition = transition;
    state.raw.push_back(raw);
}

void InjectMouseWheel(int delta, POINT screenPoint)
{
    auto& state = Input();
    state.cursor = screenPoint;
    RawInput raw = NewRaw(RawKind::Wheel);
    raw.value = delta;
    state.raw.push_back(raw);
}

void InjectKey(int virtualKey, KeyTransition transition, KeyText text, bool extended)
{
    auto& state = Input();
    int key = GenericKey(virtualKey & 0xFF);
    // Read before SetKey overwrites it; this is what tells an auto-repeat from a first press.
    bool wasDown = IsDown(state.asyncKeys, key);
    bool down = transition == KeyTransition::Down;
    SetKey(state.asyncKeys, key, down);
    // A left or right key is recorded under its own code as well, while the message carries the
    // generic one: VK_LSHIFT sets both slots but is queued as VK_SHIFT.
    if (key != (virtualKey & 0xFF))
        SetKey(state.asyncKeys, virtualKey, down);
    RawInput raw = NewRaw(RawKind::Key);
    raw.value = key;
    raw.transition = transition;
    raw.text = text;
    raw.extended = extended;
    raw.repeat = down && wasDown;
    state.raw.push_back(raw);
}

void InjectCharacter(unsigned char character)
{
    RawInput raw = NewRaw(RawKind::Character);
    raw.value = character;
    Input().raw.push_back(raw);
}

// Changes both tables, so the asynchronous and the message-synchronous state agree at once. The
// code is used as given, without the generic mapping that InjectKey does.
void SetKeyDownWithoutMessage(int virtualKey, bool down)
{
    auto& state = Input();
    SetKey(state.asyncKeys, virtualKey, down);
    SetKey(state.syncKeys, virtualKey, down);
}

// Checks just the range from CursorArrow to CursorHand. Handles made by LoadCursor are the cursor
// numbers themselves, so nothing is looked up.
unsigned CursorShapeOf(HCURSOR cursor)
{
    auto value = reinterpret_cast<std::uintptr_t>(cursor);
    return value >= CursorArrow && value <= CursorHand ? static_cast<unsigned>(value) : 0;
}

} // namespace velk::win

using namespace velk::win;

HCURSOR LoadCursor(HINSTANCE instance, const char* name)
{
    // The name must be an integer packed into a pointer, as MAKEINTRESOURCE makes it; a real
    // string is refused without being read.
    if (instance != nullptr || !IS_INTRESOURCE(name))
        return nullptr;
    auto id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
    static constexpr unsigned Known[] = { CursorArrow, CursorIBeam, CursorWait, CursorCross, CursorSizeNWSE, CursorSizeNESW,
        CursorSizeWE, CursorSizeNS, CursorSizeAll, CursorNo, CursorHand };
    for (unsigned known : Known)
        if (known == id)
            return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(id));
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    auto& state = Input();
    HCURSOR previous = state.cursorShape;
    // The driver hears only of real changes, although WM_SETCURSOR is sent on each uncaptured
    // move.
    if (cursor != previous) {
        state.cursorShape = cursor;
        CurrentDriver().CursorShapeChanged(CursorShapeOf(cursor));
    }
    return previous;
}

HCURSOR GetCursor() { return Input().cursorShape; }

HWND SetFocus(HWND window)
{
    auto& state = Input();
    HWND previous = state.focus;
    if (window == nullptr) {
        if (previous != nullptr)
            SendFocusChange(previous, nullptr);
        return previous;
    }
    Window* w = Find(window);
    if (w == nullptr || w->destroying || (w->style & WS_DISABLED))
        return nullptr;
    HWND top = RootOf(window);
    // Activation comes before the focus change. Its handlers may destroy the window or set the
    // focus themselves, hence the second test and the fresh read of the previous focus below.
    if (state.active != top) {
        ActivateWindow(top, WA_ACTIVE);
        if (!IsWindow(window))
            return nullptr;
    }
    previous = state.focus;
    if (previous == window)
        return previous;
    SendFocusChange(previous, window);
    return previous;
}

HWND GetFocus() { return Input().focus; }

// With nullptr the active window is deactivated and the focus dropped. A child handle activates
// its top-level window.
HWND SetActiveWindow(HWND window)
{
    HWND previous = Input().active;
    if (window != nullptr) {
        Window* w = Find(window);
        if (w == nullptr || w->destroying)
            return nullptr;
    }
    ActivateWindow(window, WA_ACTIVE);
    return previous;
}

HWND GetActiveWindow() { return Input().active; }

BOOL SetForegroundWindow(HWND window)
{
    if (!IsWindow(window))
        return FALSE;
    SetActiveWindow(window);
    return TRUE;
}

// The same as the active window; no separate foreground state is kept.
HWND GetForegroundWindow() { return Input().active; }

HWND SetCapture(HWND window)
{
    auto& state = Input();
    HWND previous = state.capture;
    Window* w = Find(window);
    // nullptr does not release the capture: it fails here and leaves the state unchanged.
    if (w == nullptr || w->destroying)
        return nullptr;
    // Set before the message is sent, so that a WM_CAPTURECHANGED handler calling GetCapture sees
    // the new owner.
    state.capture = window;
    if (previous != nullptr && previous != window && IsWindow(previous))
        SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL ReleaseCapture()
{
    auto& state = Input();
    HWND previous = state.capture;
    // Cleared first, so a handler that calls ReleaseCapture again finds nothing to release and the
    // message is not sent twice.
    state.capture = nullptr;
    if (previous != nullptr && IsWindow(previous))
        SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return Input().capture; }

SHORT GetKeyState(int virtualKey)
{
    BYTE slot = Input().syncKeys[static_cast<std::size_t>(virtualKey & 0xFF)];
    // 0xFF80 makes the result negative while the key is down: a slot of 0x81 gives 0xFF81 = -127,
    // and 0x01 gives 1.
    return static_cast<SHORT>(((slot & 0x80) ? 0xFF80 : 0) | (slot & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey)
{
    BYTE slot = Input().asyncKeys[static_cast<std::size_t>(virtualKey & 0xFF)];
    // Down gives 0x8000, which is -32768 as a SHORT. The toggle bit is left out.
    return static_cast<SHORT>((slot & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr)
        return FALSE;
    *point = Input().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    SIZE screen = CurrentDriver().ScreenSize();
    // Keeps the point on the screen: on a width of 800, x = 900 becomes 799. The inner max keeps
    // the upper bound from falling below 0 on an empty screen, which std::clamp does not allow.
    POINT point { std::clamp(x, 0, std::max(0, screen.cx - 1)), std::clamp(y, 0, std::max(0, screen.cy - 1)) };
    Input().cursor = point;
    CurrentDriver().CursorMoved(point);
    // Queues a move as if the user had made it, so the window under the new position gets its hit
    // test and messages.
    InjectMouseMove(point);
    return TRUE;
}

UINT GetDoubleClickTime() { return Input().doubleClickTime; }

BOOL SetDoubleClickTime(UINT milliseconds)
{
    // Zero restores the default of 500 ms.
    Input().doubleClickTime = milliseconds == 0 ? 500 : milliseconds;
    return TRUE;
}
