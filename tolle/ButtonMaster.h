#pragma once

// The master operations a button calls, behind one interface: the running control uses the
// master's operations as foundation/MasterInterface.h gives them (SarvelButtonMaster), and a
// test hands a button a master of its own that records every call. The names and arguments are those of the master's
// operations; every one but LinkControl and UnlinkControl takes the link first.

#include <cstdint>
#include <string_view>

#include "foundation/MasterInterface.h"

namespace velk::tolle {

using foundation::LinkHandle;
using foundation::NotificationRoutine;

class ButtonMaster {
public:
    virtual LinkHandle LinkControl(void* control, std::string_view dataSource, std::int32_t containerId, int kind,
                                   int actionKind, NotificationRoutine routine) = 0;
    virtual void UnlinkControl(void* control, LinkHandle link) = 0;
    virtual int IsDataSourceOpen(LinkHandle link) = 0;

    virtual void AppendRecord(LinkHandle link) = 0;
    virtual void GoBottom(LinkHandle link) = 0;
    virtual void FlushChanges(LinkHandle link) = 0;
    virtual void PackDataFile(LinkHandle link) = 0;
    virtual void RefreshRecord(LinkHandle link) = 0;
    virtual void ReindexDataFile(LinkHandle link) = 0;
    virtual void InvokeSearch(LinkHandle link) = 0;
    virtual void GoTop(LinkHandle link) = 0;
    virtual void UndoChanges(LinkHandle link) = 0;
    virtual void SkipRecords(LinkHandle link, std::int32_t count) = 0;
    virtual int GetPageSize(LinkHandle link) = 0;
    virtual int IsDeleted(LinkHandle link) = 0;
    virtual void SetDeleted(LinkHandle link, std::int32_t deleted) = 0;

    virtual int CanFlush(LinkHandle link) = 0;
    virtual int CanPack(LinkHandle link) = 0;
    virtual int CanRefresh(LinkHandle link) = 0;
    virtual int CanReindex(LinkHandle link) = 0;
    virtual int CanToggleDeletion(LinkHandle link) = 0;
    virtual int CanUndo(LinkHandle link) = 0;
    // Asks for MN_ENABLESTATE now; a master without navigation states need not answer.
    virtual void SendEnableState(LinkHandle link) { (void)link; }

protected:
    ~ButtonMaster() = default;
};

// The master data-source control's operations.
ButtonMaster& SarvelButtonMaster();

} // namespace velk::tolle
