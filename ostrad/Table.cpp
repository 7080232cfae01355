// One open data file (.dbf) with its memo file.

#include "ostrad/Table.h"

// The data file (.dbf):
//
// | Offset | Size   | Meaning                                                          |
// |--------|--------|------------------------------------------------------------------|
// | 0      | 1      | version: 0x03 dBASE III, 0x83 III with .dbt, 0x04 IV, 0x8B IV    |
// |        |        | with .dbt, 0xF5 FoxPro 2 with .fpt, 0x30-0x32 FoxPro with .fpt    |
// | 1      | 3      | date of last update: year - 1900, month, day                     |
// | 4      | 4      | record count, little-endian                                      |
// | 8      | 2      | header length (to the first record), little-endian               |
// | 10     | 2      | record length (deletion flag and fields), little-endian          |
// | 12     | 2      | reserved                                                         |
// | 14     | 1      | 1 while a bulk append has records past the count (dBASE IV's     |
// |        |        | incomplete-transaction flag)                                     |
// | 15     | 13     | reserved                                                         |
// | 28     | 1      | table flags: 0x01 a production index (.cdx) exists               |
// | 29     | 1      | language driver (code page)                                      |
// | 30     | 2      | reserved                                                         |
// | 32     | 32 × n | field descriptors (below)                                        |
// | 32+32n | 1      | 0x0D, the end of the descriptors (FoxPro 0x30: 263 bytes follow) |
// | header length | record length × count | records: ' ' or '*' (deleted), then fields   |
// | end    | 1      | 0x1A                                                             |
//
// A field descriptor:
//
// | Offset | Size | Meaning                                                    |
// |--------|------|------------------------------------------------------------|
// | 0      | 11   | name, NUL-padded                                           |
// | 11     | 1    | type letter                                                |
// | 12     | 4    | FoxPro: offset of the field in the record; else reserved   |
// | 16     | 1    | width                                                      |
// | 17     | 1    | decimals; a C field's high byte of its width when wider    |
// |        |      | than 255 (the widths then add up to the record length)     |
// | 18     | 1    | Visual FoxPro: flags (0x01 system, 0x02 nullable, 0x04     |
// |        |      | binary); else reserved                                     |
// | 19     | 13   | reserved                                                   |
//
// The descriptors end with 0x0D (some writers put 0x0A or 0x00 there, or nothing when they
// fill the header). The record may be longer than its fields: the rest is padding.
// A Visual FoxPro _NullFlags field (type 0, flags 0x01) holds, in field order, a bit for
// each V or Q field (set: the value is shorter than the field and its last byte is the
// length) and then a bit for each nullable field (set: the value is null).
// dBASE 7 files (version 0x8C, or 0x04 with a language driver name at 32 and 48-byte
// descriptors from 68) are recognised and refused.

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "base/Endian.h"
#include "ostrad/CrashPoint.h"
#include "ostrad/Cursor.h"
#include "ostrad/DatabaseContainer.h"
#include "ostrad/FileHandle.h"
#include "ostrad/MemoFile.h"
#include "ostrad/Progress.h"
#include "ostrad/index/CompoundIndex.h"

namespace velk::ostrad {
namespace {

constexpr std::size_t HeaderPrefixSize = 32;
constexpr std::size_t DescriptorSize = 32;
constexpr std::size_t VersionOffset = 0;
constexpr std::size_t UpdateDateOffset = 1;
constexpr std::size_t RecordCountOffset = 4;
constexpr std::size_t HeaderLengthOffset = 8;
constexpr std::size_t RecordLengthOffset = 10;
constexpr std::size_t TableFlagsOffset = 28;
// dBASE IV's "incomplete transaction" byte: set while a bulk append has records down past the
// count, so that a crash in the middle is seen by the next append without a look at the size.
constexpr std::size_t IncompleteOffset = 14;
constexpr std::size_t LanguageDriverOffset = 29;
constexpr std::size_t DescriptorNameSize = 11;
constexpr std::size_t DescriptorTypeOffset = 11;
constexpr std::size_t DescriptorDisplacementOffset = 12;
constexpr std::size_t DescriptorWidthOffset = 16;
constexpr std::size_t DescriptorDecimalsOffset = 17;
constexpr std::size_t DescriptorFlagsOffset = 18;
constexpr std::size_t DBase7DescriptorsOffset = 68;
constexpr std::size_t DBase7DescriptorSize = 48;
constexpr std::size_t DBase7WidthOffset = 33;
constexpr char DescriptorTerminator = 0x0D;
constexpr char EndOfFileMarker = 0x1A;
constexpr std::uint8_t ProductionIndexFlag = 0x01;
constexpr std::size_t MaximumWarnings = 1000;

// Every table holds a shared lock on this byte, far past any data, for as long as it is open;
// pack takes it exclusively, so it runs only when no other table (in any process) has the file
// open: the others would go on using the old file that pack replaces.
constexpr std::uint64_t OpenTablesLockOffset = std::uint64_t(1) << 62;

// Edit locks lie past any data as well. Record n's is the byte EditLocksOffset + n. While it
// is held, the holder spells out its process id as shared locks on the bits' bytes from
// EditHoldersOffset + 32 n (bit 0 first): an open-file-description lock does not tell whose
// it is, and a program that is refused says who is editing.
constexpr std::uint64_t EditLocksOffset = OpenTablesLockOffset + (std::uint64_t(1) << 32);
constexpr std::uint64_t EditHoldersOffset = OpenTablesLockOffset + (std::uint64_t(1) << 40);
constexpr std::uint64_t EditHolderBits = 32;

// Records are cached in blocks of about this many bytes, aligned to whole records.
constexpr std::size_t CacheBlockBytes = 64 * 1024;
// At 64 KiB a block this bounds the cache at about 512 KiB for a table, or eight records when a
// record is larger than a block.
constexpr std::size_t CacheBlocks = 8;

// The first gate in ParseHeader: with an unlisted version byte, no other header field is
// interpreted. A version added here may also need a place in IsFoxProVersion and in the choice of
// memo format in OpenTableFile.
bool IsKnownVersion(std::uint8_t version)
{
    switch (version) {
    case 0x02: // FoxBASE
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x43:
    case 0x63:
    case 0x83:
    case 0x84: // what Perl XBase writes for dBASE IV with a memo
    case 0x8B:
    case 0x8E:
    case 0xCB:
    case 0xF5:
    case 0xFB:
        return true;
    default:
        return false;
    }
}

// dBASE 7 keeps the language driver's name at 32 and 48-byte descriptors from 68: version
// 0x8C always, version 0x04 when those descriptors (and not 32-byte ones) fill the header
// and their widths make the record length.
bool IsDBase7(std::uint8_t version, std::string_view header)
{
    if (version == 0x8C)
        return true;
    if (version != 0x04 || header.size() < DBase7DescriptorsOffset + 1)
        return false;
    const std::size_t recordLength = ReadLittle16(header.data() + RecordLengthOffset);
    std::size_t widths = 1;
    std::size_t at = DBase7DescriptorsOffset;
    while (at + DBase7DescriptorSize <= header.size() && header[at] != DescriptorTerminator) {
        widths += static_cast<unsigned char>(header[at + DBase7WidthOffset]);
        at += DBase7DescriptorSize;
    }
    return at < header.size() && header[at] == DescriptorTerminator && at > DBase7DescriptorsOffset && widths == recordLength;
}

bool IsFoxProVersion(std::uint8_t version) { return version == 0xF5 || version == 0xFB || (version >= 0x30 && version <= 0x32); }

Date HeaderDate(const char* at)
{
    // The byte 124 gives 2024 and 99 gives 1999, while 24, from a writer that subtracts 2000,
    // gives 2024 as well. The split at 80 means that a stored year before 1980 is read as one
    // after 2000. An impossible month or day gives a default Date instead of failing the open.
    int year = static_cast<unsigned char>(at[0]);
    // Some writers store the year less 2000 rather than less 1900.
    year += year < 80 ? 2000 : 1900;
    return Date::FromYearMonthDay(year, static_cast<unsigned char>(at[1]), static_cast<unsigned char>(at[2])).value_or(Date());
}

// The year is stored less 1900 in one byte: 2025 becomes 125, which HeaderDate turns back into
// 2025.
void PutHeaderDate(char* at, Date date)
{
    at[0] = static_cast<char>(date.Year() - 1900);
    at[1] = static_cast<char>(date.Month());
    at[2] = static_cast<char>(date.Day());
}

// Formats the low eight bits as two digits, 31 as 0x1F; larger values lose their upper bits.
std::string Hex(unsigned value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[(value >> 4) & 0xF] + digits[value & 0xF];
}

// One capital letter is enough, so .Dbf counts as upper case as well as .DBF.
bool IsUpperCaseExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    return std::any_of(extension.begin(), extension.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Whether `path` ends in `extension` (lower case, with its dot), in any case.
bool IsExtension(const std::filesystem::path& path, std::string_view extension)
{
    std::string found = path.extension().string();
    for (char& c : found)
        c = static_cast<char>(c + 32 * (c >= 'A' && c <= 'Z'));
    return found == extension;
}

// The memo file beside a data file: the extension the version implies first, then the other,
// each in the case of the data file's extension first.
std::vector<std::filesystem::path> MemoCandidates(const std::filesystem::path& path, bool foxProFirst)
{
    // For PEOPLE.DBF with FoxPro first, the order is PEOPLE.FPT, PEOPLE.fpt, PEOPLE.DBT,
    // PEOPLE.dbt. Both cases are tried because file names may be case-sensitive, and the order
    // matters since the open takes the first candidate that exists.
    bool upper = IsUpperCaseExtension(path);
    std::vector<std::string> extensions = foxProFirst ? std::vector<std::string>{".fpt", ".dbt"} : std::vector<std::string>{".dbt", ".fpt"};
    std::vector<std::filesystem::path> candidates;
    for (const std::string& extension : extensions) {
        std::string upperExtension = extension;
        std::transform(upperExtension.begin(), upperExtension.end(), upperExtension.begin(), [](char c) { return static_cast<char>(c - 32 * (c >= 'a' && c <= 'z')); });
        std::filesystem::path first = path, second = path;
        first.replace_extension(upper ? upperExtension : extension);
        second.replace_extension(upper ? extension : upperExtension);
        candidates.push_back(first);
        candidates.push_back(second);
    }
    return candidates;
}

// The file beside `path` with its base name and `extension`, whatever the case of either
// (`b_daten.DBF` has its memo in `b_daten.DBt`): the usual spellings first, then a look
// through the folder.
std::optional<std::filesystem::path> FindBeside(const std::filesystem::path& path, std::string_view extension, bool lookThroughFolder = true)
{
    std::error_code ignored;
    std::string lower(extension), upper(extension);
    for (char& c : upper)
        c = static_cast<char>(c - 32 * (c >= 'a' && c <= 'z'));
    for (const std::string& spelling : IsUpperCaseExtension(path) ? std::vector<std::string>{upper, lower} : std::vector<std::string>{lower, upper}) {
        std::filesystem::path candidate = path;
        candidate.replace_extension(spelling);
        if (std::filesystem::is_regular_file(candidate, ignored))
            return candidate;
    }
    if (!lookThroughFolder)
        return std::nullopt;
    auto folded = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(c + 32 * (c >= 'A' && c <= 'Z'));
        return text;
    };
    const std::string wanted = folded(path.stem().string() + lower);
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    std::filesystem::directory_iterator entries(folder, ignored);
    for (std::size_t looked = 0; !ignored && entries != std::filesystem::directory_iterator() && looked < 100000; entries.increment(ignored), ++looked)
        if (folded(entries->path().filename().string()) == wanted && entries->is_regular_file(ignored))
            return entries->path();
    return std::nullopt;
}

// The suffix goes after the whole name, extension included: people.dbf and people.fpt become
// people.dbf.packing and people.fpt.packing, so the two work files cannot collide.
std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix)
{
    return std::filesystem::path(path.string() + std::string(suffix));
}

constexpr std::string_view PackWorkSuffix = ".packing"; // a file being written by pack
constexpr std::string_view PackDoneSuffix = ".packed";  // the new data file, complete and synced

// A rename is recorded in the directory, so the directory has to be synced too before the new name
// can be counted on after a power loss. This is best effort: a directory that cannot be opened or
// synced is passed over silently.
void SyncDirectory(const std::filesystem::path& path)
{
    std::filesystem::path directory = path.parent_path();
    if (directory.empty())
        directory = ".";
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Pack writes the new files beside the old ones as *.packing, renames the finished data file
// to *.packed, then renames the memo file and the data file over the originals. A *.packed
// file is therefore complete: finishing its renames gives the new files; without it, the
// originals are untouched and the *.packing files are debris.
bool HasPackLeftovers(const std::filesystem::path& path)
{
    // Every memo name is tried because this runs before the header is read, when it is not yet
    // known which memo file belongs to the data file.
    std::error_code ignored;
    if (std::filesystem::exists(WithSuffix(path, PackDoneSuffix), ignored) || std::filesystem::exists(WithSuffix(path, PackWorkSuffix), ignored))
        return true;
    for (const std::filesystem::path& memo : MemoCandidates(path, true))
        if (std::filesystem::exists(WithSuffix(memo, PackWorkSuffix), ignored))
            return true;
    return false;
}

// Call this only while holding the exclusive lock on the open-tables byte; otherwise the files may
// belong to a pack in progress. It can be interrupted and run again: the *.packed file keeps its
// name until the memo files are in place, so the next run still sees a committed pack and carries
// on.
void FinishInterruptedPack(const std::filesystem::path& path)
{
    std::error_code ignored;
    const std::filesystem::path done = WithSuffix(path, PackDoneSuffix);
    const bool committed = std::filesystem::exists(done, ignored);
    for (const std::filesystem::path& memo : MemoCandidates(path, true)) {
        const std::filesystem::path work = WithSuffix(memo, PackWorkSuffix);
        if (!std::filesystem::exists(work, ignored))
            continue;
        if (committed)
            std::filesystem::rename(work, memo, ignored);
        else
            std::filesystem::remove(work, ignored);
    }
    // Last of the renames, because this one removes the sign that the pack was committed. Were it
    // done first, an interruption would make the next open delete the new memo file as debris and
    // leave new records pointing into the old one.
    if (committed)
        std::filesystem::rename(done, path, ignored);
    std::filesystem::remove(WithSuffix(path, PackWorkSuffix), ignored);
}

} // namespace

struct TableFile {
    std::filesystem::path path;
    FileHandle data;
    std::optional<MemoFile> memo;
    bool readOnly = false;

