// Navigation of the bound list: its scroll bar, whose position tracks where the row window
// stands in tag order; the navigation keys; scroll-bar actions; dragging above or below the list,
// one record per 200 ms step; and a change of the list's height, which changes rowCount.
//
// Scrolling moves only the row window; a key or a drag step chooses a record, which moves the
// master (ChooseListRecord). Without rows every routine does nothing.

#include <algorithm>

#include "drosk/DroskCtrl.h"
#include "platform/win/Input.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Timers.h"
#include "platform/widgets/ComboBox.h"

namespace velk::drosk {

namespace fd = foundation;

namespace {

constexpr int SCROLL_RANGE = 1000;
constexpr UINT AUTO_SCROLL_INTERVAL = 200;
constexpr UINT_PTR AUTO_SCROLL_TIMER_ID = 1;

enum : std::int16_t {
    KEY_PAGE_UP = 33,
    KEY_PAGE_DOWN = 34,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_LEFT = 37,
    KEY_UP = 38,
    KEY_RIGHT = 39,
    KEY_DOWN = 40,
};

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
    if (!listWindow || !::IsWindow(listWindow))
        return;
    ::SetScrollRange(listWindow, SB_VERT, 0, SCROLL_RANGE, FALSE);
    if (!moreRecordsThanRows) {
        ::ShowScrollBar(listWindow, SB_VERT, FALSE);
        return;
    }
    ::ShowScrollBar(listWindow, SB_VERT, TRUE);
    std::int32_t position = 0;
    if (!rowRecords.empty()) {
        const std::int32_t last = access.GoLast() == fd::DATA_OK ? access.CurrentRecordNumber() : 0;
        const std::int32_t first = access.GoFirst() == fd::DATA_OK ? access.CurrentRecordNumber() : 0;
        if (first == rowRecords.front())
            position = 0;
        else if (last == rowRecords.back())
            position = SCROLL_RANGE;
        else if (thumbTracking || rowCount <= 2)
            position = access.ScrollPositionOf(rowRecords.front());
        else
            position = access.ScrollPositionOf(rowRecords[static_cast<std::size_t>((rowCount - 1) / 2)]);
    }
    ::SetScrollPos(listWindow, SB_VERT, position, TRUE);
    scrollPos = position;
}

bool CDroskCtrl::ListKeyDown(std::int16_t key)
{
    std::int16_t shift = static_cast<std::int16_t>((shiftDown ? 1 : 0) + (ctrlDown ? 2 : 0));
    FireEvent(com::DISPID_KEYDOWN, {com::Variant::ByRef(&key), com::Variant(shift)});
    // A handler that sets the key to 0 stops the navigation.
    if (rowRecords.empty() || key == 0)
        return false;

    bool reached = false;
    std::int32_t reachedRecord = 0;
    if (selectedRecord != 0) {
        if (access.GoToRecord(selectedRecord) != fd::DATA_OK)
            return false;
        int moved = fd::DATA_NONE;
        switch (key) {
        case KEY_PAGE_UP:
            moved = access.SkipInTag(1 - rowCount);
            if (moved == fd::DATA_BOF)
                moved = access.GoFirst();
            break;
        case KEY_PAGE_DOWN:
            moved = access.SkipInTag(rowCount - 1);
            if (moved == fd::DATA_EOF)
                moved = access.GoLast();
            break;
        case KEY_END:
            moved = access.GoLast();
            break;
        case KEY_HOME:
            moved = access.GoFirst();
            break;
        case KEY_UP:
            moved = access.SkipInTag(-1);
            break;
        case KEY_DOWN:
            moved = access.SkipInTag(1);
            break;
        default:
            return false;
        }
        if (moved == fd::DATA_OK) {
            reached = true;
            reachedRecord = access.CurrentRecordNumber();
            if (Style == 0 || Style == 1)
                ChooseListRecord(reachedRecord);
        } else {
            access.GoToRecord(selectedRecord); // past an end: nothing is chosen
        }
    } else {
        if (key == KEY_LEFT || key == KEY_RIGHT)
            return false;
        selectedRecord = rowRecords.front();
        if (access.GoToRecord(selectedRecord) == fd::DATA_OK)
            ChooseListRecord(access.CurrentRecordNumber());
    }

    // A drop-down list chooses only now; the row is read after that choice moved the window.
    if (Style == 2 && reached && SendCombo(CB_GETCURSEL) >= 0)
        ChooseListRecord(reachedRecord);
    const LRESULT row = SendCombo(CB_GETCURSEL);
    if (row >= 0)
        TakeRowValue(static_cast<std::int32_t>(row));
    return true;
}

bool CDroskCtrl::ListScroll(int code, int position)
{
    if (rowRecords.empty() || rowRecords.front() < 1)
        return false;
    access.GoToRecord(rowRecords.front());
    int moved = fd::DATA_NONE;
    switch (code) {
    case SB_LINEUP:
        moved = access.SkipInTag(-1);
        break;
    case SB_LINEDOWN:
        moved = access.SkipInTag(1);
        break;
    case SB_PAGEUP:
        moved = access.SkipInTag(1 - rowCount);
        if (moved == fd::DATA_BOF)
            moved = access.GoFirst();
        break;
    case SB_PAGEDOWN:
        moved = access.SkipInTag(rowCount - 1);
        if (moved == fd::DATA_EOF)
            moved = access.GoLast();
        break;
    case SB_THUMBPOSITION:
        moved = access.GoToPosition(std::clamp(position, 0, SCROLL_RANGE) / static_cast<double>(SCROLL_RANGE));
        thumbTracking = true;
        break;
    case SB_TOP:
        moved = access.GoFirst();
        break;
    case SB_BOTTOM:
        moved = access.GoLast();
        break;
    default:
        return false;
    }
    ClearOnExit tracking(thumbTracking);
    if (moved != fd::DATA_OK)
        return false;
    RefillAround(access.CurrentRecordNumber(), SelectRecord::No, ClearSelection::No);
    UpdateScrollBar();
    return true;
}

void CDroskCtrl::ListButtonDown(int x, int y)
{
    RECT client {};
    if (listWindow)
        ::GetClientRect(listWindow, &client);
    outsideClick = x < client.left || y < client.top || x >= client.right || y >= client.bottom;
}

void CDroskCtrl::ListMouseMove(UINT buttons)
{
    if (buttons != MK_LBUTTON || autoScrollActive || rowRecords.empty())
        return;
    autoScrollActive = true;
    RECT reference {};
    if (Style == 1 || !listWindow)
        ::GetWindowRect(GetSafeHwnd(), &reference);
    else
        ::GetWindowRect(listWindow, &reference);
    POINT cursor {};
    ::GetCursorPos(&cursor);
    int moved = fd::DATA_NONE;
    if (cursor.y >= reference.bottom) {
        access.GoToRecord(rowRecords.back());
        moved = access.SkipInTag(1);
    } else if (cursor.y < reference.top) {
        access.GoToRecord(rowRecords.front());
        moved = access.SkipInTag(-1);
    } else {
        autoScrollActive = false;
        return;
    }
    if (moved == fd::DATA_OK) {
        autoScrollTimer = ::SetTimer(GetSafeHwnd(), AUTO_SCROLL_TIMER_ID, AUTO_SCROLL_INTERVAL, nullptr);
        if (autoScrollTimer != 0)
            return; // the step completes on the timer
        ChooseListRecord(access.CurrentRecordNumber());
    }
    autoScrollActive = false;
}

void CDroskCtrl::ListTimer()
{
    if (!autoScrollActive)
        return;
    ClearOnExit active(autoScrollActive);
    ::KillTimer(GetSafeHwnd(), autoScrollTimer);
    autoScrollTimer = 0;
    ChooseListRecord(access.CurrentRecordNumber());
}

void CDroskCtrl::ListCaptureTick()
{
    if (autoScrollActive || rowRecords.empty())
        return;
    autoScrollActive = true;
    ClearOnExit active(autoScrollActive);
    RECT reference {};
    ::GetWindowRect(GetSafeHwnd(), &reference);
    POINT cursor {};
    ::GetCursorPos(&cursor);
    int moved = fd::DATA_NONE;
    if (cursor.y >= reference.bottom) {
        access.GoToRecord(rowRecords.back());
        moved = access.SkipInTag(1);
    } else if (cursor.y < reference.top) {
        access.GoToRecord(rowRecords.front());
        moved = access.SkipInTag(-1);
    }
    if (moved == fd::DATA_OK)
        ChooseListRecord(access.CurrentRecordNumber());
}

void CDroskCtrl::ListResized()
{
    if (!rowsOwned || !listWindow || !::IsWindow(listWindow) || rowRecords.empty())
        return;
    const std::int32_t firstRecord = rowRecords.front();
    const LRESULT selectedRow = SendCombo(CB_GETCURSEL);
    RECT client {};
    ::GetClientRect(listWindow, &client);
    const int height = client.bottom - client.top;
    const int itemHeight = static_cast<int>(SendCombo(CB_GETITEMHEIGHT, 0));
    const std::int32_t rows = (height < 0 || itemHeight <= 0) ? 0 : height / itemHeight;
    if (rows == rowCount || rows <= 0)
        return;
    rowCount = rows;
    rowRecords.assign(static_cast<std::size_t>(rows), -1);
    RefillAround(firstRecord, SelectRecord::No, ClearSelection::Yes);
    UpdateScrollBar();
    if (selectedRow >= 0)
        SelectListRow(static_cast<std::int32_t>(selectedRow));
}

} // namespace velk::drosk
