// The operations the controls call on the master, each looking its link up again and refusing
// a link or field that is not there.

#include "sarvel/MasterOperations.h"

#include <span>

#include "sarvel/DataSource.h"
#include "sarvel/Master.h"
#include "sarvel/Registry.h"

namespace velk::sarvel {
namespace {

// Callers test the result for null before they use the source. None is 0, a number NewLink does
// not hand out, so it misses the table like an unknown handle.
DataSource* SourceOf(LinkHandle link) { return Registry::Instance().SourceOf(link); }

ActionKind ActionOf(int kind, int actionKind)
{
    // The bounds are the first and last real actions, so the cast below yields a declared
    // enumerator. A button that passes 14 gets None, and so does a list that passes 3.
    if (kind != KIND_BUTTON || actionKind < static_cast<int>(ActionKind::Top) || actionKind > static_cast<int>(ActionKind::Refresh))
        return ActionKind::None;
    return static_cast<ActionKind>(actionKind);
}

// The cookie is the index of the next name; it comes back 0 with the last one.
void Enumerate(std::span<const std::string> names, std::string& name, std::int32_t& cookie)
{
    // The names are collected afresh for each call, so a cookie from an earlier call may lie past
    // the end of a list that has shrunk. That ends the enumeration with an empty name, as an empty
    // list does.
    if (cookie < 0 || static_cast<std::size_t>(cookie) >= names.size()) {
        name.clear();
        cookie = 0;
        return;
    }
    auto index = static_cast<std::size_t>(cookie);
    name = names[index];
    // With three names the cookies 0, 1 and 2 come back as 1, 2 and 0. The last name arrives
    // together with the 0, so a caller has to use the name before it tests the cookie.
    cookie = index + 1 < names.size() ? static_cast<std::int32_t>(index + 1) : 0;
}

} // namespace

LinkHandle LinkControl(void* control, std::string_view dataSourceName, std::int32_t containerId, int kind, int actionKind,
                       NotificationRoutine routine)
{
    // The name is resolved once, here; later calls go by the handle and stay with this source even
    // if the name is then published by another master.
    DataSource* source = Registry::Instance().Find(containerId, dataSourceName);
    if (!source)
        return LinkHandle::None;
    return source->Link(control, kind, ActionOf(kind, actionKind), routine);
}

int LinkControlDirect(void* control, LinkHandle link, int kind, int actionKind, NotificationRoutine routine)
{
    DataSource* source = SourceOf(link);
    // A missing link and a refusal by LinkDirect both give -1; the caller can't tell them apart.
    return source && source->LinkDirect(link, control, kind, ActionOf(kind, actionKind), routine) ? 0 : -1;
}

void UnlinkControl(void* control, LinkHandle link)
{
    (void)control; // the handle alone names the link; handles are never reused
    if (DataSource* source = SourceOf(link))
        source->Unlink(link);
}

int IsDataSourceOpen(LinkHandle link)
{
    // 0 stands for a closed source as well as for a link that is not there.
    DataSource* source = SourceOf(link);
    return source && source->IsOpen() ? 1 : 0;
}

void SendEnableState(LinkHandle link)
{
    if (DataSource* source = SourceOf(link))
        source->SendEnableState(link);
}

int IsDataSourceReadOnly(LinkHandle link)
{
    DataSource* source = SourceOf(link);
    // A closed source answers 0 too, so 0 alone does not promise that a change will be taken.
    return source && source->IsOpen() && source->IsReadOnly() ? 1 : 0;
}

int IsLinkBusy(LinkHandle link)
{
    DataSource* source = SourceOf(link);
    return source && source->IsBusy() ? 1 : 0;
}

void EnumDataSources(std::string& name, std::int32_t containerId, std::int32_t& cookie)
{
    // The cookie is a position in a list rebuilt on each call. If sources come or go between two
    // calls, the enumeration can skip a name or repeat one.
    std::vector<std::string> names;
    for (DataSource* source : Registry::Instance().SourcesOf(containerId))
        names.push_back(source->Name());
    Enumerate(names, name, cookie);
}

void EnumFields(std::string_view dataSourceName, std::int32_t containerId, std::string& name, std::int32_t& cookie)
{
    DataSource* source = Registry::Instance().Find(containerId, dataSourceName);
    // An unknown source enumerates as an empty list, giving an empty name and cookie 0. The
    // temporary vector lives until the whole statement ends, so the span that Enumerate receives
    // stays valid throughout.
    Enumerate(source ? source->FieldNames() : std::vector<std::string>(), name, cookie);
}

void EnumTags(std::string_view dataSourceName, std::int32_t containerId, std::string& name, std::int32_t& cookie)
{
    DataSource* source = Registry::Instance().Find(containerId, dataSourceName);
    Enumerate(source ? source->TagNames() : std::vector<std::string>(), name, cookie);
}

ostrad::DataFile* GetDataFile(LinkHandle link)
{
    DataSource* source = SourceOf(link);
    return source ? source->LendDataFile() : nullptr;
}

void ReleaseDataFile(LinkHandle link, ostrad::DataFile* data)
{
    // When the link is gone the pointer is left untouched: the cursor belongs to the data source,
    // not to the caller.
    if (DataSource* source = SourceOf(link))
        source->ReturnDataFile(data);
}

int FieldNumberByName(LinkHandle link, std::string_view name)
{
    DataSource* source = SourceOf(link);
    // 0 can mean no such field because field numbers start at 1.
    return source ? source->FieldNumber(name) : 0;
}

char FieldTypeOf(LinkHandle link, int field)
{
    DataSource* source = SourceOf(link);
    return source ? source->FieldType(field) : 0;
}

int FieldWidth(LinkHandle link, int field)
{
    DataSource* source = SourceOf(link);
    return source ? source->FieldWidth(field) : 0;
}

int FieldDecimals(LinkHandle link, int field)
{
    DataSource* source = SourceOf(link);
    return source ? source->FieldDecimals(field) : 0;
}

int ReadFieldText(LinkHandle link, int field, std::string& text)
{
    DataSource* source = SourceOf(link);
    // The optional keeps an empty field (0 with empty text) apart from a refused read (-1 with
    // empty text). The caller's text is overwritten either way, so no value from an earlier record
    // lingers in it.
    std::optional<std::string> value = source ? source->FieldText(field) : std::nullopt;
    text = value.value_or(std::string());
    return value ? 0 : -1;
}

int AssignFieldText(LinkHandle link, int field, std::string_view text)
{
    // Starts as -1 so that a missing link, where AssignText is not called, still returns a
    // refusal. AssignText gets its address to put a more exact code there, such as
    // MASTER_ERR_VALUE (-330).
    int refusal = -1;
    DataSource* source = SourceOf(link);
    return source && source->AssignText(field, text, &refusal) ? 0 : refusal;
}

int AssignFieldNumber(LinkHandle link, int field, double value)
{
    int refusal = -1;
    DataSource* source = SourceOf(link);
    return source && source->AssignNumber(field, value, &refusal) ? 0 : refusal;
}

std::int32_t CurrentRecord(LinkHandle link)
{
    DataSource* source = SourceOf(link);
    return source ? static_cast<std::int32_t>(source->CurrentRecord()) : 0;
}

int IsBof(LinkHandle link)
{
    DataSource* source = SourceOf(link);
    // A missing link answers 1, unlike most queries here, so a loop that runs until the end of the
    // file stops when its link goes.
    return source && source->HasCurrentRecord() ? 0 : 1;
}

// Both ends mean the same thing, no current record, so this can't tell which end a move ran into.
int IsEof(LinkHandle link) { return IsBof(link); }

int IsDeleted(LinkHandle link)
{
    DataSource* source = SourceOf(link);
    return source && source->IsDeleted() ? 1 : 0;
}

void SetDeleted(LinkHandle link, std::int32_t deleted)
{
    if (DataSource* source = SourceOf(link))
        source->SetDeleted(deleted != 0);
}

void GoToRecordNumber(LinkHandle link, std::int32_t record)
{
    DataSource* source = SourceOf(link);
    // The test comes before the cast because -1 would turn into record 4294967295.
    if (source && record >= 1)
        source->GoTo(static_cast<std::uint32_t>(record));
}

int KeepsOwnPosition(LinkHandle link, std::int32_t record)
{
    (void)record; // the setting holds for every record
    DataSource* source = SourceOf(link);
    return source && source->Settings().keepOwnPosition ? 1 : 0;
}

// Each use expands to a whole function, hence no semicolons after them. The member is a separate
// argument because some names differ: AppendRecord calls Append. The call must stay the last use
// of the source, since the routines it notifies may replace the list or destroy the master.
#define SARVEL_FORWARD(operation, member)       \
    void operation(LinkHandle link)             \
    {                                           \
        if (DataSource* source = SourceOf(link)) \
            source->member();                   \
    }

SARVEL_FORWARD(GoTop, GoTop)
SARVEL_FORWARD(GoBottom, GoBottom)
SARVEL_FORWARD(AppendRecord, Append)
SARVEL_FORWARD(FlushChanges, Flush)
SARVEL_FORWARD(PackDataFile, Pack)
SARVEL_FORWARD(RefreshRecord, Refresh)
SARVEL_FORWARD(ReindexDataFile, Reindex)
SARVEL_FORWARD(InvokeSearch, InvokeSearch)
SARVEL_FORWARD(UndoChanges, Undo)
#undef SARVEL_FORWARD

void SkipRecords(LinkHandle link, std::int32_t count)
{
    if (DataSource* source = SourceOf(link))
        source->Skip(count);
}

int GetPageSize(LinkHandle link)
{
    DataSource* source = SourceOf(link);
    return source ? source->Settings().pageSize : 0;
}

// One argument is enough here, as the operation and the DataSource member share a name. A missing
// link reads as not available.
#define SARVEL_AVAILABILITY(operation)          \
    int operation(LinkHandle link)              \
    {                                           \
        DataSource* source = SourceOf(link);    \
        return source && source->operation() ? 1 : 0; \
    }

SARVEL_AVAILABILITY(CanToggleDeletion)
SARVEL_AVAILABILITY(CanFlush)
SARVEL_AVAILABILITY(CanPack)
SARVEL_AVAILABILITY(CanRefresh)
SARVEL_AVAILABILITY(CanReindex)
SARVEL_AVAILABILITY(CanUndo)
#undef SARVEL_AVAILABILITY

} // namespace velk::sarvel