    std::uint8_t version = 0;
    Date lastUpdate;
    std::uint8_t tableFlags = 0;
    std::uint8_t languageDriver = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    std::uint32_t recordCount = 0;
    std::vector<FieldDescriptor> fields;
    const FieldDescriptor* nullFlags = nullptr; // the _NullFlags field among `fields`, if any
    MemoFormat memoFormat = MemoFormat::None;
    std::string backlink;                      // Visual FoxPro: the 263 bytes naming the database container
    std::optional<LongFieldNames> longNames;   // read from the container at the first name not found
    std::optional<CodePage> requestedCodePage; // what the opener asked for
    CodePage codePage = CodePage::Windows1252;
    std::string codePageSource;

    std::vector<Warning> warnings;
    bool updateDateWritten = false;
    bool bulkAppending = false; // a BulkAppend holds the header lock through this table's handle
    bool tailKnown = false;     // nothing lies past the counted records (checked, or this table's own append)

    struct CacheBlock {
        std::uint32_t index = 0; // records index * blockRecords + 1 onwards
        std::string bytes;       // whole records only
        std::uint64_t lastUse = 0;
    };
    // Unordered and searched from the front, which is cheap for so few blocks. An index appears at
    // most once, since Record reuses a block's slot when it has to read that block again.
    std::vector<CacheBlock> cache;
    std::uint64_t useClock = 0;
    // A miss far from the previous one (a walk in tag order) reads just its record.
    std::uint32_t lastMissBlock = 0xFFFFFFFFu;
    // Holds the result of a single-record read, which bypasses the cache. The next such read
    // overwrites it.
    std::string lonelyRecord;
    std::uint32_t blockRecords = 1;
    std::uint64_t recordsRead = 0; // Record() calls that found their record

    std::vector<Cursor*> cursors;
    std::unique_ptr<RecordStore> store; // the records, when the table is no data file

    std::string Name() const { return path.filename().string(); }

    void Warn(std::string location, std::string reason)
    {
        // The first 1000 warnings are kept, then one closing entry says that more were left out.
        // That entry takes the size past the limit, so neither branch applies afterwards and a
        // badly damaged file cannot fill the memory.
        if (warnings.size() < MaximumWarnings)
            warnings.push_back(Warning{std::move(location), std::move(reason)});
        else if (warnings.size() == MaximumWarnings)
            warnings.push_back(Warning{Name(), "further warnings left out"});
    }

    // Record numbers start at 1. With a header of 97 bytes and records of 20, record 3 begins at
    // 97 + 2 * 20 = 137. The product is formed in 64 bits because large files pass 4 GiB. Record
    // count + 1 is a valid argument and gives the end of the records.
    std::uint64_t RecordOffset(std::uint32_t recordNumber) const
    {
        return headerLength + static_cast<std::uint64_t>(recordNumber - 1) * recordLength;
    }

