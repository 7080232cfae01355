// A position in a table, with the current record.

#include "ostrad/Cursor.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace velk::ostrad {

// Holds one record of a shared table in memory as the current record, gives out its fields as
// typed values and takes changes to them. Changes gather in the record copy and in a list of
// pending memo texts until a move, an append or the destructor flushes them to the table, through
// memo file and record or through a store. The table counts generations: a cursor without changes
// that has seen another generation reads its record again, while one with changes keeps its copy
// until these are written or dropped. Construction attaches the cursor to the table and lands on
// record 1 if there is one.
Cursor::Cursor(std::shared_ptr<Table> sharedTable) : table(std::move(sharedTable))
{
    table->Attach(this);
    record = table->BlankRecord();
    if (table->RecordCount() > 0 && Load(1))
        atEnd = false;
    seenGeneration = table->Generation();
}

// Writes pending changes before letting go of the table. A destructor cannot report an error, so a
// caller who must know whether the write succeeded calls Flush beforehand.
Cursor::~Cursor()
{
    (void)Flush();
    table->Detach(this);
}

// At the end of the file this is one past the last record: 11 in a table of 10.
std::uint32_t Cursor::RecordNumber() const { return atEnd ? table->RecordCount() + 1 : recordNumber; }

bool Cursor::IsEof() const { return atEnd; }

// Copies the bytes and notes the version and generation they belong to. On an error it returns
// before touching any member, so the old position stays. It overwrites the record without looking
// at dirty, so callers flush or drop changes first.
Result<void> Cursor::Load(std::uint32_t number)
{
    auto bytes = table->RecordBytes(number);
    if (!bytes)
        return bytes.GetError();
    record.assign(*bytes);
    version = table->RecordVersion(number);
    recordNumber = number;
    atEnd = false;
    seenGeneration = table->Generation();
    return {};
}

// Brings an unchanged record up to date after the table has moved on to another generation.
void Cursor::Revalidate()
{
    // With unsaved changes the copy must stay: a reload would lose the edits, and original would
    // no longer be what they were made against.
    if (dirty || seenGeneration == table->Generation())
        return;
    seenGeneration = table->Generation();
    if (atEnd)
        return;
    // The record may have gone since it was read; the cursor then stands at the end with a blank
    // record.
    if (recordNumber > table->RecordCount() || !Load(recordNumber)) {
        atEnd = true;
        record = table->BlankRecord();
    }
}

// Takes the record's new number; 0 puts the cursor at the end of the file. Unsaved field changes
// and memo texts are dropped here, not written.
void Cursor::AfterPack(std::uint32_t newRecordNumber)
{
    pendingMemos.clear();
    dirty = false;
    beforeFirst = false;
    if (newRecordNumber == 0 || atEnd || !Load(newRecordNumber)) {
        atEnd = true;
        record = table->BlankRecord();
    }
    seenGeneration = table->Generation();
}

Result<Move> Cursor::GoTo(std::uint32_t number)
{
    // Flushing comes before the range check, so that a record just appended by it counts as
    // present. If the write fails, the cursor stays where it is with its changes.
    VELK_TRY(Flush());
    beforeFirst = false;
    if (number == 0 || number > table->RecordCount()) {
        atEnd = true;
        record = table->BlankRecord();
        seenGeneration = table->Generation();
        return Move::EndOfFile;
    }
    VELK_TRY(Load(number));
    return Move::Done;
}

// Moves without reading the record: only the number is set, and the bytes are fetched when
// something asks for them. This spares the read for records that are merely passed over.
Result<Move> Cursor::PassTo(std::uint32_t number)
{
    // GoTo deals with numbers out of range, and checks them again after its flush.
    if (number == 0 || number > table->RecordCount())
        return GoTo(number);
    VELK_TRY(Flush());
    beforeFirst = false;
    atEnd = false;
    recordNumber = number;
    seenGeneration = 0; // stale: RecordBytes() reads it (Revalidate)
    return Move::Done;
}

Result<Move> Cursor::GoFirst() { return GoTo(table->RecordCount() == 0 ? 0 : 1); }

Result<Move> Cursor::GoLast() { return GoTo(table->RecordCount()); }

