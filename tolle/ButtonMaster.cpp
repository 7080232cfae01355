// The running button's master: ButtonMaster over the master's own operations.

#include "tolle/ButtonMaster.h"

namespace velk::tolle {
namespace {

// Passes each ButtonMaster call straight to the foundation function of the same name, with the
// arguments and the result unchanged. It holds no link or other state: the caller keeps the handle
// that LinkControl returns and hands it to the later calls, so one object can serve many buttons.
class SarvelMaster final : public ButtonMaster {
public:
    LinkHandle LinkControl(void* control, std::string_view dataSource, std::int32_t containerId, int kind,
                           int actionKind, NotificationRoutine routine) override
    {
        // The foundation:: qualifier matters in all these methods: the bare name would find the
        // member itself and recurse without end.
        return foundation::LinkControl(control, dataSource, containerId, kind, actionKind, routine);
    }
    void UnlinkControl(void* control, LinkHandle link) override { foundation::UnlinkControl(control, link); }
    int IsDataSourceOpen(LinkHandle link) override { return foundation::IsDataSourceOpen(link); }

    void AppendRecord(LinkHandle link) override { foundation::AppendRecord(link); }
    void GoBottom(LinkHandle link) override { foundation::GoBottom(link); }
    void FlushChanges(LinkHandle link) override { foundation::FlushChanges(link); }
    void PackDataFile(LinkHandle link) override { foundation::PackDataFile(link); }
    void RefreshRecord(LinkHandle link) override { foundation::RefreshRecord(link); }
    void ReindexDataFile(LinkHandle link) override { foundation::ReindexDataFile(link); }
    void InvokeSearch(LinkHandle link) override { foundation::InvokeSearch(link); }
    void GoTop(LinkHandle link) override { foundation::GoTop(link); }
    void UndoChanges(LinkHandle link) override { foundation::UndoChanges(link); }
    void SkipRecords(LinkHandle link, std::int32_t count) override { foundation::SkipRecords(link, count); }
    int GetPageSize(LinkHandle link) override { return foundation::GetPageSize(link); }
    int IsDeleted(LinkHandle link) override { return foundation::IsDeleted(link); }
    void SetDeleted(LinkHandle link, std::int32_t deleted) override { foundation::SetDeleted(link, deleted); }

    int CanFlush(LinkHandle link) override { return foundation::CanFlush(link); }
    int CanPack(LinkHandle link) override { return foundation::CanPack(link); }
    int CanRefresh(LinkHandle link) override { return foundation::CanRefresh(link); }
    int CanReindex(LinkHandle link) override { return foundation::CanReindex(link); }
    int CanToggleDeletion(LinkHandle link) override { return foundation::CanToggleDeletion(link); }
    int CanUndo(LinkHandle link) override { return foundation::CanUndo(link); }
    // Replaces the interface's default, which does nothing, so here the request does reach the
    // master.
    void SendEnableState(LinkHandle link) override { foundation::SendEnableState(link); }
};

} // namespace

ButtonMaster& SarvelButtonMaster()
{
    // Built on the first call and kept until the program ends, so the reference stays valid
    // between calls. Callers don't own it, and the interface's protected destructor keeps them
    // from deleting it through that reference.
    static SarvelMaster master;
    return master;
}

} // namespace velk::tolle
