// The running controls' master: ControlMaster over the master data-source control's operations.

#include "foundation/ControlMaster.h"

namespace velk::foundation {
namespace {

// Forwards each call of the ControlMaster interface to the free function of the same name in this
// namespace, with the arguments and the result unchanged. It holds no links, records or data files
// of its own, so one object can serve the controls of a whole process. Controls reach it through
// SarvelMaster and see only the interface, which lets another implementation take its place
// without a change in their code.
class Sarvel final : public ControlMaster {
public:
    LinkHandle LinkControl(void* control, std::string_view dataSource, std::int32_t containerId, int kind,
        int actionKind, NotificationRoutine routine) override
    {
        // The namespace qualifier is essential in these forwarders: inside the class the bare name
        // finds the member first, so the method would call itself without end.
        return foundation::LinkControl(control, dataSource, containerId, kind, actionKind, routine);
    }
    // Takes a link handle that already exists in place of a data source name and container id, and
    // so answers with an int instead of a new handle.
    int LinkControlDirect(
        void* control, LinkHandle link, int kind, int actionKind, NotificationRoutine routine) override
    {
        return foundation::LinkControlDirect(control, link, kind, actionKind, routine);
    }
    void UnlinkControl(void* control, LinkHandle link) override { foundation::UnlinkControl(control, link); }
    // Zero means not open: BoundList::FollowOpenSource then skips both of its callbacks.
    int IsDataSourceOpen(LinkHandle link) override { return foundation::IsDataSourceOpen(link); }
    int IsLinkBusy(LinkHandle link) override { return foundation::IsLinkBusy(link); }
    int IsDataSourceReadOnly(LinkHandle link) override { return foundation::IsDataSourceReadOnly(link); }
    DataFileHandle GetDataFile(LinkHandle link) override { return foundation::GetDataFile(link); }
    // Takes the link together with the data handle; BoundList clears its own copy of the handle
    // right after this call.
    void ReleaseDataFile(LinkHandle link, DataFileHandle data) override { foundation::ReleaseDataFile(link, data); }
    int FieldNumberByName(LinkHandle link, std::string_view name) override
    {
        return foundation::FieldNumberByName(link, name);
    }
    char FieldTypeOf(LinkHandle link, int field) override { return foundation::FieldTypeOf(link, field); }
    int FieldWidth(LinkHandle link, int field) override { return foundation::FieldWidth(link, field); }
    int FieldDecimals(LinkHandle link, int field) override { return foundation::FieldDecimals(link, field); }
    int ReadFieldText(LinkHandle link, int field, std::string& text) override
    {
        return foundation::ReadFieldText(link, field, text);
    }
    int AssignFieldText(LinkHandle link, int field, std::string_view text) override
    {
        return foundation::AssignFieldText(link, field, text);
    }
    int AssignFieldNumber(LinkHandle link, int field, double value) override
    {
        return foundation::AssignFieldNumber(link, field, value);
    }
    std::int32_t CurrentRecord(LinkHandle link) override { return foundation::CurrentRecord(link); }
    int IsBof(LinkHandle link) override { return foundation::IsBof(link); }
    int IsEof(LinkHandle link) override { return foundation::IsEof(link); }
    void GoToRecordNumber(LinkHandle link, std::int32_t record) override { foundation::GoToRecordNumber(link, record); }
    // BoundList::Choose asks this before GoToRecordNumber, and a nonzero answer makes it lay out
    // its rows instead of moving the master.
    int KeepsOwnPosition(LinkHandle link, std::int32_t record) override
    {
        return foundation::KeepsOwnPosition(link, record);
    }
    void GoTop(LinkHandle link) override { foundation::GoTop(link); }
    void GoBottom(LinkHandle link) override { foundation::GoBottom(link); }
    void SkipRecords(LinkHandle link, std::int32_t count) override { foundation::SkipRecords(link, count); }
    int GetPageSize(LinkHandle link) override { return foundation::GetPageSize(link); }
    void AppendRecord(LinkHandle link) override { foundation::AppendRecord(link); }
    void FlushChanges(LinkHandle link) override { foundation::FlushChanges(link); }
    void PackDataFile(LinkHandle link) override { foundation::PackDataFile(link); }
    void RefreshRecord(LinkHandle link) override { foundation::RefreshRecord(link); }
    void ReindexDataFile(LinkHandle link) override { foundation::ReindexDataFile(link); }
    void InvokeSearch(LinkHandle link) override { foundation::InvokeSearch(link); }
    void UndoChanges(LinkHandle link) override { foundation::UndoChanges(link); }
    int IsDeleted(LinkHandle link) override { return foundation::IsDeleted(link); }
    void SetDeleted(LinkHandle link, std::int32_t deleted) override { foundation::SetDeleted(link, deleted); }
    int CanFlush(LinkHandle link) override { return foundation::CanFlush(link); }
    int CanPack(LinkHandle link) override { return foundation::CanPack(link); }
    int CanRefresh(LinkHandle link) override { return foundation::CanRefresh(link); }
    int CanReindex(LinkHandle link) override { return foundation::CanReindex(link); }
    int CanToggleDeletion(LinkHandle link) override { return foundation::CanToggleDeletion(link); }
    int CanUndo(LinkHandle link) override { return foundation::CanUndo(link); }
    void SendEnableState(LinkHandle link) override { foundation::SendEnableState(link); }
};

} // namespace

ControlMaster& SarvelMaster()
{
    // Built on the first call, so code that runs during static initialisation elsewhere can
    // already use it. The reference stays valid until the program's statics are destroyed, and
    // callers must not delete the object; the interface's protected destructor prevents that at
    // compile time.
    static Sarvel master;
    return master;
}

} // namespace velk::foundation
