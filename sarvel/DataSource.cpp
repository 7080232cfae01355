// One data source of a master: opening and closing its file, the links and their
// notifications, the moves, the record buffer and its writes, and the maintenance operations.

#include "sarvel/DataSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ostrad/Query.h"
#include "ostrad/index/CompoundIndex.h"
#include "ostrad/pg/ServerTable.h"
#include "sarvel/Master.h"
#include "sarvel/Registry.h"

namespace velk::sarvel {
namespace {

using ostrad::Move;

// A routine that moves the data source from inside every MN_RECORDMOVED it gets would otherwise recurse
// without end; past this depth the moves still happen but are not broadcast again.
constexpr int MaxBroadcastDepth = 16;

bool IsNaturalOrder(std::string_view tag)
{
    return tag.empty() || SameName(tag, ostrad::NaturalOrderName);
}

// Removes blanks only, not tabs or other white space. For "12  " the last non-blank is at 1, so
// two characters stay; a text of blanks alone becomes empty.
std::string TrimRight(std::string_view text)
{
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string TrimBoth(std::string_view text)
{
    std::size_t begin = text.find_first_not_of(' ');
    return begin == std::string_view::npos ? std::string() : TrimRight(text.substr(begin));
}

} // namespace

// Keeps IsBusy() true for its scope, even when a routine destroys the data source meanwhile.
class DataSource::BusyScope {
public:
    // The flag is copied along with the reference because the reference dangles once a routine
    // destroys the data source.
    explicit BusyScope(DataSource& busySource) : source(busySource), liveness(busySource.liveness) { ++source.busyDepth; }
    ~BusyScope()
    {
        // The counter is a member of the data source, so it may be touched only while that still
        // exists.
        if (liveness->alive)
            --source.busyDepth;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    DataSource& source;
    std::shared_ptr<Liveness> liveness;
};

DataSource::DataSource(Master& master, DataSourceSettings dataSourceSettings)
    : owner(master), settings(std::move(dataSourceSettings))
{
    // A page is at least one record long, whatever the settings say.
    if (settings.pageSize < 1)
        settings.pageSize = 1;
}

DataSource::~DataSource()
{
    // MN_LINKDROPPED to every link, then no control is called again.
    (void)Broadcast(MN_LINKDROPPED, 0, 0);
    for (const LinkEntry& link : links)
        Registry::Instance().ForgetLink(link.handle);
    links.clear();
    liveness->alive = false;
    if (data && !WriteBuffer())
        data->GetCursor().Discard(); // reported; the cursor must not retry in its destructor
    EndEdit();
    DropUntouchedAppend();
    lent.clear();
    probe.reset();
    data.reset();
}

std::filesystem::path DataSource::FilePath() const
{
    // A relative name is taken from the owner's base folder; without a base folder it stays
    // relative to the current directory of the process.
    std::filesystem::path file(settings.file);
    if (file.is_relative() && !owner.BaseFolder().empty())
        return owner.BaseFolder() / file;
    return file;
}

std::optional<std::string> DataSource::OutsideBaseFolder() const
{
    std::filesystem::path file(settings.file);
    if (!owner.ConfinedToBaseFolder() || file.is_absolute() || !settings.connection.empty())
        return std::nullopt;
    std::error_code error;
    std::filesystem::path base = std::filesystem::canonical(owner.BaseFolder().empty() ? "." : owner.BaseFolder(), error);
    std::filesystem::path full = error ? std::filesystem::path() : std::filesystem::weakly_canonical(base / file, error);
    auto [basePart, filePart] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (!error && basePart == base.end())
        return std::nullopt;
    return "the data file " + settings.file +
           " lies outside the form's folder (through '..' or a symbolic link); a form that is not trusted opens data files in its folder only";
}

bool DataSource::Report(int code, const std::string& description) const
{
    // The local copy keeps the flag readable after the handler has destroyed this object, so the
    // return value does not read a member. A caller that gets false must return without using the
    // object.
    std::shared_ptr<Liveness> alive = liveness;
    owner.ReportError(code, description); // an Error handler may close the form
    return alive->alive;
}

bool DataSource::IsReadOnly() const { return settings.readOnly || (data && data->GetTable().IsReadOnly()); }

// Opening and closing ------------------------------------------------------------------------

bool DataSource::Open()
{
    if (IsOpen())
        return true;
    if (settings.file.empty() && settings.connection.empty()) {
        Report(MASTER_ERR_OPEN, "Unable to open data source " + Name() + ": no data file is set");
        return false;
    }
    if (std::optional<std::string> outside = OutsideBaseFolder()) {
        Report(MASTER_ERR_OPEN, "Unable to open data source " + Name() + ": " + *outside);
        return false;
    }
    std::shared_ptr<Liveness> alive = liveness;
    {
        BusyScope busy(*this);
        auto table = OpenTable(settings.readOnly ? ostrad::Access::ReadOnly : ostrad::Access::ReadWrite);
        if (!table) {
            // The engine names the file alone; the form may have named it in another folder.
            Error problem = table.GetError();
            if (problem.location == FilePath().filename().string())
                problem.location = settings.file;
            Report(MASTER_ERR_OPEN, "Unable to open data source " + Name() + ": " + problem.Text());
            return false;
        }
        // What the open found wrong but read past (a header that counts more records than the
        // file holds, say): the form shows what could be read, and says so.
        std::vector<std::string> told;
        for (const Warning& warning : (*table)->Warnings()) {
            if (std::ranges::find(told, warning.Text()) != told.end())
                continue; // the same finding, met again by the repair
            told.push_back(warning.Text());
            if (!Report(MASTER_ERR_OPEN, "Data source " + Name() + " opens damaged: " + warning.Text()))
                return false;
        }
        auto opened = std::make_unique<ostrad::DataFile>(*table);
        ostrad::CompoundIndex* index = (*table)->Index();
        if (index && index->LoadError())
            if (!Report(MASTER_ERR_OPEN, "Data source " + Name() + " opens without its tags: " + index->LoadError()->Text()))
                return false;
        // Tags that a crashed writer left behind the data, and that this open could not rebuild.
        const bool tagsRefused = index && index->Interrupted();
        if (tagsRefused && !Report(MASTER_ERR_OPEN, "Data source " + Name() + " opens without its tags: " + index->Interrupted()->Text()))
            return false;
        if (!IsNaturalOrder(settings.tag) && !tagsRefused) {
            if (ostrad::IndexTag* tag = opened->TagByName(settings.tag))
                opened->SelectTag(tag);
            else if (!Report(MASTER_ERR_TAG, "Data source " + Name() + " has no tag " + settings.tag + "; it opens in record order"))
                return false;
        }
        if (auto first = opened->GoFirst(); !first) {
            Report(MASTER_ERR_OPEN, "Unable to open data source " + Name() + ": " + first.GetError().Text());
            return false;
        }
        probe = std::make_unique<ostrad::DataFile>(*table);
        data = std::move(opened);
    }
    if (!Broadcast(MN_OPENED, 0, 0) || !IsOpen())
        return false;
    // Where the source stands, so that every control shows its current record at once.
    (void)AfterMove();
    return alive->alive && IsOpen();
}

void DataSource::Close()
{
    if (!IsOpen())
        return;
    std::shared_ptr<Liveness> alive = liveness;
    if (!WriteBuffer()) {
        if (!alive->alive || !IsOpen())
            return;
        data->GetCursor().Discard(); // reported; closing goes on
    }
    EndEdit();
    DropUntouchedAppend();
    if (!Broadcast(MN_CLOSED, 0, 0) || !IsOpen())
        return;
    // The buffer was written before the controls were told; what a control assigned while it
    // emptied itself for the closing is no edit of the user's and must not reach the file.
    data->GetCursor().Discard();
    lent.clear();
    probe.reset();
    data.reset();
    (void)BroadcastEnableStates();
}

// Links ----------------------------------------------------------------------------------------

DataSource::LinkEntry* DataSource::FindLink(LinkHandle link)
{
    // The pointer returned points into the vector and holds only until a link is added or removed,
    // so it must be looked up again after a routine has run.
    auto found = std::ranges::find(links, link, &LinkEntry::handle);
    return found == links.end() ? nullptr : &*found;
}

bool DataSource::HasLink(LinkHandle link) const { return std::ranges::find(links, link, &LinkEntry::handle) != links.end(); }

LinkHandle DataSource::Link(void* control, int kind, ActionKind action, NotificationRoutine routine)
{
    LinkHandle handle = Registry::Instance().NewLink(*this);
    links.push_back(LinkEntry{handle, control, kind, action, routine});
    return handle;
}

LinkHandle DataSource::ReserveLink() { return Link(nullptr, 0, ActionKind::None, nullptr); }

bool DataSource::LinkDirect(LinkHandle link, void* control, int kind, ActionKind action, NotificationRoutine routine)
{
    LinkEntry* entry = FindLink(link);
    if (!entry)
        return false;
    // The entry is filled in place, so a reserved link keeps its handle and its position in the
    // notification order.
    entry->control = control;
    entry->kind = kind;
    entry->action = action;
    entry->routine = routine;
    return true;
}

void DataSource::Unlink(LinkHandle link)
{
    // The registry is told only when an entry was really removed, so a handle that is unknown
    // here, or a second call, changes nothing.
    if (std::erase_if(links, [&](const LinkEntry& entry) { return entry.handle == link; }) > 0)
        Registry::Instance().ForgetLink(link);
}

// Notifications --------------------------------------------------------------------------------

bool DataSource::Broadcast(int code, std::int32_t first, std::int32_t second)
{
    std::shared_ptr<Liveness> alive = liveness;
    // True means that the object still exists, not that anyone was notified. The depth is shared
    // with BroadcastEnableStates: with 16 broadcasts running inside each other, the next one
    // returns here.
    if (broadcastDepth >= MaxBroadcastDepth)
        return true;
    BusyScope busy(*this);
    ++broadcastDepth;
    // The handles are copied because a routine may link or unlink controls, which moves or removes
    // entries while the loop runs. Working from the copy also leaves out links made meanwhile.
    std::vector<LinkHandle> order;
    order.reserve(links.size());
    for (const LinkEntry& link : links)
        order.push_back(link.handle);
    for (LinkHandle handle : order) {
        LinkEntry* link = FindLink(handle); // gone when unlinked by an earlier routine
        if (!link || !link->routine)
            continue;
        // The array is made anew for each link, so the values one routine receives are not shared
        // with the next.
        std::int32_t values[2] = {first, second};
        link->routine(link->control, code, values);
        // The depth counter is deliberately not lowered on this path, as it went with the object.
        if (!alive->alive)
            return false;
    }
    --broadcastDepth;
    return true;
}

bool DataSource::BroadcastEnableStates()
{
    std::shared_ptr<Liveness> alive = liveness;
    if (broadcastDepth >= MaxBroadcastDepth)
        return true;
    BusyScope busy(*this);
    ++broadcastDepth;
    std::vector<LinkHandle> order;
    for (const LinkEntry& link : links)
        if (link.kind == KIND_BUTTON && link.action != ActionKind::None)
            order.push_back(link.handle);
    for (LinkHandle handle : order) {
        LinkEntry* link = FindLink(handle);
        // The action is checked again because an earlier routine may have changed this entry
        // through LinkDirect since the list was made.
        if (!link || !link->routine || link->action == ActionKind::None)
            continue;
        // The state is worked out just before each call, so it takes in a move or edit made by an
        // earlier routine of the same broadcast.
        std::int32_t values[2] = {0, ActionEnabled(link->action) ? 1 : 0};
        link->routine(link->control, MN_ENABLESTATE, values);
        if (!alive->alive)
            return false;
    }
    --broadcastDepth;
    return true;
}

void DataSource::SendEnableState(LinkHandle handle)
{
    LinkEntry* link = FindLink(handle);
    if (!link || !link->routine || link->kind != KIND_BUTTON || link->action == ActionKind::None)
        return;
    std::int32_t values[2] = {0, ActionEnabled(link->action) ? 1 : 0};
    link->routine(link->control, MN_ENABLESTATE, values);
}

bool DataSource::AfterMove(bool appended)
{
    if (!IsOpen())
        return true;
    std::shared_ptr<Liveness> alive = liveness;
    if (!Broadcast(MN_RECORDMOVED, appended ? 1 : 0, static_cast<std::int32_t>(CurrentRecord())) || !BroadcastEnableStates())
        return false;
    // A script that moves the source from its handler is told again, up to the depth that
    // keeps a handler moving on every move from recursing without end.
    if (owner.Site() && siteDepth < MaxBroadcastDepth && IsOpen()) {
        ++siteDepth;
        owner.Site()->SourceMoved(*this);
        if (!alive->alive)
            return false;
        --siteDepth;
    }
    return true;
}

bool DataSource::AfterRecordChange(std::int32_t fieldNumber)
{
    std::shared_ptr<Liveness> alive = liveness;
    if (!Broadcast(MN_FIELDCHANGED, fieldNumber, 0) || !BroadcastEnableStates())
        return false;
    if (owner.Site() && siteDepth < MaxBroadcastDepth && IsOpen()) {
        ++siteDepth;
        owner.Site()->SourceChanged(*this, fieldNumber);
        if (!alive->alive)
            return false;
        --siteDepth;
    }
    return true;
}

// The current record and navigation ------------------------------------------------------------

bool DataSource::HasCurrentRecord() const { return data && !data->GetCursor().IsEof(); }

std::uint32_t DataSource::CurrentRecord() const { return HasCurrentRecord() ? data->GetCursor().RecordNumber() : 0; }

std::uint32_t DataSource::RecordCount() const { return data ? data->GetTable().RecordCount() : 0; }

namespace {

std::string EditedBy(const ostrad::EditLockHolder& holder)
{
    if (holder.thisProgram)
        return "in another form or data source of this program";
    if (holder.processId == 0)
        return "in another program";
    return "by " + holder.user + " in " + (holder.program.empty() ? std::string("a program") : holder.program) + " (process "
           + std::to_string(holder.processId) + ")";
}

} // namespace

int DataSource::BeginEdit()
{
    const std::uint32_t record = CurrentRecord();
    if (editLocked == record)
        return 0;
    EndEdit();
    ostrad::Table& table = data->GetTable();
    const std::string where = "Record " + std::to_string(record) + " of data source " + Name();
    auto locked = table.LockForEdit(record);
    if (!locked || *locked) {
        std::string reason = !locked ? " cannot be locked for editing: " + locked.GetError().Text()
                                     : " is being edited " + EditedBy(**locked) + "; it can be changed once that edit is saved or undone";
        Report(MASTER_ERR_LOCKED, where + reason);
        return MASTER_ERR_LOCKED;
    }
    editLocked = record;
    // The record may have been saved by another program since it was read: a change made to
    // what it showed then would silently undo that program's change.
    ostrad::Cursor& cursor = data->GetCursor();
    const std::string shown(cursor.RecordBytes());
    if (auto reread = table.RereadRecord(record); !reread) {
        EndEdit();
        Report(MASTER_ERR_LOCKED, where + " cannot be read again: " + reread.GetError().Text());
        return MASTER_ERR_LOCKED;
    }
    if (cursor.RecordBytes() == shown)
        return 0;
    EndEdit();
    if (AfterRecordChange(-1))
        Report(MASTER_ERR_CHANGED, where + " was changed by another program since it was shown; it shows the saved record now, make the change again");
    return MASTER_ERR_CHANGED;
}

void DataSource::EndEdit()
{
    if (editLocked && data)
        data->GetTable().UnlockForEdit(*editLocked);
    editLocked.reset();
}

bool DataSource::WriteBuffer()
{
    if (!data || !data->GetCursor().HasPendingChanges()) {
        EndEdit();
        return true;
    }
    if (auto flushed = data->GetCursor().Flush(); !flushed) {
        if (!data->GetTable().WriteConflicted()) {
            Report(MASTER_ERR_WRITE, "Unable to write the record of data source " + Name() + ": " + flushed.GetError().Text());
            return false;
        }
        // Another user saved or removed the record meanwhile: the buffer keeps this user's
        // changes over what was saved (the cursor rebased them), and the controls show that.
        if (Report(MASTER_ERR_CHANGED, "Unable to write the record of data source " + Name() + ": " + flushed.GetError().Text()) && IsOpen())
            (void)AfterRecordChange(-1);
        return false;
    }
    EndEdit();
    if (untouchedAppend != 0 && CurrentRecord() == untouchedAppend && !IsBlankRecord(untouchedAppend))
        untouchedAppend = 0; // filled: it stays
    return true;
}

// Blank in every field; the deletion mark aside (an appended record marked deleted and never
// filled is no more kept than one left unmarked).
bool DataSource::IsBlankRecord(std::uint32_t recordNumber)
{
    auto bytes = data->GetTable().RecordBytes(recordNumber);
    return bytes && !bytes->empty() && bytes->substr(1) == data->GetTable().BlankRecord().substr(1);
}

void DataSource::DropUntouchedAppend()
{
    const std::uint32_t appended = std::exchange(untouchedAppend, 0);
    if (appended == 0 || !data || data->GetTable().IsReadOnly() || !IsBlankRecord(appended))
        return;
    ostrad::Table& table = data->GetTable();
    auto bytes = table.RecordBytes(appended);
    if (!bytes)
        return;
    const std::string asWritten(*bytes);
    auto removed = table.RemoveLastRecord(appended, asWritten);
    if (!removed) {
        Report(MASTER_ERR_WRITE, "Unable to remove the empty appended record of data source " + Name() + ": " + removed.GetError().Text());
        return;
    }
    if (!*removed && IsBlankRecord(appended) && asWritten[0] != '*') {
        // Another program appended after it: marked deleted, the next pack takes it away.
        std::string deleted = asWritten;
        deleted[0] = '*';
        (void)table.UpdateRecord(appended, asWritten, deleted);
    }
}

void DataSource::AfterLeaving()
{
    if (untouchedAppend != 0 && CurrentRecord() != untouchedAppend)
        DropUntouchedAppend();
}

bool DataSource::Moved(const Result<Move>& moved, std::string_view what)
{
    if (!moved) {
        Report(MASTER_ERR_WRITE, "Unable to " + std::string(what) + " in data source " + Name() + ": " + moved.GetError().Text());
        return false;
    }
    return true;
}

bool DataSource::GoTop()
{
    if (!IsOpen() || !WriteBuffer() || !Moved(data->GoFirst(), "go to the first record"))
        return false;
    AfterLeaving();
    (void)AfterMove();
    return true;
}

bool DataSource::GoBottom()
{
    if (!IsOpen() || !WriteBuffer() || !Moved(data->GoLast(), "go to the last record"))
        return false;
    AfterLeaving();
    (void)AfterMove();
    return true;
}

bool DataSource::Skip(std::int32_t count)
{
    if (!IsOpen() || !WriteBuffer())
        return false;
    if (!HasCurrentRecord()) // nowhere to skip from: an empty order, or a record outside it
        return GoTop();
    auto moved = data->Skip(count);
    if (!Moved(moved, "move"))
        return false;
    // Never past the ends: a skip over the edge stops on the first or last record.
    if (*moved == Move::EndOfFile && !Moved(data->GoLast(), "move"))
        return false;
    if (*moved == Move::BeginningOfFile && !Moved(data->GoFirst(), "move"))
        return false;
    AfterLeaving();
    (void)AfterMove();
    return true;
}

bool DataSource::GoTo(std::uint32_t recordNumber)
{
    if (!IsOpen() || recordNumber < 1 || recordNumber > RecordCount())
        return false;
    if (!WriteBuffer() || !Moved(data->GetCursor().GoTo(recordNumber), "go to record " + std::to_string(recordNumber)))
        return false;
    AfterLeaving();
    (void)AfterMove();
    return true;
}

bool DataSource::AtEndOfOrder(std::int32_t direction) const
{
    // Without a record both directions count as ended, which disables the navigation buttons.
    if (!HasCurrentRecord())
        return true;
    ostrad::IndexTag* selected = data->SelectedTag();
    // The tag is looked up by name because each data file has tag objects of its own; the one
    // selected in the master's cursor does not serve the probe.
    ostrad::IndexTag* tag = selected ? probe->TagByName(selected->Name()) : nullptr;
    probe->SelectTag(tag);
    if (ostrad::DataGoRecord(probe.get(), CurrentRecord()) != 0)
        return true;
    if (ostrad::TagSeekCurrent(probe.get(), tag) != 0)
        return false; // a record outside the order: moving either way leads into it
    // The step is tried on the probe, so the master's cursor and its buffer stay put. On the first
    // record a step of -1 reports the beginning of the file and the answer is true, while a step
    // of 1 onto a second record gives false.
    int code = ostrad::DataSkip(probe.get(), direction);
    return direction < 0 ? code == static_cast<int>(Move::BeginningOfFile) : code == static_cast<int>(Move::EndOfFile);
}

bool DataSource::EditMovesRecord() const
{
    ostrad::IndexTag* selected = data ? data->SelectedTag() : nullptr;
    if (!selected || !HasUnsavedChanges() || ostrad::DataGoRecord(probe.get(), CurrentRecord()) != 0)
        return false;
    // The tag's key of the record as edited (the master's cursor) and as the file holds it (the
    // probe), each through an expression of its own: an evaluation's text lasts until the next.
    ostrad::ParseResult edited = ostrad::Expression::Parse(selected->KeyExpression().Source(), data->Fields());
    ostrad::ParseResult stored = ostrad::Expression::Parse(selected->KeyExpression().Source(), probe->Fields());
    if (!edited || !stored)
        return true; // the order cannot tell: leave the moves open
    return edited.Value().EvaluateText(data->CurrentRecord()) != stored.Value().EvaluateText(probe->CurrentRecord());
}

// The record buffer ------------------------------------------------------------------------------

const ostrad::FieldDescriptor* DataSource::Descriptor(int fieldNumber) const
{
    // Field numbers start at 1 and the list at 0, so a table with three fields accepts 1 to 3.
    // Values below 1 are refused before the cast, which would turn a negative number into a huge
    // index.
    if (!data || fieldNumber < 1)
        return nullptr;
    auto fields = data->GetTable().Fields();
    if (static_cast<std::size_t>(fieldNumber) > fields.size())
        return nullptr;
    return &fields[static_cast<std::size_t>(fieldNumber - 1)];
}

namespace {

bool Refused(int* refusal, int code)
{
    if (refusal)
        *refusal = code;
    return false;
}

} // namespace

bool DataSource::AssignText(int fieldNumber, std::string_view text, int* refusal)
{
    const ostrad::FieldDescriptor* field = Descriptor(fieldNumber);
    if (!field || IsReadOnly() || !HasCurrentRecord())
        return Refused(refusal, -1);
    std::string_view value = text;
    std::string trimmed;
    if (field->IsNumeric()) {
        // A number's text from a control may carry blanks around it, as a field shows it.
        trimmed = TrimBoth(text);
        value = trimmed;
    }
    if (int refused = BeginEdit())
        return Refused(refusal, refused);
    const bool changedBefore = HasUnsavedChanges();
    return FinishAssignment(fieldNumber, changedBefore, data->GetCursor().AssignText(static_cast<std::size_t>(fieldNumber - 1), value), refusal);
}

bool DataSource::AssignNumber(int fieldNumber, double value, int* refusal)
{
    const ostrad::FieldDescriptor* field = Descriptor(fieldNumber);
    if (!field || IsReadOnly() || !HasCurrentRecord())
        return Refused(refusal, -1);
    if (!std::isfinite(value)) {
        Report(MASTER_ERR_VALUE, "Data source " + Name() + ": field " + field->name + ": not a number");
        return Refused(refusal, MASTER_ERR_VALUE);
    }
    if (int refused = BeginEdit())
        return Refused(refusal, refused);
    const bool changedBefore = HasUnsavedChanges();
    return FinishAssignment(fieldNumber, changedBefore, data->GetCursor().AssignNumber(static_cast<std::size_t>(fieldNumber - 1), value), refusal);
}

bool DataSource::FinishAssignment(int fieldNumber, bool changedBefore, const Result<void>& assigned, int* refusal)
{
    if (!assigned) {
        if (!HasUnsavedChanges())
            EndEdit();
        Report(MASTER_ERR_VALUE, "Data source " + Name() + ": " + assigned.GetError().Text());
        return Refused(refusal, MASTER_ERR_VALUE);
    }
    if (!HasUnsavedChanges()) {
        // The field held that value already: nothing to save. Or the value put the record
        // back as it was read: nothing to save either, and the controls hear that the change
        // went (Save and Undo go off).
        EndEdit();
        if (changedBefore)
            (void)AfterRecordChange(fieldNumber);
        return true;
    }
    (void)AfterRecordChange(fieldNumber);
    return true;
}

std::optional<std::string> DataSource::FieldText(int fieldNumber)
{
    const ostrad::FieldDescriptor* descriptor = Descriptor(fieldNumber);
    if (!descriptor)
        return std::nullopt;
    const ostrad::Table& table = data->GetTable();
    const std::size_t warned = table.Warnings().size();
    std::string text = ostrad::FieldText(data->FieldByIndex(static_cast<std::size_t>(fieldNumber - 1)));
    // A bad memo pointer or block reads as what could be read, with a warning; the form hears
    // of it once per record and field, not at every repaint.
    if (descriptor->IsMemo() && table.Warnings().size() > warned) {
        const auto where = std::make_pair(data->GetCursor().RecordNumber(), fieldNumber);
        if (std::find(memoProblemsTold.begin(), memoProblemsTold.end(), where) == memoProblemsTold.end()) {
            memoProblemsTold.push_back(where);
            if (!Report(MASTER_ERR_MEMO, "Data source " + Name() + ": " + table.Warnings()[warned].Text()))
                return std::nullopt;
        }
    }
    return text;
}

bool DataSource::HasUnsavedChanges() const { return data && data->GetCursor().HasPendingChanges(); }

bool DataSource::Flush()
{
    if (!IsOpen())
        return false;
    const bool wrote = HasUnsavedChanges();
    if (!WriteBuffer())
        return false;
    // A written record may have moved in the order: the lists place it again.
    if (wrote)
        (void)AfterMove();
    else
        (void)BroadcastEnableStates();
    return true;
}

bool DataSource::Undo()
{
    if (!IsOpen())
        return false;
    data->GetCursor().Discard();
    EndEdit();
    if (untouchedAppend != 0 && CurrentRecord() == untouchedAppend) {
        // Undoing a record that was appended and never saved filled takes it away again, and
        // goes back to where the append started.
        const std::uint32_t back = recordBeforeAppend;
        DropUntouchedAppend();
        if (back >= 1 && back <= RecordCount())
            (void)data->GetCursor().GoTo(back);
        else
            (void)data->GoFirst();
        (void)AfterMove();
        return true;
    }
    (void)AfterRecordChange(-1);
    return true;
}

bool DataSource::Refresh()
{
    if (!IsOpen())
        return false;
    if (auto refreshed = data->GetTable().Refresh(); !refreshed)
        if (!Report(MASTER_ERR_MAINTENANCE, "Unable to refresh data source " + Name() + ": " + refreshed.GetError().Text()) || !IsOpen())
            return false;
    data->GetCursor().Discard();
    EndEdit();
    // Other programs may have changed the order: the lists are laid out again.
    if (!AfterRecordChange(-1))
        return false;
    (void)AfterMove();
    return true;
}

bool DataSource::RefreshIfChangedElsewhere()
{
    if (!IsOpen() || IsBusy() || HasUnsavedChanges() || !data->GetTable().ChangedElsewhere())
        return false;
    return Refresh();
}

bool DataSource::Append()
{
    if (!IsOpen() || IsReadOnly() || !WriteBuffer())
        return false;
    std::uint32_t before = CurrentRecord();
    if (untouchedAppend != 0 && before == untouchedAppend) {
        // A second append from an untouched one replaces it: no pile of empty records, and
        // Undo still goes back to where the first append started.
        before = recordBeforeAppend;
        DropUntouchedAppend();
    }
    ostrad::Cursor& cursor = data->GetCursor();
    if (auto appended = cursor.Append(); !appended) {
        Report(MASTER_ERR_WRITE, "Unable to append to data source " + Name() + ": " + appended.GetError().Text());
        return false;
    }
    // The blank record goes into the file at once, so that it has its final number and a
    // place in every tag while the controls show it.
    if (auto flushed = cursor.Flush(); !flushed) {
        if (Report(MASTER_ERR_WRITE, "Unable to append to data source " + Name() + ": " + flushed.GetError().Text()) && IsOpen())
            data->GetCursor().Discard();
        return false;
    }
    untouchedAppend = CurrentRecord();
    recordBeforeAppend = before;
    (void)AfterMove(true);
    return true;
}

bool DataSource::SetDeleted(bool deleted)
{
    if (!CanToggleDeletion() || BeginEdit() != 0)
        return false;
    if (auto marked = data->GetCursor().SetDeleted(deleted); !marked) {
        if (!HasUnsavedChanges())
            EndEdit();
        Report(MASTER_ERR_WRITE, "Data source " + Name() + ": " + marked.GetError().Text());
        return false;
    }
    if (!HasUnsavedChanges())
        EndEdit(); // the mark went back to what the record held: nothing left to write
    (void)AfterRecordChange(-1);
    return true;
}

bool DataSource::IsDeleted() const { return HasCurrentRecord() && data->GetCursor().IsDeleted(); }

bool DataSource::Pack()
{
    if (!CanPack() || !WriteBuffer())
        return false;
    DropUntouchedAppend(); // pack renumbers records; an empty appended one goes first
    if (auto packed = data->GetTable().Pack(); !packed)
        if (!Report(MASTER_ERR_MAINTENANCE, "Unable to pack data source " + Name() + ": " + packed.GetError().Text()))
            return false;
    return GoTop();
}

bool DataSource::Reindex()
{
    if (!CanReindex() || !WriteBuffer())
        return false;
    DropUntouchedAppend();
    // A server table's indexes are the server's, always up to date: nothing to rebuild there.
    if (ostrad::CompoundIndex* index = data->GetTable().Index())
        if (auto rebuilt = index->Reindex(); !rebuilt)
            if (!Report(MASTER_ERR_MAINTENANCE, "Unable to reindex data source " + Name() + ": " + rebuilt.GetError().Text()))
                return false;
    return GoTop();
}

// Searching ----------------------------------------------------------------------------------------

void DataSource::InvokeSearch()
{
    // A search needs a record to start with and a site that can show the dialog.
    if (!HasCurrentRecord() || !owner.Site())
        return;
    std::shared_ptr<Liveness> alive = liveness;
    std::optional<SearchRequest> request = owner.Site()->AskForSearch(*this);
    if (!alive->alive || !request || !IsOpen()) // the dialog is modal: anything may have happened meanwhile
        return;
    if (!Search(*request) && owner.Site())
        owner.Site()->ShowNoMatch();
}

bool DataSource::Search(const SearchRequest& request)
{
    if (!IsOpen())
        return false;
    // The search runs on a cursor of its own, so that not finding leaves everything as it was.
    ostrad::DataFile finder(data->GetCursor().SharedTable());
    bool found = false;
    // With a tag selected the value is sought among its keys; in record order the named field is
    // compared record by record. Both start from the beginning and not from the current record, so
    // repeating a request finds the same record.
    if (ostrad::IndexTag* selected = data->SelectedTag()) {
        ostrad::IndexTag* tag = finder.TagByName(selected->Name());
        finder.SelectTag(tag);
        const ostrad::Expression& key = tag->KeyExpression();
        ostrad::KeyValue value;
        value.type = key.Type();
        // Blanks count in character keys, so that text is left as typed; for the other types they
        // are only padding.
        std::string text = value.type == 'C' ? request.value : TrimBoth(request.value);
        switch (value.type) {
        case 'N': {
            std::optional<double> number = ostrad::ParseNumber(text);
            // Text that cannot be read as the type of the key matches nothing, and the search ends
            // without a move.
            if (!number)
                return false;
            value.number = *number;
            break;
        }
        case 'D': {
            std::optional<ostrad::Date> date = ostrad::Date::FromStored(text);
            if (!date)
                return false;
            value.date = *date;
            break;
        }
        case 'L': value.logical = ostrad::ParseLogical(text) == ostrad::Logical::True; break;
        default: value.text = text; break;
        }
        // AtLeast stops on the first key not below the value and After on the first key past
        // it: they differ exactly when some key equals the value (over the value's length).
        auto after = tag->Seek(finder.GetCursor(), value, ostrad::SeekMode::After);
        if (!after)
            return false;
        // Take keys 10, 20, 20, 30 on records 4, 1, 3, 2. For 20, After stops on record 2 and
        // AtLeast on record 1, so the value is found. For 15 both stop on record 1, so it is not.
        // For 30 nothing lies past the key; 0 stands for that, which no record has, and record 2
        // differs from it.
        std::uint32_t pastEqualKeys = *after == Move::Done ? finder.GetCursor().RecordNumber() : 0;
        auto atLeast = tag->Seek(finder.GetCursor(), value, ostrad::SeekMode::AtLeast);
        if (!atLeast || *atLeast != Move::Done)
            return false;
        found = finder.GetCursor().RecordNumber() != pastEqualKeys;
    } else {
        int fieldNumber = FieldNumber(request.field);
        const ostrad::FieldDescriptor* field = Descriptor(fieldNumber);
        // An unknown field name gives number 0, for which there is no descriptor.
        if (!field)
            return false;
        std::size_t index = static_cast<std::size_t>(fieldNumber - 1);
        // The wanted text goes through the same trimming as the stored text below, so that the two
        // can be compared directly.
        std::string wanted = ostrad::TrimmedText(*field, field->type == 'C' ? request.value : TrimBoth(request.value));
        std::optional<double> wantedNumber = field->IsNumeric() ? ostrad::ParseNumber(wanted) : std::nullopt;
        if (field->IsNumeric() && !wantedNumber)
            return false;
        ostrad::Cursor& cursor = finder.GetCursor();
        // A read error ends the loop in the same way as the end of the file, and the search then
        // counts as not found.
        for (auto moved = cursor.GoFirst(); moved && *moved == Move::Done; moved = cursor.Skip(1)) {
            std::string_view stored = cursor.RawText(index);
            if (field->IsNumeric())
                found = ostrad::ParseNumber(stored) == wantedNumber;
            else if (field->type == 'C') // as dBASE compares with SET EXACT OFF: the field begins with the value
                found = stored.substr(0, std::min(stored.size(), wanted.size())) == wanted;
            else
                found = ostrad::TrimmedText(*field, stored) == wanted;
            if (found)
                break;
        }
    }
    if (!found)
        return false;
    // Only now does the master's cursor move. GoTo writes the pending buffer first, so a failed
    // write gives false although the record was found.
    return GoTo(finder.GetCursor().RecordNumber());
}

// Structure ------------------------------------------------------------------------------------------

int DataSource::FieldNumber(std::string_view name) const { return data ? data->GetTable().FieldIndex(name) + 1 : 0; }

char DataSource::FieldType(int fieldNumber) const
{
    const ostrad::FieldDescriptor* field = Descriptor(fieldNumber);
    return field ? field->type : 0;
}

int DataSource::FieldWidth(int fieldNumber) const
{
    const ostrad::FieldDescriptor* field = Descriptor(fieldNumber);
    return field ? field->width : 0;
}

int DataSource::FieldDecimals(int fieldNumber) const
{
    const ostrad::FieldDescriptor* field = Descriptor(fieldNumber);
    return field ? field->decimals : 0;
}

std::unique_ptr<ostrad::DataFile> DataSource::StructureOnly() const
{
    // While closed (at design time, say) the structure is read from the file, read-only,
    // without opening the data source; a file that cannot be read has none.
    auto table = OpenTable(ostrad::Access::ReadOnly);
    if (!table)
        return nullptr;
    return std::make_unique<ostrad::DataFile>(*table);
}

Result<std::shared_ptr<ostrad::Table>> DataSource::OpenTable(ostrad::Access access) const
{
    // A table on a server stands behind the same engine interface as a data file.
    if (!settings.connection.empty())
        return ostrad::pg::OpenServerTable(settings.connection, settings.table, access);
    return ostrad::Table::Open(FilePath(), access);
}

std::vector<std::string> DataSource::FieldNames() const
{
    std::unique_ptr<ostrad::DataFile> closed = data ? nullptr : StructureOnly();
    // The local owner keeps the temporarily opened file alive while the names are copied out of
    // it; for an open source it stays null and the master's cursor is used.
    ostrad::DataFile* file = data ? data.get() : closed.get();
    std::vector<std::string> names;
    if (file)
        for (const ostrad::FieldDescriptor& field : file->GetTable().Fields())
            names.push_back(field.name);
    return names;
}

std::vector<std::string> DataSource::TagNames() const
{
    std::unique_ptr<ostrad::DataFile> closed = data ? nullptr : StructureOnly();
    ostrad::DataFile* file = data ? data.get() : closed.get();
    std::vector<std::string> names;
    if (file)
        for (const auto& tag : file->Tags())
            names.emplace_back(tag->Name());
    return names;
}

std::string DataSource::SelectedTagName() const
{
    ostrad::IndexTag* tag = data ? data->SelectedTag() : nullptr;
    return tag ? std::string(tag->Name()) : std::string();
}

bool DataSource::SelectTag(std::string_view name)
{
    if (!IsOpen())
        return false;
    // A null tag selects record order. An unknown name returns before the selection is touched.
    ostrad::IndexTag* tag = nullptr;
    if (!IsNaturalOrder(name)) {
        tag = data->TagByName(name);
        if (!tag) {
            Report(MASTER_ERR_TAG, "Data source " + Name() + " has no tag " + std::string(name));
            return false;
        }
    }
    data->SelectTag(tag);
    (void)BroadcastEnableStates(); // the ends of the order moved
    return true;
}

// Availability -----------------------------------------------------------------------------------------

bool DataSource::ActionEnabled(ActionKind action) const
{
    if (!IsOpen())
        return false;
    switch (action) {
    // A move writes the record first; when the edit changed its key, it then stands elsewhere
    // in the order (a name typed into an appended record that stood first as a blank one), so
    // every move is open until it is written.
    case ActionKind::Top:
    case ActionKind::PreviousPage:
    case ActionKind::PreviousRecord: return EditMovesRecord() || !AtEndOfOrder(-1);
    case ActionKind::NextRecord:
    case ActionKind::NextPage:
    case ActionKind::Bottom: return EditMovesRecord() || !AtEndOfOrder(1);
    case ActionKind::Search: return HasCurrentRecord();
    case ActionKind::Append: return !IsReadOnly();
    case ActionKind::ToggleDeletion: return CanToggleDeletion();
    case ActionKind::Undo: return CanUndo();
    case ActionKind::Reindex: return CanReindex();
    case ActionKind::Pack: return CanPack();
    case ActionKind::Flush: return CanFlush();
    case ActionKind::Refresh: return CanRefresh();
    case ActionKind::None: return false;
    }
    return false;
}

// Lent cursors -----------------------------------------------------------------------------------------

ostrad::DataFile* DataSource::LendDataFile()
{
    if (!IsOpen())
        return nullptr;
    // The borrower can move this cursor without moving the master's. Tags are again looked up by
    // name, since they belong to one data file.
    auto own = std::make_unique<ostrad::DataFile>(data->GetCursor().SharedTable());
    if (ostrad::IndexTag* selected = data->SelectedTag())
        own->SelectTag(own->TagByName(selected->Name()));
    if (HasCurrentRecord())
        (void)own->GetCursor().GoTo(CurrentRecord());
    // The vector holds owning pointers, so the address returned stays the same when more cursors
    // are lent. It is good until ReturnDataFile or until the source closes.
    lent.push_back(std::move(own));
    return lent.back().get();
}

bool DataSource::ReturnDataFile(ostrad::DataFile* returned)
{
    // The cursor is destroyed here. The pointer is only compared, so one that was returned before,
    // or that went when the source closed, normally matches nothing and gives false.
    return std::erase_if(lent, [&](const auto& own) { return own.get() == returned; }) > 0;
}

} // namespace velk::sarvel
