#pragma once

// The moves of a row window — the rows of a bound list, each showing one record in tag order —
// shared by the combo's list portion and the list control. Each routine leaves the data file on
// the record it reached and returns the engine's move code; what that move means (choosing a
// record, refilling the rows) stays with the control.

#include <cstdint>
#include <optional>
#include <span>

#include "foundation/RecordAccess.h"

namespace velk::foundation {

inline constexpr int ROW_WINDOW_SCROLL_RANGE = 1000;

// Page Up, Page Down, End, Home, Up and Down from the current record; a page is rowCount - 1
// records and stops at the first or last record instead of failing there. Nothing for any other
// key (the list control maps Left and Right to Up and Down itself).
std::optional<int> MoveForNavigationKey(RecordAccess& access, int key, std::int32_t rowCount);

// A vertical scroll request: the data file goes to the window's new first record, starting from
// `topRecord`, the record of the first row. The thumb position is clamped to the scroll range.
// Nothing for a request that moves the window nowhere (SB_THUMBTRACK, SB_ENDSCROLL).
std::optional<int> MoveForScrollRequest(RecordAccess& access, int request, std::int32_t topRecord,
                                        std::int32_t rowCount, int thumbPosition);

// Where the scroll thumb belongs: 0 when the window shows the first record, the range when it
// shows the last, else where its first row (while the thumb is being positioned) or its middle
// row lies in the tag order. Moves the data file.
std::int32_t ScrollBarPosition(RecordAccess& access, std::span<const std::int32_t> rows, bool byFirstRow);

// One record past the last row (below) or before the first row (above), as a drag outside the
// window steps; DATA_NONE when that row shows no record.
int StepPastWindow(RecordAccess& access, std::span<const std::int32_t> rows, bool below);

} // namespace velk::foundation
