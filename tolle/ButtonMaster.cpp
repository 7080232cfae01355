/*
 * Supplies the button with its production master: every ButtonMaster call goes straight to the
 * free function of the same name in the sarvel namespace. Buttons receive the object through
 * SarvelButtonMaster and see only the interface.
 */
#include "tolle/ButtonMaster.h"

#include "sarvel/MasterOperations.h"

namespace velk::tolle {
namespace {

// Holds no data, so one object can serve all buttons. The link argument alone tells the master
// which button's connection is meant, and results are passed back unchanged.
class SarvelMaster final : public ButtonMaster {
public:
    // The returned handle is what the other operations expect as their link argument, and
    // UnlinkControl needs it together with the same control pointer.
    LinkHandle LinkControl(void* control, std::string_view dataSource, std::int32_t containerId, int kind,
                           int actionKind, NotificationRoutine routine) override
    {
        return sarvel::LinkControl(control, dataSource, containerId, kind, actionKind, routine);
    }
    void UnlinkControl(void* control, LinkHandle link) override { sarvel::UnlinkControl(control, link); }
    int IsDataSourceOpen(LinkHandle link) override { return sarvel::IsDataSourceOpen(link); }

    void AppendRecord(LinkHandle link) override { sarvel::AppendRecord(link); }
    void GoBottom(LinkHandle link) override { sarvel::GoBottom(link); }
    void FlushChanges(LinkHandle link) override { sarvel::FlushChanges(link); }
    void PackDataFile(LinkHandle link) override { sarvel::PackDataFile(link); }
    void RefreshRecord(LinkHandle link) override { sarvel::RefreshRecord(link); }
    void ReindexDataFile(LinkHandle link) override { sarvel::ReindexDataFile(link); }
    void InvokeSearch(LinkHandle link) override { sarvel::InvokeSearch(link); }
    void GoTop(LinkHandle link) override { sarvel::GoTop(link); }
    void UndoChanges(LinkHandle link) override { sarvel::UndoChanges(link); }
    void SkipRecords(LinkHandle link, std::int32_t count) override { sarvel::SkipRecords(link, count); }
    int GetPageSize(LinkHandle link) override { return sarvel::GetPageSize(link); }
    int IsDeleted(LinkHandle link) override { return sarvel::IsDeleted(link); }
    void SetDeleted(LinkHandle link, std::int32_t deleted) override { sarvel::SetDeleted(link, deleted); }

    int CanFlush(LinkHandle link) override { return sarvel::CanFlush(link); }
    int CanPack(LinkHandle link) override { return sarvel::CanPack(link); }
    int CanRefresh(LinkHandle link) override { return sarvel::CanRefresh(link); }
    int CanReindex(LinkHandle link) override { return sarvel::CanReindex(link); }
    int CanToggleDeletion(LinkHandle link) override { return sarvel::CanToggleDeletion(link); }
    int CanUndo(LinkHandle link) override { return sarvel::CanUndo(link); }
    // Replaces the interface's empty default, so here the request does reach the master.
    void SendEnableState(LinkHandle link) override { sarvel::SendEnableState(link); }
};

} // namespace

ButtonMaster& SarvelButtonMaster()
{
    // Built on the first call and shared from then on. Callers get a reference to an object they
    // do not own and must not delete.
    static SarvelMaster master;
    return master;
}

} // namespace velk::tolle
