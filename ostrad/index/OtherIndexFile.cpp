// Index files of other dBASE programs, read only: dBASE III single indexes (.ndx), Clipper indexes
// (.ntx) and dBASE IV multiple indexes (.mdx, one tag at a time).

#include "ostrad/index/OtherIndexFile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/Ascii.h"
#include "base/Endian.h"
#include "ostrad/Date.h"
#include "ostrad/Field.h"

namespace velk::ostrad {
namespace {

constexpr std::size_t NdxPageSize = 512;
constexpr std::size_t NdxRootOffset = 0, NdxKeyLengthOffset = 12, NdxKeysPerPageOffset = 14, NdxKeyTypeOffset = 16;
constexpr std::size_t NdxEntrySizeOffset = 18, NdxUniqueOffset = 23, NdxExpressionOffset = 24;

constexpr std::size_t NtxPageSize = 1024;
constexpr std::size_t NtxRootOffset = 4, NtxEntrySizeOffset = 12, NtxKeyLengthOffset = 14, NtxEntriesPerPageOffset = 18;
constexpr std::size_t NtxExpressionOffset = 22, NtxExpressionSize = 256, NtxUniqueOffset = 278;

constexpr std::size_t MdxBlockSize = 512;
constexpr std::size_t MdxPageBytesOffset = 22, MdxTagSlotsOffset = 25, MdxTagSlotSizeOffset = 26, MdxTagsInUseOffset = 28;
constexpr std::size_t MdxTagTableOffset = 544;
// These offsets count from the start of a tag's slot in the table, not from the start of the file.
constexpr std::size_t MdxSlotHeaderOffset = 0, MdxSlotNameOffset = 4, MdxSlotNameSize = 11, MdxSlotKeyTypeOffset = 20;
// These count from the tag's own header block, which a slot points to.
constexpr std::size_t MdxTagRootOffset = 0, MdxTagKeyTypeOffset = 9, MdxTagKeyLengthOffset = 12, MdxTagKeysPerPageOffset = 14;
constexpr std::size_t MdxTagEntrySizeOffset = 18, MdxTagUniqueOffset = 22, MdxTagExpressionOffset = 24, MdxTagExpressionSize = 220;
constexpr std::size_t MdxPageEntriesOffset = 8;
// Two bytes of exponent and flags, then ten bytes with two digits each: room for 20 digits, the
// limit MdxDecimal puts on its digit count.
constexpr std::size_t MdxNumberKeyLength = 12;

// Deeper than any tree of a file this engine can address: a deeper walk is a cycle.
constexpr int MaximumDepth = 64;

// Text of a fixed-size header field: it ends at the first NUL, or at the field's end when there is
// none, and loses its trailing blanks. A field of blanks gives an empty string.
std::string CString(std::string_view bytes)
{
    std::string text(bytes.substr(0, std::min(bytes.find('\0'), bytes.size())));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

double LittleDouble(std::string_view key)
{
    // The stored bits are the double itself, so they are reinterpreted, not converted as an
    // integer would be.
    return std::bit_cast<double>(ReadLittle64(key.data(), key.size()));
}

// A dBASE IV decimal key: byte 0 is 0x34 plus the digits before the point, byte 1 the digit
// count times 4 with 0x80 for a negative number, then the digits, two to a byte.
double MdxDecimal(std::string_view key)
{
    // The digit loop may read up to byte 11, so a shorter key, such as the empty one ReadPage
    // leaves for a slot without room, counts as 0.
    if (key.size() < MdxNumberKeyLength)
        return 0;
    const int exponent = static_cast<unsigned char>(key[0]) - 0x34;
    const auto flags = static_cast<unsigned char>(key[1]);
    // The five count bits can say up to 31, but the key has room for 20 digits; without the limit
    // the loop would read past byte 11.
    const int digits = std::min((flags & 0x7C) >> 2, 20);
    double value = 0;
    for (int i = 0; i < digits; ++i) {
        const auto byte = static_cast<unsigned char>(key[2 + static_cast<std::size_t>(i / 2)]);
        // The high half of a byte comes first. The remainder keeps a half above 9 from adding more
        // than one digit.
        value = value * 10 + ((i % 2 == 0 ? byte >> 4 : byte & 0x0F) % 10);
    }
    // The digits were gathered as a whole number, so the point is put back here. Bytes 0x36 0x0C
    // 0x12 0x50 give exponent 2 and three digits: 125 times 10 to the power 2 - 3 is 12.5. With
    // 0x8C as the second byte it is -12.5.
    value *= std::pow(10.0, exponent - digits);
    return (flags & 0x80) != 0 ? -value : value;
}

} // namespace

std::string OtherIndexFile::Where(std::uint64_t offset) const { return name + ": page at byte " + std::to_string(offset); }

// Chooses the format by the file's extension, reads its header and checks the sizes before a page
// is read. `tag` matters for .mdx files alone, where an empty one takes the first tag;
// `expressionType` can refine the key type of an .ndx file. On failure the half-filled object is
// dropped and the error returned.
Result<std::unique_ptr<OtherIndexFile>> OtherIndexFile::Open(const std::filesystem::path& path, std::string_view tag, char expressionType)
{
    std::unique_ptr<OtherIndexFile> index(new OtherIndexFile());
    index->name = path.filename().string();
    const std::string extension = AsciiLower(path.extension().string());
    if (extension == ".ndx")
        index->kind = OtherIndexKind::Ndx;
    else if (extension == ".ntx")
        index->kind = OtherIndexKind::Ntx;
    else if (extension == ".mdx")
        index->kind = OtherIndexKind::Mdx;
    else
        return Error{index->name, "is not an index file this engine reads (.ndx, .ntx or .mdx)"};
    auto opened = OpenFile(path, false);
    if (!opened)
        return opened.GetError();
    index->file = std::move(*opened);
    auto size = index->file.Size();
    if (!size)
        return size.GetError();
    index->fileSize = *size;
    // Refers to the string inside the heap object, so it stays valid while `index` is being filled
    // in.
    const std::string& name = index->name;

    // A short read is an error here, so the fixed header offsets used on the returned bytes stay
    // inside the buffer.
    auto readAt = [&](std::uint64_t offset, std::size_t length) -> Result<std::string> {
        std::string bytes(length, '\0');
        auto got = index->file.ReadAt(offset, bytes.data(), length);
        if (!got)
            return got.GetError();
        if (*got != length)
            return Error{name + ": byte " + std::to_string(offset), "the file ends inside its header (" + std::to_string(*size) + " bytes)"};
        return bytes;
    };

    std::string header;
    std::size_t minimumEntry = 0;
    switch (index->kind) {
    case OtherIndexKind::Ndx: {
        auto bytes = readAt(0, NdxPageSize);
        if (!bytes)
            return bytes.GetError();
        header = std::move(*bytes);
        index->pageSize = NdxPageSize;
        index->pointerUnit = NdxPageSize;
        // Page pointers are page numbers. They are widened before the multiplication, since a
        // 32-bit product could wrap round to a wrong page.
        index->root = std::uint64_t(ReadLittle32(header.data() + NdxRootOffset)) * NdxPageSize;
        index->keyLength = ReadLittle16(header.data() + NdxKeyLengthOffset);
        index->entriesPerPage = ReadLittle16(header.data() + NdxKeysPerPageOffset);
        index->entrySize = ReadLittle16(header.data() + NdxEntrySizeOffset);
        // The header only separates character keys from numeric ones. A date index also reads as
        // 'N' here, until the expression type below tells it apart.
        index->keyType = ReadLittle16(header.data() + NdxKeyTypeOffset) == 0 ? 'C' : 'N';
        index->unique = header[NdxUniqueOffset] != 0;
        index->expression = CString(std::string_view(header).substr(NdxExpressionOffset));
        // Four bytes of child pointer and four of record number stand before the key.
        minimumEntry = 8;
        break;
    }
    case OtherIndexKind::Ntx: {
        auto bytes = readAt(0, NtxPageSize);
        if (!bytes)
            return bytes.GetError();
        header = std::move(*bytes);
        const std::uint16_t signature = ReadLittle16(header.data());
        if (signature != 6 && signature != 7)
            return Error{name + ": header byte 0", "signature " + std::to_string(signature) + " is not that of an .ntx file (6 or 7)"};
        index->pageSize = NtxPageSize;
        // Pointers in this format are byte offsets already, so they need no scaling.
        index->pointerUnit = 1;
        index->root = ReadLittle32(header.data() + NtxRootOffset);
        index->entrySize = ReadLittle16(header.data() + NtxEntrySizeOffset);
        index->keyLength = ReadLittle16(header.data() + NtxKeyLengthOffset);
        index->entriesPerPage = ReadLittle16(header.data() + NtxEntriesPerPageOffset);
        index->unique = header[NtxUniqueOffset] != 0;
        index->expression = CString(std::string_view(header).substr(NtxExpressionOffset, NtxExpressionSize));
        index->keyType = 'C';
        minimumEntry = 8;
        // An entry's offset table fills the page's start: one slot per entry and one more.
        if (2 + 2 * (index->entriesPerPage + 1) > NtxPageSize)
            return Error{name + ": header byte 18", std::to_string(index->entriesPerPage) + " entries per page do not fit a page"};
        break;
    }
    case OtherIndexKind::Mdx: {
        auto bytes = readAt(0, MdxTagTableOffset);
        if (!bytes)
            return bytes.GetError();
        header = std::move(*bytes);
        const std::size_t pageBytes = ReadLittle16(header.data() + MdxPageBytesOffset);
        // Accepts whole blocks from 512 to 16384 bytes; this becomes the page size, which is both
        // the size of the read buffer and the bound for entries.
        if (pageBytes < MdxBlockSize || pageBytes % MdxBlockSize != 0 || pageBytes > 32 * MdxBlockSize)
            return Error{name + ": header byte 22", "page size " + std::to_string(pageBytes) + " is not a multiple of 512"};
        const std::size_t slots = static_cast<unsigned char>(header[MdxTagSlotsOffset]);
        const std::size_t slotSize = static_cast<unsigned char>(header[MdxTagSlotSizeOffset]);
        // The count in use is held to the number of slots, because the loop below indexes a table
        // read for exactly that many.
        const std::size_t inUse = std::min<std::size_t>(ReadLittle16(header.data() + MdxTagsInUseOffset), slots);
        // The last byte used in a slot is the key type at 20, so slots of 21 bytes or more keep
        // the name and type reads inside their own slot.
        if (slotSize < MdxSlotKeyTypeOffset + 1)
            return Error{name + ": header byte 26", "tag slots of " + std::to_string(slotSize) + " bytes are too small"};
        auto table = readAt(MdxTagTableOffset, slots * slotSize);
        if (!table)
            return table.GetError();
        std::optional<std::size_t> chosen;
        for (std::size_t i = 0; i < inUse; ++i) {
            const char* slot = table->data() + i * slotSize;
            std::string tagName = CString(std::string_view(slot + MdxSlotNameOffset, MdxSlotNameSize));
            index->tagNames.push_back(tagName);
            // Case does not matter, and the first match wins. The loop goes on after it, so that
            // tagNames lists the whole set of tags in use.
            if (!chosen && (tag.empty() || AsciiLower(tagName) == AsciiLower(std::string(tag))))
                chosen = i;
        }
        if (index->tagNames.empty())
            return Error{name, "holds no tags"};
        if (!chosen) {
            std::string names;
            for (const std::string& known : index->tagNames)
                names += " " + known;
            return Error{name, "has no tag " + std::string(tag) + "; its tags:" + names};
        }
        const char* slot = table->data() + *chosen * slotSize;
        index->tagName = index->tagNames[*chosen];
        const std::uint64_t tagHeader = std::uint64_t(ReadLittle32(slot + MdxSlotHeaderOffset)) * MdxBlockSize;
        auto bytes2 = readAt(tagHeader, MdxBlockSize);
        if (!bytes2)
            return Error{name + ": tag " + index->tagName, "its header at byte " + std::to_string(tagHeader) + " is outside the file"};
        // From here on `header` is the tag's header, no longer the file's. `slot` still points
        // into `table`, which lives to the end of this case.
        header = std::move(*bytes2);
        index->pageSize = pageBytes;
        index->pointerUnit = MdxBlockSize;
        index->root = std::uint64_t(ReadLittle32(header.data() + MdxTagRootOffset)) * MdxBlockSize;
        index->keyLength = ReadLittle16(header.data() + MdxTagKeyLengthOffset);
        index->entriesPerPage = ReadLittle16(header.data() + MdxTagKeysPerPageOffset);
        index->entrySize = ReadLittle16(header.data() + MdxTagEntrySizeOffset);
        index->unique = header[MdxTagUniqueOffset] != 0;
        index->expression = CString(std::string_view(header).substr(MdxTagExpressionOffset, MdxTagExpressionSize));
        // A zero type byte in the tag header falls back to the one in the slot. 'F' is then
        // treated as 'N', and a type other than N, F or D as character.
        const char type = header[MdxTagKeyTypeOffset] ? header[MdxTagKeyTypeOffset] : slot[MdxSlotKeyTypeOffset];
        index->keyType = type == 'N' || type == 'F' ? 'N' : type == 'D' ? 'D' : 'C';
        // An entry has a single four-byte number before its key: a record in a leaf, a child block
        // in an interior page.
        minimumEntry = 4;
        break;
    }
    }
    // The caller's type is taken only where it agrees with the header on numeric or character, so
    // the one real change is 'N' to 'D'. A header of 'N' with an expression of 'C' stays 'N', as
    // the stored bytes are doubles.
    if (expressionType == 'C' || expressionType == 'N' || expressionType == 'D')
        if (index->kind == OtherIndexKind::Ndx && (index->keyType == 'N') == (expressionType != 'C'))
            index->keyType = expressionType;
    if (index->keyLength < 1 || index->keyLength > 256)
        return Error{name + ": header", "key length " + std::to_string(index->keyLength) + " is impossible"};
    // With one entry size taken from both sides, the last test says that 8 bytes plus a full page
    // of entries must fit the page. For 512-byte pages and 20-byte entries, 25 fit (508 bytes) and
    // 26 do not (528).
    if (index->entrySize < index->keyLength + minimumEntry || index->entriesPerPage < 1
        || MdxPageEntriesOffset + (index->entriesPerPage + 1) * index->entrySize > index->pageSize + index->entrySize)
        return Error{name + ": header", "entries of " + std::to_string(index->entrySize) + " bytes for keys of " + std::to_string(index->keyLength)
                                            + ", " + std::to_string(index->entriesPerPage) + " to a page, do not fit its pages"};
    // MdxDecimal gives 0 for shorter keys, so they are refused here instead of making the whole
    // index read as zeros.
    if (index->keyType == 'N' && index->kind == OtherIndexKind::Mdx && index->keyLength < MdxNumberKeyLength)
        return Error{name + ": header", "numeric keys of " + std::to_string(index->keyLength) + " bytes are too short"};
    // Numbers and dates in an .ndx file are eight-byte doubles.
    if (index->keyType != 'C' && index->kind == OtherIndexKind::Ndx && index->keyLength < 8)
        return Error{name + ": header", "number keys of " + std::to_string(index->keyLength) + " bytes are too short"};
    // Offset 0 is the file's header, so it cannot be a page, and the root page must lie wholly
    // within the file.
    if (index->root == 0 || index->root + index->pageSize > index->fileSize)
        return Error{name + ": header", "the root page at byte " + std::to_string(index->root) + " is outside the file"};
    return index;
}

// Reads one page and brings its entries to a common form: `below` is a child's byte offset, or 0
// for none, and `record` a record number. Pointers come from the file unchecked, so the bounds are
// tested here for each page.
Result<OtherIndexFile::Page> OtherIndexFile::ReadPage(std::uint64_t offset) const
{
    if (offset == 0 || offset + pageSize > fileSize)
        return Error{Where(offset), "is outside the file (" + std::to_string(fileSize) + " bytes)"};
    std::string bytes(pageSize, '\0');
    auto got = file.ReadAt(offset, bytes.data(), pageSize);
    if (!got)
        return got.GetError();
    if (*got != pageSize)
        return Error{Where(offset), "is cut short"};
    Page page;
    auto entryAt = [&](std::size_t at) -> Result<Entry> {
        if (at + entrySize > pageSize && at + 8 > pageSize)
            return Error{Where(offset), "an entry lies past the page's end"};
        Entry entry;
        switch (kind) {
        case OtherIndexKind::Ndx:
        case OtherIndexKind::Ntx: {
            entry.below = ReadLittle32(bytes.data() + at);
            entry.record = ReadLittle32(bytes.data() + at + 4);
            // The slot after the last key may have room for its pointer but not for a key; its key
            // then stays empty.
            if (at + 8 + keyLength <= pageSize)
                entry.key.assign(bytes, at + 8, keyLength);
            // Clamped, because a wrapped offset could name another page or none: page 8388608
            // times 512 is 4294967296, which would wrap to 0 and look like an entry without a
            // child.
            if (kind == OtherIndexKind::Ndx)
                entry.below = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t(entry.below) * pointerUnit, 0xFFFFFFFFu));
            break;
        }
        case OtherIndexKind::Mdx:
            entry.record = ReadLittle32(bytes.data() + at);
            if (at + 4 + keyLength <= pageSize)
                entry.key.assign(bytes, at + 4, keyLength);
            break;
        }
        return entry;
    };
    switch (kind) {
    case OtherIndexKind::Ndx:
    case OtherIndexKind::Mdx: {
        const std::size_t count = ReadLittle32(bytes.data());
        // The count is bounded by what Open found to fit a page, which also limits the loop below.
        if (count > entriesPerPage)
            return Error{Where(offset), "holds " + std::to_string(count) + " keys, more than the " + std::to_string(entriesPerPage) + " a page has room for"};
        const std::size_t first = kind == OtherIndexKind::Ndx ? 4 : MdxPageEntriesOffset;
        // Runs one slot past the keys, since an interior page has one more child than it has keys.
        for (std::size_t i = 0; i <= count; ++i) {
            const std::size_t at = first + i * entrySize;
            if (at + 4 > pageSize) // a full page's last pointer slot may end at the page's end
                break;
            auto entry = entryAt(at);
            if (!entry)
                return entry.GetError();
            page.entries.push_back(std::move(*entry));
        }
        if (kind == OtherIndexKind::Ndx) {
            // A leaf's slot after its keys is not its own: only the first entry tells.
            page.leaf = page.entries.empty() || page.entries.front().below == 0;
        } else {
            // In an interior page the slot after the keys holds the block of the greatest keys.
            page.leaf = page.entries.size() <= count || page.entries[count].record == 0;
            if (!page.leaf)
                for (Entry& entry : page.entries) {
                    // In an interior page the number read as a record is really a child's block.
                    // It moves to `below`, and the record is cleared so that it cannot pass for
                    // one.
                    entry.below = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t(entry.record) * pointerUnit, 0xFFFFFFFFu));
                    entry.record = 0;
                }
        }
        // A leaf has no child after its keys, so the extra slot is dropped and WalkPage can visit
        // what remains as records.
        if (page.leaf && page.entries.size() > count)
            page.entries.resize(count);
        break;
    }
    case OtherIndexKind::Ntx: {
        const std::size_t count = ReadLittle16(bytes.data());
        if (count > entriesPerPage)
            return Error{Where(offset), "holds " + std::to_string(count) + " entries, more than the " + std::to_string(entriesPerPage) + " a page has room for"};
        // Entries are found through a table of offsets after the count, so their order is that of
        // the table, not of their place in the page. The extra entry at `count` holds the last
        // child. Open's limit on entries per page keeps this table inside the page.
        for (std::size_t i = 0; i <= count; ++i) {
            const std::size_t at = ReadLittle16(bytes.data() + 2 + 2 * i);
            if (at + 8 > pageSize)
                return Error{Where(offset), "entry " + std::to_string(i + 1) + " lies past the page's end"};
            auto entry = entryAt(at);
            if (!entry)
                return entry.GetError();
            page.entries.push_back(std::move(*entry));
        }
        // Interior pages hold records too in this format, so only the absence of children marks a
        // leaf.
        page.leaf = std::all_of(page.entries.begin(), page.entries.end(), [](const Entry& entry) { return entry.below == 0; });
        break;
    }
    }
    return page;
}

