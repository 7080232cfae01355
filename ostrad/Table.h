#pragma once

// One open data file (.dbf) with its memo file. Any number of cursors share a table: its file
// handles, its page cache and its header. What a cursor writes goes through the table, so the
// other cursors see it.
//
// Reads never lock. A write takes a byte-range lock on its record; an append locks the header
// while it places the new record and raises the count (a bulk append, below, holds that lock
// for its whole run). Locks are open-file-description locks
// (Linux), so two tables on one file in the same process exclude each other just as two
// processes do. Records go down before the count that covers them, so a crash never leaves a
// count pointing past the data.

#include <chrono>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "ostrad/CodePage.h"
#include "ostrad/Date.h"
#include "ostrad/Field.h"

namespace velk::ostrad {

class Cursor;
class DataFile; // ostrad/Engine.h
class CompoundIndex; // the production index (ostrad/index/CompoundIndex.h)
struct LongFieldNames; // ostrad/DatabaseContainer.h
struct TableFile; // the open files, the header, the cache (Table.cpp)

enum class Access : std::uint8_t { ReadWrite, ReadOnly };

// Who holds a record's edit lock, as far as this machine can tell.
struct EditLockHolder {
    int processId = 0;    // 0 when unknown (another machine, or a holder just starting)
    std::string user;     // the holder's user name; empty when unknown
    std::string program;  // the holder's program name; empty when unknown
    bool thisProgram = false; // another table of this same process holds it
};

// The family a new file is written in.
enum class FileFlavour : std::uint8_t {
    DBase3,  // version 0x03, or 0x83 with a .dbt (512-byte blocks, 0x1A 0x1A ends a memo)
    DBase4,  // version 0x04, or 0x8B with a .dbt (length-prefixed blocks)
    FoxPro2, // version 0xF5 with a .fpt (typed, length-prefixed, big-endian)
};

enum class MemoFormat : std::uint8_t { None, DBase3, DBase4, FoxPro };

struct CreateOptions {
    // Empty: dBASE III when no field is a memo, FoxPro 2 otherwise.
    std::optional<FileFlavour> flavour;
    CodePage codePage = CodePage::Windows1252;
    bool replaceExisting = false; // otherwise creating over an existing file is an error
};

struct PackSummary {
    std::uint32_t recordsKept = 0;
    std::uint32_t recordsRemoved = 0;
    std::uint64_t memoBytesBefore = 0; // 0 without a memo file
    std::uint64_t memoBytesAfter = 0;
};

// Where the records of a table stand when it is no data file (a database server's table, say):
// the store gives the records in the data file's record layout (deletion flag first, each
// field as a record holds it), their count and their memos, and attaches the tags of each data
// file opened on the table. A table on a store is read-only unless the store is Writable().
//
// A writable store checks every write against concurrent changes by the record's version: a
// write names the version the change started from (Version() when the record was read), and
// one that others changed or removed since is refused, with Conflicted() true, and the record
// as it stands now in Record(). Memos travel with their record's write (by field; nullopt for
// a memo the write leaves as it is), so a record and its memos change together or not at all.
class RecordStore {
public:
    virtual ~RecordStore() = default;
    virtual std::uint32_t RecordCount() = 0;
    // The view stays valid until the next call on the store. 1 to RecordCount().
    virtual Result<std::string_view> Record(std::uint32_t recordNumber) = 0;
    virtual Result<std::string> Memo(const FieldDescriptor& field, std::uint32_t recordNumber) = 0;
    // Forgets what it holds, to see what others changed; the count may have changed.
    virtual Result<void> Refresh() = 0;
    virtual void AttachTags(DataFile& data) = 0;
    // Whether others have committed changes to the records since the store last looked, as
    // far as it can tell at once, without waiting.
    virtual bool ChangedElsewhere() { return false; }