// Moves by count records, counting the end of the file as position total + 1. With 10 records,
// Skip(-1) from the end gives 11 - 1 = 10, the last record.
Result<Move> Cursor::Skip(std::int64_t count)
{
    const std::int64_t total = table->RecordCount();
    const std::int64_t from = atEnd ? total + 1 : recordNumber;
    // A skip of 0 stays put, but still writes changes and refreshes the record.
    if (count == 0) {
        VELK_TRY(Flush());
        Revalidate();
        return atEnd ? Move::EndOfFile : Move::Done;
    }
    const std::int64_t target = from + count;
    if (target > total)
        return GoTo(0);
    // Going back past the start stops on record 1 and reports it: from record 3, Skip(-5) gives
    // target -2.
    if (target < 1) {
        if (total == 0)
            return GoTo(0);
        auto moved = GoTo(1);
        if (!moved)
            return moved;
        // Set after GoTo, which clears it.
        beforeFirst = true;
        return Move::BeginningOfFile;
    }
    return GoTo(static_cast<std::uint32_t>(target));
}

// Byte 0 of a record is its deletion mark, '*' when deleted; it belongs to no field.
bool Cursor::IsDeleted() { return RecordBytes()[0] == '*'; }

Result<std::string> Cursor::MemoText(std::size_t field)
{
    const FieldDescriptor& descriptor = table->Fields()[field];
    if (!descriptor.IsMemo())
        return Error{table->FileName() + ": field " + descriptor.name, "not a memo field"};
    if (atEnd)
        return std::string();
    // New text not yet flushed wins over the stored memo, so a reader sees its own assignment. The
    // list is empty until a memo is assigned, hence the size test.
    if (field < pendingMemos.size() && pendingMemos[field])
        return *pendingMemos[field];
    return table->ReadMemo(descriptor, RawText(field), recordNumber);
}

Result<Value> Cursor::GetValue(std::size_t field)
{
    const FieldDescriptor& descriptor = table->Fields()[field];
    const std::string_view stored = RawText(field);
    Value value;
    // Decided before the switch, whose cases handle text numbers and not binary ones.
    if (descriptor.IsBinaryNumber()) {
        value.type = 'N';
        value.number = BinaryNumber(descriptor, stored);
        return value;
    }
    if (descriptor.type == 'T') {
        value.text = DateTimeText(stored);
        return value;
    }
    switch (descriptor.type) {
    case FieldTypes::Numeric:
    case FieldTypes::Float: {
        value.type = 'N';
        std::optional<double> number = ParseNumber(stored);
        // Text that gives no number reads as blank with the value 0, so callers tell it from a
        // stored 0 by isBlank.
        value.isBlank = !number;
        value.number = number.value_or(0);
        return value;
    }
    case FieldTypes::Date: {
        value.type = 'D';
        std::optional<Date> date = Date::FromStored(stored);
        value.date = date.value_or(Date());
        value.isBlank = value.date.IsEmpty();
        return value;
    }
    case FieldTypes::Logical: {
        value.type = 'L';
        Logical logical = ParseLogical(stored);
        value.logical = logical == Logical::True;
        value.isBlank = logical == Logical::Unknown;
        return value;
    }
    case FieldTypes::Memo:
    case FieldTypes::Binary:
    case FieldTypes::General: {
        auto text = MemoText(field);
        if (!text)
            return text.GetError();
        value.text = std::move(*text);
        return value;
    }
    default:
        value.text.assign(stored);
        return value;
    }
}

// Saves the record and its version before the first change only. Later changes find dirty set and
// leave the saved copy alone, as Flush passes it to the table as the state the edits began from.
void Cursor::KeepOriginal()
{
    if (!dirty) {
        original = record;
        originalVersion = version;
    }
}

// The way in for stored field bytes, which must be exactly as long as the field is wide.
Result<void> Cursor::Modify(std::size_t field, std::string_view stored)
{
    const FieldDescriptor& descriptor = table->Fields()[field];
    assert(stored.size() == descriptor.width);
    if (table->IsReadOnly())
        return Error{table->FileName(), table->Store() ? "table is open read-only" : "file is open read-only"};
    if (atEnd)
        return Error{table->FileName() + ": field " + descriptor.name, "there is no current record (end of file)"};
    // Must precede KeepOriginal: after PassTo the copy may still hold another record's bytes, and
    // these would be saved as the original.
    Revalidate();
    // Storing what the field holds already is no change: the record stays clean, so choosing
    // the value a field shows (a list's matching row) does not count as an edit to be saved.
    if (!dirty && record.compare(descriptor.offset, descriptor.width, stored) == 0)
        return {};
    KeepOriginal();
    record.replace(descriptor.offset, descriptor.width, stored);
    dirty = true;
    SettleIfAsRead();
    return {};
}

