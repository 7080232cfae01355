// Timers.

#include "platform/win/Timers.h"

#include "platform/win/Driver.h"
#include "platform/win/Internal.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velk::win {

namespace {

// Keeps the running timers in one list and hands out those that are due, using the driver's clock.
// Setting a timer adds or restarts an entry keyed by window, id and kind, so equal ids of
// different kinds live side by side. TakeDueTimer picks the earliest due entry: Window and System
// timers become a MSG for the caller, while Internal ones run their callback on the spot and the
// search goes on. Entries carry a due time and a sequence number that settles ties.
// ForgetWindowTimers must run when a window goes, or its entries would stay in the list.
enum class TimerKind { Window, System, Internal };

struct Timer {
    HWND window;
    UINT_PTR id;
    TimerKind kind;
    UINT interval;
    DWORD due;
    std::uint64_t sequence; // orders timers due at the same moment
    TIMERPROC procedure;
    InternalTimerCallback callback;
};

// The list is unsorted; TakeDueTimer and NextTimerDue scan it. Adding or erasing an entry can move
// the others, so a Timer pointer must not be kept across a callback.
struct TimerState {
    std::vector<Timer> timers;
    std::uint64_t nextSequence = 0;
    UINT_PTR nextThreadTimerId = 0x7F00;
};

TimerState& Timers()
{
    static TimerState state;
    return state;
}

// Clock arithmetic that survives the 49-day wrap of a 32-bit millisecond clock.
bool IsDue(DWORD due, DWORD now) { return static_cast<std::int32_t>(now - due) >= 0; }
// The signed difference gives the order across the wrap: due 0xFFFFFFF0 against 0x00000010 gives
// 0xFFFFFFE0, which is -32, so the first is earlier.
bool Earlier(const Timer& a, const Timer& b)
{
    auto difference = static_cast<std::int32_t>(a.due - b.due);
    return difference != 0 ? difference < 0 : a.sequence < b.sequence;
}

// The upper bound keeps a new timer in the future for the signed test in IsDue: with 0x7FFFFFFF,
// now - due is 0x80000001 and negative, while a larger interval could count as due at once.
UINT ClampInterval(UINT interval) { return std::clamp(interval, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM); }

UINT_PTR Set(HWND window, UINT_PTR id, TimerKind kind, UINT interval, TIMERPROC procedure, InternalTimerCallback callback)
{
    auto& state = Timers();
    DWORD now = CurrentDriver().Now();
    interval = ClampInterval(interval);
    for (Timer& timer : state.timers) {
        // A restart takes a new sequence number too, so the timer queues behind others that are
        // due at the same moment.
        if (timer.window == window && timer.id == id && timer.kind == kind) {
            timer.interval = interval;
            timer.due = now + interval;
            timer.sequence = state.nextSequence++;
            timer.procedure = procedure;
            timer.callback = callback;
            return id;
        }
    }
    state.timers.push_back(Timer { window, id, kind, interval, now + interval, state.nextSequence++, procedure, callback });
    return id;
}

BOOL Kill(HWND window, UINT_PTR id, TimerKind kind)
{
    auto& timers = Timers().timers;
    auto found = std::find_if(timers.begin(), timers.end(),
        [&](const Timer& timer) { return timer.window == window && timer.id == id && timer.kind == kind; });
    if (found == timers.end())
        return FALSE;
    timers.erase(found);
    return TRUE;
}

bool Matches(const Timer& timer, HWND filter, UINT filterMin, UINT filterMax)
{
    // Range limits of 0 and 0 mean no message filter. A window filter also accepts timers of its
    // descendants, but not those set with a null window.
    UINT message = timer.kind == TimerKind::System ? WM_SYSTIMER : WM_TIMER;
    if ((filterMin != 0 || filterMax != 0) && (message < filterMin || message > filterMax))
        return false;
    return filter == nullptr || timer.window == filter || IsChild(filter, timer.window);
}

} // namespace

void SetInternalTimer(HWND window, InternalTimer which, UINT interval, InternalTimerCallback callback)
{
    Set(window, static_cast<UINT_PTR>(which), TimerKind::Internal, interval, nullptr, callback);
}

