#pragma once

// The production compound index of a data file: the .cdx of the same base name, opened with
// the table and kept right by it. Its tags order the table's records by key expressions (with
// an optional FOR condition, unique and descending flags); each DataFile walks them through
// its own IndexTag objects (ostrad/index/TagCursor.h). The layout is in CdxLayout.h.
//
// Sharing: the table tells its index of every record it writes, under the write's own lock,
// and the index takes its own lock (a byte range of the .cdx, as the data file's locks are)
// while it changes. Every change raises a counter in the file's first header; a reader that
// finds it raised drops what it has cached (and rereads the table's header), so a cursor sees
// another process's changes before it walks a tag. Each node goes down with one write, new
// nodes before the nodes that point at them, so a crash leaves every node whole, old or new;
// `Check` finds a tree that a crash left out of step with the data, and `Reindex` rebuilds it.
//
// A corrupt tag is an error that names the tag; the other tags and the table stay usable.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "ostrad/FileHandle.h"
#include "ostrad/expression/Expression.h"
#include "ostrad/index/Node.h"
#include "ostrad/index/NodeCache.h"

namespace velk::ostrad {

class Table;

struct TagSpec {
    std::string name;         // 1 to 10 letters, digits or _, starting with a letter
    std::string key;          // the key expression, of type C (1 to 240 bytes), N, D or L
    std::string forCondition; // empty: every record
    bool unique = false;      // only the first record of each key
    bool descending = false;
};

// One tag's tree and expressions; shared by every cursor of the table.
struct TagTree {
    std::string name;           // upper case
    std::string keySource;      // as the header holds it
    std::string forSource;
    bool unique = false;
    bool descending = false;
    std::uint32_t headerOffset = 0;
    std::uint32_t root = 0;
    std::size_t keyLength = 0;
    char keyType = 'C';
    std::optional<Expression> key;
    std::optional<Expression> filter;
    std::optional<Error> broken; // why the tag cannot be used (a bad header, expression or node)

    int nullPrefixField = -1;    // a nullable field whose null mark comes first in every key (see below)
    // The key without that mark.
    std::size_t InnerKeyLength() const { return keyLength - (nullPrefixField >= 0 ? 1 : 0); }

    char Pad() const { return keyType == 'C' ? ' ' : '\0'; }
    std::string Where() const; // "people.cdx: tag NAME", for errors
    std::string indexName;     // the .cdx file's name
};

// The first byte of a key of a tag with a null mark: the value is null, or it is not.
inline constexpr char NullKeyPrefix = '\0';
inline constexpr char ValueKeyPrefix = '\x80';

// A key with the record it belongs to, as a tree orders them.
struct IndexEntry {
    std::string key;
    std::uint32_t record = 0;
};

// A place in a tag's stored (ascending) order: an entry of a leaf, or past the last entry.
struct LeafPlace {
    std::shared_ptr<const cdx::Node> leaf; // null: past the end of the tag
    std::size_t index = 0;
    bool AtEnd() const { return !leaf; }
    std::uint32_t Record() const { return leaf->records[index]; }
    std::string_view Key() const { return leaf->Key(index); }
};

class CompoundIndex {
public:
    ~CompoundIndex();
    CompoundIndex(const CompoundIndex&) = delete;
    CompoundIndex& operator=(const CompoundIndex&) = delete;

    // The .cdx beside a data file (same base name, extension in the data file's case).
    static std::filesystem::path PathFor(const std::filesystem::path& dataPath);

    // Opens the .cdx beside `table` when there is one; null when there is none. A file that
    // cannot be read as an index still opens, with no tags and the reason in LoadError().
    static std::unique_ptr<CompoundIndex> OpenFor(Table& table);
    // Creates the .cdx (over any old one) with no tags.
    static Result<std::unique_ptr<CompoundIndex>> CreateFor(Table& table);

    const std::filesystem::path& Path() const { return path; }
    std::string FileName() const { return path.filename().string(); }
    const std::optional<Error>& LoadError() const { return loadError; }

    // In the order they were created.
    const std::vector<std::unique_ptr<TagTree>>& Tags() const { return tags; }
    TagTree* FindTag(std::string_view name) const; // case-insensitive