// Visits the tree under a page in order: an entry's child first, then the entry's own record. True
// means the subtree was finished, false that the visitor asked to stop, which each caller up the
// recursion passes on at once.
Result<bool> OtherIndexFile::WalkPage(std::uint64_t offset, int depth, std::size_t& pages, const std::function<bool(const OtherIndexEntry&)>& visit) const
{
    // `pages` is shared by the whole walk, so a cycle is caught even where it stays shallow. A
    // tree cannot have more pages than the file: one of 10240 bytes with 1024-byte pages allows 11
    // visits, and the twelfth is an error.
    if (depth > MaximumDepth || ++pages > fileSize / pageSize + 1)
        return Error{Where(offset), "is reached again: the pages form a cycle"};
    auto read = ReadPage(offset);
    if (!read)
        return read.GetError();
    const Page& page = *read;
    const bool recordsInInterior = kind == OtherIndexKind::Ntx;
    // Interior .ndx and .mdx pages have a last entry with a child but no key. They are never
    // empty, as ReadPage calls a page without entries a leaf, so the subtraction cannot wrap.
    const std::size_t keys = page.leaf || recordsInInterior ? page.entries.size() : page.entries.size() - 1;
    for (std::size_t i = 0; i < page.entries.size(); ++i) {
        const Entry& entry = page.entries[i];
        if (!page.leaf && entry.below != 0) {
            auto more = WalkPage(entry.below, depth + 1, pages, visit);
            if (!more)
                return more;
            if (!*more)
                return false;
        }
        const bool isRecord = page.leaf || recordsInInterior;
        // Interior .ndx and .mdx entries only lead to children and are not visited. In an .ntx
        // page the last entry is skipped, even in a leaf, because it carries a child pointer and
        // no record.
        if (isRecord && i < keys && !(kind == OtherIndexKind::Ntx && i + 1 == page.entries.size())) {
            if (!visit(OtherIndexEntry{entry.key, entry.record}))
                return false;
        }
    }
    return true;
}