void KillInternalTimer(HWND window, InternalTimer which) { Kill(window, static_cast<UINT_PTR>(which), TimerKind::Internal); }

void ForgetWindowTimers(HWND window)
{
    auto& timers = Timers().timers;
    // The null test keeps timers without a window, which would otherwise match a null handle.
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& timer) { return timer.window == window && window != nullptr; }),
        timers.end());
}

bool TakeDueTimer(HWND filter, UINT filterMin, UINT filterMax, bool remove, MSG* message)
{
    auto& state = Timers();
    DWORD now = CurrentDriver().Now();
    for (;;) {
        Timer* next = nullptr;
        for (Timer& timer : state.timers) {
            if (!IsDue(timer.due, now))
                continue;
            // Internal timers ignore the caller's filter, so they also run while a caller waits
            // for one kind of message.
            if (timer.kind != TimerKind::Internal && !Matches(timer, filter, filterMin, filterMax))
                continue;
            if (next == nullptr || Earlier(timer, *next))
                next = &timer;
        }
        if (next == nullptr)
            return false;
        if (next->kind == TimerKind::Internal) {
            // Rescheduled before the call, which may kill or restart it.
            next->due = now + next->interval;
            next->sequence = state.nextSequence++;
            HWND window = next->window;
            InternalTimerCallback callback = next->callback;
            callback(window);
            // The callback may have changed the list, so the scan starts over. The timer just run
            // is now at least 10 ms ahead of the fixed now, so it cannot keep the loop going.
            continue;
        }
        *message = MSG {};
        message->hwnd = next->window;
        message->message = next->kind == TimerKind::System ? WM_SYSTIMER : WM_TIMER;
        message->wParam = next->id;
        message->lParam = reinterpret_cast<LPARAM>(next->procedure);
        message->time = now;
        // Without remove the timer stays due, and a later call can return it again.
        if (remove) {
            next->due = now + next->interval;
            next->sequence = state.nextSequence++;
        }
        return true;
    }
}

// Counts internal timers too and applies no filter. The result may already lie in the past when a
// due timer has not been taken.
std::optional<DWORD> NextTimerDue()
{
    const auto& timers = Timers().timers;
    const Timer* next = nullptr;
    for (const Timer& timer : timers)
        if (next == nullptr || Earlier(timer, *next))
            next = &timer;
    if (next == nullptr)
        return std::nullopt;
    return next->due;
}

} // namespace velk::win

using namespace velk::win;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval, TIMERPROC procedure)
{
    if (window == nullptr) {
        auto& state = Timers();
        // The caller's id is kept when a timer without a window already runs under it, which
        // restarts that timer; otherwise a fresh id is drawn.
        if (id == 0 || std::none_of(state.timers.begin(), state.timers.end(),
                [&](const Timer& timer) { return timer.window == nullptr && timer.id == id; }))
            id = state.nextThreadTimerId++;
        return Set(nullptr, id, TimerKind::Window, interval, procedure, nullptr);
    }
    Window* w = Find(window);
    if (w == nullptr || w->destroying)
        return 0;
    Set(window, id, TimerKind::Window, interval, procedure, nullptr);
    return id == 0 ? 1 : id; // a window timer with id 0 runs; the nonzero result says so
}

BOOL KillTimer(HWND window, UINT_PTR id) { return Kill(window, id, TimerKind::Window); }

UINT_PTR SetSystemTimer(HWND window, UINT_PTR id, UINT interval)
{
    Window* w = Find(window);
    if (w == nullptr || w->destroying)
        return 0;
    Set(window, id, TimerKind::System, interval, nullptr, nullptr);
    // The entry itself keeps id 0, so KillSystemTimer needs 0 and not the returned 1.
    return id == 0 ? 1 : id;
}

BOOL KillSystemTimer(HWND window, UINT_PTR id) { return Kill(window, id, TimerKind::System); }

DWORD GetTickCount() { return CurrentDriver().Now(); }
