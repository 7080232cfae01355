// The binding of a list of records: giving back the data file and the link.

#include "foundation/BoundList.h"

namespace velk::foundation {

// Manages the tie between a list control and its data source, with LinkHandle::None marking an
// unbound list. ReleaseData gives back only the data file and keeps the link, Forget builds on it
// to drop the link too, and Unlink also tells the master. Choose does not test the link, so it
// needs a bound list.
bool BoundList::ReleaseData(ControlMaster& master)
{
    if (link == LinkHandle::None)
        return false;
    master.ReleaseDataFile(link, data);
    data = nullptr;
    return true;
}

bool BoundList::Forget(ControlMaster& master, RecordAccess& access)
{
    if (!ReleaseData(master))
        return false;
    link = LinkHandle::None;
    access.FreeListExpression();
    return true;
}

std::optional<std::int32_t> BoundList::Choose(ControlMaster& master, RecordAccess& access, std::int32_t record,
                                              const std::function<void()>& layOutAround)
{
    // Read before anything moves, since GoToRecordNumber below may change the answer.
    const std::int32_t before = master.CurrentRecord(link);
    if (access.GoToRecord(record) != DATA_OK) {
        access.GoToRecord(rows.SelectedRecord());
        return std::nullopt;
    }
    if (master.KeepsOwnPosition(link, record) != 0)
        layOutAround();
    else
        master.GoToRecordNumber(link, record);
    return before;
}

void BoundList::FollowOpenSource(ControlMaster& master, const std::function<void()>& opened,
                                 const std::function<void(std::int32_t)>& moved)
{
    if (link == LinkHandle::None || !master.IsDataSourceOpen(link))
        return;
    opened();
    moved(master.CurrentRecord(link));
}

bool BoundList::Unlink(ControlMaster& master, void* control, RecordAccess& access)
{
    if (link == LinkHandle::None)
        return false;
    // The data file goes back while the link is still registered, because the master needs the
    // link to take it.
    master.ReleaseDataFile(link, data);
    master.UnlinkControl(control, link);
    link = LinkHandle::None;
    data = nullptr;
    access.FreeListExpression();
    return true;
}

} // namespace velk::foundation
