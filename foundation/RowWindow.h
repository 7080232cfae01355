#pragma once

// The row window of a bound list — its rows, each showing one record in tag order — shared by
// the combo's list portion and the list control: the window itself (BoundRowWindow: which
// record each row shows, where the rows stand around a record, the selected record, the scroll
// position) and the moves through the data file. The control supplies and shows the rows through
// a RowSink; what a move means (choosing a record, moving the master) stays with the control.
//
// Every walk through the data file ends at the first code that is not DATA_OK: an error (a file
// that went away, a failed read) ends the rows as the end of the order does, so no row is read
// twice and no walk runs on from a position the engine did not reach.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/RecordAccess.h"
#include "platform/win/WinDef.h"

namespace velk::foundation {

// Why the rows show only the "no entries" row.
enum class NoEntries : bool {
    NoCurrentRecord, // there is no current record and the order holds none
    OutsideOrder,    // the current record has no place in the order, which holds none
};

// What a BoundRowWindow asks of its control: the rows as the control's list shows them.
class RowSink {
public:
    // The text of the data file's current record as its row shows it (the window marks a
    // deleted record itself).
    virtual std::string CurrentRowText() = 0;
    // How many rows the list holds now.
    virtual std::int32_t ShownRowCount() = 0;
    virtual void RemoveAllRows() = 0;
    virtual void InsertRow(std::int32_t row, const std::string& text) = 0;
    // Around a fill: the list stops redrawing at the start and repaints once at the end.
    virtual void BeginFill() { }
    virtual void EndFill() { }
    // The rows become the one "no entries" row.
    virtual void ShowNoEntries(NoEntries why) = 0;
    // -1: no row is selected.
    virtual void SelectRow(std::int32_t row) = 0;

protected:
    ~RowSink() = default;
};

// What a refill does with the selection: the target record becomes the selected one, or the
// record selected before stays selected (when it is still shown) and the window only moves.
enum class RowTarget : bool { KeepSelected, Select };
// How a refill places the rows: a target already shown keeps the window where it is, or the
// rows are laid out around the target whatever they show.
enum class RowLayout : bool { KeepWindow, Force };

// The window of rows around a record. Invariant: the list's rows and Records() correspond one
// to one; row i shows the record in entry i, and an entry of -1 is an empty row.
class BoundRowWindow {
public:
    explicit BoundRowWindow(RowSink& rowSink) : sink(rowSink) { }
    BoundRowWindow(const BoundRowWindow&) = delete;
    BoundRowWindow& operator=(const BoundRowWindow&) = delete;

    // --- Rows -------------------------------------------------------------------------------
    const std::vector<std::int32_t>& Records() const { return records; }
    std::int32_t RowCount() const { return static_cast<std::int32_t>(records.size()); }
    bool HasRows() const { return !records.empty(); }
    // `rows` empty rows; rows of the same count are kept, so that the window can move by a row.
    // Below 1: no rows.
    void Size(std::int32_t rows);
    // Every row forgets its record (the file was opened again); the count stays.
    void ForgetRecords();
    // The row that shows `record`; -1 when none does.
    std::int32_t RowOf(std::int32_t record) const;
    // The rows, the selection, the order and the scroll state as a new control has them.
    void Reset();

    // --- Selection --------------------------------------------------------------------------
    // The selected row's record; 0 for none.
    std::int32_t SelectedRecord() const { return selectedRecord; }
    void SetSelectedRecord(std::int32_t record) { selectedRecord = record; }
    // No row is selected.
    void ClearSelection();