    Result<void> ParseHeader(std::string_view header, std::uint64_t fileSize);
    void ApplyNullFlags();
    void ChooseCodePage();
    bool TextLooksLikeUtf8();
    Result<void> CheckCountAgainstSize(std::uint64_t fileSize);
    Result<std::string_view> Record(std::uint32_t recordNumber);
    void StoreInCache(std::uint32_t recordNumber, std::string_view bytes);
    void DropCache()
    {
        cache.clear();
        if (memo)
            memo->DropReadCache();
    }
    Result<void> WriteUpdateDate();
    Result<void> CutUncounted(bool memoLocked, bool alone);
    // The count, date and flags again from the header, the cache dropped.
    Result<void> RereadHeaderPrefix();
};

Result<void> TableFile::ParseHeader(std::string_view header, std::uint64_t fileSize)
{
    const std::string name = Name();
    version = static_cast<std::uint8_t>(header[VersionOffset]);
    if (IsDBase7(version, header))
        return Error{name + ": header byte 0", "the file is a dBASE 7 table (version " + Hex(version)
                                                   + ", 48-byte field descriptors), which this engine does not read"};
    if (!IsKnownVersion(version))
        return Error{name + ": header byte 0", "version byte " + Hex(version) + " is not a known data-file version"};
    lastUpdate = HeaderDate(header.data() + UpdateDateOffset);
    recordCount = ReadLittle32(header.data() + RecordCountOffset);
    headerLength = ReadLittle16(header.data() + HeaderLengthOffset);
    recordLength = ReadLittle16(header.data() + RecordLengthOffset);
    tableFlags = static_cast<std::uint8_t>(header[TableFlagsOffset]);
    languageDriver = static_cast<std::uint8_t>(header[LanguageDriverOffset]);

    if (headerLength < HeaderPrefixSize)
        return Error{name + ": header byte 8", "header length " + std::to_string(headerLength) + " is shorter than the 32-byte header"};
    if (headerLength > fileSize)
        return Error{name + ": header byte 8", "header length " + std::to_string(headerLength) + " goes past the end of the file ("
                                                   + std::to_string(fileSize) + " bytes)"};
    if (recordLength < 1)
        return Error{name + ": header byte 10", "record length 0 leaves no room for the deletion flag"};
    if (header.size() < headerLength)
        return Error{name + ": header", "header is cut short"};

    fields.clear();
    std::size_t at = HeaderPrefixSize;
    bool terminated = false;
    while (at < headerLength) {
        // 0x0D ends the descriptors; some writers end them with 0x0A or 0x00 instead (no name
        // starts with either), and some leave no end byte when the descriptors fill the header.
        const char first = header[at];
        if (first == DescriptorTerminator || first == '\n' || first == '\0') {
            terminated = true;
            break;
        }
        const std::string place = name + ": field " + std::to_string(fields.size() + 1) + " at header byte " + std::to_string(at);
        if (at + DescriptorSize > headerLength)
            break; // reported below as a missing terminator
        const char* descriptor = header.data() + at;
        FieldDescriptor field;
        std::size_t nameLength = 0;
        while (nameLength < DescriptorNameSize && descriptor[nameLength] != '\0')
            ++nameLength;
        field.name.assign(descriptor, nameLength);
        while (!field.name.empty() && field.name.back() == ' ')
            field.name.pop_back();
        if (field.name.empty())
            return Error{place, "field has no name"};
        for (char c : field.name)
            if (static_cast<unsigned char>(c) < 0x20)
                return Error{place, "field name holds control character " + Hex(static_cast<unsigned char>(c))};
        field.type = descriptor[DescriptorTypeOffset];
        if (field.type >= 'a' && field.type <= 'z')
            field.type = static_cast<char>(field.type - 32);
        if (static_cast<unsigned char>(field.type) < 0x21 || static_cast<unsigned char>(field.type) > 0x7E)
            return Error{place, "field " + field.name + " has impossible type byte " + Hex(static_cast<unsigned char>(field.type))};
        field.width = static_cast<unsigned char>(descriptor[DescriptorWidthOffset]);
        field.decimals = static_cast<std::uint8_t>(descriptor[DescriptorDecimalsOffset]);
        field.flags = static_cast<std::uint8_t>(descriptor[DescriptorFlagsOffset]);
        if (field.IsNumeric() && field.decimals > 0 && field.decimals >= field.width)
            return Error{place, "field " + field.name + " has " + std::to_string(field.decimals) + " decimals in width "
                                    + std::to_string(field.width)};
        if (!field.IsNumeric() && field.type != FieldTypes::Character)
            field.decimals = 0;
        fields.push_back(std::move(field));
        at += DescriptorSize;
    }
    if (!terminated && at != headerLength)
        return Error{name + ": header byte " + std::to_string(at), "field descriptors are not ended by 0x0D within the header length "
                                                                        + std::to_string(headerLength)};
    if (terminated && version >= 0x30 && version <= 0x32)
        backlink.assign(header.substr(at + 1, std::min<std::size_t>(263, headerLength - at - 1)));
    // Character fields wider than 255 bytes keep the high byte of their width in the decimals
    // byte. Taken so only when the widths read that way are those the record length holds: a
    // writer may leave other bytes there.
    std::uint64_t plain = 1, wide = 1;
    for (const FieldDescriptor& field : fields) {
        plain += field.width;
        wide += field.width + (field.type == FieldTypes::Character ? 256u * field.decimals : 0u);
    }
    const bool wideCharacters = wide != plain && wide == recordLength;
    if (!wideCharacters && plain > recordLength)
        return Error{name + ": header byte 10", "field widths add up to " + std::to_string(plain - 1)
                                                    + " bytes plus the deletion flag, but the record length is " + std::to_string(recordLength)};
    // A record longer than its fields holds padding that no field reads.
    std::uint32_t offset = 1;
    for (FieldDescriptor& field : fields) {
        if (field.type == FieldTypes::Character) {
            if (wideCharacters)
                field.width = static_cast<std::uint16_t>(field.width + 256u * field.decimals);
            field.decimals = 0;
        }
        field.offset = offset;
        offset += field.width;
    }
    ApplyNullFlags();

    blockRecords = static_cast<std::uint32_t>(std::max<std::size_t>(1, CacheBlockBytes / recordLength));
    return CheckCountAgainstSize(fileSize);
}

void TableFile::ApplyNullFlags()
{
    nullFlags = nullptr;
    for (const FieldDescriptor& field : fields)
        if (field.type == FieldTypes::NullFlags && field.IsSystem())
            nullFlags = &field;
    if (!nullFlags)
        return;
    std::int16_t bit = 0;
    for (FieldDescriptor& field : fields) {
        if (&field == nullFlags)
            continue;
        if (field.type == FieldTypes::Varchar || field.type == FieldTypes::Varbinary)
            field.lengthBit = bit++;
        if (field.flags & FieldFlags::Nullable)
            field.nullBit = bit++;
    }
}

bool TableFile::TextLooksLikeUtf8()
{
    const std::uint32_t records = std::min<std::uint32_t>(recordCount, static_cast<std::uint32_t>(std::max<std::size_t>(1, CacheBlockBytes / recordLength)));
    if (records == 0)
        return false;
    std::string bytes(static_cast<std::size_t>(records) * recordLength, '\0');
    auto got = data.ReadAt(headerLength, bytes.data(), bytes.size());
    if (!got)
        return false;
    bytes.resize(*got - *got % recordLength);
    bool beyondAscii = false;
    for (std::size_t record = 0; record + recordLength <= bytes.size(); record += recordLength)
        for (const FieldDescriptor& field : fields) {
            if (field.type != FieldTypes::Character && field.type != FieldTypes::Varchar)
                continue;
            std::string_view text = std::string_view(bytes).substr(record + field.offset, field.width);
            for (std::size_t at = 0; at < text.size();) {
                const auto lead = static_cast<unsigned char>(text[at]);
                if (lead < 0x80) {
                    ++at;
                    continue;
                }
                beyondAscii = true;
                const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
                if (length == 0 || at + length > text.size())
                    return false;
                for (std::size_t i = 1; i < length; ++i)
                    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
                        return false;
                at += length;
            }
        }
    return beyondAscii;
}

void TableFile::ChooseCodePage()
{
    if (requestedCodePage) {
        codePage = *requestedCodePage;
        codePageSource = "asked for";
        return;
    }
    // A .cpg file beside the data file names the code page (its first line). Spelt as the
    // programs that write it spell it (.cpg, or .CPG beside a .DBF) and looked for no further:
    // this costs every open.
    std::filesystem::path cpgPath = path;
    cpgPath.replace_extension(IsUpperCaseExtension(path) ? ".CPG" : ".cpg");
    std::error_code ignored;
    std::optional<std::filesystem::path> cpg;
    if (std::filesystem::is_regular_file(cpgPath, ignored))
        cpg = cpgPath;
    else if (IsUpperCaseExtension(path))
        cpg = FindBeside(path, ".cpg", false);
    if (cpg) {
        std::ifstream stream(*cpg, std::ios::binary);
        std::string line;
        std::getline(stream, line);
        if (std::optional<CodePage> named = CodePageByName(line)) {
            codePage = *named;
            codePageSource = cpg->filename().string();
            return;
        }
        // An empty one (GDAL writes it when told no encoding) names nothing.
        if (line.find_first_not_of(" \t\r\n") != std::string::npos)
            Warn(cpg->filename().string(), "code page '" + line.substr(0, 40) + "' is not known; the language driver decides");
    }
    if (std::optional<CodePage> driven = LanguageDriverCodePage(languageDriver)) {
        codePage = *driven;
        codePageSource = "language driver " + Hex(languageDriver);
        return;
    }
    codePage = CodePage::Windows1252;
    if (languageDriver == 0) {
        // Nothing names the code page. Text whose bytes past ASCII all make UTF-8 (as many
        // mapping programs write without saying so) is UTF-8: Windows-1252 text almost never
        // does. Only the records of the first cache block are looked at.
        codePageSource = "no language driver";
        if (TextLooksLikeUtf8()) {
            codePage = CodePage::Utf8;
            codePageSource = "no language driver; its text is UTF-8";
        }
        return;
    }
    codePageSource = "unknown language driver " + Hex(languageDriver);
    Warn(Name() + ": header byte 29", "language driver " + Hex(languageDriver)
                                          + " is not known; text is read as Windows-1252 (--codepage or a .cpg file names the right one)");
}

// Makes `recordCount` agree with what the file can hold, and changes only the copy in memory. With
// a header of 97 bytes, records of 20 and a file of 158 bytes, (158 - 97) / 20 gives 3 whole
// records: a header count of 5 is cut to 3 with a warning. Too low a count is kept, since an
// unfinished append leaves exactly that.
Result<void> TableFile::CheckCountAgainstSize(std::uint64_t fileSize)
{
    const std::uint64_t whole = fileSize > headerLength ? (fileSize - headerLength) / recordLength : 0;
    if (recordCount > whole) {
        Warn(Name() + ": header byte 4", "header counts " + std::to_string(recordCount) + " records but the file holds "
                                             + std::to_string(whole) + " whole records; using those");
        recordCount = static_cast<std::uint32_t>(whole);
    } else {
        const std::uint64_t expected = headerLength + static_cast<std::uint64_t>(recordCount) * recordLength;
        // One byte past the records is the end-of-file marker; more than that is data that
        // no count covers (an append cut short, or another tool's slack).
        if (fileSize > expected + 1 && whole > recordCount)
            Warn(Name() + ": byte " + std::to_string(expected), "file holds " + std::to_string(whole - recordCount)
                                                                   + " whole records past the header's count " + std::to_string(recordCount) + "; ignoring them");
    }
    return {};
}

Result<std::string_view> TableFile::Record(std::uint32_t recordNumber)
{
    if (recordNumber < 1 || recordNumber > recordCount)
        return Error{Name(), "record " + std::to_string(recordNumber) + " does not exist (" + std::to_string(recordCount) + " records)"};
    ++recordsRead;
    if (store)
        return store->Record(recordNumber);
    const std::uint32_t index = (recordNumber - 1) / blockRecords;
    const std::size_t inBlock = static_cast<std::size_t>((recordNumber - 1) % blockRecords) * recordLength;
    ++useClock;
    for (CacheBlock& block : cache)
        if (block.index == index && inBlock + recordLength <= block.bytes.size()) {
            block.lastUse = useClock;
            return std::string_view(block.bytes).substr(inBlock, recordLength);
        }
    const bool nearLastMiss = lastMissBlock == 0xFFFFFFFFu || index == lastMissBlock || index == lastMissBlock + 1;
    lastMissBlock = index;
    if (!nearLastMiss) {
        lonelyRecord.resize(recordLength);
        auto got = data.ReadAt(RecordOffset(recordNumber), lonelyRecord.data(), recordLength);
        if (!got)
            return got.GetError();
        if (*got != recordLength)
            return Error{Name() + ": record " + std::to_string(recordNumber), "record is cut short (the file was truncated)"};
        return std::string_view(lonelyRecord);
    }
    const std::uint32_t first = index * blockRecords + 1;
    const std::uint32_t count = std::min<std::uint32_t>(blockRecords, recordCount - first + 1);
    CacheBlock* slot = nullptr;
    for (CacheBlock& block : cache)
        if (block.index == index)
            slot = &block;
    if (!slot) {
        if (cache.size() < CacheBlocks) {
            slot = &cache.emplace_back();
        } else {
            slot = &*std::min_element(cache.begin(), cache.end(), [](const CacheBlock& a, const CacheBlock& b) { return a.lastUse < b.lastUse; });
        }
    }
    slot->index = index;
    slot->lastUse = useClock;
    slot->bytes.resize(static_cast<std::size_t>(count) * recordLength);
    auto got = data.ReadAt(RecordOffset(first), slot->bytes.data(), slot->bytes.size());
    if (!got) {
        slot->bytes.clear();
        return got.GetError();
    }
    slot->bytes.resize(*got - *got % recordLength);
    if (inBlock + recordLength > slot->bytes.size())
        return Error{Name() + ": record " + std::to_string(recordNumber), "record is cut short (the file was truncated)"};
    return std::string_view(slot->bytes).substr(inBlock, recordLength);
}

// Call this after the bytes are on disk. A cached record is replaced, and one that directly
// follows the cached bytes is appended, which keeps the last block useful while records are added.
// With a gap in between nothing is stored; the block is then too short for that record, so Record
// reads it from disk.
void TableFile::StoreInCache(std::uint32_t recordNumber, std::string_view bytes)
{
    const std::uint32_t index = (recordNumber - 1) / blockRecords;
    const std::size_t inBlock = static_cast<std::size_t>((recordNumber - 1) % blockRecords) * recordLength;
    for (CacheBlock& block : cache)
        if (block.index == index) {
            if (inBlock + recordLength <= block.bytes.size())
                block.bytes.replace(inBlock, recordLength, bytes);
            else if (inBlock == block.bytes.size())
                block.bytes.append(bytes);
            return;
        }
}

Result<void> TableFile::WriteUpdateDate()
{
    if (updateDateWritten)
        return {};
    char date[3];
    lastUpdate = Date::Today();
    PutHeaderDate(date, lastUpdate);
    VELK_TRY(data.WriteAt(UpdateDateOffset, std::string_view(date, 3)));
    updateDateWritten = true;
    return {};
}

// `fieldsView` refers to the vector inside the TableFile, so it has to be set again whenever
// `file` is replaced, as Pack does.
Table::Table(std::unique_ptr<TableFile> tableFile) : file(std::move(tableFile)), fieldsView(file->fields) { }

Result<std::string> RecordStore::Update(std::uint32_t, std::string_view, std::string_view, std::uint64_t, std::span<const std::optional<std::string>>)
{
    return Error{"", "the records' store takes no writes"};
}

Result<std::uint32_t> RecordStore::Append(std::string_view, std::span<const std::optional<std::string>>)
{
    return Error{"", "the records' store takes no writes"};
}

Result<bool> RecordStore::RemoveLast(std::uint32_t, std::uint64_t) { return false; }

Result<std::vector<std::uint32_t>> RecordStore::Pack() { return Error{"", "the records' store cannot be packed"}; }

std::shared_ptr<Table> Table::OnStore(std::unique_ptr<RecordStore> store, std::string name, std::vector<FieldDescriptor> fields,
                                      CodePage codePage, Access access)
{
    auto tableFile = std::make_unique<TableFile>();
    tableFile->path = name;
    tableFile->readOnly = access == Access::ReadOnly || !store->Writable();
    tableFile->recordLength = 1;
    for (FieldDescriptor& field : fields) {
        field.offset = tableFile->recordLength;
        tableFile->recordLength = static_cast<std::uint16_t>(tableFile->recordLength + field.width);
    }
    tableFile->fields = std::move(fields);
    tableFile->codePage = codePage;
    tableFile->codePageSource = "the server";
    tableFile->recordCount = store->RecordCount();
    tableFile->store = std::move(store);
    return std::shared_ptr<Table>(new Table(std::move(tableFile)));
}

RecordStore* Table::Store() const { return file->store.get(); }

bool Table::ChangedElsewhere() { return file->store && file->store->ChangedElsewhere(); }

Table::~Table() = default;

namespace {

Result<std::unique_ptr<TableFile>> OpenTableFile(const std::filesystem::path& path, Access access, std::optional<CodePage> codePage)
{
    auto tableFile = std::make_unique<TableFile>();
    TableFile& table = *tableFile;
    table.path = path;
    table.requestedCodePage = codePage;
    bool writable = access == Access::ReadWrite;
    // A file with no write permission for anyone is read-only, also for a user (root) whom
    // the system would let write it.
    std::error_code statusError;
    using std::filesystem::perms;
    const perms permissions = std::filesystem::status(path, statusError).permissions();
    if (!statusError && (permissions & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none)
        writable = false;
    auto opened = OpenFile(path, writable);
    if (!opened && writable) {
        // Read-only on disk (or on a read-only file system): open it for reading.
        opened = OpenFile(path, false);
        writable = false;
    }
    if (!opened)
        return opened.GetError();
    // Leftovers of an interrupted pack are dealt with only when nobody else has the file open:
    // otherwise they may be the work of a pack that is running now. A read-only open deals
    // with them too (a committed pack's files win either way), asking whether anyone holds
    // the lock, since its descriptor cannot take it.
    if (HasPackLeftovers(path)) {
        auto held = writable ? Result<bool>(false) : opened->LockedByOther(OpenTablesLockOffset, 1);
        auto alone = writable ? opened->TryLock(OpenTablesLockOffset, 1, true) : Result<bool>(held && !*held);
        if (alone && *alone) {
            FinishInterruptedPack(path);
            opened = OpenFile(path, writable);
            if (!opened)
                return opened.GetError();
        }
    }
    table.data = std::move(*opened);
    table.readOnly = !writable;
    if (auto shared = table.data.TryLock(OpenTablesLockOffset, 1, false); !shared)
        return shared.GetError();

    auto size = table.data.Size();
    if (!size)
        return size.GetError();
    if (*size < HeaderPrefixSize)
        return Error{table.Name() + ": header", "file is " + std::to_string(*size) + " bytes, shorter than a 32-byte header"};
    char prefix[HeaderPrefixSize];
    auto got = table.data.ReadAt(0, prefix, sizeof prefix);
    if (!got)
        return got.GetError();
    const std::size_t headerLength = std::min<std::uint64_t>(ReadLittle16(prefix + HeaderLengthOffset), *size);
    std::string header(std::max(headerLength, HeaderPrefixSize), '\0');
    got = table.data.ReadAt(0, header.data(), header.size());
    if (!got)
        return got.GetError();
    header.resize(*got);
    VELK_TRY(table.ParseHeader(header, *size));
    table.ChooseCodePage();

    const bool hasMemoFields = std::any_of(table.fields.begin(), table.fields.end(), [](const FieldDescriptor& field) { return field.IsMemo(); });
    if (hasMemoFields) {
        const bool foxPro = IsFoxProVersion(table.version);
        std::vector<std::filesystem::path> candidates = MemoCandidates(path, foxPro || table.version == 0x03);
        // A database container (.dbc) keeps its memos in a .dct.
        if (IsExtension(path, ".dbc"))
            if (std::optional<std::filesystem::path> container = FindBeside(path, ".dct"))
                candidates.insert(candidates.begin(), *container);
        auto openMemo = [&](const std::filesystem::path& candidate) -> Result<bool> {
            std::error_code ignored;
            if (!std::filesystem::is_regular_file(candidate, ignored))
                return false;
            const bool isFpt = IsExtension(candidate, ".fpt") || IsExtension(candidate, ".dct");
            const bool dBase4 = (table.version & 0x07) == 0x04 || table.version == 0x8B || table.version == 0xCB || table.version == 0x8E;
            MemoFormat format = isFpt ? MemoFormat::FoxPro : dBase4 ? MemoFormat::DBase4 : MemoFormat::DBase3;
            auto memo = MemoFile::Open(candidate, format, writable);
            if (!memo)
                return memo.GetError();
            table.memo.emplace(std::move(*memo));
            table.memoFormat = format;
            return true;
        };
        for (const std::filesystem::path& candidate : candidates) {
            auto memoOpened = openMemo(candidate);
            if (!memoOpened)
                return memoOpened.GetError();
            if (*memoOpened)
                break;
        }
        // Spelt in some other mix of cases (b_daten.DBt): looked for only when the usual
        // spellings are not there, as it takes a look through the folder.
        for (std::string_view extension : {foxPro ? ".fpt" : ".dbt", foxPro ? ".dbt" : ".fpt"}) {
            if (table.memo)
                break;
            if (std::optional<std::filesystem::path> found = FindBeside(path, extension)) {
                auto memoOpened = openMemo(*found);
                if (!memoOpened)
                    return memoOpened.GetError();
            }
        }
        if (!table.memo) {
            std::filesystem::path expected = MemoCandidates(path, foxPro || table.version == 0x03).front();
            return Error{table.Name(), "memo file " + expected.filename().string() + " is missing (the file has memo fields)"};
        }
    }
    // What an interrupted append left past the count goes at once when no one else has the
    // file open (then no append can be running), not only at the next append.
    if (writable) {
        CrashPoint("opened, before looking past the count");
        auto alone = table.data.TryLock(OpenTablesLockOffset, 1, true);
        if (alone && *alone) {
            auto headerLocked = table.data.TryLock(0, HeaderPrefixSize, true);
            if (headerLocked && *headerLocked) {
                // The count read above may be older than the last append of a program that
                // has closed the file since: only the count read under the lock says which
                // bytes no record owns.
                auto cut = table.RereadHeaderPrefix();
                if (cut)
                    cut = table.CutUncounted(false, true);
                table.data.Unlock(0, HeaderPrefixSize);
                if (!cut)
                    table.Warn(table.Name(), cut.GetError().Text());
            }
        }
        (void)table.data.TryLock(OpenTablesLockOffset, 1, false);
    }
    return tableFile;
}

} // namespace

Result<std::shared_ptr<Table>> Table::Open(const std::filesystem::path& path, Access access, std::optional<CodePage> codePage)
{
    auto opened = OpenTableFile(path, access, codePage);
    if (!opened)
        return opened.GetError();
    std::shared_ptr<Table> table(new Table(std::move(*opened)));
    table->index = CompoundIndex::OpenFor(*table);
    return table;
}

Result<std::shared_ptr<Table>> Table::Create(const std::filesystem::path& path, std::span<const FieldSpec> specs, const CreateOptions& options)
{
    const std::string name = path.filename().string();
    if (specs.empty())
        return Error{name, "a data file needs at least one field"};
    std::vector<FieldSpec> fields;
    std::size_t recordLength = 1;
    bool hasMemo = false;
    for (const FieldSpec& spec : specs) {
        auto normal = NormaliseFieldSpec(spec);
        if (!normal)
            return normal.GetError();
        for (const FieldSpec& earlier : fields)
            if (earlier.name == normal->name)
                return Error{name, "field " + normal->name + " is given twice"};
        recordLength += normal->width;
        hasMemo = hasMemo || normal->type == FieldTypes::Memo || normal->type == FieldTypes::Binary || normal->type == FieldTypes::General;
        fields.push_back(*normal);
    }
    if (recordLength > 0xFFFF)
        return Error{name, "record length " + std::to_string(recordLength) + " exceeds 65535 bytes"};
    const std::size_t headerLength = HeaderPrefixSize + DescriptorSize * fields.size() + 1;
    if (headerLength > 0xFFFF)
        return Error{name, "too many fields"};
    const FileFlavour flavour = options.flavour.value_or(hasMemo ? FileFlavour::FoxPro2 : FileFlavour::DBase3);
    std::uint8_t version = 0x03;
    MemoFormat memoFormat = MemoFormat::None;
    std::string memoExtension;
    switch (flavour) {
    case FileFlavour::DBase3:
        version = hasMemo ? 0x83 : 0x03;
        memoFormat = MemoFormat::DBase3;
        memoExtension = ".dbt";
        break;
    case FileFlavour::DBase4:
        version = hasMemo ? 0x8B : 0x04;
        memoFormat = MemoFormat::DBase4;
        memoExtension = ".dbt";
        break;
    case FileFlavour::FoxPro2:
        version = hasMemo ? 0xF5 : 0x03;
        memoFormat = MemoFormat::FoxPro;
        memoExtension = ".fpt";
        break;
    }
    std::error_code ignored;
    if (!options.replaceExisting && std::filesystem::exists(path, ignored))
        return Error{name, "file exists already"};

    if (hasMemo) {
        std::filesystem::path memoPath = path;
        memoPath.replace_extension(IsUpperCaseExtension(path) ? (memoExtension == ".fpt" ? ".FPT" : ".DBT") : memoExtension);
        auto memo = MemoFile::Create(memoPath, memoFormat, path.stem().string(), true);
        if (!memo)
            return memo.GetError();
    }

    std::string header(headerLength, '\0');
    header[VersionOffset] = static_cast<char>(version);
    PutHeaderDate(header.data() + UpdateDateOffset, Date::Today());
    WriteLittle32(header.data() + RecordCountOffset, 0);
    WriteLittle16(header.data() + HeaderLengthOffset, static_cast<std::uint16_t>(headerLength));
    WriteLittle16(header.data() + RecordLengthOffset, static_cast<std::uint16_t>(recordLength));
    header[LanguageDriverOffset] = static_cast<char>(LanguageDriverOf(options.codePage));
    std::uint32_t offset = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        char* descriptor = header.data() + HeaderPrefixSize + i * DescriptorSize;
        std::memcpy(descriptor, fields[i].name.data(), fields[i].name.size());
        descriptor[DescriptorTypeOffset] = fields[i].type;
        if (flavour == FileFlavour::FoxPro2)
            WriteLittle32(descriptor + DescriptorDisplacementOffset, offset);
        descriptor[DescriptorWidthOffset] = static_cast<char>(fields[i].width);
        descriptor[DescriptorDecimalsOffset] = static_cast<char>(fields[i].decimals);
        offset += fields[i].width;
    }
    header.back() = DescriptorTerminator;
    header += EndOfFileMarker;
    {
        auto created = CreateFile(path, options.replaceExisting);
        if (!created)
            return created.GetError();
        VELK_TRY(created->WriteAt(0, header));
    }
    // An index left beside a file of that name belongs to the old file.
    std::filesystem::remove(CompoundIndex::PathFor(path), ignored);
    return Open(path, Access::ReadWrite);
}

const std::filesystem::path& Table::Path() const { return file->path; }
std::string Table::FileName() const { return file->Name(); }
bool Table::IsReadOnly() const { return file->readOnly; }
std::uint8_t Table::Version() const { return file->version; }
Date Table::LastUpdate() const { return file->lastUpdate; }
std::uint8_t Table::LanguageDriver() const { return file->languageDriver; }
CodePage Table::GetCodePage() const { return file->codePage; }
const std::string& Table::CodePageSource() const { return file->codePageSource; }
bool Table::HasProductionIndexFlag() const { return (file->tableFlags & ProductionIndexFlag) != 0; }
std::uint16_t Table::HeaderLength() const { return file->headerLength; }
std::uint16_t Table::RecordLength() const { return file->recordLength; }
std::uint32_t Table::RecordCount() const { return file->recordCount; }
MemoFormat Table::GetMemoFormat() const { return file->memoFormat; }
std::filesystem::path Table::MemoPath() const { return file->memo ? file->memo->Path() : std::filesystem::path(); }
bool Table::HasMemoFile() const { return file->memo.has_value(); }
std::uint32_t Table::MemoBlockSize() const { return file->memo ? file->memo->BlockSize() : 0; }
const std::vector<Warning>& Table::Warnings() const { return file->warnings; }

int Table::FieldIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < file->fields.size(); ++i)
        if (EqualIgnoringCase(file->fields[i].name, name, file->codePage))
            return static_cast<int>(i);
    if (name.size() <= 10 || file->backlink.find_first_not_of(std::string_view(" \0", 2)) == std::string::npos)
        return -1;
    const LongFieldNames& longNames = LoadLongNames();
    std::size_t data = 0;
    for (std::size_t i = 0; i < file->fields.size(); ++i) {
        if (file->fields[i].IsSystem())
            continue;
        if (data < longNames.names.size() && EqualIgnoringCase(longNames.names[data], name, file->codePage))
            return static_cast<int>(i);
        ++data;
    }
    return -1;
}