// A result beginning with '*' means the number does not fit. For example, 1234.5 in N(5,2) needs
// the seven characters of 1234.50, so it is refused and the field keeps its value.
Result<void> Cursor::ModifyNumber(std::size_t field, double value)
{
    const FieldDescriptor& descriptor = table->Fields()[field];
    std::string stored = FormatNumber(value, descriptor.width, descriptor.decimals);
    if (stored.empty() || stored.front() != '*')
        return Modify(field, stored);
    // Formatted again at width 40, so the message can show the number that was refused.
    std::string shown = std::isfinite(value) ? FormatNumber(value, 40, descriptor.decimals) : "a number that is not finite";
    shown.erase(0, shown.find_first_not_of(' '));
    return Error{table->FileName() + ": record " + std::to_string(RecordNumber()) + ", field " + descriptor.name,
                 shown + " does not fit in " + descriptor.type + "(" + std::to_string(descriptor.width) + "," +
                     std::to_string(descriptor.decimals) + ")"};
}

Result<void> Cursor::AssignText(std::size_t field, std::string_view text)
{
    const FieldDescriptor& descriptor = table->Fields()[field];
    const auto fail = [&](std::string reason) {
        return Error{table->FileName() + ": record " + std::to_string(RecordNumber()) + ", field " + descriptor.name, std::move(reason)};
    };
    const std::size_t first = text.find_first_not_of(' ');
    const std::string_view trimmed = first == std::string_view::npos ? std::string_view() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (descriptor.IsBinaryNumber())
        return fail(std::string("FoxPro binary fields of type ") + descriptor.type + " are read-only here");
    switch (descriptor.type) {
    case FieldTypes::Character: {
        // Uses the untrimmed text, so leading blanks are kept. Text is cut or padded to the width:
        // at width 5, "abcdefg" becomes "abcde" and "ab" gets three blanks.
        std::string stored(text.substr(0, descriptor.width));
        stored.resize(descriptor.width, ' ');
        return Modify(field, stored);
    }
    case FieldTypes::Numeric:
    case FieldTypes::Float: {
        if (trimmed.empty())
            return Modify(field, std::string(descriptor.width, ' '));
        // Decimal text is formatted directly, without going through a double; other notations fall
        // through to ParseNumber below.
        if (std::optional<std::string> stored = FormatDecimalText(trimmed, descriptor.width, descriptor.decimals)) {
            if (stored->empty() || stored->front() != '*')
                return Modify(field, *stored);
            std::string shown = *FormatDecimalText(trimmed, 40 + static_cast<int>(trimmed.size()), descriptor.decimals);
            shown.erase(0, shown.find_first_not_of(' '));
            return fail(shown + " does not fit in " + descriptor.type + "(" + std::to_string(descriptor.width) + "," +
                        std::to_string(descriptor.decimals) + ")");
        }
        // A decimal comma is read in files others wrote, never taken from typed text.
        std::optional<double> number = trimmed.find(',') == std::string_view::npos ? ParseNumber(trimmed) : std::nullopt;
        if (!number)
            return fail("'" + std::string(text) + "' is not a number");
        return ModifyNumber(field, *number);
    }
    case FieldTypes::Date: {
        std::optional<Date> date = Date::FromStored(trimmed);
        if (!date)
            return fail("'" + std::string(text) + "' is not a date in the form CCYYMMDD");
        return Modify(field, date->ToStored());
    }
    case FieldTypes::Logical: {
        if (trimmed.empty())
            return Modify(field, " ");
        if (trimmed.size() == 1) {
            char c = trimmed[0];
            // Lower case is stored as upper case: 't' (116) less 32 is 'T' (84).
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
            if (c == 'T' || c == 'F' || c == 'Y' || c == 'N' || c == '?')
                return Modify(field, std::string(1, c));
        }
        return fail("'" + std::string(text) + "' is not a logical value (T, F, Y, N, ? or blank)");
    }
    case FieldTypes::Memo:
    case FieldTypes::Binary:
    case FieldTypes::General: {
        if (table->IsReadOnly())
            return Error{table->FileName(), table->Store() ? "table is open read-only" : "file is open read-only"};
        if (atEnd)
            return fail("there is no current record (end of file)");
        if (!table->HasMemoFile() && !table->Store())
            return fail("the file has no memo file");
        // Memo assignment does not go through Modify, so it repeats its checks, refresh and saving
        // of the original here.
        Revalidate();
        KeepOriginal();
        // The text goes into the memo file when the record does (Flush), so that dropping the
        // change leaves the old memo untouched, and the memo is down before the pointer to it.
        pendingMemos.resize(table->Fields().size());
        pendingMemos[field].emplace(text);
        dirty = true;
        return {};
    }
    default:
        return fail(std::string("fields of type ") + descriptor.type + " cannot be assigned");
    }
}

