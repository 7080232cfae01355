// The binding of a list of records: giving back the data file and the link.

#include "foundation/BoundList.h"

namespace velk::foundation {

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

bool BoundList::Unlink(ControlMaster& master, void* control, RecordAccess& access)
{
    if (link == LinkHandle::None)
        return false;
    master.ReleaseDataFile(link, data);
    master.UnlinkControl(control, link);
    link = LinkHandle::None;
    data = nullptr;
    access.FreeListExpression();
    return true;
}

} // namespace velk::foundation