const LongFieldNames& Table::LoadLongNames() const
{
    if (!file->longNames) {
        const std::size_t dataFields = static_cast<std::size_t>(
            std::count_if(file->fields.begin(), file->fields.end(), [](const FieldDescriptor& field) { return !field.IsSystem(); }));
        file->longNames = ReadLongFieldNames(file->path, file->backlink, dataFields);
    }
    return *file->longNames;
}

std::string Table::UnknownFieldReason(std::string_view name) const
{
    if (name.size() <= 10 || FieldIndex(name) >= 0 || file->backlink.find_first_not_of(std::string_view(" \0", 2)) == std::string::npos)
        return {};
    const LongFieldNames& longNames = LoadLongNames();
    return longNames.problem.empty() ? "the database container names no such field" : longNames.problem;
}

const FieldDescriptor* Table::NullFlagsField() const { return file->nullFlags; }

// The view is short-lived: it points into buffers that the next read may refill, so copy the bytes
// before reading another record.
Result<std::string_view> Table::RecordBytes(std::uint32_t recordNumber) { return file->Record(recordNumber); }

std::uint64_t Table::RecordsRead() const { return file->recordsRead; }

// The blank in byte 0 also marks the record as not deleted.
std::string Table::BlankRecord() const { return std::string(file->recordLength, ' '); }