Result<void> Cursor::AssignNumber(std::size_t field, double value)
{
    const FieldDescriptor& descriptor = table->Fields()[field];
    if (descriptor.IsNumeric())
        return ModifyNumber(field, value);
    if (descriptor.type == FieldTypes::Character) {
        // Whole numbers are written without decimals and others with six, so 12 becomes "12" and
        // 2.5 becomes "2.500000". The padding on the left is stripped before the text is assigned.
        std::string text = FormatNumber(value, 20, std::isfinite(value) && value == std::trunc(value) ? 0 : 6);
        return AssignText(field, text.substr(text.find_first_not_of(' ') == std::string::npos ? 0 : text.find_first_not_of(' ')));
    }
    return Error{table->FileName() + ": field " + descriptor.name, std::string("a number cannot go into a field of type ") + descriptor.type};
}

Result<void> Cursor::AssignDate(std::size_t field, Date date)
{
    const FieldDescriptor& descriptor = table->Fields()[field];
    if (descriptor.type != FieldTypes::Date)
        return Error{table->FileName() + ": field " + descriptor.name, std::string("a date cannot go into a field of type ") + descriptor.type};
    return Modify(field, date.ToStored());
}

Result<void> Cursor::AssignLogical(std::size_t field, bool value)
{
    const FieldDescriptor& descriptor = table->Fields()[field];
    if (descriptor.type != FieldTypes::Logical)
        return Error{table->FileName() + ": field " + descriptor.name, std::string("a logical value cannot go into a field of type ") + descriptor.type};
    return Modify(field, value ? "T" : "F");
}

Result<void> Cursor::SetDeleted(bool deleted)
{
    if (table->IsReadOnly())
        return Error{table->FileName(), table->Store() ? "table is open read-only" : "file is open read-only"};
    if (atEnd)
        return Error{table->FileName(), "there is no current record (end of file)"};
    Revalidate();
    KeepOriginal();
    record[0] = deleted ? '*' : ' ';
    dirty = true;
    // Setting a mark the record already had ends up clean again here.
    SettleIfAsRead();
    return {};
}

void Cursor::SettleIfAsRead()
{
    // Changes put back to what the record held when it was read (a value typed and then
    // undone, a mark set and taken off) leave nothing to write: the record is clean again. A
    // new record and a memo's new text are written whatever the record bytes say.
    if (!dirty || appending || record != original)
        return;
    if (std::any_of(pendingMemos.begin(), pendingMemos.end(), [](const auto& memo) { return memo.has_value(); }))
        return;
    dirty = false;
}

// Starts a blank record in memory; the table gets it at the next Flush.
Result<std::uint32_t> Cursor::Append()
{
    VELK_TRY(Flush());
    if (table->IsReadOnly())
        return Error{table->FileName(), table->Store() ? "table is open read-only" : "file is open read-only"};
    record = table->BlankRecord();
    // Provisional: the number is replaced by the one AppendRecord returns when the record is
    // written.
    recordNumber = table->RecordCount() + 1;
    atEnd = false;
    beforeFirst = false;
    appending = true;
    // Dirty from the start, so a new record is written even if no field is ever assigned.
    dirty = true;
    seenGeneration = table->Generation();
    return recordNumber;
}

