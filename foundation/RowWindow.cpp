// The bound row window (placing rows around a record, filling them, its selection and scroll
// position) and the moves of a row window through the data file.

#include "foundation/RowWindow.h"

#include "base/FlagScope.h"

#include <algorithm>

#include "foundation/EngineInterface.h"

#include "platform/widgets/ListBox.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/VirtualKeys.h"

namespace velk::foundation {

namespace {

// A page keeps one record in common with the page before: 8 rows skip by 1 - 8 = -7.
int PageBack(RecordAccess& access, std::int32_t rowCount)
{
    const int moved = access.SkipInTag(1 - rowCount);
    // Running over the start is no failure for a page; GoFirst's result replaces the code, so a
    // short page still counts as a move.
    return moved == DATA_BOF ? access.GoFirst() : moved;
}

int PageForward(RecordAccess& access, std::int32_t rowCount)
{
    const int moved = access.SkipInTag(rowCount - 1);
    return moved == DATA_EOF ? access.GoLast() : moved;
}

} // namespace

// --- BoundRowWindow ---------------------------------------------------------------------------

void BoundRowWindow::Size(std::int32_t rows)
{
    if (rows < 1) {
        records.clear();
        return;
    }
    if (RowCount() != rows)
        records.assign(static_cast<std::size_t>(rows), -1);
}

void BoundRowWindow::ForgetRecords() { std::fill(records.begin(), records.end(), -1); }

std::int32_t BoundRowWindow::RowOf(std::int32_t record) const
{
    auto shown = std::find(records.begin(), records.end(), record);
    return shown == records.end() ? -1 : static_cast<std::int32_t>(shown - records.begin());
}

void BoundRowWindow::Reset()
{
    records.clear();
    selectedRecord = 0;
    shownOrder.clear();
    moreRecords = false;
    scrollPosition = 0;
}

// Rows that show no record map to none, so that choosing one chooses nothing.
void BoundRowWindow::RemoveAllRows()
{
    sink.RemoveAllRows();
    ForgetRecords();
}

void BoundRowWindow::ShowNoEntries(NoEntries why)
{
    sink.ShowNoEntries(why);
    ForgetRecords();
}

void BoundRowWindow::ClearSelection()
{
    selectedRecord = 0;
    sink.SelectRow(-1);
}

std::int32_t BoundRowWindow::PlaceScrollThumb(RecordAccess& access, bool byFirstRow)
{
    scrollPosition = ScrollBarPosition(access, records, byFirstRow);
    return scrollPosition;
}

void BoundRowWindow::ShowScrollBar(HWND window, RecordAccess& access, bool byFirstRow)
{
    if (!window || !::IsWindow(window))
        return;
    // A hidden bar needs no range: setting one first would show the bar for a moment, and a
    // window that measures its rows again on each resize would be resized in a loop.
    if (!moreRecords) {
        ::ShowScrollBar(window, SB_VERT, FALSE);
        return;
    }
    ::SetScrollRange(window, SB_VERT, 0, ScrollRange, FALSE);
    ::ShowScrollBar(window, SB_VERT, TRUE);
    const std::int32_t back = access.CurrentRecordNumber();
    ::SetScrollPos(window, SB_VERT, PlaceScrollThumb(access, byFirstRow), TRUE);
    if (back > 0)
        access.GoToRecord(back);
}

std::optional<int> BoundRowWindow::MoveForScroll(RecordAccess& access, int request, int thumbPosition) const
{
    if (records.empty() || records.front() < 1)
        return std::nullopt;
    return MoveForScrollRequest(access, request, records.front(), RowCount(), thumbPosition);
}

bool BoundRowWindow::ThumbStays(int request, int thumbPosition) const
{
    return (request == SB_THUMBPOSITION || request == SB_THUMBTRACK) && !records.empty() && thumbPosition == scrollPosition;
}

void BoundRowWindow::Fill(RecordAccess& access)
{
    const std::int32_t count = RowCount();
    sink.BeginFill();
    sink.RemoveAllRows();
    std::int32_t filled = 0;
    bool atEnd = false;
    while (filled < count && !atEnd) {
        std::string text = sink.CurrentRowText();
        if (access.CurrentIsDeleted())
            text = std::string(DeletedRowMark) + text;
        records[static_cast<std::size_t>(filled)] = access.CurrentRecordNumber();
        sink.InsertRow(filled, text);
        ++filled;
        atEnd = access.SkipInTag(1) != DATA_OK;
    }
    moreRecords = filled == count && filled > 0;
    if (moreRecords) {
        access.GoFirst();
        if (access.CurrentRecordNumber() == records.front()) {
            access.GoLast();
            if (access.CurrentRecordNumber() == records.back())
                moreRecords = false;
        }
    }
    std::fill(records.begin() + filled, records.end(), -1);
    sink.EndFill();
}

BoundRowWindow::Placed BoundRowWindow::Refill(RecordAccess& access, std::int32_t record, const std::string& order,
                                              RowTarget target, RowLayout layout)
{
    if (records.empty())
        return Placed::NoRows;
    const std::int32_t count = RowCount();
    const bool orderChanged = shownOrder != order;

    // Without a current record, or with one outside the order, the rows show the order from its
    // beginning (laid out again only when they are empty or the order changed) and nothing is
    // selected. The order they show stays unrecorded, so a later refill lays them out anew.
    if (record == 0) {
        const int first = access.GoFirst();
        if (sink.ShownRowCount() <= 0 || orderChanged || first == DATA_EOF) {
            if (orderChanged)
                RemoveAllRows();
            if (first == DATA_EOF)
                ShowNoEntries(NoEntries::NoCurrentRecord);
            else if (first == DATA_OK)
                Fill(access);
        }
        ClearSelection();
        return Placed::NoCurrentRecord;
    }
    access.GoToRecord(record);
    if (access.PlaceInTag() != 0) {
        if (sink.ShownRowCount() <= 0 || orderChanged) {
            if (orderChanged)
                RemoveAllRows();
            const int first = access.GoFirst();
            if (first == DATA_EOF) {
                ShowNoEntries(NoEntries::OutsideOrder);
            } else if (first == DATA_OK) {
                Fill(access);
                access.GoToRecord(record);
            }
        }
        ClearSelection();
        return Placed::OutsideOrder;
    }

    // The row that will show the record, and the record the window starts from.
    std::int32_t row = -1;
    std::int32_t start = record;
    if (orderChanged || layout == RowLayout::Force) {
        shownOrder = order;
    } else if ((row = RowOf(record)) >= 0 && target == RowTarget::Select) {
        start = records.front(); // the window stays where it is
        if (access.GoToRecord(start) != DATA_OK || access.PlaceInTag() != 0) {
            // The first row's record is gone (an appended record left blank was dropped on the
            // way here): the window is laid out around the record instead.
            start = record;
            row = -1;
            access.GoToRecord(record);
        }
    }
    const bool wasShown = row >= 0;

    std::int32_t forward = 0; // how many records the window holds from its start on
    while (forward < count) {
        ++forward;
        if (access.SkipInTag(1) != DATA_OK)
            break;
    }
    if (forward < count) {
        // The order ends inside the window: it starts as many rows earlier as the order allows.
        access.GoToRecord(start);
        std::int32_t back = count - forward;
        bool reachedBeginning = false;
        while (back > 0) {
            --back;
            if (access.SkipInTag(-1) != DATA_OK) {
                reachedBeginning = true;
                break;
            }
        }
        if (reachedBeginning) {
            access.GoFirst();
            if (!wasShown)
                row = count - back - forward - 1;
        } else if (!wasShown) {
            row = count - forward;
        }
    } else if (records.back() == -1) {
        access.GoToRecord(start);
        if (!wasShown)
            row = 0;
    } else {
        access.GoToRecord(records.back());
        access.SkipInTag(1);
        // Only a record that was not shown can be the one just below the window; for one that
        // was, the record after the last row is the start only when the last row's record moved
        // to the front of the order (an edit written on the way here).
        if (access.CurrentRecordNumber() == start && count > 1 && !wasShown) {
            // The record just below the window: the window moves down by one row.
            access.GoToRecord(records[1]);
            if (!wasShown)
                row = count - 1;
        } else {
            access.GoToRecord(start);
            if (!wasShown)
                row = 0;
        }
    }
    Fill(access);
    access.GoToRecord(record);

    if (row < 0 || row >= count || records[static_cast<std::size_t>(row)] != record) {
        row = RowOf(record);
        if (row < 0 && layout != RowLayout::Force)
            return Refill(access, record, order, target, RowLayout::Force);
    }
    if (target == RowTarget::Select) {
        sink.SelectRow(row);
        selectedRecord = row < 0 ? 0 : record;
    } else {
        sink.SelectRow(selectedRecord != 0 ? RowOf(selectedRecord) : -1);
    }
    return Placed::Around;
}

std::optional<int> MoveForNavigationKey(RecordAccess& access, int key, std::int32_t rowCount)
{
    switch (key) {
    case VK_PRIOR: return PageBack(access, rowCount);
    case VK_NEXT: return PageForward(access, rowCount);
    case VK_END: return access.GoLast();
    case VK_HOME: return access.GoFirst();
    case VK_UP: return access.SkipInTag(-1);
    case VK_DOWN: return access.SkipInTag(1);
    default: return std::nullopt;
    }
}

std::optional<int> MoveForScrollRequest(RecordAccess& access, int request, std::int32_t topRecord,
                                        std::int32_t rowCount, int thumbPosition)
{
    switch (request) {
    case SB_LINEUP:
    case SB_LINEDOWN:
    case SB_PAGEUP:
    case SB_PAGEDOWN: access.GoToRecord(topRecord); break;
    default: break;
    }
    switch (request) {
    case SB_LINEUP: return access.SkipInTag(-1);
    case SB_LINEDOWN: return access.SkipInTag(1);
    case SB_PAGEUP: return PageBack(access, rowCount);
    case SB_PAGEDOWN: return PageForward(access, rowCount);
    case SB_THUMBTRACK: // the window follows the thumb while it is dragged
    case SB_THUMBPOSITION:
        return access.GoToPosition(std::clamp(thumbPosition, 0, ScrollRange) / static_cast<double>(ScrollRange));
    case SB_TOP: return access.GoFirst();
    case SB_BOTTOM: return access.GoLast();
    default: return std::nullopt;
    }
}

std::int32_t ScrollBarPosition(RecordAccess& access, std::span<const std::int32_t> rows, bool byFirstRow)
{
    if (rows.empty())
        return 0;
    const std::int32_t last = access.GoLast() == DATA_OK ? access.CurrentRecordNumber() : 0;
    const std::int32_t first = access.GoFirst() == DATA_OK ? access.CurrentRecordNumber() : 0;
    if (first == rows.front())
        return 0;
    if (last == rows.back())
        return ScrollRange;
    return access.ScrollPositionOf(byFirstRow ? rows.front() : rows[(rows.size() - 1) / 2]);
}

int StepPastWindow(RecordAccess& access, std::span<const std::int32_t> rows, bool below)
{
    if (rows.empty())
        return DATA_NONE;
    const std::int32_t record = below ? rows.back() : rows.front();
    // A row without a record holds a number below 1; testing that first leaves the data file where
    // it was.
    if (record < 1 || access.GoToRecord(record) != DATA_OK)
        return DATA_NONE;
    return access.SkipInTag(below ? 1 : -1);
}

namespace {

// The step toward the cursor outside `reference`; DATA_NONE with the cursor beside it.
int StepTowardCursor(RecordAccess& access, std::span<const std::int32_t> rows, const RECT& reference)
{
    POINT cursor {};
    ::GetCursorPos(&cursor);
    if (cursor.y >= reference.top && cursor.y < reference.bottom)
        return DATA_NONE;
    return StepPastWindow(access, rows, cursor.y >= reference.bottom);
}

} // namespace

void DragStep::Move(HWND window, UINT_PTR timerId, RecordAccess& access, std::span<const std::int32_t> rows,
                    const RECT& reference, const std::function<void()>& choose)
{
    if (busy || rows.empty())
        return;
    busy = true;
    if (StepTowardCursor(access, rows, reference) == DATA_OK) {
        timer = ::SetTimer(window, timerId, Interval, nullptr);
        if (timer != 0)
            return; // the choice waits for the timer
        choose();
    }
    busy = false;
}

bool DragStep::IsCaptureTick(UINT message, WPARAM wParam)
{
    return message == WM_SYSTIMER && wParam == widgets::ListCaptureTickId;
}

void DragStep::StepAtOnce(RecordAccess& access, std::span<const std::int32_t> rows, const RECT& reference,
                          const std::function<void()>& choose)
{
    if (busy || rows.empty())
        return;
    FlagScope running(busy);
    if (StepTowardCursor(access, rows, reference) == DATA_OK)
        choose();
}

void DragStep::Tick(HWND window, const std::function<void()>& choose)
{
    if (!busy || timer == 0)
        return;
    ::KillTimer(window, timer);
    timer = 0;
    choose();
    busy = false;
}

bool DragStep::Stop(HWND window)
{
    const bool waiting = busy;
    busy = false;
    if (timer != 0) {
        if (window)
            ::KillTimer(window, timer);
        timer = 0;
    }
    return waiting;
}

} // namespace velk::foundation
