#pragma once

// Leaving a control whose value is not yet one it can store (a date typed in part) is checked
// when the focus goes: the control asks the user whether to correct the value or to go back to
// the record's. A control that acts on a click (a record-action button) must not act before
// that answer, so it sends this message to the window the focus came from first.

#include "platform/win/Messages.h"

namespace velk::control {

// Sent to the window that had the focus; it answers with a LeaveAnswer. A window that checks
// nothing returns 0, NotAsked (the default handling of an unknown message).
inline constexpr UINT WM_VELK_QUERY_LEAVE = WM_APP + 0x70;
enum LeaveAnswer : LRESULT {
    LeaveNotAsked = 0, // nothing to check: the click goes on as usual
    LeaveStays = 1,    // the user chose to stay: that control has the focus back, the click does nothing
    LeaveGoesOn = 2,   // the user was asked and chose to go on: the box took the button's release
                       // with it, so the click is carried out at once
};

// Sent to a control's own window when the form closes or the program ends: a control that
// shows a value it has not written, and cannot (a date typed in part), puts what the user is to
// be told of it into the std::string that lParam points to and returns nonzero; a move that
// then replaces the value does not report it again. Nothing is written.
inline constexpr UINT WM_VELK_UNWRITTEN_VALUE = WM_APP + 0x71;

} // namespace velk::control