    // Builds a tag from the data (replacing a tag of that name) and adds it to the file; the
    // number of keys it holds goes to `keyCount` when given. The build holds each key's bytes
    // and 20 bytes more per key, and streams the tree into the file.
    Result<TagTree*> CreateTag(const TagSpec& spec, std::size_t* keyCount = nullptr);
    // Rebuilds every tag from the data. A damaged index is rebuilt only into a fresh file (when
    // no one else has it open); `dropUnreadable` leaves out the tags whose header is lost
    // (DroppedTags() names them), which otherwise make the rebuild fail.
    Result<void> Reindex(bool dropUnreadable = false);
    const std::vector<Error>& DroppedTags() const { return dropped; }
    // Why nothing may be written into the index: it failed its own checks when it was read
    // (unreadable, a tag's header outside the file or shared with another tag, a bad
    // expression), so a write could land on what another tag's entries still point at.
    std::optional<Error> Damage() const;
    // Every tag compared with a fresh build from the data: a problem per tag that differs.
    std::vector<Error> Check();
    // Problems met while keeping tags up to date (the tag is left for Reindex to repair).
    const std::vector<Warning>& Warnings() const { return warnings; }

    // Around every change of the data that the tags follow (a record written, an append, a
    // pack, a truncation), from before the data is written to after the tags are told: a
    // crash in between leaves a mark in the file that the next program to open it finds
    // (see RecoverInterruptedWrites). Nested calls count once.
    Result<void> BeginDataChange();
    void EndDataChange();
    // Why the tags cannot be trusted: an interrupted write that could not be repaired here
    // (a read-only open), or nullopt.
    const std::optional<Error>& Interrupted() const { return interrupted; }
    // What was repaired when the file was opened ("tags rebuilt after ..."), or empty.
    const std::string& RecoveryNote() const { return recoveryNote; }

    // Told by the table, under the record's write lock. `before` is empty for an append,
    // `after` for a record that left the file.
    // `endsChange`: the last change of data under the current BeginDataChange, which may end
    // the write in progress in this same update.
    void RecordWritten(std::uint32_t recordNumber, std::string_view before, std::string_view after, bool endsChange = false);
    // Told by the table when record n, which held `before`, left the file.
    void RecordRemoved(std::uint32_t recordNumber, std::string_view before);

    // Reading a tag. Call BeginRead() before an operation; when RestartNeeded() says so
    // afterwards, another process changed the file while it ran: run it again.
    void BeginRead();
    bool RestartNeeded() { return std::exchange(restart, false); }
    // For a reader that a busy writer keeps restarting: BeginRead, then the shared update lock
    // until EndLockedRead, so writers wait and the operation runs once.
    void BeginLockedRead();
    void EndLockedRead();
    std::uint64_t ChangeCount() const { return knownCounter; }

    // The first place whose entry is at least (key, record) in stored order, and the path
    // down to it (node and index per level, root first).
    struct PathStep {
        std::shared_ptr<const cdx::Node> node;
        std::size_t index;
    };
    Result<LeafPlace> LowerBound(TagTree& tag, std::string_view key, std::uint32_t record, std::vector<PathStep>* path = nullptr);
    // The first place whose key compares with `value` (CompareWithValue) above `threshold`
    // (-1: at least the value; 0: after it).
    Result<LeafPlace> FirstAbove(TagTree& tag, std::string_view value, int threshold);
    Result<LeafPlace> First(TagTree& tag);
    Result<LeafPlace> Last(TagTree& tag); // past the end when the tag is empty
    // One step in stored order; past the end (Next) or false (Previous, at the first entry).
    Result<void> Next(TagTree& tag, LeafPlace& place);
    Result<bool> Previous(TagTree& tag, LeafPlace& place);
    // Fractions of the stored order, 0 at the first entry and 1 at the last, from the path.
    Result<double> FractionOf(TagTree& tag, const std::vector<PathStep>& path);
    Result<LeafPlace> AtFraction(TagTree& tag, double fraction);

    // The key of a record: nullopt when the FOR condition leaves it out.
    std::optional<std::string> KeyOf(TagTree& tag, RecordSource& record);
    std::string KeyIgnoringFilter(TagTree& tag, RecordSource& record);
    // Appends the key to `keys` and returns true, or returns false when the FOR condition
    // leaves the record out (the bulk build: no string per key).
    bool AppendKey(TagTree& tag, RecordSource& record, std::string& keys);

