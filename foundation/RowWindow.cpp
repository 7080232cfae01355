#include "foundation/RowWindow.h"

#include <algorithm>

#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"

namespace velk::foundation {

namespace {

int PageBack(RecordAccess& access, std::int32_t rowCount)
{
    const int moved = access.SkipInTag(1 - rowCount);
    return moved == DATA_BOF ? access.GoFirst() : moved;
}

int PageForward(RecordAccess& access, std::int32_t rowCount)
{
    const int moved = access.SkipInTag(rowCount - 1);
    return moved == DATA_EOF ? access.GoLast() : moved;
}

} // namespace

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
        return access.GoToPosition(std::clamp(thumbPosition, 0, ROW_WINDOW_SCROLL_RANGE) /
                                   static_cast<double>(ROW_WINDOW_SCROLL_RANGE));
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
        return ROW_WINDOW_SCROLL_RANGE;
    return access.ScrollPositionOf(byFirstRow ? rows.front() : rows[(rows.size() - 1) / 2]);
}

int StepPastWindow(RecordAccess& access, std::span<const std::int32_t> rows, bool below)
{
    if (rows.empty())
        return DATA_NONE;
    const std::int32_t record = below ? rows.back() : rows.front();
    if (record < 1 || access.GoToRecord(record) != DATA_OK)
        return DATA_NONE;
    return access.SkipInTag(below ? 1 : -1);
}

} // namespace velk::foundation