namespace {

Error ReadOnlyError(const TableFile& table) { return Error{table.Name(), table.store ? "table is open read-only" : "file is open read-only"}; }

// The header lock is held per open file, not per call: a write of this table's own while its
// bulk append runs would take the lock as granted, and its unlock would end the bulk's hold.
Error BulkAppendingError(const TableFile& table) { return Error{table.Name(), "a bulk append (import) is running on this file"}; }

// What a table on a store has no equivalent of: the file's own operations (packing, truncating,
// writing raw bytes or memo blocks).
Error NotOnStoreError(const TableFile& table, std::string_view operation)
{
    return Error{table.Name(), std::string(operation) + " is not available on a table that is no data file"};
}

} // namespace

Result<void> Table::WriteRecord(std::uint32_t recordNumber, std::string_view bytes)
{
    assert(bytes.size() == file->recordLength);
    if (file->readOnly)
        return ReadOnlyError(*file);
    if (file->store)
        return NotOnStoreError(*file, "overwriting a whole record");
    if (recordNumber < 1 || recordNumber > file->recordCount)
        return Error{file->Name(), "record " + std::to_string(recordNumber) + " does not exist"};
    {
        RangeLock lock(file->data, file->RecordOffset(recordNumber), file->recordLength);
        VELK_TRY(lock.Acquire());
        // The index drops the keys of the record as it is on disk now, whoever wrote it.
        std::string before;
        if (index) {
            before.resize(file->recordLength);
            auto got = file->data.ReadAt(file->RecordOffset(recordNumber), before.data(), before.size());
            if (!got)
                return got.GetError();
        }
        DataChange change(index.get());
        VELK_TRY(change.Begin());
        VELK_TRY(file->data.WriteAt(file->RecordOffset(recordNumber), bytes));
        CrashPoint("record written, not indexed");
        if (index)
            index->RecordWritten(recordNumber, before, bytes, true);
    }
    file->StoreInCache(recordNumber, bytes);
    ++generation;
    return file->WriteUpdateDate();
}

Result<std::string> Table::UpdateRecord(std::uint32_t recordNumber, std::string_view before, std::string_view after,
                                        std::uint64_t version, std::span<const std::optional<std::string>> memos)
{
    assert(before.size() == file->recordLength && after.size() == file->recordLength);
    writeConflicted = false;
    if (file->readOnly)
        return ReadOnlyError(*file);
    if (recordNumber < 1 || recordNumber > file->recordCount)
        return Error{file->Name(), "record " + std::to_string(recordNumber) + " does not exist"};
    if (RecordStore* store = file->store.get()) {
        auto written = store->Update(recordNumber, before, after, version ? version : store->Version(recordNumber), memos);
        writeConflicted = !written && store->Conflicted();
        ++generation; // refused for a conflict, the store holds the record as it stands now
        return written;
    }
    const std::uint64_t offset = file->RecordOffset(recordNumber);
    std::string merged(file->recordLength, '\0');
    {
        RangeLock lock(file->data, offset, file->recordLength);
        VELK_TRY(lock.Acquire());
        auto got = file->data.ReadAt(offset, merged.data(), merged.size());
        if (!got)
            return got.GetError();
        if (*got != merged.size())
            return Error{file->Name() + ": record " + std::to_string(recordNumber), "record is cut short (the file was truncated)"};
        // The index drops the keys of the record as it is on disk now, whoever wrote it.
        const std::string onDisk = index ? merged : std::string();
        if (after[0] != before[0])
            merged[0] = after[0];
        for (const FieldDescriptor& field : file->fields)
            if (after.substr(field.offset, field.width) != before.substr(field.offset, field.width))
                merged.replace(field.offset, field.width, after.substr(field.offset, field.width));
        DataChange change(index.get());
        VELK_TRY(change.Begin());
        VELK_TRY(file->data.WriteAt(offset, merged));
        CrashPoint("record written, not indexed");
        if (index)
            index->RecordWritten(recordNumber, onDisk, merged, true);
    }
    file->StoreInCache(recordNumber, merged);
    ++generation;
    VELK_TRY(file->WriteUpdateDate());
    return merged;
}

Result<std::uint32_t> Table::AppendRecord(std::string_view bytes, std::span<const std::optional<std::string>> memos)
{
    assert(bytes.size() == file->recordLength);
    writeConflicted = false;
    if (file->readOnly)
        return ReadOnlyError(*file);
    if (file->bulkAppending)
        return BulkAppendingError(*file);
    if (RecordStore* store = file->store.get()) {
        auto appended = store->Append(bytes, memos);
        if (appended)
            file->recordCount = store->RecordCount();
        ++generation;
        return appended;
    }
    TableFile& table = *file;
    RangeLock lock(table.data, 0, HeaderPrefixSize);
    VELK_TRY(lock.Acquire());
    // Another process may have appended since this table last looked: the count on disk,
    // read under the header lock, is the one that decides where the record goes.
    char countBytes[IncompleteOffset + 1 - RecordCountOffset];
    auto got = table.data.ReadAt(RecordCountOffset, countBytes, sizeof countBytes);
    if (!got)
        return got.GetError();
    if (*got != sizeof countBytes)
        return Error{table.Name() + ": header", "header is cut short"};
    std::uint32_t onDisk = ReadLittle32(countBytes);
    if (onDisk != table.recordCount || countBytes[IncompleteOffset - RecordCountOffset] != 0)
        table.tailKnown = false;
    if (onDisk != table.recordCount) {
        auto size = table.data.Size();
        if (!size)
            return size.GetError();
        table.recordCount = onDisk;
        table.DropCache();
        VELK_TRY(table.CheckCountAgainstSize(*size));
        onDisk = table.recordCount;
    }
    if (onDisk == 0xFFFFFFFFu)
        return Error{table.Name(), "record count is at its limit"};
    if (!table.tailKnown)
        VELK_TRY(table.CutUncounted(false, false));
    const std::uint32_t recordNumber = onDisk + 1;
    std::string written(bytes);
    written += EndOfFileMarker;
    DataChange change(index.get());
    VELK_TRY(change.Begin());
    // The record goes down before the count that covers it.
    VELK_TRY(table.data.WriteAt(table.RecordOffset(recordNumber), written));
    char update[7];
    table.lastUpdate = Date::Today();
    PutHeaderDate(update, table.lastUpdate);
    WriteLittle32(update + 3, recordNumber);
    VELK_TRY(table.data.WriteAt(UpdateDateOffset, std::string_view(update, sizeof update)));
    table.updateDateWritten = true;
    table.recordCount = recordNumber;
    table.tailKnown = true; // the record and the end-of-file marker after it end the file
    table.StoreInCache(recordNumber, bytes);
    ++generation;
    CrashPoint("record appended, not indexed");
    if (index)
        index->RecordWritten(recordNumber, {}, bytes, true);
    return recordNumber;
}