    virtual bool Writable() const { return false; }
    // The version of record n as Record() gives it now; 0 for a record it has no version of.
    virtual std::uint64_t Version(std::uint32_t) { return 0; }
    // Reads record n again from where it stands.
    virtual Result<void> Reread(std::uint32_t recordNumber) = 0;
    // Writes the fields (and the deletion flag) in which `after` differs from `before`, and the
    // memos given, into record n if it still has `version`. Returns the record as written.
    virtual Result<std::string> Update(std::uint32_t recordNumber, std::string_view before, std::string_view after,
                                       std::uint64_t version, std::span<const std::optional<std::string>> memos);
    // Adds a record after the last one and returns its number.
    virtual Result<std::uint32_t> Append(std::string_view bytes, std::span<const std::optional<std::string>> memos);
    // Takes record n away when it is still the last record and still has `version`; false when not.
    virtual Result<bool> RemoveLast(std::uint32_t recordNumber, std::uint64_t version);
    // Whether the last refused write was refused for others' change to its record.
    virtual bool Conflicted() const { return false; }
    // Takes the deleted records away and numbers the others from 1 on, in their order, as a
    // pack does; refused while others have the records open. By old record number (0 unused),
    // each record's new number, 0 for one taken away.
    virtual Result<std::vector<std::uint32_t>> Pack();
};

class Table {
public:
    // Opens a data file and, when it has memo fields, its memo file (.fpt or .dbt of the same
    // base name, by the version byte; either is tried). A file that is read-only on disk opens
    // read-only whatever `access` asks. A file longer or shorter than its header says opens
    // with the records that are whole and a warning.
    //
    // The text's code page is `codePage` when given; otherwise the one a .cpg file beside the
    // data file names (its first line, as "UTF-8" or "1252"); otherwise the language driver's.
    // A driver this engine does not know reads as Windows-1252 with a warning saying so.
    static Result<std::shared_ptr<Table>> Open(const std::filesystem::path& path, Access access = Access::ReadWrite,
                                               std::optional<CodePage> codePage = std::nullopt);

    // Creates a new empty data file (and memo file when a field needs one) and opens it.
    static Result<std::shared_ptr<Table>> Create(const std::filesystem::path& path, std::span<const FieldSpec> fields,
                                                 const CreateOptions& options = {});

    // A table whose records come from `store`, read-only unless the store is writable and
    // `access` allows; `name` is what errors call it.
    static std::shared_ptr<Table> OnStore(std::unique_ptr<RecordStore> store, std::string name, std::vector<FieldDescriptor> fields,
                                          CodePage codePage, Access access = Access::ReadOnly);
    RecordStore* Store() const; // null for a data file
    // A table on a store that tells of others' changes: whether there were any since it was
    // last asked (then Refresh() shows them). A data file always says no.
    bool ChangedElsewhere();

    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::filesystem::path& Path() const;
    std::string FileName() const; // the path's file name, as errors name the file
    bool IsReadOnly() const;

    // Header.
    std::uint8_t Version() const;        // byte 0 as found
    Date LastUpdate() const;             // bytes 1-3; the empty date when they are not a date
    std::uint8_t LanguageDriver() const; // byte 29 as found
    CodePage GetCodePage() const;
    // Where GetCodePage() came from: "language driver 0x03", "a.cpg", "--codepage", ...
    const std::string& CodePageSource() const;
    bool HasProductionIndexFlag() const; // byte 28, bit 0
    std::uint16_t HeaderLength() const;
    std::uint16_t RecordLength() const;
    std::uint32_t RecordCount() const;

    // Fields, in record order. FieldIndex is case-insensitive and returns -1 when there is no such field.
    std::span<const FieldDescriptor> Fields() const { return fieldsView; }
    int FieldIndex(std::string_view name) const;
    // Why a name longer than 10 characters names no field, when the table belongs to a Visual
    // FoxPro database container (which keeps long names; FieldIndex finds fields by them too);
    // empty otherwise.
    std::string UnknownFieldReason(std::string_view name) const;
    // The Visual FoxPro _NullFlags field (see IsNullValue, StoredValue), or null.
    const FieldDescriptor* NullFlagsField() const;

    MemoFormat GetMemoFormat() const;
    std::filesystem::path MemoPath() const; // empty without a memo file
    std::uint32_t MemoBlockSize() const;    // 0 without a memo file
    bool HasMemoFile() const;

    // Problems met so far that did not stop an operation (bad memo pointers, a size that
    // disagrees with the header). Cleared by nothing; a checker reads them after a scan.
    const std::vector<Warning>& Warnings() const;