// Starts a fresh page count for each walk. A visitor that stops early is not a failure, so the
// flag from WalkPage is dropped and only errors are reported.
Result<void> OtherIndexFile::Walk(const std::function<bool(const OtherIndexEntry&)>& visit) const
{
    std::size_t pages = 0;
    auto walked = WalkPage(root, 0, pages, visit);
    if (!walked)
        return walked.GetError();
    return {};
}

// Decodes by format: doubles in .ndx, packed decimals or doubles in .mdx, digits as text in .ntx.
// An .ndx key is read as a double whatever its type, so KeyText and Seek deal with character keys
// before they call this.
std::optional<double> OtherIndexFile::KeyNumber(std::string_view key) const
{
    switch (kind) {
    case OtherIndexKind::Ndx: return LittleDouble(key);
    case OtherIndexKind::Mdx: return keyType == 'N' ? MdxDecimal(key) : LittleDouble(key);
    case OtherIndexKind::Ntx: return ParseNumber(key);
    }
    return std::nullopt;
}

std::string OtherIndexFile::KeyText(std::string_view key) const
{
    if (keyType == 'C' || (kind == OtherIndexKind::Ntx && keyType == 'D')) {
        std::size_t end = key.size();
        // Keys are padded to a fixed length; trailing blanks and NULs are taken off.
        while (end > 0 && (key[end - 1] == ' ' || key[end - 1] == '\0'))
            --end;
        return std::string(key.substr(0, end));
    }
    std::optional<double> number = KeyNumber(key);
    if (!number)
        return std::string(key);
    if (keyType == 'D') {
        // Written as a negated range so that a NaN fails it too. The test must come before the
        // cast below, since converting a double that does not fit the integer is undefined.
        if (!(*number >= 1 && *number < 1e8))
            return std::string();
        return Date::FromDayNumber(static_cast<std::int64_t>(*number)).ToStored();
    }
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, *number);
    // to_chars writes the shortest text that reads back as the same double and adds no terminator,
    // so the string is built up to `end`.
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