namespace {

// The block number in a memo field: ten digits of text (blank for none), or in four-byte
// fields a little-endian integer. nullopt when the text is neither.
std::optional<std::uint32_t> MemoBlockOf(const FieldDescriptor& field, std::string_view stored)
{
    if (field.width == 4)
        return ReadLittle32(stored.data());
    std::uint64_t block = 0;
    bool digits = false;
    for (char c : stored) {
        if (c == ' ' || c == '\0') {
            if (digits)
                break;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        digits = true;
        block = block * 10 + static_cast<std::uint64_t>(c - '0');
        if (block > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(block);
}

// What a memo field stores to point at `block`.
Result<std::string> MemoPointer(const TableFile& table, const FieldDescriptor& field, std::uint32_t block)
{
    if (field.width == 4) {
        std::string pointer(4, '\0');
        WriteLittle32(pointer.data(), block);
        return pointer;
    }
    std::string digits = std::to_string(block);
    if (digits.size() > field.width)
        return Error{table.Name() + ": field " + field.name, "memo block number " + digits + " does not fit the field"};
    return std::string(field.width - digits.size(), ' ') + digits;
}

} // namespace

// Under the header lock, so with no append or bulk append running (they hold it): the bytes
// past the counted records are what a crashed append or import left, and they go, so that
// every reader agrees on the records. So do the memo blocks at the end of the memo file that
// only they could point to: past the memo header's next free block (an import raises it only
// as it commits) and past every block a counted record points into. `alone` (no other
// program has the file open, so no memo write is between its blocks and its record) cuts
// every block at the end that no counted record points into.
Result<void> TableFile::CutUncounted(bool memoLocked, bool alone)
{
    auto size = data.Size();
    if (!size)
        return size.GetError();
    const std::uint64_t end = RecordOffset(recordCount + 1);
    if (*size <= end + 1) {
        tailKnown = true;
        return {};
    }
    VELK_TRY(data.WriteAt(end, std::string_view(&EndOfFileMarker, 1)));
    if (::ftruncate(data.Descriptor(), static_cast<off_t>(end + 1)) != 0)
        return Error{Name(), "cannot shorten the file: " + SystemErrorText(errno)};
    DropCache();
    VELK_TRY(data.WriteAt(IncompleteOffset, std::string_view("\0", 1)));
    tailKnown = true;
    Warn(Name() + ": byte " + std::to_string(end), std::to_string(*size - end - 1) + " bytes past the counted records (an interrupted append) removed");
    if (!memo)
        return {};
    if (!memoLocked)
        VELK_TRY(memo->LockHeader());
    struct Unlock {
        const MemoFile* memo;
        ~Unlock()
        {
            if (memo)
                memo->UnlockHeader();
        }
    } unlock{memoLocked ? nullptr : &*memo};
    auto next = memo->NextFreeBlock();
    auto memoSize = memo->Size();
    if (!next || !memoSize)
        return next ? memoSize.GetError() : next.GetError();
    const std::uint32_t blockSize = memo->BlockSize();
    const std::uint64_t blocks = (*memoSize + blockSize - 1) / blockSize;
    const std::uint64_t firstBlock = (MemoHeaderSize + blockSize - 1) / blockSize;
    if (!alone && (*next < firstBlock || *next >= blocks))
        return {};
    std::uint64_t keep = alone ? firstBlock : *next;
    for (std::uint32_t recordNumber = 1; recordNumber <= recordCount; ++recordNumber) {
        auto bytes = Record(recordNumber);
        if (!bytes)
            return bytes.GetError();
        const std::string record(*bytes);
        for (const FieldDescriptor& field : fields) {
            if (!field.IsMemo())
                continue;
            const std::optional<std::uint32_t> block = MemoBlockOf(field, std::string_view(record).substr(field.offset, field.width));
            if (!block || *block < keep || *block >= blocks)
                continue;
            std::string problem;
            auto text = memo->Read(*block, problem);
            if (!text)
                return text.GetError();
            keep = std::max<std::uint64_t>(keep, *block + (text->has_value() ? memo->BlocksForText((*text)->size()) : 1));
        }
    }
    if (keep >= blocks)
        return {};
    VELK_TRY(memo->CutTo(static_cast<std::uint32_t>(keep)));
    if (*next > keep)
        VELK_TRY(memo->SetNextFreeBlock(static_cast<std::uint32_t>(keep)));
    return {};
}

Result<std::string> Table::ReadMemo(const FieldDescriptor& field, std::string_view stored, std::uint32_t recordNumber)
{
    if (file->store)
        return file->store->Memo(field, recordNumber);
    const auto place = [&] { return file->Name() + ": record " + std::to_string(recordNumber) + ", field " + field.name; };
    std::optional<std::uint32_t> block = MemoBlockOf(field, stored);
    if (!block) {
        file->Warn(place(), "memo pointer '" + std::string(stored) + "' is not a block number; read as an empty memo");
        return std::string();
    }
    if (*block == 0)
        return std::string();
    if (!file->memo) {
        file->Warn(place(), "memo pointer to block " + std::to_string(*block) + " but there is no memo file");
        return std::string();
    }
    std::string problem;
    auto text = file->memo->Read(*block, problem);
    if (!text)
        return text.GetError();
    if (!text->has_value()) {
        file->Warn(place(), problem + "; read as an empty memo");
        return std::string();
    }
    if (!problem.empty())
        file->Warn(place(), problem);
    return std::move(**text);
}

Result<std::string> Table::WriteMemo(const FieldDescriptor& field, std::string_view stored, std::string_view text)
{
    if (file->readOnly)
        return ReadOnlyError(*file);
    if (file->store)
        return NotOnStoreError(*file, "writing a memo apart from its record");
    if (file->bulkAppending)
        return BulkAppendingError(*file);
    if (!file->memo)
        return Error{file->Name(), "field " + field.name + " needs a memo file and there is none"};
    if (text.empty())
        return field.width == 4 ? std::string(4, '\0') : std::string(field.width, ' ');
    const std::uint32_t oldBlock = MemoBlockOf(field, stored).value_or(0);
    auto block = file->memo->Write(oldBlock, text);
    if (!block)
        return block.GetError();
    return MemoPointer(*file, field, *block);
}

namespace {

// The user and program of a process of this machine; a process that is not here (it may run
// on another machine that shares the file) stays unknown.
void DescribeHolder(EditLockHolder& holder)
{
    const std::string folder = "/proc/" + std::to_string(holder.processId);
    struct stat status {};
    if (holder.processId <= 0 || ::stat(folder.c_str(), &status) != 0) {
        holder.processId = 0;
        return;
    }
    std::ifstream comm(folder + "/comm");
    std::getline(comm, holder.program);
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(status.st_uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        holder.user = found->pw_name;
    else
        holder.user = "user " + std::to_string(status.st_uid);
}

} // namespace

std::uint64_t Table::RecordVersion(std::uint32_t recordNumber) { return file->store ? file->store->Version(recordNumber) : 0; }

bool Table::WriteConflicted() const { return writeConflicted; }

Result<std::optional<EditLockHolder>> Table::LockForEdit(std::uint32_t recordNumber)
{
    // A store checks each write against others' changes instead (RecordStore): no lock to take.
    if (file->store)
        return std::optional<EditLockHolder>();
    const FileHandle& data = file->data;
    auto locked = data.TryLock(EditLocksOffset + recordNumber, 1, true);
    if (!locked)
        return locked.GetError();
    const std::uint64_t bits = EditHoldersOffset + std::uint64_t(recordNumber) * EditHolderBits;
    if (*locked) {
        data.Unlock(bits, EditHolderBits);
        const auto id = static_cast<std::uint32_t>(::getpid());
        for (std::uint64_t bit = 0; bit < EditHolderBits; ++bit)
            if ((id >> bit) & 1u)
                (void)data.TryLock(bits + bit, 1, false); // only the holder's name would be lost
        return std::optional<EditLockHolder>();
    }
    EditLockHolder holder;
    std::uint32_t id = 0;
    for (std::uint64_t bit = 0; bit < EditHolderBits; ++bit)
        if (auto set = data.LockedByOther(bits + bit, 1); set && *set)
            id |= 1u << bit;
    holder.processId = static_cast<int>(id);
    holder.thisProgram = holder.processId == ::getpid();
    DescribeHolder(holder);
    return std::optional<EditLockHolder>(std::move(holder));
}

void Table::UnlockForEdit(std::uint32_t recordNumber)
{
    if (file->store)
        return;
    // The name goes before the lock, so that nobody reads a name of a lock that is gone.
    file->data.Unlock(EditHoldersOffset + std::uint64_t(recordNumber) * EditHolderBits, EditHolderBits);
    file->data.Unlock(EditLocksOffset + recordNumber, 1);
}

Result<void> Table::RereadRecord(std::uint32_t recordNumber)
{
    if (recordNumber < 1 || recordNumber > file->recordCount)
        return Error{file->Name(), "record " + std::to_string(recordNumber) + " does not exist"};
    if (file->store) {
        VELK_TRY(file->store->Reread(recordNumber));
        ++generation;
        return {};
    }
    std::string bytes(file->recordLength, '\0');
    auto got = file->data.ReadAt(file->RecordOffset(recordNumber), bytes.data(), bytes.size());
    if (!got)
        return got.GetError();
    if (*got != bytes.size())
        return Error{file->Name() + ": record " + std::to_string(recordNumber), "record is cut short (the file was truncated)"};
    file->StoreInCache(recordNumber, bytes);
    ++generation;
    return {};
}

Result<void> TableFile::RereadHeaderPrefix()
{
    if (store) {
        auto refreshed = store->Refresh();
        recordCount = store->RecordCount();
        return refreshed;
    }
    char prefix[HeaderPrefixSize];
    auto got = data.ReadAt(0, prefix, sizeof prefix);
    if (!got)
        return got.GetError();
    if (*got != sizeof prefix)
        return Error{Name() + ": header", "header is cut short"};
    auto size = data.Size();
    if (!size)
        return size.GetError();
    recordCount = ReadLittle32(prefix + RecordCountOffset);
    lastUpdate = HeaderDate(prefix + UpdateDateOffset);
    tableFlags = static_cast<std::uint8_t>(prefix[TableFlagsOffset]);
    DropCache();
    return CheckCountAgainstSize(*size);
}

Result<void> Table::Refresh()
{
    ++generation;
    return file->RereadHeaderPrefix();
}

namespace {

// Cuts the data file after its first `count` records, under the header lock the caller holds.
// The count shrinks first, so the records it stops covering are never counted half-gone.
Result<void> ShortenTo(TableFile& table, std::uint32_t count)
{
    char countBytes[4];
    WriteLittle32(countBytes, count);
    VELK_TRY(table.data.WriteAt(RecordCountOffset, std::string_view(countBytes, 4)));
    table.recordCount = count;
    const std::uint64_t end = table.RecordOffset(count + 1);
    VELK_TRY(table.data.WriteAt(end, std::string_view(&EndOfFileMarker, 1)));
    if (::ftruncate(table.data.Descriptor(), static_cast<off_t>(end + 1)) != 0)
        return Error{table.Name(), "cannot shorten the file: " + SystemErrorText(errno)};
    table.DropCache();
    return {};
}

} // namespace

Result<void> Table::TruncateTo(std::uint32_t count)
{
    TableFile& table = *file;
    if (table.readOnly)
        return ReadOnlyError(table);
    if (table.store)
        return NotOnStoreError(table, "truncating");
    if (table.bulkAppending)
        return BulkAppendingError(table);
    RangeLock lock(table.data, 0, HeaderPrefixSize);
    VELK_TRY(lock.Acquire());
    VELK_TRY(Refresh());
    if (count >= table.recordCount)
        return {};
    DataChange change(index.get());
    VELK_TRY(change.Begin());
    VELK_TRY(ShortenTo(table, count));
    ++generation;
    if (index)
        return index->Reindex();
    return {};
}

Result<bool> Table::RemoveLastRecord(std::uint32_t recordNumber, std::string_view expected)
{
    TableFile& table = *file;
    if (table.readOnly)
        return ReadOnlyError(table);
    if (table.bulkAppending)
        return BulkAppendingError(table);
    // The header lock keeps other appends out while the count is looked at and shrunk; the
    // record's lock keeps a writer of that record out.
    if (table.store) {
        auto cached = table.Record(recordNumber);
        if (!cached)
            return cached.GetError();
        if (*cached != expected)
            return false;
        auto removed = table.store->RemoveLast(recordNumber, table.store->Version(recordNumber));
        if (removed && *removed)
            table.recordCount = table.store->RecordCount();
        ++generation;
        return removed;
    }
    RangeLock lock(table.data, 0, HeaderPrefixSize);
    VELK_TRY(lock.Acquire());
    VELK_TRY(Refresh());
    if (recordNumber < 1 || recordNumber != table.recordCount || expected.size() != table.recordLength)
        return false;
    RangeLock recordLock(table.data, table.RecordOffset(recordNumber), table.recordLength);
    VELK_TRY(recordLock.Acquire());
    auto bytes = table.Record(recordNumber);
    if (!bytes)
        return bytes.GetError();
    if (*bytes != expected)
        return false;
    const std::string removed(*bytes);
    DataChange change(index.get());
    VELK_TRY(change.Begin());
    VELK_TRY(ShortenTo(table, recordNumber - 1));
    ++generation;
    if (index)
        index->RecordRemoved(recordNumber, removed);
    return true;
}

Result<CompoundIndex*> Table::EnsureIndex()
{
    if (index)
        return index.get();
    auto created = CompoundIndex::CreateFor(*this);
    if (!created)
        return created.GetError();
    index = std::move(*created);
    VELK_TRY(SetProductionIndexFlag(true));
    return index.get();
}

Result<void> Table::SetProductionIndexFlag(bool present)
{
    if (file->readOnly)
        return ReadOnlyError(*file);
    if (file->store)
        return NotOnStoreError(*file, "a production index");
    std::uint8_t flags = present ? (file->tableFlags | ProductionIndexFlag) : (file->tableFlags & ~ProductionIndexFlag);
    char byte = static_cast<char>(flags);
    VELK_TRY(file->data.WriteAt(TableFlagsOffset, std::string_view(&byte, 1)));
    file->tableFlags = flags;
    return {};
}

void Table::Attach(Cursor* cursor) { file->cursors.push_back(cursor); }

void Table::Detach(Cursor* cursor) { std::erase(file->cursors, cursor); }

Result<PackSummary> Table::Pack()
{
    TableFile& table = *file;
    if (table.readOnly)
        return ReadOnlyError(table);
    if (table.bulkAppending)
        return BulkAppendingError(table);
    for (Cursor* cursor : table.cursors)
        VELK_TRY(cursor->Flush());
    if (table.store)
        return PackStore();
    auto alone = table.data.TryLock(OpenTablesLockOffset, 1, true);
    if (!alone)
        return alone.GetError();
    if (!*alone)
        return Error{table.Name(), "cannot pack while the file is open elsewhere"};
    struct BackToShared {
        const FileHandle* data;
        ~BackToShared()
        {
            if (data)
                (void)data->TryLock(OpenTablesLockOffset, 1, false);
        }
    } backToShared{&table.data};
    RangeLock lock(table.data, 0, HeaderPrefixSize);
    VELK_TRY(lock.Acquire());
    VELK_TRY(Refresh());

    PackSummary summary;
    const std::filesystem::path dataWork = WithSuffix(table.path, PackWorkSuffix);
    const std::filesystem::path dataDone = WithSuffix(table.path, PackDoneSuffix);
    std::optional<std::filesystem::path> memoWork;
    std::optional<MemoFile> newMemo;
    if (table.memo) {
        auto size = table.memo->Size();
        if (!size)
            return size.GetError();
        summary.memoBytesBefore = *size;
        memoWork = WithSuffix(table.memo->Path(), PackWorkSuffix);
        auto created = MemoFile::Create(*memoWork, table.memoFormat, table.path.stem().string(), true);
        if (!created)
            return created.GetError();
        // The new memo file has its format's standard block size, whatever the old one used: every
        // memo is written anew and its record's pointer follows it.
        newMemo.emplace(std::move(*created));
    }
    auto cleanUp = [&] {
        std::error_code ignored;
        std::filesystem::remove(dataWork, ignored);
        if (memoWork)
            std::filesystem::remove(*memoWork, ignored);
    };

    auto output = CreateFile(dataWork, true);
    if (!output) {
        cleanUp();
        return output.GetError();
    }
    std::string header(table.headerLength, '\0');
    {
        auto got = table.data.ReadAt(0, header.data(), header.size());
        if (!got || *got != header.size()) {
            cleanUp();
            return got ? Result<PackSummary>(Error{table.Name(), "header is cut short"}) : Result<PackSummary>(got.GetError());
        }
    }
    std::vector<std::uint32_t> newNumbers(static_cast<std::size_t>(table.recordCount) + 1, 0);
    std::string buffer;
    std::uint64_t writeAt = table.headerLength;
    std::uint32_t kept = 0;
    auto failed = [&](const Error& error) {
        cleanUp();
        return Result<PackSummary>(error);
    };
    for (std::uint32_t recordNumber = 1; recordNumber <= table.recordCount; ++recordNumber) {
        ReportProgress(recordNumber, table.recordCount);
        auto bytes = table.Record(recordNumber);
        if (!bytes)
            return failed(bytes.GetError());
        if ((*bytes)[0] == '*') {
            ++summary.recordsRemoved;
            continue;
        }
        std::string record(*bytes);
        if (newMemo) {
            for (const FieldDescriptor& field : table.fields) {
                if (!field.IsMemo())
                    continue;
                std::string_view stored = std::string_view(record).substr(field.offset, field.width);
                auto text = ReadMemo(field, stored, recordNumber);
                if (!text)
                    return failed(text.GetError());
                std::string pointer = field.width == 4 ? std::string(4, '\0') : std::string(field.width, ' ');
                if (!text->empty()) {
                    auto block = newMemo->Append(*text);
                    if (!block)
                        return failed(block.GetError());
                    auto made = MemoPointer(table, field, *block);
                    if (!made)
                        return failed(made.GetError());
                    pointer = std::move(*made);
                }
                record.replace(field.offset, field.width, pointer);
            }
        }
        newNumbers[recordNumber] = ++kept;
        buffer += record;
        if (buffer.size() >= (1u << 20)) {
            auto written = output->WriteAt(writeAt, buffer);
            if (!written)
                return failed(written.GetError());
            writeAt += buffer.size();
            buffer.clear();
        }
    }
    buffer += EndOfFileMarker;
    if (auto written = output->WriteAt(writeAt, buffer); !written)
        return failed(written.GetError());
    PutHeaderDate(header.data() + UpdateDateOffset, Date::Today());
    WriteLittle32(header.data() + RecordCountOffset, kept);
    if (auto written = output->WriteAt(0, header); !written)
        return failed(written.GetError());
    if (newMemo)
        if (auto synced = newMemo->Sync(); !synced)
            return failed(synced.GetError());
    if (auto synced = output->Sync(); !synced)
        return failed(synced.GetError());
    summary.recordsKept = kept;
    if (newMemo) {
        auto size = newMemo->Size();
        summary.memoBytesAfter = size ? *size : 0;
    }

    CrashPoint("pack written, not renamed");
    // Record numbers change from the commit on, and the tags follow only at the end.
    DataChange change(index.get());
    if (auto begun = change.Begin(); !begun)
        return failed(begun.GetError());
    // The commit: once the data file is named *.packed, the new files win (see FinishInterruptedPack).
    std::error_code renameError;
    std::filesystem::rename(dataWork, dataDone, renameError);
    if (renameError)
        return failed(Error{table.Name(), "cannot rename the packed file into place: " + renameError.message()});
    SyncDirectory(table.path);
    if (memoWork) {
        std::filesystem::rename(*memoWork, table.memo->Path(), renameError);
        if (renameError)
            return Error{table.Name(), "pack stopped half-way (it finishes when the file is next opened): " + renameError.message()};
    }
    std::filesystem::rename(dataDone, table.path, renameError);
    if (renameError)
        return Error{table.Name(), "pack stopped half-way (it finishes when the file is next opened): " + renameError.message()};
    SyncDirectory(table.path);
    CrashPoint("pack renamed, not indexed");

    // Reopen the new files in place of the old, keeping this object (cursors point at it).
    lock.Release();
    backToShared.data = nullptr; // the old file closes below; the new one takes its own shared lock
    auto reopened = OpenTableFile(table.path, Access::ReadWrite, table.requestedCodePage);
    if (!reopened)
        return reopened.GetError();
    std::vector<Cursor*> cursors = std::move(table.cursors);
    std::vector<Warning> warnings = std::move(table.warnings);
    file = std::move(*reopened);
    fieldsView = file->fields;
    file->cursors = std::move(cursors);
    file->warnings = std::move(warnings);
    ++generation;
    for (Cursor* cursor : file->cursors) {
        // A cursor on a removed record moves to the next record that stayed.
        std::uint32_t old = cursor->recordNumber;
        std::uint32_t target = 0;
        while (old < newNumbers.size() && old >= 1 && (target = newNumbers[old]) == 0)
            ++old;
        cursor->AfterPack(target);
    }
    // Record numbers changed: every tag is rebuilt.
    if (index)
        if (auto rebuilt = index->Reindex(); !rebuilt)
            return Error{file->Name(), "packed, but the index could not be rebuilt: " + rebuilt.GetError().Text()};
    return summary;
}

Result<PackSummary> Table::PackStore()
{
    TableFile& table = *file;
    auto packed = table.store->Pack();
    if (!packed)
        return packed.GetError();
    const std::vector<std::uint32_t>& newNumbers = *packed;
    PackSummary summary;
    summary.recordsKept = table.store->RecordCount();
    summary.recordsRemoved = table.recordCount - std::min(table.recordCount, summary.recordsKept);
    table.recordCount = summary.recordsKept;
    ++generation;
    for (Cursor* cursor : table.cursors) {
        // As in a file's pack: a cursor on a removed record moves to the next record that stayed.
        std::uint32_t old = cursor->recordNumber;
        std::uint32_t target = 0;
        while (old < newNumbers.size() && old >= 1 && (target = newNumbers[old]) == 0)
            ++old;
        cursor->AfterPack(target);
    }
    return summary;
}

namespace {

// Queued records and memo blocks go down in writes of about this size.
constexpr std::size_t BulkWriteBytes = 4 << 20;
// The index is told of each new record (as a single append does) while there are few, kept
// for it until the count is written; past this many, or past a fortieth of the records there
// were, one rebuild of every tag is cheaper and the copies are dropped. (Measured with four
// tags over a million records: a record told singly costs about as much as rebuilding the
// entries of forty.)
constexpr std::uint32_t MostRecordsToIndexSingly = 65536;
// The lower bound for small tables. With 1,000,000 records before the append, a fortieth is
// 25,000; with 10,000 it is 250, raised to 1024; with 4,000,000 it is 100,000, lowered to 65,536.
constexpr std::uint32_t FewestRecordsToIndexSingly = 1024;
constexpr std::uint32_t RecordsRebuiltPerRecordIndexedSingly = 40;
// The bytes past the last record (normally just the end-of-file marker) that a rollback puts
// back; a longer tail is bytes no count covers, and a rollback leaves only the marker.
constexpr std::uint64_t LongestRestoredTail = 4096;

} // namespace

// Takes no locks; Begin acquires them once the object exists, so that its destructor can release
// them. The shared pointer keeps the table alive for as long as the append runs.
BulkAppend::BulkAppend(std::shared_ptr<Table> sharedTable) : table(std::move(sharedTable)) { }

namespace {

// Takes a lock as TryLock does, trying again until `wait.limit` has passed; `what` names the
// holder for the message that it waits.
Result<bool> TryLockWaiting(const std::function<Result<bool>()>& attempt, const LockWait& wait, const std::string& what)
{
    const auto deadline = std::chrono::steady_clock::now() + wait.limit;
    bool told = false;
    auto pause = std::chrono::milliseconds(10);
    while (true) {
        auto locked = attempt();
        if (!locked || *locked || std::chrono::steady_clock::now() >= deadline)
            return locked;
        if (!told && wait.waiting)
            wait.waiting(what);
        told = true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - std::chrono::steady_clock::now()));
        pause = std::min(pause * 2, std::chrono::milliseconds(200));
    }
}

std::string WaitedFor(const LockWait& wait)
{
    if (wait.limit.count() == 0)
        return "";
    const auto seconds = std::chrono::duration<double>(wait.limit).count();
    char text[48];
    std::snprintf(text, sizeof text, " (waited %g seconds)", seconds);
    return text;
}

} // namespace

Result<std::unique_ptr<BulkAppend>> BulkAppend::Begin(const std::shared_ptr<Table>& sharedTable, const LockWait& wait)
{
    TableFile& file = *sharedTable->file;
    if (file.readOnly)
        return ReadOnlyError(file);
    if (file.bulkAppending)
        return BulkAppendingError(file);
    for (Cursor* cursor : file.cursors)
        VELK_TRY(cursor->Flush());
    std::unique_ptr<BulkAppend> bulk(new BulkAppend(sharedTable));
    auto locked = TryLockWaiting([&] { return file.data.TryLock(0, HeaderPrefixSize, true); }, wait,
                                 file.Name() + " is locked by another program (an append, an import or a pack is running)");
    if (!locked)
        return locked.GetError();
    if (!*locked)
        return Error{file.Name(), "is locked by another program (an append, an import or a pack is running)" + WaitedFor(wait) + "; nothing was imported"};
    bulk->locked = true;
    file.bulkAppending = true;
    if (file.memo) {
        auto memoLocked = TryLockWaiting([&] { return file.memo->TryLockHeader(); }, wait,
                                         file.memo->Path().filename().string() + " is locked by another program (a memo is being written)");
        if (!memoLocked)
            return memoLocked.GetError();
        if (!*memoLocked)
            return Error{file.memo->Path().filename().string(), "is locked by another program (a memo is being written)" + WaitedFor(wait) + "; nothing was imported"};
        bulk->memoLocked = true;
    }
    // The count on disk, read under the lock, decides where the records go.
    VELK_TRY(sharedTable->Refresh());
    VELK_TRY(file.CutUncounted(true, false));
    bulk->before = file.recordCount;
    bulk->records.reserve(BulkWriteBytes + file.recordLength + 1);
    auto size = file.data.Size();
    if (!size)
        return size.GetError();
    const std::uint64_t end = file.RecordOffset(bulk->before + 1);
    if (*size >= end && *size - end <= LongestRestoredTail) {
        bulk->originalSize = *size;
        bulk->originalTail.resize(static_cast<std::size_t>(*size - end));
        auto got = file.data.ReadAt(end, bulk->originalTail.data(), bulk->originalTail.size());
        if (!got)
            return got.GetError();
        bulk->originalTail.resize(*got);
    } else {
        bulk->originalSize = end + 1;
        bulk->originalTail.assign(1, EndOfFileMarker);
    }
    if (file.memo) {
        auto memoSize = file.memo->Size();
        if (!memoSize)
            return memoSize.GetError();
        bulk->memoOriginalSize = *memoSize;
        char head[4] = {};
        auto got = file.memo->ReadHead(head);
        if (!got)
            return got.GetError();
        bulk->memoOriginalHead.assign(head, *got);
        auto next = file.memo->EndBlock();
        if (!next)
            return next.GetError();
        bulk->memoNextBlock = bulk->memoWrittenBlock = *next;
    }
    return bulk;
}

// Dropping the object without a commit undoes the append. A destructor cannot report a failed
// rollback, so a caller that needs to know calls Abandon.
BulkAppend::~BulkAppend() { (void)Abandon(); }

// May be called more than once, and after Commit: with the locks gone there is nothing to roll
// back or release. The rollback comes before the unlocking, so that no other append can start
// behind records that are about to be cut off.
Result<void> BulkAppend::Abandon()
{
    Result<void> outcome;
    if (!committed && locked)
        outcome = RollBack();
    ReleaseLocks();
    return outcome;
}

// Each flag guards its own unlock, so a second call has no effect and a Begin that stopped between
// the two locks is handled too. It also lets the table's own appends and memo writes run again.
void BulkAppend::ReleaseLocks()
{
    TableFile& file = *table->file;
    if (memoLocked)
        file.memo->UnlockHeader();
    if (locked) {
        file.data.Unlock(0, HeaderPrefixSize);
        file.bulkAppending = false;
    }
    memoLocked = locked = false;
}

Result<std::uint32_t> BulkAppend::Append(std::string_view record)
{
    TableFile& file = *table->file;
    assert(record.size() == file.recordLength);
    assert(locked && !committed);
    if (std::uint64_t(before) + appended >= 0xFFFFFFFFu)
        return Error{file.Name(), "record count is at its limit"};
    records += record;
    ++appended;
    if (table->index && !indexRebuild) {
        const std::uint32_t singly = std::clamp(before / RecordsRebuiltPerRecordIndexedSingly, FewestRecordsToIndexSingly, MostRecordsToIndexSingly);
        if (appended <= singly) {
            forIndex.emplace_back(record);
        } else {
            indexRebuild = true;
            std::vector<std::string>().swap(forIndex);
        }
    }
    if (records.size() >= BulkWriteBytes)
        VELK_TRY(WriteQueued());
    return before + appended;
}

Result<std::string> BulkAppend::QueueMemo(const FieldDescriptor& field, std::string_view text)
{
    TableFile& file = *table->file;
    assert(locked && !committed);
    if (!file.memo)
        return Error{file.Name(), "field " + field.name + " needs a memo file and there is none"};
    if (text.empty())
        return field.width == 4 ? std::string(4, '\0') : std::string(field.width, ' ');
    auto encoded = file.memo->EncodeForAppend(text);
    if (!encoded)
        return encoded.GetError();
    const std::uint64_t after = std::uint64_t(memoNextBlock) + file.memo->BlocksFor(encoded->size());
    if (after > 0xFFFFFFFFu)
        return Error{file.memo->Path().filename().string(), "memo file is full (block numbers past 32 bits)"};
    auto pointer = MemoPointer(file, field, memoNextBlock);
    if (!pointer)
        return pointer.GetError();
    memos += *encoded;
    memoNextBlock = static_cast<std::uint32_t>(after);
    if (memos.size() >= BulkWriteBytes)
        VELK_TRY(WriteQueued());
    return pointer;
}

Result<void> BulkAppend::WriteQueued()
{
    TableFile& file = *table->file;
    // Memo blocks first: a record never points at a block that is not down yet.
    if (!memos.empty()) {
        memoTouched = true;
        VELK_TRY(file.memo->WriteBlocks(memoWrittenBlock, memos));
        memoWrittenBlock = memoNextBlock;
        memos.clear();
    }
    if (!records.empty()) {
        if (!dataTouched)
            VELK_TRY(file.data.WriteAt(IncompleteOffset, std::string_view("\1", 1)));
        dataTouched = true;
        file.tailKnown = false;
        VELK_TRY(file.data.WriteAt(file.RecordOffset(before + recordsWritten + 1), records));
        recordsWritten = appended;
        records.clear();
    }
    return {};
}

Result<void> BulkAppend::Commit()
{
    TableFile& file = *table->file;
    assert(locked && !committed);
    auto fail = [&](Error error) -> Result<void> {
        if (auto undone = RollBack(); !undone)
            error.reason += " (and the records written before it could not be removed: " + undone.GetError().Text() + ")";
        return error;
    };
    if (appended == 0) {
        committed = true;
        ReleaseLocks();
        return {};
    }
    records += EndOfFileMarker;
    if (auto written = WriteQueued(); !written)
        return fail(written.GetError());
    assert(memoNextBlock == memoWrittenBlock);
    if (memoTouched)
        if (auto head = file.memo->SetNextFreeBlock(memoNextBlock); !head)
            return fail(head.GetError());
    CrashPoint("import written, not counted");
    DataChange change(table->index.get());
    if (auto begun = change.Begin(); !begun)
        return fail(begun.GetError());
    const std::uint32_t count = before + appended;
    char update[7];
    const Date today = Date::Today();
    PutHeaderDate(update, today);
    WriteLittle32(update + 3, count);
    // The count goes down last: up to here the file counts only what it held before.
    if (auto written = file.data.WriteAt(UpdateDateOffset, std::string_view(update, sizeof update)); !written)
        return fail(written.GetError());
    committed = true;
    if (auto cleared = file.data.WriteAt(IncompleteOffset, std::string_view("\0", 1)); cleared)
        file.tailKnown = true;
    file.lastUpdate = today;
    file.updateDateWritten = true;
    file.recordCount = count;
    file.DropCache();
    ++table->generation;
    CrashPoint("import counted, not indexed");
    // The index is brought up to date before the lock goes, so no other append lands in between.
    Result<void> indexed;
    if (table->index) {
        if (indexRebuild) {
            if (auto rebuilt = table->index->Reindex(); !rebuilt)
                indexed = Error{file.Name(), "imported, but the index could not be rebuilt (a reindex repairs it): " + rebuilt.GetError().Text()};
        } else {
            for (std::size_t i = 0; i < forIndex.size(); ++i)
                table->index->RecordWritten(before + static_cast<std::uint32_t>(i) + 1, {}, forIndex[i]);
        }
        std::vector<std::string>().swap(forIndex);
    }
    change.End();
    ReleaseLocks();
    return indexed;
}

Result<void> BulkAppend::RollBack()
{
    TableFile& file = *table->file;
    Result<void> outcome;
    if (dataTouched) {
        if (::ftruncate(file.data.Descriptor(), static_cast<off_t>(originalSize)) != 0)
            outcome = Error{file.Name(), "cannot shorten the file: " + SystemErrorText(errno)};
        else if (!originalTail.empty())
            outcome = file.data.WriteAt(file.RecordOffset(before + 1), originalTail);
        if (outcome)
            outcome = file.data.WriteAt(IncompleteOffset, std::string_view("\0", 1));
    }
    if (memoTouched) {
        if (auto restored = file.memo->RestoreTo(memoOriginalSize, memoOriginalHead); !restored && outcome)
            outcome = restored.GetError();
    }
    records.clear();
    memos.clear();
    recordsWritten = appended = 0;
    dataTouched = memoTouched = false;
    file.DropCache();
    return outcome;
}

} // namespace velk::ostrad