    // The bytes of record n (1 to RecordCount()), deletion flag first. The view stays valid
    // until the next call on this table.
    Result<std::string_view> RecordBytes(std::uint32_t recordNumber);
    // Records read since the table opened, whether the cache held them or not: what cursors,
    // tags, queries and a pack walked. A view that reads only what it shows keeps this
    // independent of the file's size.
    std::uint64_t RecordsRead() const;

    // Overwrites record n with `bytes` (RecordLength() of them).
    Result<void> WriteRecord(std::uint32_t recordNumber, std::string_view bytes);

    // Writes the fields (and the deletion flag) in which `after` differs from `before` into
    // record n as the file holds it now, under the record's lock: changes that another writer
    // made to other fields since `before` was read stay. Returns the record as written.
    // On a store, the write checks `version` (0: the version the store holds now) and takes
    // `memos` along (see RecordStore); a refusal for others' change sets WriteConflicted().
    Result<std::string> UpdateRecord(std::uint32_t recordNumber, std::string_view before, std::string_view after,
                                     std::uint64_t version = 0, std::span<const std::optional<std::string>> memos = {});

    // Appends a record (RecordLength() bytes) and returns its number; `memos` as above.
    Result<std::uint32_t> AppendRecord(std::string_view bytes, std::span<const std::optional<std::string>> memos = {});

    // The version of record n on a store that keeps versions, as RecordBytes() gives it now; 0 otherwise.
    std::uint64_t RecordVersion(std::uint32_t recordNumber);
    // The last refused write on a store was refused because others changed or removed its
    // record since it was read; RecordBytes() gives the record as it stands now.
    bool WriteConflicted() const;

    // A record of blanks, not deleted: what an append starts from.
    std::string BlankRecord() const;

    // The text of the memo that `field`'s stored block pointer (`stored`) refers to. A blank
    // or zero pointer is the empty memo; a pointer past the end of the memo file, or a block
    // that is not a memo, reads as the empty memo and adds a warning naming the record.
    Result<std::string> ReadMemo(const FieldDescriptor& field, std::string_view stored, std::uint32_t recordNumber);

    // Writes `text` as the memo of a field whose stored pointer is `stored` now: into the same
    // blocks when it fits there, else into new blocks at the end. Returns the pointer to
    // store in the field (field.width bytes). Empty text stores a blank pointer.
    Result<std::string> WriteMemo(const FieldDescriptor& field, std::string_view stored, std::string_view text);

    // Rereads the header and drops the cache, to see what other processes wrote.
    Result<void> Refresh();

    // Edit locks. A program that changes a record holds the record's edit lock from its first
    // change until the change is written or dropped, so that two programs (or two tables in
    // one program) never edit one record at once. They are advisory: writes do not take them.
    // LockForEdit gives nullopt when this table holds the lock now (also when it held it
    // already), else who holds it.
    Result<std::optional<EditLockHolder>> LockForEdit(std::uint32_t recordNumber);
    void UnlockForEdit(std::uint32_t recordNumber);

    // Reads record n from the file again, for what another program wrote since it was read;
    // the cursors on the table that have no changes of their own then reread it.
    Result<void> RereadRecord(std::uint32_t recordNumber);

    // Rewrites the file without its deleted records and the memo file without the space of
    // replaced memos: both are written to temporary files beside them and renamed over the
    // originals, so a crash leaves either the old or the new files whole. Cursors on the table
    // stay valid; their record numbers refer to the new file. A table on a store packs as
    // the store does (RecordStore::Pack), in one go.
    Result<PackSummary> Pack();

    // Removes the records after the first `count`. Memo blocks they used stay until a pack.
    Result<void> TruncateTo(std::uint32_t count);

    // Takes record n off the end of the file, and out of the index, when it is still the last
    // record and still holds exactly `expected`: a record this program appended that nobody
    // has written since. False, and nothing changes, when another writer appended after it or
    // changed it meanwhile (the caller then keeps it or marks it deleted).
    Result<bool> RemoveLastRecord(std::uint32_t recordNumber, std::string_view expected);

    // Sets or clears header byte 28's production-index flag (when a .cdx is created or removed).
    Result<void> SetProductionIndexFlag(bool present);

    // Raised by every change to a record, an append, a pack or a refresh. A cursor compares it
    // with the value it last saw to know that its copy of the current record may be stale.
    std::uint64_t Generation() const { return generation; }

