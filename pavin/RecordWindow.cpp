// The record window of record mode: the rows that fit the control's height, each showing one
// record of the tag order, moved through the data file by the control itself (a BoundRowWindow
// that this file measures and shows). A refill reads at most a few times as many records as there
// are rows (count forward, step back, fill, and the first and last record for the scroll bar);
// the scroll position comes from the engine's position fraction.

#include "pavin/PavinCtrl.h"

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

constexpr UINT_PTR AutoScrollTimerId = 1;

// Widened with its sign: -1 becomes a WPARAM with all bits set.
WPARAM IndexParameter(std::int32_t index) { return static_cast<WPARAM>(static_cast<std::intptr_t>(index)); }

} // namespace

// LB_ERR is negative and comes back as 0, which the callers take as "no rows" instead of dividing
// by it.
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

// LB_INSERTSTRING puts the row exactly at the index, unlike LB_ADDSTRING in a sorted list, so list
// row i stays in step with rowRecords[i].
void CPavinCtrl::InsertRow(std::int32_t index, const std::string& itemText)
{
    SendList(LB_INSERTSTRING, IndexParameter(index), reinterpret_cast<LPARAM>(itemText.c_str()));
}

void CPavinCtrl::BeginFill()
{
    if (HWND window = GetSafeHwnd())
        ::SendMessage(window, WM_SETREDRAW, FALSE, 0);
}

void CPavinCtrl::EndFill()
{
    if (HWND window = GetSafeHwnd()) {
        ::SendMessage(window, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(window, nullptr, TRUE);
    }
}

// Without a current record the list's Text empties with its rows.
void CPavinCtrl::ShowNoEntries(fd::NoEntries why)
{
    RemoveAllRows();
    InsertRow(0, fd::NoTagEntriesText);
    if (why == fd::NoEntries::NoCurrentRecord)
        SetText("");
}

void CPavinCtrl::Refill(std::int32_t record, fd::RowTarget target, fd::RowLayout layout)
{
    if (!binding.rows.HasRows()) {
        std::int32_t itemHeight = ItemHeight();
        binding.rows.Size(itemHeight > 0 ? ControlHeight() / itemHeight : 0);
    }
    const bool onRecord = record != 0 && Master().IsBof(binding.link) == 0 && Master().IsEof(binding.link) == 0;
    binding.rows.Refill(access, onRecord ? record : 0, DataTag, target, layout);
}

void CPavinCtrl::UpdateScrollBar() { binding.rows.ShowScrollBar(GetSafeHwnd(), access, listBox.thumbPositioning); }

bool CPavinCtrl::OnRecordScroll(WORD request, int thumbPosition)
{
    if (!IsRecordMode() || !binding.rows.HasRows())
        return false;
    if (binding.rows.ThumbStays(request, thumbPosition))
        return true;
    if (request == SB_THUMBPOSITION || request == SB_THUMBTRACK)
        listBox.thumbPositioning = true;
    const int moved = binding.rows.MoveForScroll(access, request, thumbPosition).value_or(fd::DATA_NONE);
    if (moved != fd::DATA_OK) {
        listBox.thumbPositioning = false;
        return false;
    }
    Refill(access.CurrentRecordNumber(), fd::RowTarget::KeepSelected);
    UpdateScrollBar();
    listBox.thumbPositioning = false;
    return true;
}

// The cursor's side of the window decides the step: one record past the last row below it, one
// before the first row above it. -1 when the cursor is beside the window or the step failed.
void CPavinCtrl::DragAutoScrollStep()
{
    if (!IsRecordMode())
        return;
    RECT bounds {};
    ::GetWindowRect(GetSafeHwnd(), &bounds);
    listBox.dragStep.Move(GetSafeHwnd(), AutoScrollTimerId, access, binding.rows.Records(), bounds,
                          [this] { SelectRecord(access.CurrentRecordNumber()); });
}

void CPavinCtrl::CaptureTick()
{
    if (!IsRecordMode())
        return;
    RECT bounds {};
    ::GetWindowRect(GetSafeHwnd(), &bounds);
    listBox.dragStep.StepAtOnce(access, binding.rows.Records(), bounds,
                                [this] { SelectRecord(access.CurrentRecordNumber()); });
}

void CPavinCtrl::ResizeRowMap()
{
    if (!binding.rows.HasRows())
        return;
    std::int32_t firstRecord = binding.rows.Records().front();
    auto selectedRow = static_cast<std::int32_t>(SendList(LB_GETCURSEL));
    std::int32_t itemHeight = ItemHeight();
    std::int32_t rows = itemHeight > 0 ? ControlHeight() / itemHeight : 0;
    if (rows < 1)
        return;
    binding.rows.Size(rows);
    binding.rows.ForgetRecords();
    Refill(firstRecord, fd::RowTarget::KeepSelected, fd::RowLayout::Force);
    UpdateScrollBar();
    SelectRow(selectedRow);
}

} // namespace velk::pavin
