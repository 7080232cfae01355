#pragma once

// Timers. All time comes from the driver's clock (Driver::Now): virtual and moved by the driver
// headless, real in a window. A timer is due interval milliseconds after it was set or last
// fired; a due timer is delivered when the queue holds nothing else, earliest first (timers due
// at the same moment in the order they were scheduled), and is then rescheduled from that moment.

#include "platform/win/WinDef.h"

#include <optional>

inline constexpr UINT USER_TIMER_MINIMUM = 10;
inline constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// Per window and id; setting an id that runs restarts it with the new interval. Returns the id
// (nonzero), or 0 for a window that does not exist. With a null window the system picks an id.
// Intervals below USER_TIMER_MINIMUM are raised to it.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);
// A system timer of a window delivers WM_SYSTIMER; its ids are separate from SetTimer's.
UINT_PTR SetSystemTimer(HWND window, UINT_PTR id, UINT interval);
BOOL KillSystemTimer(HWND window, UINT_PTR id);
DWORD GetTickCount();

namespace velk::win {

// When the next timer is due on the clock, if any timer runs.
std::optional<DWORD> NextTimerDue();

} // namespace velk::win