    // The production compound index (.cdx of the same base name), opened with the file and
    // told of every record written; null when there is none.
    CompoundIndex* Index() const { return index.get(); }
    // The index, created empty (and the production-index flag set) when there is none.
    Result<CompoundIndex*> EnsureIndex();

private:
    friend class Cursor;
    friend class BulkAppend;
    const LongFieldNames& LoadLongNames() const;
    Result<PackSummary> PackStore();
    explicit Table(std::unique_ptr<TableFile> file);
    void Attach(Cursor* cursor);
    void Detach(Cursor* cursor);

    std::unique_ptr<TableFile> file;
    std::span<const FieldDescriptor> fieldsView; // file's fields, kept here for inline access
    std::uint64_t generation = 1;
    bool writeConflicted = false; // the last UpdateRecord or AppendRecord, on a store
    std::unique_ptr<CompoundIndex> index; // after `file`: it goes first
};

// Many appends (an import) under one hold of the file's header lock and the memo file's, in
// large writes. Nothing on disk counts the new records until Commit(): it writes the memo
// file's next free block and then the header's count once, after every record and memo block
// is down, so a crash before it leaves the file with its old count (and uncounted bytes past
// it that the next append overwrites). Records that were there before are never written.
// Dropping a bulk append uncommitted, or a Commit() that fails before the count, cuts both
// files back to what they held, so the import leaves nothing behind.
//
// When another table (in this or another process) holds the header or memo lock (an append,
// another import, a pack), Begin waits for it up to `wait.limit`, telling `wait.waiting` once
// that it waits; past the limit it is refused and the files are untouched. While it runs,
// other appends, memo writes, truncation and pack of the same table are refused, and other
// programs that append wait for the lock.
struct LockWait {
    std::chrono::milliseconds limit{0};                 // 0: refuse at once
    std::function<void(const std::string&)> waiting;    // told what it waits for, once
};

class BulkAppend {
public:
    static Result<std::unique_ptr<BulkAppend>> Begin(const std::shared_ptr<Table>& table, const LockWait& wait = {});
    ~BulkAppend();
    BulkAppend(const BulkAppend&) = delete;
    BulkAppend& operator=(const BulkAppend&) = delete;

    // Queues a record (RecordLength() bytes) and returns the number it will have.
    Result<std::uint32_t> Append(std::string_view record);
    // Queues `text` as a new memo and returns the pointer to store in `field` (field.width
    // bytes); empty text gives the blank pointer. Memos go down before the records that point at them.
    Result<std::string> QueueMemo(const FieldDescriptor& field, std::string_view text);

    // Writes what is queued and the new count, then brings the production index up to date
    // (each new record told to it, or every tag rebuilt once when that is cheaper). An error
    // from the index comes after the records are counted: the records stay.
    Result<void> Commit();
    // Cuts both files back to what they held before and ends the bulk append (what dropping
    // it uncommitted does, with the error told).
    Result<void> Abandon();

private:
    explicit BulkAppend(std::shared_ptr<Table> table);
    Result<void> WriteQueued();
    Result<void> RollBack();
    void ReleaseLocks();

    std::shared_ptr<Table> table;
    std::uint32_t before = 0;          // the count when the bulk append began
    std::uint32_t appended = 0;
    std::uint64_t originalSize = 0;    // of the data file
    std::string originalTail;          // its bytes after the last record (the end-of-file marker)
    std::uint64_t memoOriginalSize = 0;
    std::string memoOriginalHead;      // the memo file's first four bytes
    std::uint32_t memoNextBlock = 0;   // where the next queued memo goes
    std::uint32_t memoWrittenBlock = 0; // memo blocks before this are on disk
    std::uint32_t recordsWritten = 0;  // of the appended records, how many are on disk
    std::string records;               // queued records
    std::string memos;                 // queued memo blocks, from memoWrittenBlock
    std::vector<std::string> forIndex; // the new records, while telling the index of each is cheaper than a rebuild
    bool indexRebuild = false;
    bool dataTouched = false;          // a write past the old records was started
    bool memoTouched = false;          // a write of memo blocks was started
    bool locked = false;
    bool memoLocked = false;
    bool committed = false;
};

} // namespace velk::ostrad
