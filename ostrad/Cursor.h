#pragma once

// A position in a table, with the current record. Cursors on one table move independently and
// share everything else. A cursor keeps a copy of its current record: assignments change that
// copy, and the copy is written to the table when the cursor leaves the record, on Flush(), or
// when the cursor goes. A cursor that has no changes of its own rereads its record when the
// table says another cursor has written.
//
// Positions: 1 to RecordCount() are records; RecordCount() + 1 is end of file, where the
// current record reads as blanks (dBASE's phantom record) and cannot be changed. Before the
// first record the cursor stays on record 1 and reports beginning of file.
//
// Movement here is in record-number order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "ostrad/Field.h"
#include "ostrad/Table.h"

namespace velk::ostrad {

// The engine's movement codes (values fixed by the controls' interface).
enum class Move : int {
    Done = 0,
    EndOfFile = 3,       // past the last record, or there are no records
    BeginningOfFile = 4, // before the first record
};

class Cursor {
public:
    // On the first record (end of file when there is none).
    explicit Cursor(std::shared_ptr<Table> table);
    // Flushes pending changes; an error then is lost, so call Flush() first where it matters.
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    Table& GetTable() const { return *table; }
    const std::shared_ptr<Table>& SharedTable() const { return table; }

    // Position.
    std::uint32_t RecordNumber() const;
    bool IsEof() const;
    bool IsBof() const { return beforeFirst; }

    // Each flushes pending changes first; a failed flush or read leaves the cursor where it was.
    Result<Move> GoTo(std::uint32_t recordNumber); // 0 or past the count: end of file
    Result<Move> GoFirst();
    Result<Move> GoLast();
    Result<Move> Skip(std::int64_t count);
    // Moves like GoTo, but to an existing record without reading it: it is read when first
    // looked at. For walks that pass over records (a skip in tag order).
    Result<Move> PassTo(std::uint32_t recordNumber);

    // The current record.
    std::string_view RecordBytes() // deletion flag first, RecordLength() bytes
    {
        if (seenGeneration != table->Generation())
            Revalidate();
        return record;
    }
    bool IsDeleted();

    // The stored text of a field (index into Table::Fields()), exactly as the record holds it.
    std::string_view RawText(std::size_t field)
    {
        const FieldDescriptor& descriptor = table->Fields()[field];
        return RecordBytes().substr(descriptor.offset, descriptor.width);
    }

    // The typed value; memo fields read their memo's text.
    Result<Value> GetValue(std::size_t field);

    // The text of a memo field's memo (empty for an empty or bad pointer; see Table::ReadMemo).
    Result<std::string> MemoText(std::size_t field);

    // Assignment, by dBASE's rules: C is padded with blanks or cut at the width; N and F take
    // a number's text (blank for empty) and are reformatted right-aligned with their decimals,
    // asterisks when the value does not fit; D takes CCYYMMDD or blank; L takes T, F, Y, N, ?
    // or blank (either case); M, B, G take any text, which goes into the memo file with the
    // record (until then MemoText gives the new text and RawText the old pointer). Text that
    // does not fit the type is an error naming the field and nothing changes.
    Result<void> AssignText(std::size_t field, std::string_view text);
    Result<void> AssignNumber(std::size_t field, double value); // N, F (and C: its text)
    Result<void> AssignDate(std::size_t field, Date date);     // D
    Result<void> AssignLogical(std::size_t field, bool value); // L

    Result<void> SetDeleted(bool deleted);

    // Starts a blank record after the last and moves onto it. Like any change, the new record
    // reaches the file when the cursor leaves it or on Flush(); its number is final then
    // (RecordNumber() tells it), since another writer may have appended in the meantime.
    // Returns the number it will have if nobody does.
    Result<std::uint32_t> Append();

    // Hands the new record started by Append() (with its memos) to a bulk append instead of
    // writing it, and leaves the cursor at end of file. Returns the number the record will
    // have. On an error the record stays pending, for Discard().
    Result<std::uint32_t> AppendTo(BulkAppend& bulk);

    // Changes that put the record back as it was read (each field and the deletion mark) leave
    // none pending.
    bool HasPendingChanges() const { return dirty; }
    // On a table on a store, a write that others' change to the record refused (see
    // Table::WriteConflicted) keeps the changes pending, now on top of the record as it stands:
    // the fields this cursor changed hold its values, the others what was saved meanwhile, so
    // that a second Flush writes them over that change and Discard shows it.
    Result<void> Flush();
    // Drops pending changes and rereads the current record.
    void Discard();

private:
    friend class Table;
    void AfterPack(std::uint32_t newRecordNumber); // 0: end of file
    Result<void> Load(std::uint32_t recordNumber);
    void Revalidate();
    Result<void> Modify(std::size_t field, std::string_view stored);
    // A number into an N or F field; one too wide for the field is refused, not stored as
    // asterisks that would read back as blank.
    Result<void> ModifyNumber(std::size_t field, double value);
    void KeepOriginal(); // before the first change of the current record
    // After a change: clean again when the record is back to what it was as read.
    void SettleIfAsRead();
    Result<void> FlushToStore();
    void Rebase(); // after a write refused for others' change: see Flush

    std::shared_ptr<Table> table;
    std::string record;              // copy of the current record, with this cursor's changes
    std::string original;            // the current record as read, kept from its first change
    std::uint64_t version = 0;       // of `record` as read, on a store that keeps versions
    std::uint64_t originalVersion = 0; // of `original`
    std::uint32_t recordNumber = 0;  // 1 to count; meaningless at end of file
    bool atEnd = true;
    std::uint64_t seenGeneration = 0;
    bool beforeFirst = false;
    bool dirty = false;
    bool appending = false; // `record` is a new record that is not in the file yet
    std::vector<std::optional<std::string>> pendingMemos; // by field; written on Flush
};

} // namespace velk::ostrad
