// Navigation of the bound list: its scroll bar, whose position tracks where the row window
// stands in tag order; the navigation keys; scroll-bar actions; dragging above or below the list,
// one record per 200 ms step; and a change of the list's height, which changes the row count.
//
// Scrolling moves only the row window; a key or a drag step chooses a record, which moves the
// master (ChooseListRecord). Without rows every routine does nothing.

#include <optional>

#include "drosk/DroskCtrl.h"
#include "foundation/RowWindow.h"
#include "platform/win/Input.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Timers.h"
#include "platform/win/VirtualKeys.h"
#include "platform/widgets/ComboBox.h"

namespace velk::drosk {

namespace fd = foundation;

namespace {


// Clears a flag when the scope ends, whatever way it ends.
class ClearOnExit {
public:
    explicit ClearOnExit(bool& target) : flag(target) { }
    ~ClearOnExit() { flag = false; }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

private:
    bool& flag;
};

} // namespace

void CDroskCtrl::UpdateScrollBar()
{
    listPortion.rows.ShowScrollBar(listPortion.window, access, listPortion.thumbTracking);
}

bool CDroskCtrl::ListKeyDown(std::int16_t key)
{
    std::int16_t shift = static_cast<std::int16_t>((listPortion.shiftDown ? 1 : 0) + (listPortion.ctrlDown ? 2 : 0));
    FireEvent(com::DISPID_KEYDOWN, {com::Variant::ByRef(&key), com::Variant(shift)});
    // A handler that sets the key to 0 stops the navigation.
    if (!listPortion.rows.HasRows() || key == 0)
        return false;

    bool reached = false;
    std::int32_t reachedRecord = 0;
    if (listPortion.rows.SelectedRecord() != 0) {
        if (access.GoToRecord(listPortion.rows.SelectedRecord()) != fd::DATA_OK)
            return false;
        const std::optional<int> move = fd::MoveForNavigationKey(access, key, listPortion.rows.RowCount());
        if (!move)
            return false;
        const int moved = *move;
        if (moved == fd::DATA_OK) {
            reached = true;
            reachedRecord = access.CurrentRecordNumber();
            if (Style == Style::DropDownCombo || Style == Style::SimpleCombo)
                ChooseListRecord(reachedRecord);
        } else {
            access.GoToRecord(listPortion.rows.SelectedRecord()); // past an end: nothing is chosen
        }
    } else {
        if (key == VK_LEFT || key == VK_RIGHT)
            return false;
        listPortion.rows.SetSelectedRecord(listPortion.rows.Records().front());
        if (access.GoToRecord(listPortion.rows.SelectedRecord()) == fd::DATA_OK)
            ChooseListRecord(access.CurrentRecordNumber());
    }

    // A drop-down list chooses only now; the row is read after that choice moved the window.
    if (Style == Style::DropDownList && reached && SendCombo(CB_GETCURSEL) >= 0)
        ChooseListRecord(reachedRecord);
    const LRESULT row = SendCombo(CB_GETCURSEL);
    if (row >= 0)
        TakeRowValue(static_cast<std::int32_t>(row));
    return true;
}

bool CDroskCtrl::ListScroll(int code, int position)
{
    if (listPortion.rows.ThumbStays(code, position))
        return true;
    const std::optional<int> move = listPortion.rows.MoveForScroll(access, code, position);
    if (!move)
        return false;
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK)
        listPortion.thumbTracking = true;
    const int moved = *move;
    ClearOnExit tracking(listPortion.thumbTracking);
    if (moved != fd::DATA_OK)
        return false;
    RefillAround(access.CurrentRecordNumber(), SelectRecord::No, ClearSelection::No);
    UpdateScrollBar();
    return true;
}

void CDroskCtrl::ListButtonDown(int x, int y)
{
    RECT client {};
    if (listPortion.window)
        ::GetClientRect(listPortion.window, &client);
    listPortion.outsideClick = x < client.left || y < client.top || x >= client.right || y >= client.bottom;
}

void CDroskCtrl::ListMouseMove(UINT buttons)
{
    if (buttons != MK_LBUTTON)
        return;
    RECT reference {};
    if (Style == Style::SimpleCombo || !listPortion.window)
        ::GetWindowRect(GetSafeHwnd(), &reference);
    else
        ::GetWindowRect(listPortion.window, &reference);
    listPortion.dragStep.Move(GetSafeHwnd(), AutoScrollTimerId, access, listPortion.rows.Records(), reference,
                              [this] { ChooseListRecord(access.CurrentRecordNumber()); });
}

void CDroskCtrl::ListTimer()
{
    listPortion.dragStep.Tick(GetSafeHwnd(), [this] { ChooseListRecord(access.CurrentRecordNumber()); });
}

void CDroskCtrl::ListCaptureTick()
{
    RECT reference {};
    ::GetWindowRect(GetSafeHwnd(), &reference);
    listPortion.dragStep.StepAtOnce(access, listPortion.rows.Records(), reference,
                                    [this] { ChooseListRecord(access.CurrentRecordNumber()); });
}

void CDroskCtrl::ListResized()
{
    if (!listPortion.window || !::IsWindow(listPortion.window) || !listPortion.rows.HasRows())
        return;
    const std::int32_t firstRecord = listPortion.rows.Records().front();
    const LRESULT selectedRow = SendCombo(CB_GETCURSEL);
    RECT client {};
    ::GetClientRect(listPortion.window, &client);
    const int height = client.bottom - client.top;
    const int itemHeight = static_cast<int>(SendCombo(CB_GETITEMHEIGHT, 0));
    const std::int32_t rows = (height < 0 || itemHeight <= 0) ? 0 : height / itemHeight;
    if (rows == listPortion.rows.RowCount() || rows <= 0)
        return;
    listPortion.rows.Size(rows);
    RefillAround(firstRecord, SelectRecord::No, ClearSelection::Yes);
    UpdateScrollBar();
    if (selectedRow >= 0)
        SelectListRow(static_cast<std::int32_t>(selectedRow));
}

} // namespace velk::drosk