    // --- Order and scrolling ----------------------------------------------------------------
    // The tag order the rows were laid out in; a refill in another order lays them out anew.
    const std::string& ShownOrder() const { return shownOrder; }
    void SetShownOrder(const std::string& order) { shownOrder = order; }
    // More records lie outside the rows: the list shows its scroll bar.
    bool MoreRecords() const { return moreRecords; }
    // Where the scroll thumb belongs now (ScrollBarPosition); the last position given.
    std::int32_t PlaceScrollThumb(RecordAccess& access, bool byFirstRow);
    std::int32_t ScrollPosition() const { return scrollPosition; }
    // The vertical scroll bar of `window`, the list the rows are in: over 0..ScrollRange, shown
    // while more records lie outside the rows, its thumb where the rows stand (PlaceScrollThumb).
    // The data file stays on its record.
    void ShowScrollBar(HWND window, RecordAccess& access, bool byFirstRow);
    // A vertical scroll request from the window's first record (MoveForScrollRequest); nothing
    // when the request moves nowhere or the first row shows no record to move from.
    std::optional<int> MoveForScroll(RecordAccess& access, int request, int thumbPosition) const;
    // A thumb request at the position the thumb already has: a press and release that did not
    // move it. The window stays (a thumb position places the first row, while at rest the thumb
    // stands for the middle one, so going there would shift the rows).
    bool ThumbStays(int request, int thumbPosition) const;

    // --- Placing ----------------------------------------------------------------------------
    enum class Placed {
        NoRows,          // the window has no rows: nothing was done
        NoCurrentRecord, // record 0: the order from its beginning, nothing selected
        OutsideOrder,    // the record has no place in the order: from its beginning, nothing selected
        Around,          // the rows stand around the record, which one of them shows
    };
    // Lays the rows out around `record` (0: the control has no current record) in `order`:
    // a record already shown keeps the window where it stands (unless `layout` forces), one just
    // below the last row moves it by one row, one near the end of the order ends the window at
    // the last record. The rows are read afresh; a target that left the window on the way (its
    // record moved in the order, the first row's record is gone) lays the window out again from
    // the target. The data file is left on `record`.
    Placed Refill(RecordAccess& access, std::int32_t record, const std::string& order, RowTarget target,
                  RowLayout layout = RowLayout::KeepWindow);
    // The rows from the data file's current record on.
    void Fill(RecordAccess& access);

private:
    void RemoveAllRows();
    void ShowNoEntries(NoEntries why);

    RowSink& sink;
    std::vector<std::int32_t> records;
    std::int32_t selectedRecord = 0;
    std::string shownOrder;
    bool moreRecords = false;
    std::int32_t scrollPosition = 0;
};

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

// The drag step of a bound list: with the button held and the cursor above or below a reference
// rectangle (in screen coordinates, its bottom outside it), the list steps one record past its
// rows that way; the record is chosen when the step's timer ticks, or at once where no timer can
// be had. One step at a time: while one waits, or runs, no other starts.
class DragStep {
public:
    static constexpr UINT Interval = 200; // milliseconds from the step to its choice

    bool Waiting() const { return busy; }
    // A move with the button held: the step toward the cursor, its choice on the timer `timerId`
    // of `window`.
    void Move(HWND window, UINT_PTR timerId, RecordAccess& access, std::span<const std::int32_t> rows,
              const RECT& reference, const std::function<void()>& choose);
    // The message is the list window's own capture tick (its system timer while the button is
    // held outside it). A bound list answers it with StepAtOnce and not with the window's own
    // scrolling: the rows the window would scroll to are not the records that follow.
    static bool IsCaptureTick(UINT message, WPARAM wParam);
    // The list window's own capture tick: the step toward the cursor, chosen at once.
    void StepAtOnce(RecordAccess& access, std::span<const std::int32_t> rows, const RECT& reference,
                    const std::function<void()>& choose);
    // The step's timer ticked: the timer goes and the waiting step's record is chosen.
    void Tick(HWND window, const std::function<void()>& choose);
    // The drag ends (the button came up, the window goes): the timer goes; true when a step
    // was waiting for it.
    bool Stop(HWND window);

private:
    bool busy = false;
    UINT_PTR timer = 0;
};

} // namespace velk::foundation
