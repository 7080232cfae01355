// The record window of record mode: the rows that fit the control's height, each showing one
// record of the tag order, moved through the data file by the control itself. A refill reads at
// most a few times rowCount records (count forward, step back, fill, and the first and last
// record for the scroll bar); the scroll position comes from the engine's position fraction.

#include "pavin/PavinCtrl.h"

#include <algorithm>

#include "foundation/RowWindow.h"

#include "platform/widgets/ListBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

namespace velk::pavin {

namespace fd = foundation;

namespace {

constexpr UINT AUTO_SCROLL_INTERVAL = 200;
constexpr UINT_PTR AUTO_SCROLL_TIMER = 1;

WPARAM IndexParameter(std::int32_t index) { return static_cast<WPARAM>(static_cast<std::intptr_t>(index)); }

} // namespace

std::int32_t CPavinCtrl::ItemHeight() const
{
    LRESULT height = SendList(LB_GETITEMHEIGHT);
    return height > 0 ? static_cast<std::int32_t>(height) : 0;
}

std::int32_t CPavinCtrl::ControlHeight() const
{
    int width = 0;
    int height = 0;
    GetControlSize(&width, &height);
    return height;
}

void CPavinCtrl::RemoveAllRows() { SendList(LB_RESETCONTENT); }

void CPavinCtrl::InsertRow(std::int32_t index, const std::string& itemText)
{
    SendList(LB_INSERTSTRING, IndexParameter(index), reinterpret_cast<LPARAM>(itemText.c_str()));
}

void CPavinCtrl::Refill(std::int32_t record, RefillSelect select, RefillLayout layout)
{
    if (!rowsAllocated) {
        std::int32_t itemHeight = ItemHeight();
        rowCount = itemHeight > 0 ? ControlHeight() / itemHeight : 0;
        if (rowCount >= 1) {
            rowRecords.assign(static_cast<std::size_t>(rowCount), -1);
            rowsAllocated = true;
        }
    }
    if (!rowsAllocated)
        return;
    auto rowAt = [this](std::int32_t row) -> std::int32_t& { return rowRecords[static_cast<std::size_t>(row)]; };

    // No current record: the window shows the order from its beginning, with nothing selected.
    if (record == 0 || fd::IsBof(listLink) != 0 || fd::IsEof(listLink) != 0) {
        std::int32_t rows = RowCountOfWindow();
        int first = access.GoFirst();
        bool orderChanged = DataTag != previousTag;
        if (rows == 0 || orderChanged || first == fd::DATA_EOF) {
            if (orderChanged)
                RemoveAllRows();
            if (first == fd::DATA_EOF) {
                RemoveAllRows();
                InsertRow(0, fd::NO_TAG_ENTRIES);
                SetText("");
            } else {
                FillWindow();
            }
        }
        selectedRecord = 0;
        SelectRow(-1);
        return;
    }

    // A record with no place in the order: laid out from the first record, nothing selected.
    access.GoToRecord(record);
    if (access.PlaceInTag() != 0) {
        std::int32_t rows = RowCountOfWindow();
        bool orderChanged = DataTag != previousTag;
        if (rows == 0 || orderChanged) {
            if (orderChanged)
                RemoveAllRows();
            if (access.GoFirst() == fd::DATA_EOF) {
                InsertRow(0, fd::NO_TAG_ENTRIES);
            } else {
                FillWindow();
                access.GoToRecord(record);
            }
        }
        SelectRow(-1);
        selectedRecord = 0;
        return;
    }

    std::int32_t anchor = record;
    bool found = false;
    std::int32_t selectRow = 0;
    if (DataTag == previousTag && layout == RefillLayout::IfOrderChanged) {
        for (std::int32_t row = 0; row < rowCount; ++row) {
            if (rowAt(row) == record) {
                found = true;
                selectRow = row;
                if (select != RefillSelect::KeepSelected) {
                    anchor = rowAt(0);
                    access.GoToRecord(anchor); // the window stays where it is
                }
                break;
            }
        }
    } else {
        previousTag = DataTag;
    }

    // How many records follow the anchor, at most a window's worth.
    std::int32_t following = 0;
    bool end = false;
    while (following < rowCount && !end) {
        if (access.SkipInTag(1) == fd::DATA_EOF)
            end = true;
        ++following;
    }

    if (following < rowCount) {
        // Too few records below the anchor: the window ends at the last record of the order.
        access.GoToRecord(anchor);
        std::int32_t back = rowCount - following;
        bool reachedBeginning = false;
        while (back > 0 && !reachedBeginning) {
            if (access.SkipInTag(-1) == fd::DATA_BOF)
                reachedBeginning = true;
            --back;
        }
        if (reachedBeginning) {
            access.GoFirst();
            if (!found)
                selectRow = rowCount - back - following - 1;
        } else if (!found) {
            selectRow = rowCount - following;
        }
    } else {
        std::int32_t last = rowAt(rowCount - 1);
        if (last < 0) {
            access.GoToRecord(anchor);
            if (!found)
                selectRow = 0;
        } else {
            access.GoToRecord(last);
            access.SkipInTag(1);
            if (access.CurrentRecordNumber() == anchor && rowCount > 1) {
                access.GoToRecord(rowAt(1)); // the record just below: scroll by one row
                if (!found)
                    selectRow = rowCount - 1;
            } else {
                access.GoToRecord(anchor);
                if (!found)
                    selectRow = 0;
            }
        }
    }

    FillWindow();
    access.GoToRecord(record);

    if (select == RefillSelect::SelectTarget) {
        // The rows were read afresh: a record written since the last fill may have moved in
        // the order (or the first row's record may be gone), so the row is looked up in what
        // the window shows now; a target that left the window lays it out again from itself.
        if (selectRow < 0 || selectRow >= rowCount || rowAt(selectRow) != record) {
            auto shown = std::find(rowRecords.begin(), rowRecords.end(), record);
            if (shown == rowRecords.end() && layout != RefillLayout::Force) {
                Refill(record, select, RefillLayout::Force);
                return;
            }
            selectRow = shown == rowRecords.end() ? -1 : static_cast<std::int32_t>(shown - rowRecords.begin());
        }
        SelectRow(selectRow);
        selectedRecord = selectRow < 0 ? 0 : record;
    } else {
        std::int32_t shown = -1;
        for (std::int32_t row = 0; row < rowCount && selectedRecord != 0; ++row) {
            if (rowAt(row) == selectedRecord) {
                shown = row;
                break;
            }
        }
        SelectRow(shown);
    }
}

void CPavinCtrl::FillWindow()
{
    HWND window = GetSafeHwnd();
    if (window)
        ::SendMessage(window, WM_SETREDRAW, FALSE, 0);
    RemoveAllRows();
    std::int32_t filled = 0;
    bool end = false;
    while (filled < rowCount && !end) {
        std::string itemText = RecordValueText();
        if (access.CurrentIsDeleted())
            itemText = std::string(fd::DELETED_ROW_MARK) + itemText;
        rowRecords[static_cast<std::size_t>(filled)] = access.CurrentRecordNumber();
        InsertRow(filled, itemText);
        if (access.SkipInTag(1) == fd::DATA_EOF)
            end = true;
        ++filled;
    }
    moreRecords = true;
    if (filled < rowCount) {
        moreRecords = false;
    } else {
        access.GoFirst();
        if (access.CurrentRecordNumber() == rowRecords.front()) {
            access.GoLast();
            if (rowRecords.back() == access.CurrentRecordNumber())
                moreRecords = false;
        }
    }
    if (end)
        std::fill(rowRecords.begin() + filled, rowRecords.end(), -1);
    if (window) {
        ::SendMessage(window, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(window, nullptr, TRUE);
    }
}

void CPavinCtrl::UpdateScrollBar()
{
    HWND window = GetSafeHwnd();
    if (!window)
        return;
    ::SetScrollRange(window, SB_VERT, 0, fd::ROW_WINDOW_SCROLL_RANGE, FALSE);
    if (!moreRecords) {
        ::ShowScrollBar(window, SB_VERT, FALSE);
        return;
    }
    ::ShowScrollBar(window, SB_VERT, TRUE);
    int position = 0;
    if (rowsAllocated) {
        const std::int32_t back = access.CurrentRecordNumber();
        position = fd::ScrollBarPosition(access, rowRecords, thumbPositioning);
        ::SetScrollPos(window, SB_VERT, position, TRUE);
        access.GoToRecord(back);
        return;
    }
    ::SetScrollPos(window, SB_VERT, position, TRUE);
}

bool CPavinCtrl::OnRecordScroll(WORD request, int thumbPosition)
{
    if (!IsRecordMode() || !rowsAllocated)
        return false;
    if (request == SB_THUMBPOSITION || request == SB_THUMBTRACK)
        thumbPositioning = true;
    const int moved = fd::MoveForScrollRequest(access, request, rowRecords.front(), rowCount, thumbPosition)
                          .value_or(fd::DATA_NONE);
    if (moved != fd::DATA_OK) {
        thumbPositioning = false;
        return false;
    }
    Refill(access.CurrentRecordNumber(), RefillSelect::KeepSelected, RefillLayout::IfOrderChanged);
    UpdateScrollBar();
    thumbPositioning = false;
    return true;
}

// The cursor's side of the window decides the step: one record past the last row below it, one
// before the first row above it. -1 when the cursor is beside the window or the step failed.
int CPavinCtrl::CursorStep()
{
    RECT bounds {};
    ::GetWindowRect(GetSafeHwnd(), &bounds);
    POINT cursor {};
    ::GetCursorPos(&cursor);
    if (cursor.y > bounds.bottom)
        return fd::StepPastWindow(access, rowRecords, true);
    if (cursor.y < bounds.top)
        return fd::StepPastWindow(access, rowRecords, false);
    return fd::DATA_NONE;
}

void CPavinCtrl::DragAutoScrollStep()
{
    if (!IsRecordMode() || !rowsAllocated || autoScrolling)
        return;
    autoScrolling = true;
    int moved = CursorStep();
    if (moved != fd::DATA_OK) {
        autoScrolling = false;
        return;
    }
    autoScrollTimerId = ::SetTimer(GetSafeHwnd(), AUTO_SCROLL_TIMER, AUTO_SCROLL_INTERVAL, nullptr);
    if (autoScrollTimerId == 0) {
        SelectRecord(access.CurrentRecordNumber());
        autoScrolling = false;
    }
}

void CPavinCtrl::CaptureTick()
{
    if (!IsRecordMode() || !rowsAllocated || autoScrolling)
        return;
    autoScrolling = true;
    if (CursorStep() == fd::DATA_OK)
        SelectRecord(access.CurrentRecordNumber());
    autoScrolling = false;
}

void CPavinCtrl::ResizeRowMap()
{
    if (!rowsAllocated)
        return;
    std::int32_t firstRecord = rowRecords.front();
    auto selectedRow = static_cast<std::int32_t>(SendList(LB_GETCURSEL));
    std::int32_t itemHeight = ItemHeight();
    std::int32_t rows = itemHeight > 0 ? ControlHeight() / itemHeight : 0;
    if (rows < 1)
        return;
    rowCount = rows;
    rowRecords.assign(static_cast<std::size_t>(rowCount), -1);
    Refill(firstRecord, RefillSelect::KeepSelected, RefillLayout::Force);
    UpdateScrollBar();
    SelectRow(selectedRow);
}

} // namespace velk::pavin