// Writes the pending changes, if any. On an error dirty stays set, so the changes are kept and a
// later Flush tries again.
Result<void> Cursor::Flush()
{
    if (!dirty)
        return {};
    if (table->Store())
        return FlushToStore();
    for (std::size_t field = 0; field < pendingMemos.size(); ++field) {
        if (!pendingMemos[field])
            continue;
        const FieldDescriptor& descriptor = table->Fields()[field];
        auto pointer = table->WriteMemo(descriptor, std::string_view(record).substr(descriptor.offset, descriptor.width), *pendingMemos[field]);
        if (!pointer)
            return pointer.GetError();
        record.replace(descriptor.offset, descriptor.width, *pointer);
        // Cleared one by one, as the record now holds the pointer: if a later step fails, the next
        // Flush does not write this memo twice.
        pendingMemos[field].reset();
    }
    if (appending) {
        auto number = table->AppendRecord(record);
        if (!number)
            return number.GetError();
        recordNumber = *number;
        appending = false;
    } else {
        auto written = table->UpdateRecord(recordNumber, original, record);
        if (!written)
            return written.GetError();
        record = std::move(*written);
    }
    dirty = false;
    seenGeneration = table->Generation();
    return {};
}

// The store takes the memo texts together with the record, so no pointers are filled in beforehand
// as in Flush.
Result<void> Cursor::FlushToStore()
{
    if (appending) {
        auto number = table->AppendRecord(record, pendingMemos);
        if (!number)
            return number.GetError();
        recordNumber = *number;
        appending = false;
        // Read back so that the copy holds the record as the table now has it.
        auto stored = table->RecordBytes(recordNumber);
        if (stored)
            record.assign(*stored);
        version = table->RecordVersion(recordNumber);
    } else {
        auto written = table->UpdateRecord(recordNumber, original, record, originalVersion, pendingMemos);
        if (!written) {
            // The error is returned even after a rebase. The changes stay pending on top of the
            // newer record, and calling Flush again tries to write them.
            if (table->WriteConflicted())
                Rebase();
            return written.GetError();
        }
        record = std::move(*written);
        version = table->RecordVersion(recordNumber);
    }
    pendingMemos.clear();
    dirty = false;
    seenGeneration = table->Generation();
    return {};
}

// Carries this cursor's changes over to the record as someone else has since written it. If A was
// changed here from 1 to 2 and B elsewhere to 7, the result has A = 2 and B = 7; where both
// changed the same field, the value from here stays.
void Cursor::Rebase()
{
    seenGeneration = table->Generation();
    auto now = table->RecordBytes(recordNumber);
    if (!now || table->RecordVersion(recordNumber) == 0)
        return; // removed: nothing to rebase on, the changes stay as they are
    std::string merged(*now);
    // The deletion mark lies outside the fields, so it is compared on its own.
    if (record[0] != original[0])
        merged[0] = record[0];
    for (const FieldDescriptor& field : table->Fields())
        if (record.compare(field.offset, field.width, original, field.offset, field.width) != 0)
            merged.replace(field.offset, field.width, record, field.offset, field.width);
    // The newer record becomes the base for the next attempt, with its version.
    original.assign(*now);
    originalVersion = version = table->RecordVersion(recordNumber);
    record = std::move(merged);
}

// Hands a record begun with Append to a bulk append instead of flushing it, then leaves the cursor
// at the end of the file.
Result<std::uint32_t> Cursor::AppendTo(BulkAppend& bulk)
{
    assert(appending);
    // Pointers go into a copy, so an error leaves the record and its pending memos as they were.
    std::string queued = record;
    for (std::size_t field = 0; field < pendingMemos.size(); ++field) {
        if (!pendingMemos[field])
            continue;
        const FieldDescriptor& descriptor = table->Fields()[field];
        auto pointer = bulk.QueueMemo(descriptor, *pendingMemos[field]);
        if (!pointer)
            return pointer.GetError();
        queued.replace(descriptor.offset, descriptor.width, *pointer);
    }
    auto number = bulk.Append(queued);
    if (!number)
        return number.GetError();
    pendingMemos.clear();
    appending = false;
    dirty = false;
    atEnd = true;
    record.assign(record.size(), ' ');
    seenGeneration = table->Generation();
    return number;
}

// Drops unsaved changes. A record being appended vanishes and the cursor goes to the end; an
// existing one is read again.
void Cursor::Discard()
{
    pendingMemos.clear();
    if (appending) {
        appending = false;
        atEnd = true;
        record = table->BlankRecord();
    }
    dirty = false;
    // Marks the copy as stale so that Revalidate reloads it; dirty must be cleared first, or
    // Revalidate would return at once.
    seenGeneration = 0;
    Revalidate();
}

} // namespace velk::ostrad
