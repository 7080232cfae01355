// The production compound index of a data file: the .cdx of the same base name, opened with the
// table and kept right by it.

#include "ostrad/index/CompoundIndex.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "base/Ascii.h"
#include "base/Endian.h"
#include "ostrad/CrashPoint.h"
#include "ostrad/Progress.h"
#include "ostrad/Table.h"
#include "ostrad/expression/TableBinding.h"
#include "ostrad/index/CdxLayout.h"
#include "ostrad/index/KeyEncoding.h"

namespace velk::ostrad {

using namespace cdx;

namespace {

// Every table with the .cdx open holds a shared lock on this byte; rebuilding into a fresh
// file takes it exclusively, so a file is replaced only when no one else reads it.
constexpr std::uint64_t OpenLockOffset = std::uint64_t(1) << 62;
// Held exclusively while the file changes, shared while a reader fetches a node.
constexpr std::uint64_t UpdateLockOffset = OpenLockOffset + 1;
// Held shared by every program between BeginDataChange and EndDataChange; whoever gets it
// exclusively knows that no write is in progress anywhere (see CdxLayout.h).
constexpr std::uint64_t WritersLockOffset = OpenLockOffset + 2;
constexpr std::string_view RebuildingSuffix = ".rebuilding";
// The directory's single leaf sits right behind the 1024-byte file header, so CreateFor and
// ReplaceWithFreshFile both lay out bytes 0 to 1535 alike and the first tag header can follow at
// 1536.
constexpr std::uint32_t DirectoryRootOffset = HeaderSize;
// At 512 bytes a node on disk this covers 8 MB of index; nodes beyond that have to be read and
// decoded again.
constexpr std::size_t MaxCachedNodes = 16384;
// Bounds the walk over emptied leaves in Next and Previous, so that a chain of empty leaves linked
// into a ring ends in an error instead of an endless loop.
constexpr std::size_t MaxEmptyLeavesInARow = 64;

// Blocks until the shared lock on one byte is granted. The lock is of the F_OFD kind, which
// belongs to the open file description and not to the process: two opens of the index in one
// program exclude each other as two programs would, and closing the descriptor drops the lock. A
// signal during the wait (EINTR) only starts the wait again.
bool LockShared(int fd, std::uint64_t offset)
{
    // The empty braces matter: Linux refuses an F_OFD request whose l_pid is not zero.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = 1;
    while (::fcntl(fd, F_OFD_SETLKW, &lock) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

void UnlockByte(int fd, std::uint64_t offset)
{
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = 1;
    ::fcntl(fd, F_OFD_SETLK, &lock);
}

// A record as raw bytes, for keys of records that no cursor stands on.
class BytesRecord final : public RecordSource {
public:
    // Holds a view, not a copy: the caller keeps the record's bytes alive and unchanged for as
    // long as an expression may read from this object.
    BytesRecord(Table& owner, std::string_view recordBytes, std::uint32_t number) : table(owner), bytes(recordBytes), recordNumber(number) { }
    std::string_view RawText(std::size_t field) override
    {
        const FieldDescriptor& descriptor = table.Fields()[field];
        // The bytes must be a whole record, deletion flag included, because descriptor offsets
        // count from the record's start.
        return bytes.substr(descriptor.offset, descriptor.width);
    }
    void MemoText(std::size_t field, std::string& text) override
    {
        auto memo = table.ReadMemo(table.Fields()[field], RawText(field), recordNumber);
        // A memo that cannot be read counts as empty text, the same as CursorRecord treats it, so
        // that a key comes out the same whichever of the two sources it is computed from.
        text = memo ? std::move(*memo) : std::string();
    }
    std::uint32_t RecordNumber() override { return recordNumber; }
    std::uint32_t RecordCount() override { return table.RecordCount(); }
    // The first byte of a record is its deletion flag, '*' for a deleted one.
    bool IsDeleted() override { return !bytes.empty() && bytes[0] == '*'; }

private:
    Table& table;
    std::string_view bytes;
    std::uint32_t recordNumber;
};

// Builds a complete 1024-byte header in memory. The pool's terminating zeros and the reserved
// bytes come from the zero fill, so only the texts are copied. With key NAME and no condition the
// key length is 5, the FOR position 5 and the FOR length 1. The two texts and their zeros must fit
// the 512-byte pool; nothing is checked here, and CreateTag tests it before it calls.
std::string HeaderBytes(std::uint32_t root, std::size_t keyLength, std::uint8_t options, bool descending, std::string_view key,
                        std::string_view condition, std::uint32_t counter)
{
    std::string header(HeaderSize, '\0');
    WriteLittle32(header.data() + RootOffset, root);
    WriteLittle32(header.data() + FreeListOffset, 0);
    WriteLittle32(header.data() + ChangeCounterOffset, counter);
    WriteLittle16(header.data() + KeyLengthOffset, static_cast<std::uint16_t>(keyLength));
    header[OptionsOffset] = static_cast<char>(options);
    header[SignatureOffset] = static_cast<char>(Signature);
    WriteLittle16(header.data() + DescendingOffset, descending ? 1 : 0);
    WriteLittle16(header.data() + ForPositionOffset, static_cast<std::uint16_t>(key.size() + 1));
    WriteLittle16(header.data() + ForLengthOffset, static_cast<std::uint16_t>(condition.size() + 1));
    WriteLittle16(header.data() + KeyPositionOffset, 0);
    WriteLittle16(header.data() + KeyExpressionLengthOffset, static_cast<std::uint16_t>(key.size() + 1));
    std::memcpy(header.data() + PoolOffset, key.data(), key.size());
    std::memcpy(header.data() + PoolOffset + key.size() + 1, condition.data(), condition.size());
    return header;
}

// The keys of a tag in the order the tree holds them. The keys stay where collection put them
// (record order); `order` lists them sorted, each with its record, so a build holds a key's
// bytes and 20 bytes more per key, and nothing else.
struct SortedKeys {
#pragma pack(push, 4)
    // Packed to 4 bytes because the 8-byte member would otherwise round the entry up from 20 to 24
    // bytes, which adds up over millions of records.
    struct Entry {
        std::uint64_t high;    // the first twelve key bytes as numbers, so that most
        std::uint32_t low;     // comparisons need no memcmp
        std::uint32_t index;   // of the key in `keys`
        std::uint32_t record;
    };
#pragma pack(pop)
    static_assert(sizeof(Entry) == 20);

    std::size_t keyLength = 0;
    std::string keys;
    std::vector<Entry> order;
    std::size_t Count() const { return order.size(); }
    // `i` is a place in sorted order; the entry's index leads from there to the key's bytes, which
    // never move. The view stays valid only while `keys` is not changed.
    std::string_view Key(std::size_t i) const { return {keys.data() + static_cast<std::size_t>(order[i].index) * keyLength, keyLength}; }
    std::uint32_t Record(std::size_t i) const { return order[i].record; }
};

// The first entry of `node` that `before` does not hold for, by binary search: `before` holds
// for a leading run of the entries, which are in order (DecodeNode checks it).
template<typename Before>
std::size_t FirstNotBefore(const Node& node, Before before)
{
    // The answer always lies in [low, high]. When `before` holds for every entry, and also for an
    // empty node, the result is Count(), which callers must test before they use it as an index.
    std::size_t low = 0, high = node.Count();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (before(middle))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Writes nodes one after another from a node boundary on, in large writes. A build streams its
// tree through it instead of holding the tree's bytes.
class NodeStream {
public:
    // `at` must be a multiple of the node size, or every offset handed out by Next would fail the
    // checks of ReadNode. The file handle is only referred to and has to outlive the stream.
    NodeStream(const FileHandle& target, std::uint64_t at, std::string name) : file(target), start(at), where(std::move(name)) { }

    // Where the next node goes.
    std::uint64_t Next() const { return start + written + pending.size(); }
    // Collects nodes and writes them once a megabyte is pending. What is left after the last node
    // reaches the file only through Flush, which BuildTree calls before it returns the root.
    Result<void> Put(std::string_view node)
    {
        // Node pointers are 32-bit, so a node past 4 GB could not be addressed. The test comes
        // before the append, which keeps Next() within the range that BuildTree casts to 32 bits.
        if (Next() + node.size() > MaxIndexBytes)
            return Error{where, "the index would pass its size limit of 4 GB"};
        pending += node;
        return pending.size() >= FlushBytes ? Flush() : Result<void>{};
    }
    Result<void> Flush()
    {
        if (pending.empty())
            return {};
        VELK_TRY(file.WriteAt(start + written, pending));
        // Counted only after the write succeeded. Moving the bytes from pending to written leaves
        // Next() unchanged.
        written += pending.size();
        pending.clear();
        return {};
    }

private:
    static constexpr std::uint64_t MaxIndexBytes = 0xFFFFFFFFu;
    static constexpr std::size_t FlushBytes = 1 << 20;
    const FileHandle& file;
    std::uint64_t start;
    std::uint64_t written = 0;
    std::string pending;
    std::string where;
};

} // namespace

std::string TagTree::Where() const { return indexName + ": tag " + name; }

void CompoundIndex::Warn(Error problem)
{
    // After 100 problems one closing line is added, which makes the size 101, and from then on
    // neither branch applies: a badly damaged index cannot fill memory with warnings.
    constexpr std::size_t MaximumWarnings = 100;
    if (warnings.size() < MaximumWarnings)
        warnings.push_back(std::move(problem));
    else if (warnings.size() == MaximumWarnings)
        warnings.push_back(Error{FileName(), "further problems left out"});
}

CompoundIndex::CompoundIndex(Table& owner, std::filesystem::path indexPath, FileHandle handle)
    : table(owner), path(std::move(indexPath)), file(std::move(handle)), cache(MaxCachedNodes)
{
}

CompoundIndex::~CompoundIndex()
{
    if (counterPage)
        ::munmap(const_cast<unsigned char*>(counterPage), mappedBytes);
    UnmapNodes();
}

// Clearing nodeBytes together with the pointer is what makes ReadNode map again: it compares the
// wanted offset with nodeBytes and does not look at the pointer.
void CompoundIndex::UnmapNodes()
{
    if (nodeMap)
        ::munmap(const_cast<unsigned char*>(nodeMap), nodeBytes);
    nodeMap = nullptr;
    nodeBytes = 0;
}

// Maps the file at its present size. It is called again when a node lies past the mapped part, so
// a pointer into the old mapping must not be kept across a call; ReadNode copies the node out
// before it decodes it.
Result<void> CompoundIndex::MapNodes()
{
    UnmapNodes();
    auto size = file.Size();
    if (!size)
        return size.GetError();
    // mmap refuses a length of zero. The mapping stays absent with nodeBytes 0, and ReadNode then
    // reports the node as cut short.
    if (*size == 0)
        return {};
    void* mapped = ::mmap(nullptr, *size, PROT_READ, MAP_SHARED, file.Descriptor(), 0);
    if (mapped == MAP_FAILED)
        return Error{FileName(), "cannot map the index: " + SystemErrorText(errno)};
    nodeMap = static_cast<const unsigned char*>(mapped);
    nodeBytes = *size;
    return {};
}

std::filesystem::path CompoundIndex::PathFor(const std::filesystem::path& dataPath)
{
    std::filesystem::path result = dataPath;
    const std::string extension = dataPath.extension().string();
    // One upper-case letter in the extension is enough: CUSTOMER.DBF gets CUSTOMER.CDX and
    // customer.dbf gets customer.cdx, which matters on a file system that tells case apart.
    const bool upper = std::any_of(extension.begin(), extension.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    result.replace_extension(upper ? ".CDX" : ".cdx");
    return result;
}

// Returns null only when there is no index file in either spelling. An index that exists but
// cannot be opened or loaded still yields an object with loadError set, so that the table opens
// and the later operations can report why the index is unusable.
std::unique_ptr<CompoundIndex> CompoundIndex::OpenFor(Table& table)
{
    std::filesystem::path indexPath = PathFor(table.Path());
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(indexPath, ignored)) {
        std::filesystem::path other = indexPath;
        other.replace_extension(indexPath.extension() == ".cdx" ? ".CDX" : ".cdx");
        if (!std::filesystem::is_regular_file(other, ignored))
            return nullptr;
        indexPath = other;
    }
    bool writable = !table.IsReadOnly();
    auto opened = OpenFile(indexPath, writable);
    // An index without write permission beside a writable table is still good for reading;
    // `writable` then turns to false, and Update::Begin refuses changes.
    if (!opened && writable) {
        opened = OpenFile(indexPath, false);
        writable = false;
    }
    std::unique_ptr<CompoundIndex> index(new CompoundIndex(table, indexPath, opened ? std::move(*opened) : FileHandle()));
    index->writable = writable;
    if (!opened) {
        index->loadError = opened.GetError();
        return index;
    }
    // A rebuild that was cut short leaves its work file; it is debris once no one else has
    // the index open (a rebuild that is running holds it open).
    {
        std::filesystem::path work = indexPath;
        work += RebuildingSuffix;
        // An exclusive lock needs a descriptor open for writing, so a read-only opener can only
        // ask whether someone else holds the byte. If the answer cannot be had, the work file
        // stays.
        if (std::filesystem::exists(work, ignored)) {
            auto held = writable ? Result<bool>(false) : index->file.LockedByOther(OpenLockOffset, 1);
            auto alone = writable ? index->file.TryLock(OpenLockOffset, 1, true) : Result<bool>(held && !*held);
            if (alone && *alone)
                std::filesystem::remove(work, ignored);
        }
    }
    (void)index->file.TryLock(OpenLockOffset, 1, false);
    // The counter has to be mapped before Reload, which reads it through the mapping without a
    // null check.
    if (auto mapped = index->MapCounter(); !mapped) {
        index->loadError = mapped.GetError();
        return index;
    }
    if (auto loaded = index->Reload(); !loaded) {
        index->loadError = loaded.GetError();
        // Tags found before the failure are dropped, so that no caller walks part of a directory.
        index->tags.clear();
        return index;
    }
    // Last, because a rebuild needs the tags' parsed expressions, which Reload has just supplied.
    index->RecoverInterruptedWrites();
    return index;
}

// Writes an index without tags: the directory header followed by one empty leaf that is also the
// root, 1536 bytes in all. The result goes through the same MapCounter and Reload as an opened
// file, so it ends up in the same state.
Result<std::unique_ptr<CompoundIndex>> CompoundIndex::CreateFor(Table& table)
{
    if (table.IsReadOnly())
        return Error{table.FileName(), "file is open read-only"};
    const std::filesystem::path indexPath = PathFor(table.Path());
    auto created = CreateFile(indexPath, true);
    if (!created)
        return created.GetError();
    std::string bytes = HeaderBytes(DirectoryRootOffset, TagNameLength, OptionCompact | OptionCompound, false, "", "", 0);
    Node root;
    root.isLeaf = root.isRoot = true;
    root.keyLength = TagNameLength;
    root.offset = DirectoryRootOffset;
    bytes += *EncodeNode(root, ' ');
    VELK_TRY(created->WriteAt(0, bytes));
    std::unique_ptr<CompoundIndex> index(new CompoundIndex(table, indexPath, std::move(*created)));
    index->writable = true;
    (void)index->file.TryLock(OpenLockOffset, 1, false);
    VELK_TRY(index->MapCounter());
    VELK_TRY(index->Reload());
    return index;
}

// Maps the file header for good, so that reading the change counter and the count of writes in
// progress costs a memory read and no system call. It must be called again whenever `file` is
// replaced, since a mapping stays with the file it was made from.
Result<void> CompoundIndex::MapCounter()
{
    if (counterPage)
        ::munmap(const_cast<unsigned char*>(counterPage), mappedBytes);
    counterPage = nullptr;
    UnmapNodes(); // the file may be another one now (a rebuild replaces it): mapped again when read
    auto size = file.Size();
    if (!size)
        return size.GetError();
    // A header and one node, 1536 bytes, is the least an index can be. The check also keeps later
    // reads of the mapping inside the file.
    if (*size < HeaderSize + NodeSize)
        return Error{FileName(), "file is " + std::to_string(*size) + " bytes, too short for an index"};
    mappedBytes = HeaderSize;
    void* mapped = ::mmap(nullptr, mappedBytes, PROT_READ, MAP_SHARED, file.Descriptor(), 0);
    if (mapped == MAP_FAILED)
        return Error{FileName(), "cannot map the header: " + SystemErrorText(errno)};
    counterPage = static_cast<const volatile unsigned char*>(mapped);
    return {};
}

// Updates knownCounter along with the file, so that this object does not take its own write for
// another program's change and reload everything.
Result<void> CompoundIndex::WriteCounter(std::uint32_t value)
{
    char counter[4];
    WriteLittle32(counter, value);
    VELK_TRY(file.WriteAt(ChangeCounterOffset, std::string_view(counter, 4)));
    knownCounter = value;
    return {};
}

// Needs counterPage to be mapped. BeginRead, BeginLockedRead and ReadNode test that first; the
// load paths map it beforehand.
std::uint32_t CompoundIndex::CounterOnDisk() const
{
    return ReadLittle32(counterPage + ChangeCounterOffset);
}

Result<void> CompoundIndex::Load()
{
    auto size = file.Size();
    if (!size)
        return size.GetError();
    fileEnd = *size;
    char header[HeaderSize];
    auto got = file.ReadAt(0, header, HeaderSize);
    if (!got)
        return got.GetError();
    if (*got != HeaderSize)
        return Error{FileName() + ": header", "header is cut short"};
    // The tag directory is read as if it were a tag itself, so the ordinary tree walk and its
    // checks serve here too; each entry's record number is the offset of a tag's header.
    TagTree directory;
    directory.name = "directory";
    directory.indexName = FileName();
    directory.root = ReadLittle32(header + RootOffset);
    directory.keyLength = ReadLittle16(header + KeyLengthOffset);
    // The range is checked before the walk because the key length decides where the entries of
    // each node lie.
    if (directory.keyLength < 1 || directory.keyLength > MaxKeyLength)
        return Error{FileName() + ": header byte 12", "tag-name length " + std::to_string(directory.keyLength) + " is impossible"};
    auto entries = Entries(directory);
    if (!entries)
        return entries.GetError();
    std::vector<std::unique_ptr<TagTree>> found;
    for (const IndexEntry& entry : *entries) {
        std::string name = entry.key;
        // Names are padded with blanks to the directory's key length, and some carry zeros
        // instead; both are cut off before the name is compared.
        while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
            name.pop_back();
        auto tag = std::make_unique<TagTree>();
        tag->name = AsciiUpper(name);
        tag->indexName = FileName();
        tag->headerOffset = entry.record;
        // A problem with one tag is stored in that tag and the loop goes on, so the other tags
        // stay usable. Damage then finds it and holds back writes to the whole file.
        if (name.empty()) {
            tag->broken = Error{FileName() + ": tag directory", "a tag has no name"};
        } else if (entry.record % NodeSize != 0 || entry.record < HeaderSize || entry.record + HeaderSize > fileEnd) {
            tag->broken = Error{tag->Where(), "header offset " + std::to_string(entry.record) + " is outside the file"};
        } else {
            std::string tagHeader(HeaderSize, '\0');
            auto read = file.ReadAt(entry.record, tagHeader.data(), HeaderSize);
            if (!read)
                tag->broken = read.GetError();
            else if (auto loaded = LoadTag(*tag, tagHeader); !loaded)
                tag->broken = loaded.GetError();
        }
        found.push_back(std::move(tag));
    }
    // Sorting by header offset puts tags that share a header next to each other for the check
    // below, and lists the tags in the order their headers lie in the file and not by name.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a->headerOffset < b->headerOffset; });
    // Both tags of a pair are marked, since nothing tells which one the header belongs to. The
    // index i + i - 1 - j picks the other of the two: for i = 3, j = 2 gives 3 and j = 3 gives 2.
    for (std::size_t i = 1; i < found.size(); ++i)
        if (found[i]->headerOffset == found[i - 1]->headerOffset)
            for (std::size_t j : {i - 1, i})
                found[j]->broken = Error{found[j]->Where(), "shares its header (byte " + std::to_string(found[j]->headerOffset) + ") with tag "
                                                                + found[i + i - 1 - j]->name};
    // Keep the objects of tags already known (cursors point at them); take in new ones.
    for (auto& tag : found) {
        TagTree* existing = FindTag(tag->name);
        if (existing && !tag->key && existing->key) {
            // A tag that became unreadable keeps its expressions for those holding them
            // (IndexTag::KeyExpression); its walks fail on `broken`.
            tag->key = std::move(existing->key);
            tag->filter = std::move(existing->filter);
            tag->keyType = existing->keyType;
            tag->keyLength = existing->keyLength;
        }
        // Assigned into the existing object, not swapped for the new one, so that its address
        // stays the same for whoever holds a pointer to it.
        if (existing)
            *existing = std::move(*tag);
        else
            tags.push_back(std::move(tag));
    }
    // Another program's rebuild clears the mark; until then every load keeps the tags refused.
    if (interrupted && WritesInProgressOnDisk() == 0)
        interrupted.reset();
    if (interrupted)
        MarkInterrupted();
    return {};
}

// Fills a tag from its header bytes and parses its expressions against the table's fields. An
// error leaves the tag partly filled, and Load then records it in `broken`; only a complete pass
// clears that mark.
Result<void> CompoundIndex::LoadTag(TagTree& tag, std::string_view header)
{
    tag.root = ReadLittle32(header.data() + RootOffset);
    tag.keyLength = ReadLittle16(header.data() + KeyLengthOffset);
    const auto options = static_cast<std::uint8_t>(header[OptionsOffset]);
    tag.unique = (options & OptionUnique) != 0;
    tag.descending = ReadLittle16(header.data() + DescendingOffset) != 0;
    if (tag.keyLength < 1 || tag.keyLength > MaxKeyLength)
        return Error{tag.Where(), "key length " + std::to_string(tag.keyLength) + " is impossible"};
    if (tag.root % NodeSize != 0 || tag.root < NodeSize)
        return Error{tag.Where(), "root pointer " + std::to_string(tag.root) + " is not a node"};
    std::string_view pool = header.substr(PoolOffset, PoolSize);
    // The expressions are found by their terminating zeros and not by the position and length
    // fields of the header. The key starts the pool, and the FOR text follows its zero; a FOR text
    // without a closing zero runs to the pool's end.
    const std::size_t keyEnd = pool.find('\0');
    if (keyEnd == std::string_view::npos || keyEnd == 0)
        return Error{tag.Where(), "the header holds no key expression"};
    tag.keySource.assign(pool.substr(0, keyEnd));
    const std::size_t forEnd = pool.find('\0', keyEnd + 1);
    tag.forSource.assign(pool.substr(keyEnd + 1, forEnd == std::string_view::npos ? std::string_view::npos : forEnd - keyEnd - 1));
    TableFields fields(table);
    ParseResult key = Expression::Parse(tag.keySource, fields);
    if (!key)
        return Error{tag.Where(), "key expression '" + tag.keySource + "': " + key.GetError().reason};
    tag.keyType = key.Value().Type();
    // Visual FoxPro puts a byte before the keys of a tag on one nullable field, so that nulls
    // sort first: such a tag's keys are one byte longer than the field's.
    tag.nullPrefixField = -1;
    if (const FieldDescriptor* nullFlags = table.NullFlagsField()) {
        std::string name = tag.keySource;
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        // FieldIndex finds something only when the whole key expression is a bare field name; a
        // key such as UPPER(NAME) gives a negative index and never takes the null prefix.
        const int field = table.FieldIndex(name);
        if (field >= 0 && nullFlags && table.Fields()[static_cast<std::size_t>(field)].nullBit >= 0) {
            const FieldDescriptor& descriptor = table.Fields()[static_cast<std::size_t>(field)];
            const std::size_t inner = tag.keyType == 'C' ? static_cast<std::size_t>(key.Value().Length())
                                    : tag.keyType == 'L' ? 1
                                    : descriptor.type == 'I' ? IntegerKeyLength : 8;
            // The stored length decides. A character field of 20 with keys of 21 bytes carries the
            // prefix, while the same field with keys of 20 bytes does not, and both kinds of file
            // are read correctly.
            if (tag.keyLength == inner + 1)
                tag.nullPrefixField = field;
        }
    }
    // This is the length of the value without the null prefix. A character key may have any length
    // here, since KeyIgnoringFilter cuts or pads the text to fit; a logical key must be 1 byte,
    // and a date or number 8, or the shorter integer form for numbers.
    const std::size_t keyLength = tag.InnerKeyLength();
    const std::size_t wanted = tag.keyType == 'C' ? keyLength : tag.keyType == 'L' ? 1 : 8;
    const bool integerKeys = tag.keyType == 'N' && keyLength == IntegerKeyLength;
    if (keyLength != wanted && !integerKeys)
        return Error{tag.Where(), "key length " + std::to_string(tag.keyLength) + " does not fit a key of type " + tag.keyType};
    tag.key.emplace(key.TakeValue());
    tag.filter.reset();
    if (!tag.forSource.empty()) {
        ParseResult condition = Expression::Parse(tag.forSource, fields);
        if (!condition)
            return Error{tag.Where(), "FOR condition '" + tag.forSource + "': " + condition.GetError().reason};
        if (condition.Value().Type() != 'L')
            return Error{tag.Where(), "FOR condition '" + tag.forSource + "' is not logical"};
        tag.filter.emplace(condition.TakeValue());
    }
    tag.broken.reset();
    return {};
}

TagTree* CompoundIndex::FindTag(std::string_view name) const
{
    const std::string wanted = AsciiUpper(name);
    for (const auto& tag : tags)
        if (tag->name == wanted)
            return tag.get();
    return nullptr;
}

Result<void> CompoundIndex::Reload()
{
    // Optimistic passes first: a reader holds writers off only node by node.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // The counter is noted before the first node is read. A writer that comes in during the
        // load then makes ReadNode see a different value and ask for another pass.
        knownCounter = CounterOnDisk();
        cache.Clear();
        restart = false;
        Result<void> loaded = Load();
        // Only a pass that was disturbed is repeated. An error with `restart` unset comes from the
        // file itself, and reading again would not change it.
        if (!std::exchange(restart, false))
            return loaded;
    }
    // An index that busy is read whole under the shared update lock, so that a table opened
    // beside a steady writer still gets its index (and keeps it up to date) instead of failing.
    if (!LockShared(file.Descriptor(), UpdateLockOffset))
        return Error{FileName(), "cannot lock the index: " + SystemErrorText(errno)};
    // Tells ReadNode to skip the counter checks and the lock per node: the lock held here already
    // keeps writers out, so this pass cannot be disturbed.
    readLocked = true;
    knownCounter = CounterOnDisk();
    cache.Clear();
    restart = false;
    Result<void> loaded = Load();
    readLocked = false;
    UnlockByte(file.Descriptor(), UpdateLockOffset);
    return loaded;
}

// To be called before a walk. It brings the cached tree and the tags up to date with the file, so
// that ReadNode's comparison with knownCounter starts from a current value. A walk can still be
// overtaken by a writer; its caller then finds RestartNeeded() and begins again, as Check does.
void CompoundIndex::BeginRead()
{
    restart = false;
    if (!counterPage)
        return;
    // A count of writes in progress that no program's lock covers is a writer that died since
    // this index was opened: a reader that stays open finds it before its next walk too.
    if (WritesInProgressOnDisk() != 0 && changeDepth == 0 && !interrupted) {
        auto held = file.LockedByOther(WritersLockOffset, 1);
        if (held && !*held) {
            (void)table.Refresh();
            RecoverInterruptedWrites();
        }
    }
    // The usual case: nothing was written since the last look, so the cache stays and no system
    // call was made for the comparison.
    if (CounterOnDisk() == knownCounter)
        return;
    if (auto loaded = Reload(); !loaded)
        Warn(loaded.GetError());
    (void)table.Refresh();
}

// For walks that must not be interrupted: keeps writers out for the whole walk instead of checking
// around each node. Each call needs its EndLockedRead, because writers wait on the lock until
// then.
void CompoundIndex::BeginLockedRead()
{
    BeginRead();
    if (!LockShared(file.Descriptor(), UpdateLockOffset))
        return; // the reads lock node by node, as without this
    readLocked = true;
    if (counterPage && CounterOnDisk() != knownCounter) {
        // Changed between BeginRead and the lock: nothing changes now, one pass reads it.
        knownCounter = CounterOnDisk();
        cache.Clear();
        if (auto loaded = Load(); !loaded)
            Warn(loaded.GetError());
        (void)table.Refresh();
    }
}

// May be called even when BeginLockedRead failed to get the lock: readLocked is then false and
// nothing is unlocked.
void CompoundIndex::EndLockedRead()
{
    if (!std::exchange(readLocked, false))
        return;
    UnlockByte(file.Descriptor(), UpdateLockOffset);
}

// Every tree operation gets its nodes here: from the cache, or copied from the mapping, decoded
// and cached. The returned pointer shares ownership, so a node in use survives the cache being
// cleared. An error with `restart` set means that a writer came in between; any other error
// concerns the file.
Result<std::shared_ptr<const Node>> CompoundIndex::ReadNode(TagTree& tag, std::uint32_t offset)
{
    if (auto cached = cache.Find(offset)) {
        // Two tags that point at one node (a corrupt file) would read it with two key lengths.
        if (cached->keyLength != tag.keyLength)
            return Error{tag.Where(), "node at byte " + std::to_string(offset) + " also belongs to a tag with another key length"};
        return cached;
    }
    if (!file.IsOpen())
        return Error{tag.Where(), "the index file is not open"};
    // Offset 0 is excluded too, since the first 512 bytes belong to the file header.
    if (offset % NodeSize != 0 || offset < NodeSize)
        return Error{tag.Where(), "node pointer " + std::to_string(offset) + " is not a node"};
    // The file may have grown since its size was noted, because other programs append nodes, so
    // the size is asked for again before the pointer is called bad.
    if (offset + NodeSize > fileEnd) {
        auto size = file.Size();
        if (!size)
            return size.GetError();
        fileEnd = *size;
        if (offset + NodeSize > fileEnd)
            return Error{tag.Where(), "node pointer " + std::to_string(offset) + " is past the end of the file (" + std::to_string(fileEnd) + " bytes)"};
    }
    // The mapping can lag behind a file that has grown; it is renewed only when a node actually
    // lies past it.
    if (offset + NodeSize > nodeBytes) {
        VELK_TRY(MapNodes());
        if (offset + NodeSize > nodeBytes)
            return Error{tag.Where(), "node at byte " + std::to_string(offset) + " is cut short"};
    }
    // A writer makes the change counter odd before its first write and even again after its
    // last (Update), so a node copied while the counter stood at the even value this reader
    // knows, both before and after the copy, is whole. An odd counter (a writer at work, or one
    // that died at work) sends the copy through the shared update lock, which waits for the
    // writer. Holding the update lock, nothing can change.
    const bool checkCounter = !updating && !readLocked && counterPage;
    auto changedUnderfoot = [&] {
        cache.Clear(); // it belongs to the old tree; the caller starts again (BeginRead)
        restart = true;
        return Error{tag.Where(), "the index changed while it was read"};
    };
    // Decoding works on a private copy. The mapping is shared with writers, and bytes that changed
    // halfway through DecodeNode could pass one check and fail the next.
    char bytes[NodeSize];
    if (!checkCounter) {
        std::memcpy(bytes, nodeMap + offset, NodeSize);
    } else if ((knownCounter & 1) == 0) {
        if (CounterOnDisk() != knownCounter)
            return changedUnderfoot();
        std::memcpy(bytes, nodeMap + offset, NodeSize);
        // Keeps the second look at the counter from being done ahead of the copy; without that
        // order the check after the copy would prove nothing.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (CounterOnDisk() != knownCounter)
            return changedUnderfoot();
    } else {
        if (!LockShared(file.Descriptor(), UpdateLockOffset))
            return Error{tag.Where(), "cannot lock the index: " + SystemErrorText(errno)};
        // Compared under the lock, since the writer that was waited for has normally moved the
        // counter on, and then the node belongs to a newer tree than the one being walked.
        const bool changed = CounterOnDisk() != knownCounter;
        if (!changed)
            std::memcpy(bytes, nodeMap + offset, NodeSize);
        UnlockByte(file.Descriptor(), UpdateLockOffset);
        if (changed)
            return changedUnderfoot();
    }
    // The node goes into the cache only after DecodeNode accepted it, so a cache hit needs no
    // check besides the key length.
    std::shared_ptr<Node> node = cache.Spare();
    VELK_TRY(DecodeNode(std::string_view(bytes, NodeSize), offset, tag.keyLength, tag.Pad(), [&] { return tag.Where(); }, *node));
    cache.Put(offset, node);
    return std::shared_ptr<const Node>(std::move(node));
}

// Needs a running Update. The node is encoded before AnnounceWrite, so a node that does not fit is
// refused without having touched the file or the counter, provided nothing was written earlier in
// the same update.
Result<void> CompoundIndex::WriteNode(TagTree& tag, const Node& node)
{
    assert(updating);
    std::optional<std::string> bytes = EncodeNode(node, tag.Pad());
    // A node another writer packed tighter than this encoder does may not fit once rewritten.
    if (!bytes)
        return Error{tag.Where(), "node at byte " + std::to_string(node.offset) + " does not fit its node when rewritten (reindex to repair)"};
    VELK_TRY(AnnounceWrite());
    VELK_TRY(file.WriteAt(node.offset, *bytes));
    std::shared_ptr<Node> cached = cache.Spare();
    *cached = node;
    // The cache takes the new content at once, so a later descent in the same update, such as the
    // next step of an insert, sees this write.
    cache.Put(node.offset, std::move(cached));
    fileEnd = std::max<std::uint64_t>(fileEnd, node.offset + NodeSize);
    return {};
}

Result<std::uint32_t> CompoundIndex::AllocateNode()
{
    assert(updating);
    // Rounds up to a node boundary: with the file ending at byte 2660 the new node goes to 3072.
    // New nodes always come from the end; nodes that a delete emptied are not used again.
    const std::uint64_t offset = (fileEnd + NodeSize - 1) / NodeSize * NodeSize;
    if (offset + NodeSize > 0xFFFFFFFFu)
        return Error{FileName(), "the index is at its size limit of 4 GB"};
    // Only the noted end moves here; the file grows when the node is written. Moving it at once
    // gives two calls in a row different offsets.
    fileEnd = offset + NodeSize;
    return static_cast<std::uint32_t>(offset);
}

// Holds the update lock and raises the change counter when something was written.
class CompoundIndex::Update {
public:
    explicit Update(CompoundIndex& owner) : index(owner) { }
    // Runs on every way out, errors included. The counter is evened while the lock is still held;
    // after the unlock another writer could already have changed it.
    ~Update()
    {
        if (!locked)
            return;
        // Even again: the tree is whole. (Should this write fail, readers go through the lock
        // until the next writer evens the counter.)
        if (std::exchange(index.announced, false))
            (void)index.WriteCounter(index.knownCounter + 1);
        index.updating = false;
        index.file.Unlock(UpdateLockOffset, 1);
    }
    // Takes the lock first and only then compares the counter, because a change between the two
    // would otherwise go unnoticed and the update would work on old nodes.
    Result<void> Begin()
    {
        if (!index.writable || !index.file.IsOpen())
            return Error{index.FileName(), "the index is open read-only"};
        VELK_TRY(index.file.Lock(UpdateLockOffset, 1));
        // Set right after the lock is taken, so that a failure further down still unlocks in the
        // destructor.
        locked = true;
        index.updating = true;
        if (index.CounterOnDisk() != index.knownCounter)
            VELK_TRY(index.Reload()); // nothing changes under the lock: one pass
        auto size = index.file.Size();
        if (!size)
            return size.GetError();
        // AllocateNode and CreateTag place new nodes from this value, so it has to include what
        // other programs have appended.
        index.fileEnd = *size;
        return {};
    }
private:
    CompoundIndex& index;
    bool locked = false;
};

// Readers that copy nodes without the lock check the change counter around each copy: it turns
// odd before the first write of an update and even after its last (Update's destructor). An
// update that writes nothing (a damaged index refusing a change) leaves the file as it was.
Result<void> CompoundIndex::AnnounceWrite()
{
    assert(updating);
    if (announced)
        return {};
    // From an even 4 the counter goes to 5 here and to 6 at the end of the update. Found at 5,
    // left odd by a writer that did not finish, it goes to 7 and then 8: either way it is odd
    // during the writes and differs from what any reader knew.
    VELK_TRY(WriteCounter(knownCounter + ((knownCounter & 1) ? 2 : 1)));
    announced = true;
    return {};
}

// The form of KeyOf used by bulk collection: it appends exactly keyLength bytes and returns true,
// or appends nothing and returns false when the FOR condition leaves the record out. CollectSorted
// relies on this, as it finds a key by its number times keyLength. Plain character keys are copied
// straight into the buffer, without a string per record.
bool CompoundIndex::AppendKey(TagTree& tag, RecordSource& record, std::string& keys)
{
    if (tag.filter && !tag.filter->EvaluateLogical(record))
        return false;
    if (tag.keyType != 'C' || tag.nullPrefixField >= 0) {
        keys += KeyIgnoringFilter(tag, record);
        return true;
    }
    std::string_view text = tag.key->EvaluateText(record);
    text = text.substr(0, std::min(text.size(), tag.keyLength));
    keys += text;
    keys.append(tag.keyLength - text.size(), ' ');
    return true;
}

// No value means that the record does not belong in the tag. RecordWritten compares the results
// for the old and new bytes, and so handles a record entering or leaving a filtered tag in the
// same way as a changed key.
std::optional<std::string> CompoundIndex::KeyOf(TagTree& tag, RecordSource& record)
{
    if (tag.filter && !tag.filter->EvaluateLogical(record))
        return std::nullopt;
    return KeyIgnoringFilter(tag, record);
}

std::string CompoundIndex::KeyIgnoringFilter(TagTree& tag, RecordSource& record)
{
    assert(tag.key);
    // The value is encoded to this length; the null prefix, where the tag has one, is added at the
    // end and completes the tag's key length.
    const std::size_t length = tag.InnerKeyLength();
    std::string key;
    switch (tag.keyType) {
    case 'N': key = EncodeNumberKey(tag.key->EvaluateNumber(record), length); break;
    case 'D': key = EncodeDate(tag.key->EvaluateDate(record)); break;
    case 'L': key = std::string(1, tag.key->EvaluateLogical(record) ? 'T' : 'F'); break;
    default: {
        std::string_view text = tag.key->EvaluateText(record);
        key.assign(text.substr(0, std::min(text.size(), length)));
        key.resize(length, ' ');
        break;
    }
    }
    if (tag.nullPrefixField < 0)
        return key;
    // The null mark of the field's value goes first: a null sorts before every value.
    const FieldDescriptor& field = table.Fields()[static_cast<std::size_t>(tag.nullPrefixField)];
    const FieldDescriptor* nullFlags = table.NullFlagsField();
    bool isNull = false;
    // A bit number leads to a byte and a bit: nullBit 10 is bit 2 of byte 1. The width check keeps
    // that byte inside the flags field.
    if (nullFlags && field.nullBit >= 0 && static_cast<std::size_t>(field.nullBit / 8) < nullFlags->width) {
        const std::size_t flagsIndex = static_cast<std::size_t>(nullFlags - table.Fields().data());
        const auto byte = static_cast<unsigned char>(record.RawText(flagsIndex)[static_cast<std::size_t>(field.nullBit / 8)]);
        const std::string_view value = record.RawText(static_cast<std::size_t>(tag.nullPrefixField));
        // The flag alone is not enough: the field must also hold nothing but blanks and zeros. A
        // field that has its bit set and still holds a value is indexed by the value.
        isNull = (byte >> (field.nullBit % 8) & 1) != 0 && value.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
    }
    // All nulls get the same key, prefix and pad bytes, so among themselves they are ordered by
    // record number.
    if (isNull)
        return NullKeyPrefix + std::string(length, tag.Pad());
    return ValueKeyPrefix + key;
}

// Finds the first entry not below (key, record). With record 0 that is the first entry of the key,
// as record numbers start at 1. If `steps` is given it receives the path from the root, one node
// and index per level, which EraseEntry and FractionOf work from. The result is at the end when
// every entry is smaller.
Result<LeafPlace> CompoundIndex::LowerBound(TagTree& tag, std::string_view key, std::uint32_t record, std::vector<PathStep>* steps)
{
    if (steps)
        steps->clear();
    std::uint32_t offset = tag.root;
    for (int depth = 0; depth < MaxDepth; ++depth) {
        auto node = ReadNode(tag, offset);
        if (!node)
            return node.GetError();
        const Node& current = **node;
        if (depth > 0 && current.isRoot)
            return Error{tag.Where(), "node at byte " + std::to_string(offset) + " is a root below the root (a cycle)"};
        // An interior entry is the greatest of its child's subtree, so the first one not below the
        // target names the only child that can hold it: with entries D, K and T, a search for G
        // goes into the child of K.
        const std::size_t index = FirstNotBefore(current, [&](std::size_t i) { return CompareEntries(current.Key(i), current.records[i], key, record) < 0; });
        if (steps)
            steps->push_back(PathStep{*node, index});
        if (current.isLeaf) {
            if (index < current.Count())
                return LeafPlace{*node, index};
            if (current.Count() == 0)
                return LeafPlace{};
            // Every entry of this leaf is below the target, as for a root leaf searched past its
            // last key. The answer is then the first entry to the right, or the end. `steps` still
            // names the leaf that was left, and EraseEntry checks for that.
            LeafPlace place{*node, current.Count() - 1};
            VELK_TRY(Next(tag, place));
            return place;
        }
        if (index == current.Count())
            return LeafPlace{};
        offset = current.children[index];
    }
    return Error{tag.Where(), "the tree is deeper than " + std::to_string(MaxDepth) + " levels (a cycle)"};
}

// Like LowerBound, but compares with a search value, which need not be a whole key, and ignores
// record numbers. Entries that compare at or below `threshold` are passed over: 0 skips those
// equal to the value and finds the first one above it, while a negative threshold stops at the
// equal ones.
Result<LeafPlace> CompoundIndex::FirstAbove(TagTree& tag, std::string_view value, int threshold)
{
    std::uint32_t offset = tag.root;
    for (int depth = 0; depth < MaxDepth; ++depth) {
        auto node = ReadNode(tag, offset);
        if (!node)
            return node.GetError();
        const Node& current = **node;
        if (depth > 0 && current.isRoot)
            return Error{tag.Where(), "node at byte " + std::to_string(offset) + " is a root below the root (a cycle)"};
        const std::size_t index = FirstNotBefore(current, [&](std::size_t i) { return CompareWithValue(current.Key(i), value, tag.keyType) <= threshold; });
        if (current.isLeaf) {
            if (index < current.Count())
                return LeafPlace{*node, index};
            if (current.Count() == 0)
                return LeafPlace{};
            LeafPlace place{*node, current.Count() - 1};
            VELK_TRY(Next(tag, place));
            return place;
        }
        if (index == current.Count())
            return LeafPlace{};
        offset = current.children[index];
    }
    return Error{tag.Where(), "the tree is deeper than " + std::to_string(MaxDepth) + " levels (a cycle)"};
}

// Follows the first child on each level down to the leftmost leaf. An empty root is an empty tag
// and gives the end place.
Result<LeafPlace> CompoundIndex::First(TagTree& tag)
{
    std::uint32_t offset = tag.root;
    for (int depth = 0; depth < MaxDepth; ++depth) {
        auto node = ReadNode(tag, offset);
        if (!node)
            return node.GetError();
        const Node& current = **node;
        if (depth > 0 && current.isRoot)
            return Error{tag.Where(), "node at byte " + std::to_string(offset) + " is a root below the root (a cycle)"};
        if (current.Count() == 0) {
            if (current.isRoot || current.right == NoNode)
                return LeafPlace{};
            return Error{tag.Where(), "node at byte " + std::to_string(offset) + " has no keys"};
        }
        if (current.isLeaf)
            return LeafPlace{*node, 0};
        offset = current.children.front();
    }
    return Error{tag.Where(), "the tree is deeper than " + std::to_string(MaxDepth) + " levels (a cycle)"};
}

// The mirror of First along the last children. Each interior entry stands for its child's greatest
// one, so the last child leads to the greatest entry of the tag.
Result<LeafPlace> CompoundIndex::Last(TagTree& tag)
{
    std::uint32_t offset = tag.root;
    for (int depth = 0; depth < MaxDepth; ++depth) {
        auto node = ReadNode(tag, offset);
        if (!node)
            return node.GetError();
        const Node& current = **node;
        if (depth > 0 && current.isRoot)
            return Error{tag.Where(), "node at byte " + std::to_string(offset) + " is a root below the root (a cycle)"};
        if (current.Count() == 0) {
            if (current.isRoot)
                return LeafPlace{};
            return Error{tag.Where(), "node at byte " + std::to_string(offset) + " has no keys"};
        }
        if (current.isLeaf)
            return LeafPlace{*node, current.Count() - 1};
        offset = current.children.back();
    }
    return Error{tag.Where(), "the tree is deeper than " + std::to_string(MaxDepth) + " levels (a cycle)"};
}

// Moves on within the leaf, or through the right links without going back up the tree. The place
// must not be at the end when called; moving past the last entry puts it there. On an error the
// place stays where it was.
Result<void> CompoundIndex::Next(TagTree& tag, LeafPlace& place)
{
    assert(!place.AtEnd());
    if (place.index + 1 < place.leaf->Count()) {
        ++place.index;
        return {};
    }
    const Node& from = *place.leaf;
    std::uint32_t offset = from.right;
    for (std::size_t empties = 0; empties <= MaxEmptyLeavesInARow; ++empties) {
        if (offset == NoNode) {
            place = LeafPlace{};
            return {};
        }
        auto node = ReadNode(tag, offset);
        if (!node)
            return node.GetError();
        const Node& next = **node;
        // The link back is compared for the direct neighbour only. After an empty leaf was
        // skipped, the next leaf rightly points back to that empty one and not to `from`.
        if (!next.isLeaf || (next.left != from.offset && empties == 0))
            return Error{tag.Where(), "leaf at byte " + std::to_string(from.offset) + " points right to a node that does not point back"};
        if (next.Count() > 0) {
            // Entries must rise from one leaf to the next. A link that leads back to an earlier
            // leaf breaks this, so the walk ends even when the links form a ring.
            if (from.Count() > 0 && CompareEntries(next.Key(0), next.records[0], from.Key(from.Count() - 1), from.records.back()) <= 0)
                return Error{tag.Where(), "leaf at byte " + std::to_string(offset) + " is out of order with its left neighbour (a cycle)"};
            place = LeafPlace{*node, 0};
            return {};
        }
        offset = next.right;
    }
    return Error{tag.Where(), "too many empty leaves in a row"};
}

// The counterpart of Next, except that the start is reported as false and leaves the place on the
// first entry, so the caller can go on from there.
Result<bool> CompoundIndex::Previous(TagTree& tag, LeafPlace& place)
{
    assert(!place.AtEnd());
    if (place.index > 0) {
        --place.index;
        return true;
    }
    const Node& from = *place.leaf;
    std::uint32_t offset = from.left;
    for (std::size_t empties = 0; empties <= MaxEmptyLeavesInARow; ++empties) {
        if (offset == NoNode)
            return false;
        auto node = ReadNode(tag, offset);
        if (!node)
            return node.GetError();
        const Node& previous = **node;
        if (!previous.isLeaf || (previous.right != from.offset && empties == 0))
            return Error{tag.Where(), "leaf at byte " + std::to_string(from.offset) + " points left to a node that does not point back"};
        if (previous.Count() > 0) {
            if (from.Count() > 0 && CompareEntries(previous.Key(previous.Count() - 1), previous.records.back(), from.Key(0), from.records[0]) >= 0)
                return Error{tag.Where(), "leaf at byte " + std::to_string(offset) + " is out of order with its right neighbour (a cycle)"};
            place = LeafPlace{*node, previous.Count() - 1};
            return true;
        }
        offset = previous.left;
    }
    return Error{tag.Where(), "too many empty leaves in a row"};
}

// Positions measure a path down the tree: each node splits its share of the order among its
// children. A bulk-built tree is full everywhere but down its right edge, so a node on that
// edge gives its last child only the share its subtree fills of a full one (from the counts
// down the left and right edges); then a fraction is near the share of entries before it.
Result<std::vector<double>> CompoundIndex::RightEdgeShares(TagTree& tag)
{
    std::vector<std::size_t> leftCounts, rightCounts;
    // Walks down twice, once by the first children and once by the last. The left edge shows how
    // full a node normally is on each level, the right edge what its last node really holds.
    for (bool rightEdge : {false, true}) {
        std::vector<std::size_t>& counts = rightEdge ? rightCounts : leftCounts;
        std::uint32_t offset = tag.root;
        for (int depth = 0; depth < MaxDepth; ++depth) {
            auto node = ReadNode(tag, offset);
            if (!node)
                return node.GetError();
            counts.push_back((*node)->Count());
            if ((*node)->isLeaf || (*node)->Count() == 0)
                break;
            offset = rightEdge ? (*node)->children.back() : (*node)->children.front();
        }
    }
    // One share per interior level, 1.0 meaning that the last child counts as full. That is also
    // the answer when the two edges differ in depth, since the levels cannot be compared then.
    std::vector<double> shares(rightCounts.size() > 0 ? rightCounts.size() - 1 : 0, 1.0);
    if (leftCounts.size() != rightCounts.size())
        return shares;
    const std::size_t levels = rightCounts.size();
    std::vector<double> full(levels + 1, 1.0), filled(levels + 1, 0.0);
    // From the leaves up: with a root of 3 children, full leaves of 20 entries and a last leaf of
    // 5, full is 20 for a leaf and filled is 5, so the root's last child gets a share of 5 / 20 =
    // 0.25.
    for (std::size_t d = levels; d-- > 0;) {
        full[d] = static_cast<double>(std::max<std::size_t>(leftCounts[d], 1)) * full[d + 1];
        filled[d] = d + 1 == levels ? static_cast<double>(rightCounts[d])
                                    : static_cast<double>(rightCounts[d] > 0 ? rightCounts[d] - 1 : 0) * full[d + 1] + filled[d + 1];
    }
    // The lower bound keeps a share above zero, because Measure and AtFraction divide by the share
    // when the last child is a node's only one.
    for (std::size_t d = 0; d < shares.size(); ++d)
        shares[d] = std::max(filled[d + 1] / full[d + 1], 1e-6);
    return shares;
}

namespace {

// The measure of a path (node and index per level) under the right-edge shares.
double Measure(const std::vector<CompoundIndex::PathStep>& steps, const std::vector<double>& shares)
{
    // In the tree of 20, 20 and 5 entries the root counts as 2.25 children wide. Entry 10 of the
    // second leaf, counted from 0, gives 1 / 2.25 plus 10 / 20 of another 1 / 2.25, which is
    // 0.667, as 30 of the 45 entries lie before it.
    double at = 0, scale = 1;
    for (std::size_t d = 0; d < steps.size(); ++d) {
        const Node& node = *steps[d].node;
        const std::size_t count = std::max<std::size_t>(node.Count(), 1);
        // A step from LowerBound may stand one past the last entry when the target is above all of
        // them; it is measured as the last entry.
        const std::size_t index = std::min(steps[d].index, count - 1);
        const bool onEdge = !node.isLeaf && node.right == NoNode && d < shares.size();
        const double whole = onEdge ? static_cast<double>(count - 1) + shares[d] : static_cast<double>(count);
        at += scale * static_cast<double>(index) / whole;
        scale *= (onEdge && index == count - 1 ? shares[d] : 1.0) / whole;
    }
    return at;
}

} // namespace

// The path to the last entry, in the form LowerBound records it, so that Measure can be applied to
// both. An empty tree gives no steps, and a measure of 0.
Result<std::vector<CompoundIndex::PathStep>> CompoundIndex::RightEdge(TagTree& tag)
{
    std::vector<PathStep> steps;
    std::uint32_t offset = tag.root;
    for (int depth = 0; depth < MaxDepth; ++depth) {
        auto node = ReadNode(tag, offset);
        if (!node)
            return node.GetError();
        if ((*node)->Count() == 0)
            return steps;
        steps.push_back(PathStep{*node, (*node)->Count() - 1});
        if ((*node)->isLeaf)
            return steps;
        offset = (*node)->children.back();
    }
    return Error{tag.Where(), "the tree is deeper than " + std::to_string(MaxDepth) + " levels (a cycle)"};
}

Result<double> CompoundIndex::FractionOf(TagTree& tag, const std::vector<PathStep>& steps)
{
    auto shares = RightEdgeShares(tag);
    if (!shares)
        return shares.GetError();
    auto edge = RightEdge(tag);
    if (!edge)
        return edge.GetError();
    // The measure counts the entries before a place, so the last of 45 entries measures 44 / 45.
    // Dividing by it makes the last entry exactly 1. An empty tag, or one with a single entry,
    // measures 0 here and is answered without the division.
    const double last = Measure(*edge, *shares);
    if (last <= 0)
        return 0.0;
    return std::clamp(Measure(steps, *shares) / last, 0.0, 1.0);
}

// The inverse of FractionOf: turns a share of the order back into an entry by taking the target
// apart level by level. It uses the same shares and right edge, so the two agree closely as long
// as the tree does not change.
Result<LeafPlace> CompoundIndex::AtFraction(TagTree& tag, double fraction)
{
    if (fraction <= 0)
        return First(tag);
    if (fraction >= 1)
        return Last(tag);
    auto shares = RightEdgeShares(tag);
    if (!shares)
        return shares.GetError();
    auto edge = RightEdge(tag);
    if (!edge)
        return edge.GetError();
    // For 0.5 in the tree of 20, 20 and 5 entries the target is 0.489. At the root that is 1.1
    // children, so child 1 is taken and 0.044 is left; in a leaf of 20 that is entry 2, the 22nd
    // after the first of all.
    double target = fraction * Measure(*edge, *shares);
    double scale = 1;
    std::uint32_t offset = tag.root;
    for (std::size_t d = 0; d < static_cast<std::size_t>(MaxDepth); ++d) {
        auto node = ReadNode(tag, offset);
        if (!node)
            return node.GetError();
        const Node& current = **node;
        if (current.Count() == 0)
            return LeafPlace{};
        const std::size_t count = current.Count();
        const bool onEdge = !current.isLeaf && current.right == NoNode && d < shares->size();
        const double whole = onEdge ? static_cast<double>(count - 1) + (*shares)[d] : static_cast<double>(count);
        const double share = target / scale * whole;
        // Leaves round to the nearest entry. Interior nodes round down, with a tiny allowance,
        // because a target that lies exactly on a child's start may come out slightly below it and
        // would then land in the child before.
        std::size_t index = static_cast<std::size_t>(std::max(0.0, current.isLeaf ? share + 0.5 : share + 1e-9));
        index = std::min(index, count - 1);
        if (current.isLeaf)
            return LeafPlace{*node, index};
        target = std::max(0.0, target - scale * static_cast<double>(index) / whole);
        scale *= (onEdge && index == count - 1 ? (*shares)[d] : 1.0) / whole;
        offset = current.children[index];
    }
    return Error{tag.Where(), "the tree is deeper than " + std::to_string(MaxDepth) + " levels (a cycle)"};
}

// Copies the whole tag into memory in key order, so it is meant for small trees and for checks.
// Load reads the tag directory with it, and Check a tag's stored entries.
Result<std::vector<IndexEntry>> CompoundIndex::Entries(TagTree& tag)
{
    std::vector<IndexEntry> entries;
    auto place = First(tag);
    if (!place)
        return place.GetError();
    while (!place->AtEnd()) {
        entries.push_back(IndexEntry{std::string(place->Key()), place->Record()});
        VELK_TRY(Next(tag, *place));
    }
    return entries;
}

// Maintenance ---------------------------------------------------------------------------

namespace {

// Keeps the rule that an interior entry repeats the greatest entry of its child. The child must
// not be empty, and both nodes must have the same key length.
void SetLast(Node& parent, std::size_t index, const Node& child)
{
    std::memcpy(parent.keys.data() + index * parent.keyLength, child.keys.data() + (child.Count() - 1) * child.keyLength, child.keyLength);
    parent.records[index] = child.records.back();
}

// True when the parent already lists the child's greatest entry. The levels above then need no
// change, which ends most inserts and deletes at the leaf.
bool LastMatches(const Node& parent, std::size_t index, const Node& child)
{
    return parent.Key(index) == child.Key(child.Count() - 1) && parent.records[index] == child.records.back();
}

} // namespace

// Writes the four bytes of the root pointer and leaves the rest of the header alone. It comes
// after the nodes of the new tree are written, so that the header does not point at a node that is
// not there yet.
Result<void> CompoundIndex::WriteHeaderRoot(TagTree& tag)
{
    char root[4];
    WriteLittle32(root, tag.root);
    VELK_TRY(AnnounceWrite());
    return file.WriteAt(tag.headerOffset + RootOffset, std::string_view(root, 4));
}

// Adds one entry and repairs the path above it, splitting nodes that overflow. Apart from the
// unique rule it does not look for an equal entry, so the caller removes a record's old entry
// first, as RecordWritten does. An error in the middle can leave earlier nodes written, which is
// why RecordWritten marks the tag broken.
Result<void> CompoundIndex::InsertEntry(TagTree& tag, std::string_view key, std::uint32_t record)
{
    // With record 7 listed for a key, inserting record 9 changes nothing, while inserting record 3
    // first erases 7 and then goes on as a normal insert.
    if (tag.unique) {
        // A unique tag lists the lowest-numbered record of each key, as a build does.
        auto existing = LowerBound(tag, key, 0);
        if (!existing)
            return existing.GetError();
        if (!existing->AtEnd() && existing->Key() == key) {
            const std::uint32_t listed = existing->Record();
            if (listed <= record)
                return {};
            const std::string listedKey(key);
            auto erased = EraseEntry(tag, listedKey, listed);
            if (!erased)
                return erased.GetError();
        }
    }
    // Down to the leaf whose range takes the entry: the first child whose last entry is not
    // below it, or the last child.
    std::vector<PathStep> descent;
    std::uint32_t offset = tag.root;
    for (int depth = 0;; ++depth) {
        if (depth == MaxDepth)
            return Error{tag.Where(), "the tree is deeper than " + std::to_string(MaxDepth) + " levels (a cycle)"};
        auto node = ReadNode(tag, offset);
        if (!node)
            return node.GetError();
        const Node& current = **node;
        std::size_t index = FirstNotBefore(current, [&](std::size_t i) { return CompareEntries(current.Key(i), current.records[i], key, record) < 0; });
        if (current.isLeaf) {
            descent.push_back(PathStep{*node, index});
            break;
        }
        if (current.Count() == 0)
            return Error{tag.Where(), "interior node at byte " + std::to_string(offset) + " has no keys"};
        // A target above every entry goes into the last child. Its key becomes the greatest of
        // that subtree, and SetLast carries it into the parents on the way back up.
        index = std::min(index, current.Count() - 1);
        descent.push_back(PathStep{*node, index});
        offset = current.children[index];
    }
    // Nodes from the cache are shared and constant, so changes are made to a copy that WriteNode
    // then stores.
    Node node = *descent.back().node;
    node.Insert(descent.back().index, key, record);
    for (std::size_t level = descent.size(); level-- > 0;) {
        std::optional<Node> right;
        // Encoding doubles as the test for overflow: how many entries a leaf holds depends on how
        // well its keys compress, so no fixed count would do.
        if (!EncodeNode(node, tag.Pad())) {
            right = node.SplitOff(node.Count() / 2);
            // The upper half moves to a new node at the end of the file, and the lower half keeps
            // its offset, so the parent's existing pointer stays right and just one entry has to
            // be added there.
            auto placed = AllocateNode();
            if (!placed)
                return placed.GetError();
            right->offset = *placed;
            right->left = node.offset;
            right->right = node.right;
            node.right = right->offset;
            right->isRoot = node.isRoot = false;
            VELK_TRY(WriteNode(tag, *right));
            if (right->right != NoNode) {
                auto sibling = ReadNode(tag, right->right);
                if (!sibling)
                    return sibling.GetError();
                // The node that used to follow on this level must point back to the new one;
                // otherwise Next and Previous would report the links as broken.
                Node changed = **sibling;
                changed.left = right->offset;
                VELK_TRY(WriteNode(tag, changed));
            }
        }
        if (level == 0) {
            if (!right) {
                node.isRoot = true;
                return WriteNode(tag, node);
            }
            // The root itself was split: both halves become children of a new root, and the tree
            // grows by one level. The old root stays at its offset as the left child, so the
            // header has to be pointed at the new one.
            VELK_TRY(WriteNode(tag, node));
            Node root;
            root.isLeaf = false;
            root.isRoot = true;
            root.keyLength = tag.keyLength;
            auto placed = AllocateNode();
            if (!placed)
                return placed.GetError();
            root.offset = *placed;
            root.Insert(0, node.Key(node.Count() - 1), node.records.back(), node.offset);
            root.Insert(1, right->Key(right->Count() - 1), right->records.back(), right->offset);
            VELK_TRY(WriteNode(tag, root));
            tag.root = root.offset;
            return WriteHeaderRoot(tag);
        }
        VELK_TRY(WriteNode(tag, node));
        const PathStep& up = descent[level - 1];
        // Without a split and with the same greatest entry, nothing changes for the parent or any
        // level above it.
        if (!right && LastMatches(*up.node, up.index, node))
            return {};
        Node parent = *up.node;
        // After a split the entry at up.index still stands for the lower half and needs that
        // half's last key; the upper half follows directly behind it.
        SetLast(parent, up.index, node);
        if (right)
            parent.Insert(up.index + 1, right->Key(right->Count() - 1), right->records.back(), right->offset);
        node = std::move(parent);
    }
    return {};
}

// Removes exactly the entry (key, record) and returns false, with nothing written, when it is not
// there. Nodes that become sparse are not merged; a node leaves the tree only when its last entry
// goes. The root keeps its offset throughout, so the header needs no update.
Result<bool> CompoundIndex::EraseEntry(TagTree& tag, std::string_view key, std::uint32_t record)
{
    std::vector<PathStep> descent;
    auto place = LowerBound(tag, key, record, &descent);
    if (!place)
        return place.GetError();
    // The last test covers a place that LowerBound reached by moving on to the right neighbour:
    // the recorded path then leads to another leaf, and erasing by it would change the wrong node.
    if (place->AtEnd() || place->Key() != key || place->Record() != record || place->leaf != descent.back().node)
        return false;
    Node node = *descent.back().node;
    node.Erase(place->index);
    for (std::size_t level = descent.size(); level-- > 0;) {
        if (level == 0) {
            if (node.Count() == 0) {
                node.isLeaf = true; // an empty tree is one empty leaf
                node.children.clear();
            }
            node.isRoot = true;
            VELK_TRY(WriteNode(tag, node));
            return true;
        }
        const PathStep& up = descent[level - 1];
        if (node.Count() == 0) {
            // An empty node leaves its level: its neighbours point past it, its parent drops it.
            for (std::uint32_t neighbour : {node.left, node.right}) {
                if (neighbour == NoNode)
                    continue;
                auto read = ReadNode(tag, neighbour);
                if (!read)
                    return read.GetError();
                // Closes the gap in the chain of the level: the left neighbour's right link takes
                // the node's right, and the right neighbour's left link takes the node's left.
                Node changed = **read;
                (neighbour == node.left ? changed.right : changed.left) = neighbour == node.left ? node.right : node.left;
                VELK_TRY(WriteNode(tag, changed));
            }
            Node parent = *up.node;
            parent.Erase(up.index);
            // Goes up one level with the shortened parent, which may be empty now as well and is
            // then unlinked in the same way. The emptied node is not written again, since nothing
            // points to it any more.
            node = std::move(parent);
            continue;
        }
        VELK_TRY(WriteNode(tag, node));
        // The removed entry was not the greatest of its node, so the parent's entry is still right
        // and the work ends here.
        if (LastMatches(*up.node, up.index, node))
            return true;
        Node parent = *up.node;
        SetLast(parent, up.index, node);
        node = std::move(parent);
    }
    return true;
}

std::uint32_t CompoundIndex::WritesInProgressOnDisk() const
{
    // Without a mapped header no count is known; 0 lets the callers go on as if no write were in
    // progress.
    if (!counterPage)
        return 0;
    return ReadLittle32(counterPage + WritesInProgressOffset);
}

// Under the update lock, so that two programs' changes of the count do not interleave. The
// change counter stays: readers' caches hold nothing that this changes.
Result<void> CompoundIndex::SetWritesInProgress(std::int64_t change, bool absolute)
{
    // The count is read from the mapped header, always current: no reload, just the lock.
    struct Hold {
        CompoundIndex& index;
        bool held = false;
        ~Hold()
        {
            if (held)
                index.file.Unlock(UpdateLockOffset, 1);
        }
    } hold{*this};
    // Inside an Update the lock is already held. Taking it again here would make Hold release it
    // on return, while the update is still writing.
    if (!updating) {
        if (!writable || !file.IsOpen())
            return Error{FileName(), "the index is open read-only"};
        VELK_TRY(file.Lock(UpdateLockOffset, 1));
        hold.held = true;
    }
    const std::int64_t now = WritesInProgressOnDisk();
    // With `absolute` the argument is the new count itself, otherwise it is added to the present
    // one. The result stops at 0, so lowering a count that someone else has already reset does not
    // wrap around to a huge number.
    const std::int64_t wanted = std::max<std::int64_t>(0, absolute ? change : now + change);
    char bytes[4];
    WriteLittle32(bytes, static_cast<std::uint32_t>(std::min<std::int64_t>(wanted, 0xFFFFFFFF)));
    return file.WriteAt(WritesInProgressOffset, std::string_view(bytes, 4));
}

// Calls nest, and only the outermost one locks and raises the count. The depth is counted even
// when there is nothing to protect (no tags, read-only, not loaded), so that each successful call
// pairs with one EndDataChange.
Result<void> CompoundIndex::BeginDataChange()
{
    if (changeDepth++ > 0 || !writable || !file.IsOpen() || loadError || tags.empty())
        return {};
    if (!LockShared(file.Descriptor(), WritersLockOffset)) {
        // A failed call takes its depth back, so the caller must not call EndDataChange for it.
        --changeDepth;
        return Error{FileName(), "cannot lock the index: " + SystemErrorText(errno)};
    }
    writerLocked = true;
    // The lock comes before the count: a raised count without a lock is how other programs
    // recognise a crash, and they would start to rebuild.
    if (auto raised = SetWritesInProgress(1, false); !raised) {
        UnlockByte(file.Descriptor(), WritersLockOffset);
        writerLocked = false;
        --changeDepth;
        return raised.GetError();
    }
    return {};
}

void CompoundIndex::EndDataChange()
{
    if (changeDepth == 0 || --changeDepth > 0 || !writerLocked)
        return;
    // RecordWritten may already have lowered the count within its own update, which saves taking
    // the update lock a second time. Lowering it again would take away another program's count.
    if (!std::exchange(loweredEarly, false))
        if (auto lowered = SetWritesInProgress(-1, false); !lowered)
            Warn(lowered.GetError());
    // Released after the count is lowered, in the reverse order of BeginDataChange, for the same
    // reason.
    UnlockByte(file.Descriptor(), WritersLockOffset);
    writerLocked = false;
    // A count that is still above zero may come from another program that crashed while this one
    // was writing and held the lock.
    RecoverInterruptedWrites();
}

void CompoundIndex::MarkInterrupted()
{
    for (const auto& tag : tags)
        tag->broken = Error{tag->Where(), interrupted->reason};
}

// Acts on a count left above zero once no writer holds the lock: rebuilds every tag and clears the
// count, or marks the tags unusable if it cannot. It does nothing inside a data change of this
// object, whose own count would look like a leftover.
void CompoundIndex::RecoverInterruptedWrites()
{
    if (WritesInProgressOnDisk() == 0 || changeDepth > 0 || !file.IsOpen() || (tags.empty() && !writable))
        return;
    // Remembered because RebuildTags may put another file behind `file`; the unlock at the end is
    // meant for this descriptor only.
    const int fd = file.Descriptor();
    if (!writable) {
        // A read-only descriptor cannot take the lock exclusively; asking whether anyone holds it will do.
        auto held = file.LockedByOther(WritersLockOffset, 1);
        if (!held || *held)
            return;
    } else {
        auto alone = file.TryLock(WritersLockOffset, 1, true);
        if (!alone || !*alone)
            return; // a write is in progress; its end looks again
    }
    // Without tags nothing can be out of step: the count just starts again.
    Result<void> rebuilt = !writable ? Result<void>(Error{FileName(), "the file is open read-only"}) : tags.empty() ? Result<void>() : RebuildTags();
    // The count is cleared only after the rebuild succeeded. A crash during the rebuild leaves it
    // raised, and the next program starts over.
    if (rebuilt)
        rebuilt = SetWritesInProgress(0, true);
    if (rebuilt) {
        interrupted.reset();
        if (!tags.empty())
            recoveryNote = FileName() + ": every tag rebuilt: a change to the data was interrupted before its tags were brought up to date";
    } else {
        interrupted = Error{FileName(), "may be out of step with the data: a change to the file was interrupted before its tags were "
                                        "brought up to date (velk dbf reindex rebuilds them)"};
        MarkInterrupted();
    }
    // A rebuild into a fresh file closed the descriptor that held the lock.
    if (writable && file.Descriptor() == fd)
        UnlockByte(fd, WritersLockOffset);
}

// A removal is a write without new bytes: the empty `after` yields no new key, so only the old
// entries are taken out.
void CompoundIndex::RecordRemoved(std::uint32_t recordNumber, std::string_view before)
{
    RecordWritten(recordNumber, before, {});
}

// Brings every tag in line with one changed record. `before` and `after` are the record's whole
// bytes, and an empty one means that there was, or will be, no record. Problems do not reach the
// caller as an error: they become warnings and broken tags, and the data change itself goes on.
void CompoundIndex::RecordWritten(std::uint32_t recordNumber, std::string_view before, std::string_view after, bool endsChange)
{
    if (tags.empty())
        return;
    if (auto damage = Damage()) {
        // Nothing goes into a damaged file; the tags that were sound fall behind and say so.
        for (const auto& tag : tags)
            if (!tag->broken)
                tag->broken = Error{tag->Where(), "not kept up to date: the index is damaged (velk dbf reindex rebuilds it)"};
        // The warning is given once for this object and not again for every record written after
        // it.
        if (!std::exchange(damageTold, true))
            Warn(Error{damage->location, damage->reason + "; the index was not kept up to date (velk dbf reindex rebuilds it)"});
        return;
    }
    // One update covers all the tags, so the lock is taken once and readers see the change counter
    // move from one even value to the next for the whole record.
    Update update(*this);
    if (auto begun = update.Begin(); !begun) {
        Warn(begun.GetError());
        return;
    }
    for (const auto& tagPointer : tags) {
        TagTree& tag = *tagPointer;
        if (tag.broken)
            continue;
        std::optional<std::string> oldKey, newKey;
        if (!before.empty()) {
            BytesRecord old(table, before, recordNumber);
            oldKey = KeyOf(tag, old);
        }
        if (!after.empty()) {
            BytesRecord now(table, after, recordNumber);
            newKey = KeyOf(tag, now);
        }
        // Covers the common write that touches no field of the key or the FOR condition, and also
        // a record that the tag leaves out before and after. Neither costs a tree access.
        if (oldKey == newKey)
            continue;
        if (oldKey) {
            auto erased = EraseEntry(tag, *oldKey, recordNumber);
            if (!erased) {
                // The tree may be half changed, so this tag is not used further; the remaining
                // tags are still brought up to date.
                tag.broken = erased.GetError();
                Warn(erased.GetError());
                continue;
            }
            // In a unique tag a missing entry is normal: the key is listed under another record
            // with a lower number.
            if (!*erased && !tag.unique)
                Warn(Error{tag.Where(), "had no entry for record " + std::to_string(recordNumber) + " (reindex to repair)"});
            if (*erased && tag.unique) {
                // The key stays in the tag while any record holds it: the next record with it
                // (it had the lowest number, so any other comes after it) takes its place.
                auto successor = NextRecordWithKey(tag, *oldKey, recordNumber);
                // Example: records 3, 8 and 12 hold the key and 3 was listed. When 3 changes, the
                // search from record 4 on finds 8, which is inserted in its place.
                if (!successor) {
                    tag.broken = successor.GetError();
                    Warn(successor.GetError());
                    continue;
                }
                if (*successor != 0)
                    if (auto inserted = InsertEntry(tag, *oldKey, *successor); !inserted) {
                        tag.broken = inserted.GetError();
                        Warn(inserted.GetError());
                        continue;
                    }
            }
        }
        if (newKey) {
            if (auto inserted = InsertEntry(tag, *newKey, recordNumber); !inserted) {
                tag.broken = inserted.GetError();
                Warn(inserted.GetError());
            }
        }
    }
    // The tags follow the record now: the write in progress ends with this update.
    if (endsChange && writerLocked && changeDepth == 1)
        loweredEarly = static_cast<bool>(SetWritesInProgress(-1, false));
}

// A unique tag does not store which other records share a key, so the table itself is read from
// `after` + 1 to its end. This can take a pass over the whole file. It returns 0, which is no
// record number, when there is none.
Result<std::uint32_t> CompoundIndex::NextRecordWithKey(TagTree& tag, std::string_view key, std::uint32_t after)
{
    const std::uint32_t count = table.RecordCount();
    std::string bytes;
    for (std::uint32_t number = after + 1; number <= count; ++number) {
        auto record = table.RecordBytes(number);
        if (!record)
            return record.GetError();
        bytes.assign(*record);
        BytesRecord source(table, bytes, number);
        if (KeyOf(tag, source) == key)
            return number;
    }
    return 0u;
}

// Bulk build ----------------------------------------------------------------------------

namespace {

// memcmp of bytes [from, length) of two keys, eight bytes at a time: ties past the sort's
// twelve-byte prefix are common (names sharing a surname), and a call per tie costs more.
int CompareBytesFrom(const char* a, const char* b, std::size_t from, std::size_t length)
{
    std::size_t at = from;
    for (; at + 8 <= length; at += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + at, 8);
        std::memcpy(&y, b + at, 8);
        // The bytes were loaded in the machine's little-endian order; swapping them makes the
        // first byte the most significant, so that comparing the numbers gives the same order as
        // comparing the bytes.
        if (x != y)
            return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
    }
    // The last bytes, fewer than eight, one at a time. They are compared as unsigned, because a
    // plain char may be signed and would put bytes from 0x80 on before the letters.
    for (; at < length; ++at)
        if (a[at] != b[at])
            return static_cast<unsigned char>(a[at]) < static_cast<unsigned char>(b[at]) ? -1 : 1;
    return 0;
}

// Reads the table once in record order, computes the keys and sorts an index over them. A record
// that cannot be read ends the build with its error, since a tag without that record would be
// wrong and not show it.
Result<SortedKeys> CollectSorted(CompoundIndex& index, Table& table, TagTree& tag)
{
    SortedKeys sorted;
    sorted.keyLength = tag.keyLength;
    const std::uint32_t count = table.RecordCount();
    // Room for a key from every record is reserved at once, so the buffer does not move and double
    // while it grows; what a FOR condition left unused is given back below.
    sorted.keys.reserve(static_cast<std::size_t>(count) * tag.keyLength);
    sorted.order.reserve(count);
    std::string bytes;
    for (std::uint32_t number = 1; number <= count; ++number) {
        ReportProgress(number, count);
        auto record = table.RecordBytes(number);
        if (!record)
            return record.GetError();
        bytes.assign(*record);
        // `index` is the number of keys taken so far. AppendKey adds bytes only for records it
        // accepts, so this number is also the key's place in `keys`, whatever records were left
        // out before it.
        BytesRecord source(table, bytes, number);
        if (index.AppendKey(tag, source, sorted.keys))
            sorted.order.push_back(SortedKeys::Entry{0, 0, static_cast<std::uint32_t>(sorted.order.size()), number});
    }
    sorted.keys.shrink_to_fit();
    sorted.order.shrink_to_fit();
    // Sort by the first twelve key bytes as numbers, then the rest, then the record (the
    // order of collection).
    const std::size_t length = tag.keyLength;
    const char* keys = sorted.keys.data();
    for (SortedKeys::Entry& entry : sorted.order) {
        std::uint64_t high = 0;
        std::uint32_t low = 0;
        const char* key = keys + static_cast<std::size_t>(entry.index) * length;
        // The first byte ends up most significant, so comparing the numbers orders like the bytes.
        // Keys shorter than 12 bytes are filled up with zeros; all keys of a tag have the same
        // length, so this cannot change their order.
        for (std::size_t b = 0; b < 8; ++b)
            high = high << 8 | (b < length ? static_cast<unsigned char>(key[b]) : 0u);
        for (std::size_t b = 8; b < 12; ++b)
            low = low << 8 | (b < length ? static_cast<unsigned char>(key[b]) : 0u);
        entry.high = high;
        entry.low = low;
    }
    std::sort(sorted.order.begin(), sorted.order.end(), [&](const SortedKeys::Entry& a, const SortedKeys::Entry& b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        if (length > 12) {
            int order = CompareBytesFrom(keys + static_cast<std::size_t>(a.index) * length, keys + static_cast<std::size_t>(b.index) * length, 12, length);
            if (order != 0)
                return order < 0;
        }
        // std::sort does not keep equal elements in order, so the tie is broken here. Keys were
        // collected by rising record number, and a lower index therefore means a lower record, as
        // the tree's order demands.
        return a.index < b.index;
    });
    if (tag.unique) {
        // The first record of each key stays: it sorts first among equal keys.
        auto same = [&](const SortedKeys::Entry& a, const SortedKeys::Entry& b) {
            return a.high == b.high && a.low == b.low && std::memcmp(keys + static_cast<std::size_t>(a.index) * length, keys + static_cast<std::size_t>(b.index) * length, length) == 0;
        };
        // std::unique keeps the first of each run of equal keys, which the tie-break above has
        // made the one with the lowest record number.
        sorted.order.erase(std::unique(sorted.order.begin(), sorted.order.end(), same), sorted.order.end());
    }
    return sorted;
}

// At least one bit, even for 0. For example 255 takes 8 bits and 256 takes 9.
int BitsFor(std::uint64_t value)
{
    int bits = 1;
    while (value >> bits)
        ++bits;
    return bits;
}

// Writes the tree of `sorted` through `stream`, leaves first and then each level above them;
// returns the root's offset (the last node written).
Result<std::uint32_t> BuildTree(const SortedKeys& sorted, NodeStream& stream, char pad)
{
    // How many keys ahead the walk asks for memory, so that a key's bytes have a chance to arrive
    // before they are compared.
    constexpr std::size_t PrefetchDistance = 16;
    const std::size_t length = sorted.keyLength;
    // The last entry of each node of the level just written, as the level above takes them.
    struct Level {
        std::size_t keyLength;
        std::string keys;
        std::vector<std::uint32_t> records;
        std::vector<std::uint32_t> offsets;
        std::size_t Count() const { return offsets.size(); }
        std::string_view Key(std::size_t i) const { return std::string_view(keys).substr(i * keyLength, keyLength); }
        void Add(std::string_view key, std::uint32_t record, std::uint32_t offset)
        {
            keys += key;
            records.push_back(record);
            offsets.push_back(offset);
        }
    };
    Level level{length, {}, {}, {}};
    // Leaves, full: every entry of the same width, from the largest record number.
    std::uint32_t largest = 1;
    for (const SortedKeys::Entry& entry : sorted.order)
        largest = std::max(largest, entry.record);
    // One entry holds a record number and two counts of up to the key length, rounded up to whole
    // bytes: 1000 records with keys of 10 bytes need 10 + 4 + 4 = 18 bits, so 3 bytes. The result
    // of EncodeNode is used unchecked below, so this estimate must not be smaller than what the
    // encoder takes.
    const std::size_t entryBytes = static_cast<std::size_t>((BitsFor(largest) + 2 * BitsFor(length) + 7) / 8);
    const std::size_t total = sorted.Count();
    std::size_t next = 0;
    Node leaf;
    // Runs at least once: a tag without keys still needs one empty leaf as its root.
    do {
        leaf.isLeaf = true;
        leaf.keyLength = length;
        leaf.keys.clear();
        leaf.records.clear();
        leaf.offset = static_cast<std::uint32_t>(stream.Next());
        leaf.left = level.Count() == 0 ? NoNode : level.offsets.back();
        std::size_t used = LeafEntriesOffset;
        std::string_view previous;
        while (next < total) {
            // The keys lie in record order: fetch ahead of the walk in key order.
            if (next + PrefetchDistance < total)
                __builtin_prefetch(sorted.Key(next + PrefetchDistance).data());
            std::string_view key = sorted.Key(next);
            std::size_t trailing = 0;
            while (trailing < length && key[length - 1 - trailing] == pad)
                ++trailing;
            std::size_t duplicate = 0;
            // Only the part before the trailing pad is compared, so no byte is counted twice.
            // SMITH after SMALL in a key of 10 bytes has 5 trailing blanks and 2 repeated bytes,
            // which leaves the 3 bytes ITH to store.
            if (leaf.Count() > 0)
                while (duplicate < length - trailing && key[duplicate] == previous[duplicate])
                    ++duplicate;
            const std::size_t needs = entryBytes + length - duplicate - trailing;
            // The first key of a leaf is taken without regard to its size, which guarantees that
            // each round moves `next` on.
            if (used + needs > NodeSize && leaf.Count() > 0)
                break;
            used += needs;
            leaf.keys += key;
            leaf.records.push_back(sorted.Record(next));
            // Taken again from the leaf after each append, since appending may move the leaf's key
            // bytes to another place in memory.
            previous = leaf.Key(leaf.Count() - 1);
            ++next;
        }
        // The link can be set before the next leaf exists because the stream places nodes directly
        // one after another.
        leaf.right = next < total ? leaf.offset + static_cast<std::uint32_t>(NodeSize) : NoNode;
        leaf.isRoot = next >= total && level.Count() == 0;
        VELK_TRY(stream.Put(*EncodeNode(leaf, pad)));
        // An empty leaf has no last entry. It gets a made-up one, so that the level is not empty
        // and the root's offset can be taken from it below.
        if (leaf.Count() > 0)
            level.Add(leaf.Key(leaf.Count() - 1), leaf.records.back(), leaf.offset);
        else
            level.Add(std::string(length, pad), 0, leaf.offset);
    } while (next < total);
    // Interior levels until one node holds them all.
    const std::size_t perNode = (NodeSize - InteriorEntriesOffset) / (length + 8);
    while (level.Count() > 1) {
        Level above{length, {}, {}, {}};
        for (std::size_t first = 0; first < level.Count(); first += perNode) {
            const std::size_t end = std::min(level.Count(), first + perNode);
            Node node;
            node.isLeaf = false;
            // If one node can take the whole level, this is the only node of the level above and
            // therefore the root.
            node.isRoot = level.Count() <= perNode;
            node.keyLength = length;
            node.offset = static_cast<std::uint32_t>(stream.Next());
            node.left = above.Count() == 0 ? NoNode : above.offsets.back();
            node.right = end < level.Count() ? node.offset + static_cast<std::uint32_t>(NodeSize) : NoNode;
            for (std::size_t i = first; i < end; ++i)
                node.Insert(node.Count(), level.Key(i), level.records[i], level.offsets[i]);
            VELK_TRY(stream.Put(*EncodeNode(node, pad)));
            // The last entry of the group stands for the whole node in the next level up.
            above.Add(level.Key(end - 1), level.records[end - 1], node.offset);
        }
        level = std::move(above);
    }
    VELK_TRY(stream.Flush());
    return level.offsets.front();
}

// The length limit matches the directory's key, which has room for 10 bytes. The casts to unsigned
// char are required, because the character tests are undefined for negative values.
bool ValidTagName(std::string_view name)
{
    if (name.empty() || name.size() > TagNameLength || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

} // namespace

// The entries the data calls for, in tree order. Check compares them with what the tree holds.
Result<std::vector<IndexEntry>> CompoundIndex::CollectEntries(TagTree& tag)
{
    auto sorted = CollectSorted(*this, table, tag);
    if (!sorted)
        return sorted.GetError();
    std::vector<IndexEntry> entries;
    entries.reserve(sorted->Count());
    for (std::size_t i = 0; i < sorted->Count(); ++i)
        entries.push_back(IndexEntry{std::string(sorted->Key(i)), sorted->Record(i)});
    return entries;
}

// Writes the whole directory anew as one leaf at the offset of its present root, from the tags in
// memory. It must therefore run after a tag was added to `tags`, and it can hold no more tags than
// fit one node.
Result<void> CompoundIndex::WriteDirectory()
{
    char header[16];
    auto got = file.ReadAt(0, header, sizeof header);
    if (!got)
        return got.GetError();
    Node directory;
    directory.isLeaf = directory.isRoot = true;
    directory.keyLength = ReadLittle16(header + KeyLengthOffset);
    directory.offset = ReadLittle32(header + RootOffset);
    // A directory with keys shorter than 10 bytes would cut names off, and two tags could then end
    // up under the same key.
    if (directory.keyLength < TagNameLength || directory.keyLength > MaxKeyLength || directory.offset % NodeSize != 0 || directory.offset < NodeSize)
        return Error{FileName() + ": header", "the tag directory is not one this engine can extend"};
    std::vector<const TagTree*> byName;
    for (const auto& tag : tags)
        byName.push_back(tag.get());
    // The list `tags` follows the header offsets, but a leaf must hold its keys in ascending order
    // or lookups and DecodeNode's check would fail.
    std::sort(byName.begin(), byName.end(), [](const TagTree* a, const TagTree* b) { return a->name < b->name; });
    for (const TagTree* tag : byName) {
        std::string key = tag->name;
        key.resize(directory.keyLength, ' ');
        directory.Insert(directory.Count(), key, tag->headerOffset);
    }
    std::optional<std::string> bytes = EncodeNode(directory, ' ');
    if (!bytes)
        return Error{FileName(), "too many tags for the tag directory"};
    VELK_TRY(AnnounceWrite());
    VELK_TRY(file.WriteAt(directory.offset, *bytes));
    // These bytes did not go through WriteNode, so a cached copy of the old directory would
    // otherwise stay in use.
    cache.Erase(directory.offset);
    return {};
}

// The first reason not to write into the file, if there is one. Interrupted tags are all marked
// broken too, so that case has to be tested before the loop over the tags.
std::optional<Error> CompoundIndex::Damage() const
{
    if (loadError)
        return loadError;
    if (interrupted)
        return std::nullopt; // stale trees, not damaged ones: a rebuild repairs them
    for (const auto& tag : tags)
        if (tag->broken)
            return tag->broken;
    return std::nullopt;
}

// Adds a tag, or replaces the one with the same name. Everything about the request is checked
// before the update begins, so a wrong name or expression leaves the file untouched. `keyCount`,
// if given, receives the number of entries written.
Result<TagTree*> CompoundIndex::CreateTag(const TagSpec& spec, std::size_t* keyCount)
{
    if (!ValidTagName(spec.name))
        return Error{FileName(), "tag name '" + spec.name + "' is not 1 to 10 letters, digits or _ starting with a letter"};
    if (loadError)
        return Error{loadError->location, loadError->reason + " (delete the index file to start a new one)"};
    if (auto damage = Damage())
        return Error{damage->location, damage->reason + "; nothing was written to the damaged index (velk dbf reindex rebuilds it)"};
    if (interrupted)
        return Error{interrupted->location, interrupted->reason};
    auto tag = std::make_unique<TagTree>();
    tag->name = AsciiUpper(spec.name);
    tag->indexName = FileName();
    tag->keySource = spec.key;
    tag->forSource = spec.forCondition;
    tag->unique = spec.unique;
    tag->descending = spec.descending;
    TableFields fields(table);
    ParseResult key = Expression::Parse(spec.key, fields);
    if (!key)
        return Error{tag->Where(), "key expression, position " + std::to_string(key.GetError().position) + ": " + key.GetError().reason};
    tag->keyType = key.Value().Type();
    // A character key is as long as the expression's longest result; numbers and dates take 8
    // bytes and logical values 1.
    tag->keyLength = tag->keyType == 'C' ? static_cast<std::size_t>(key.Value().Length()) : tag->keyType == 'L' ? 1 : 8;
    if (tag->keyLength < 1 || tag->keyLength > MaxKeyLength)
        return Error{tag->Where(), "key length " + std::to_string(tag->keyLength) + " is not 1 to " + std::to_string(MaxKeyLength)};
    tag->key.emplace(key.TakeValue());
    if (!spec.forCondition.empty()) {
        ParseResult condition = Expression::Parse(spec.forCondition, fields);
        if (!condition)
            return Error{tag->Where(), "FOR condition, position " + std::to_string(condition.GetError().position) + ": " + condition.GetError().reason};
        if (condition.Value().Type() != 'L')
            return Error{tag->Where(), "the FOR condition is not logical"};
        tag->filter.emplace(condition.TakeValue());
    }
    // The 2 stands for the zeros after the two texts. HeaderBytes copies without a check and
    // depends on this one.
    if (spec.key.size() + spec.forCondition.size() + 2 > PoolSize)
        return Error{tag->Where(), "key and FOR expressions are too long for the header"};

    Update update(*this);
    VELK_TRY(update.Begin());
    auto sorted = CollectSorted(*this, table, *tag);
    if (!sorted)
        return sorted.GetError();
    if (keyCount)
        *keyCount = sorted->Count();
    // The tree goes down first and its header after it, so the header never points at nodes
    // that are not there yet; the directory write below makes the tag part of the file.
    const std::uint64_t headerAt = (fileEnd + NodeSize - 1) / NodeSize * NodeSize;
    // The stream writes to the file directly and not through WriteNode, so the counter has to be
    // made odd here.
    VELK_TRY(AnnounceWrite());
    NodeStream stream(file, headerAt + HeaderSize, FileName());
    auto root = BuildTree(*sorted, stream, tag->Pad());
    if (!root)
        return root.GetError();
    sorted = SortedKeys{}; // the keys are in the file now
    tag->headerOffset = static_cast<std::uint32_t>(headerAt);
    tag->root = *root;
    std::uint8_t options = OptionCompact | OptionCompound | (tag->unique ? OptionUnique : 0) | (tag->filter ? OptionHasFor : 0);
    VELK_TRY(file.WriteAt(headerAt, HeaderBytes(*root, tag->keyLength, options, tag->descending, tag->keySource, tag->forSource, 0)));
    fileEnd = stream.Next();
    TagTree* result = nullptr;
    // Replaced in place, so pointers to the tag stay valid. The old header and tree stay in the
    // file, but the directory no longer leads to them.
    if (TagTree* existing = FindTag(tag->name)) {
        *existing = std::move(*tag);
        result = existing;
    } else {
        tags.push_back(std::move(tag));
        result = tags.back().get();
    }
    VELK_TRY(WriteDirectory());
    return result;
}

// The rebuild a user asks for. Besides the trees it clears a count that a crashed writer left, but
// only with the exclusive lock in hand: without it another program may be in the middle of a data
// change.
Result<void> CompoundIndex::Reindex(bool dropUnreadable)
{
    VELK_TRY(RebuildTags(dropUnreadable));
    // Fresh trees follow the data whatever a crashed writer left: with no write in progress
    // anywhere, the count of writes in progress can start again from zero.
    if (changeDepth == 0 && WritesInProgressOnDisk() != 0) {
        auto alone = file.TryLock(WritersLockOffset, 1, true);
        if (alone && *alone) {
            auto cleared = SetWritesInProgress(0, true);
            file.Unlock(WritersLockOffset, 1);
            VELK_TRY(cleared);
        }
    }
    if (WritesInProgressOnDisk() == 0)
        interrupted.reset();
    return {};
}

// Rebuilds every tag from the data in one of two ways: into a new file when no one else has the
// index open, otherwise by adding new trees to the present one. With `dropUnreadable` tags without
// a usable key expression are left out; without it they stop the rebuild.
Result<void> CompoundIndex::RebuildTags(bool dropUnreadable)
{
    if (loadError)
        return *loadError;
    dropped.clear();
    for (const auto& tag : tags)
        if (!tag->key && !dropUnreadable)
            return Error{tag->Where(), "cannot be rebuilt: " + (tag->broken ? tag->broken->reason : std::string("no key expression"))
                                           + " (velk dbf reindex leaves it out)"};
    const bool damaged = Damage().has_value();
    Update update(*this);
    VELK_TRY(update.Begin());
    // Every program with the index open holds this byte shared, so getting it exclusively proves
    // that this object is alone. The lock goes back to shared after the replacement, so that
    // others can open the index again.
    auto alone = file.TryLock(OpenLockOffset, 1, true);
    if (alone && *alone) {
        // Cursors keep pointers to the tags they walk: a dropped tag stays an object, unlisted.
        std::vector<std::unique_ptr<TagTree>> lost;
        for (auto& tag : tags)
            if (!tag->key) {
                dropped.push_back(*tag->broken);
                lost.push_back(std::move(tag));
            }
        // The moved-out pointers are null now and are removed before the new file is written,
        // since ReplaceWithFreshFile goes through the whole list.
        std::erase(tags, nullptr);
        auto replaced = ReplaceWithFreshFile();
        (void)file.TryLock(OpenLockOffset, 1, false);
        if (replaced)
            warnings.clear(); // they were about the trees just replaced
        else
            for (auto& tag : lost)
                tags.push_back(std::move(tag));
        // Kept in `retired` for as long as this object lives. Had the replacement failed, they
        // would have gone back into `tags`.
        if (replaced)
            for (auto& tag : lost)
                retired.push_back(std::move(tag));
        return replaced;
    }
    // New trees at the end of a damaged file could land where a lost tag's entries point.
    if (damaged)
        return Error{FileName(), "is damaged and open in another program: close it there and rebuild the index"};
    // Others read the file: new trees go at its end and each header's root moves to its new tree.
    for (const auto& tagPointer : tags) {
        TagTree& tag = *tagPointer;
        auto sorted = CollectSorted(*this, table, tag);
        if (!sorted)
            return sorted.GetError();
        VELK_TRY(AnnounceWrite());
        // The old tree is not overwritten, and its space is not reclaimed: the file grows by the
        // new trees each time the index is rebuilt this way.
        NodeStream stream(file, (fileEnd + NodeSize - 1) / NodeSize * NodeSize, FileName());
        auto root = BuildTree(*sorted, stream, tag.Pad());
        if (!root)
            return root.GetError();
        fileEnd = stream.Next();
        tag.root = *root;
        // The root pointer moves only after BuildTree has flushed the new tree, so a program that
        // stops before this point leaves the tag on its old, whole tree.
        VELK_TRY(WriteHeaderRoot(tag));
        tag.broken.reset();
    }
    warnings.clear(); // they were about the trees just replaced
    return {};
}

// Builds the complete index in a work file and renames it over the old one, so that a failure
// before the rename leaves the old index in place. The caller holds the open lock exclusively and
// the update lock; the update lock is held again on return, now on the new file, because Update's
// destructor releases it there.
Result<void> CompoundIndex::ReplaceWithFreshFile()
{
    std::filesystem::path work = path;
    work += RebuildingSuffix;
    auto created = CreateFile(work, true);
    if (!created)
        return created.GetError();
    auto fail = [&](const Error& error) {
        std::error_code ignored;
        std::filesystem::remove(work, ignored);
        return Result<void>(error);
    };
    const std::uint32_t counter = knownCounter + 1;
    // Each tag's tree streams into the new file behind room for its header; the headers, the
    // file header and the directory go down once every tree is there.
    std::uint64_t end = HeaderSize + NodeSize; // the file header and the directory's leaf
    // Offsets are collected here and not stored in the tags, which must go on describing the old
    // file until the rename has succeeded.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> placed; // header offset, root per tag
    for (const auto& tagPointer : tags) {
        TagTree& tag = *tagPointer;
        auto sorted = CollectSorted(*this, table, tag);
        if (!sorted)
            return fail(sorted.GetError());
        const std::uint64_t headerAt = end;
        NodeStream stream(*created, headerAt + HeaderSize, FileName());
        auto root = BuildTree(*sorted, stream, tag.Pad());
        if (!root)
            return fail(root.GetError());
        std::uint8_t options = OptionCompact | OptionCompound | (tag.unique ? OptionUnique : 0) | (tag.filter ? OptionHasFor : 0);
        if (auto written = created->WriteAt(headerAt, HeaderBytes(*root, tag.keyLength, options, tag.descending, tag.keySource, tag.forSource, 0)); !written)
            return fail(written.GetError());
        placed.emplace_back(static_cast<std::uint32_t>(headerAt), *root);
        end = stream.Next();
    }
    std::string bytes = HeaderBytes(DirectoryRootOffset, TagNameLength, OptionCompact | OptionCompound, false, "", "", counter);
    // No one else has the file open: the only write in progress can be this object's own.
    WriteLittle32(bytes.data() + WritesInProgressOffset, writerLocked ? 1 : 0);
    bytes.resize(HeaderSize + NodeSize, '\0'); // the directory's leaf, filled below
    Node directory;
    directory.isLeaf = directory.isRoot = true;
    directory.keyLength = TagNameLength;
    directory.offset = DirectoryRootOffset;
    std::vector<std::size_t> order(tags.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts positions and not the tags themselves, because `placed` runs parallel to `tags` and
    // would no longer match.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return tags[a]->name < tags[b]->name; });
    for (std::size_t i : order) {
        std::string key = tags[i]->name;
        key.resize(TagNameLength, ' ');
        directory.Insert(directory.Count(), key, placed[i].first);
    }
    std::optional<std::string> directoryBytes = EncodeNode(directory, ' ');
    if (!directoryBytes)
        return fail(Error{FileName(), "too many tags for the tag directory"});
    bytes.replace(HeaderSize, NodeSize, *directoryBytes);
    if (auto written = created->WriteAt(0, bytes); !written)
        return fail(written.GetError());
    // The data must be on disk before the rename. Otherwise a power failure could leave the
    // index's name on a file whose contents never arrived.
    if (auto synced = created->Sync(); !synced)
        return fail(synced.GetError());
    CrashPoint("index rebuilt, not renamed");
    std::error_code renameError;
    // The work file lies in the same directory, so the rename replaces the old index in a single
    // step; another program finds either the old file or the new one.
    std::filesystem::rename(work, path, renameError);
    if (renameError)
        return fail(Error{FileName(), "cannot rename the rebuilt index into place: " + renameError.message()});
    // The old file's locks go with its descriptor.
    created->name = file.name;
    file.Unlock(UpdateLockOffset, 1);
    file = std::move(*created);
    (void)file.Lock(UpdateLockOffset, 1);
    // The lock on the old file does not carry over to the new descriptor. The data change that is
    // still running needs it there, or its count would look like that of a crashed writer.
    if (writerLocked && !LockShared(file.Descriptor(), WritersLockOffset))
        writerLocked = false;
    // Cached nodes are known by their offset alone, and the same offsets hold other nodes in the
    // new file.
    cache.Clear();
    fileEnd = end;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        tags[i]->headerOffset = placed[i].first;
        tags[i]->root = placed[i].second;
        tags[i]->broken.reset();
    }
    // The header mapping still shows the old file, which lives on without a name; it has to be
    // made again before the counter is read.
    VELK_TRY(MapCounter());
    knownCounter = CounterOnDisk();
    return {};
}

// Compares each tag's stored entries with those computed from the data and returns what it finds
// without changing the trees. Tags that are already broken are reported with their reason and not
// walked.
std::vector<Error> CompoundIndex::Check()
{
    std::vector<Error> problems;
    if (loadError) {
        problems.push_back(*loadError);
        return problems;
    }
    for (const auto& tagPointer : tags) {
        TagTree& tag = *tagPointer;
        if (tag.broken) {
            problems.push_back(*tag.broken);
            continue;
        }
        Result<std::vector<IndexEntry>> stored = Error{};
        // A walk overtaken by a writer is begun again, up to 8 times; after that the last error is
        // reported like any other.
        for (int attempt = 0; attempt < 8; ++attempt) {
            BeginRead();
            stored = Entries(tag);
            if (!RestartNeeded())
                break;
        }
        if (!stored) {
            problems.push_back(stored.GetError());
            continue;
        }
        auto wanted = CollectEntries(tag);
        if (!wanted) {
            problems.push_back(wanted.GetError());
            continue;
        }
        // Counts the leading entries that agree. With stored entries for records 1 and 2 where the
        // data gives 1, 2 and 3, it stops at 2 and the report names entry 3 and record 3. When the
        // tree only has entries too many at its end, the counts alone show it.
        std::size_t differs = 0;
        while (differs < stored->size() && differs < wanted->size() && (*stored)[differs].key == (*wanted)[differs].key
               && (*stored)[differs].record == (*wanted)[differs].record)
            ++differs;
        if (differs == stored->size() && differs == wanted->size())
            continue;
        std::string detail = std::to_string(stored->size()) + " entries where the data gives " + std::to_string(wanted->size());
        if (differs < wanted->size())
            detail += "; first difference at entry " + std::to_string(differs + 1) + " (record " + std::to_string((*wanted)[differs].record) + " expected)";
        problems.push_back(Error{tag.Where(), "does not match the data: " + detail + " (reindex to repair)"});
    }
    // Problems noticed during earlier work are reported as well, since they may concern something
    // that the comparison no longer shows.
    for (const Warning& warning : warnings)
        problems.push_back(warning);
    return problems;
}

} // namespace velk::ostrad