// Finds the first entry that is not less than `value` by walking from the start of the index, so
// the cost grows with the entries before it. It relies on the keys being in ascending order. If no
// such entry exists, the default result is returned, not an error.
Result<SeekResult> OtherIndexFile::Seek(std::string_view value) const
{
    std::function<int(std::string_view)> compare;
    std::optional<double> wanted;
    if (keyType == 'C' || (kind == OtherIndexKind::Ntx && keyType == 'D')) {
        if (keyType == 'D' && !Date::FromStored(value))
            return Error{name, "'" + std::string(value) + "' is not a date (CCYYMMDD)"};
        compare = [value](std::string_view key) {
            // Only as many bytes as the shorter of the two are compared, so a prefix counts as a
            // match: "SM" against the key "SMITH" compares "SM" with "SM". An empty value
            // therefore matches the first entry.
            const int order = key.substr(0, std::min(key.size(), value.size())).compare(value.substr(0, std::min(key.size(), value.size())));
            return order < 0 ? -1 : order > 0 ? 1 : 0;
        };
    } else {
        if (keyType == 'D') {
            std::optional<Date> date = Date::FromStored(value);
            if (!date)
                return Error{name, "'" + std::string(value) + "' is not a date (CCYYMMDD)"};
            // An empty date is accepted and sought as 0, below day 1, where KeyText begins to give
            // dates.
            wanted = date->IsEmpty() ? 0.0 : static_cast<double>(date->DayNumber());
        } else {
            wanted = ParseNumber(value);
            if (!wanted)
                return Error{name, "'" + std::string(value) + "' is not a number"};
        }
        // Compares as numbers, not bytes, since the byte order of a little-endian double is not
        // its numeric order. `wanted` is captured by reference and outlives the walk. A key that
        // cannot be read as a number counts as 0.
        compare = [this, &wanted](std::string_view key) {
            const double number = KeyNumber(key).value_or(0);
            return number < *wanted ? -1 : number > *wanted ? 1 : 0;
        };
    }
    SeekResult result;
    auto walked = Walk([&](const OtherIndexEntry& entry) {
        const int order = compare(entry.key);
        if (order < 0)
            return true;
        // The first entry not below the value ends the walk. With keys 10, 20 and 30, seeking 20
        // gives the second record as exact, while 15 gives the same record with `exact` false.
        result.record = entry.record;
        result.exact = order == 0;
        return false;
    });
    if (!walked)
        return walked.GetError();
    return result;
}

} // namespace velk::ostrad