    // Every entry of a tag in stored order (dumps and checks; reads the whole tree).
    Result<std::vector<IndexEntry>> Entries(TagTree& tag);
    // The entries a tag should hold, from the data, sorted.
    Result<std::vector<IndexEntry>> CollectEntries(TagTree& tag);

private:
    CompoundIndex(Table& table, std::filesystem::path path, FileHandle file);
    Result<void> Load();
    // Load() against the counter as it is now, again while another process changes the file.
    Result<void> Reload();
    Result<void> LoadTag(TagTree& tag, std::string_view header);
    Result<void> MapCounter();
    void Warn(Error problem);
    std::uint32_t CounterOnDisk() const;
    Result<void> WriteCounter(std::uint32_t value);
    Result<void> AnnounceWrite();

    Result<std::shared_ptr<const cdx::Node>> ReadNode(TagTree& tag, std::uint32_t offset);
    Result<void> WriteNode(TagTree& tag, const cdx::Node& node);
    Result<std::uint32_t> AllocateNode();

    // Updates: under the update lock, with the counter raised at the end.
    class Update;
    Result<void> InsertEntry(TagTree& tag, std::string_view key, std::uint32_t record);
    Result<bool> EraseEntry(TagTree& tag, std::string_view key, std::uint32_t record);
    // The first record after `after` whose key (FOR condition passed) is `key`; 0 for none.
    Result<std::uint32_t> NextRecordWithKey(TagTree& tag, std::string_view key, std::uint32_t after);
    Result<void> WriteHeaderRoot(TagTree& tag);
    Result<std::vector<double>> RightEdgeShares(TagTree& tag);
    Result<std::vector<PathStep>> RightEdge(TagTree& tag);
    Result<void> WriteDirectory();

    Result<void> ReplaceWithFreshFile();
    Result<void> RebuildTags(bool dropUnreadable = false);
    std::uint32_t WritesInProgressOnDisk() const;
    Result<void> SetWritesInProgress(std::int64_t change, bool absolute);
    // When no program is writing and the file's count of writes in progress is not zero, a
    // writer died between its data and its tags: rebuilds every tag (or, when that cannot be
    // done here, marks them unusable) and sets the count to zero.
    void RecoverInterruptedWrites();
    void MarkInterrupted();

    Table& table;
    std::filesystem::path path;
    FileHandle file;
    bool writable = false;
    const volatile unsigned char* counterPage = nullptr; // the first header, mapped shared
    std::size_t mappedBytes = 0;
    std::uint32_t knownCounter = 0;
    bool restart = false;
    bool updating = false; // this object holds the update lock
    bool announced = false; // this update made the change counter odd
    bool readLocked = false; // this object holds the update lock shared: no writer can change the tree
    std::uint64_t fileEnd = 0;
    cdx::NodeCache cache;
    // The whole file mapped for reading (nodeBytes bytes of it), remapped when it grows: an
    // unchanged index is read without a system call.
    const unsigned char* nodeMap = nullptr;
    std::size_t nodeBytes = 0;
    Result<void> MapNodes();
    void UnmapNodes();
    std::vector<std::unique_ptr<TagTree>> tags;
    std::optional<Error> loadError;
    std::vector<Warning> warnings;
    int changeDepth = 0;       // BeginDataChange calls not yet ended
    bool writerLocked = false; // this object holds the writers' byte shared
    bool loweredEarly = false; // RecordWritten already lowered the count of writes in progress
    std::optional<Error> interrupted;
    std::string recoveryNote;
    std::vector<Error> dropped;
    std::vector<std::unique_ptr<TagTree>> retired; // dropped tags, kept for cursors that point at them
    bool damageTold = false;
};

// BeginDataChange and EndDataChange around a scope; no index, nothing to do.
class DataChange {
public:
    explicit DataChange(CompoundIndex* changed) : index(changed) { }
    ~DataChange() { End(); }
    DataChange(const DataChange&) = delete;
    DataChange& operator=(const DataChange&) = delete;
    Result<void> Begin()
    {
        if (!index || begun)
            return {};
        VELK_TRY(index->BeginDataChange());
        begun = true;
        return {};
    }
    void End()
    {
        if (begun)
            index->EndDataChange();
        begun = false;
    }

private:
    CompoundIndex* index;
    bool begun = false;
};

} // namespace velk::ostrad
