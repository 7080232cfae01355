#pragma once

// Index files of other dBASE programs, read only: dBASE III single indexes (.ndx), Clipper
// indexes (.ntx) and dBASE IV multiple indexes (.mdx, one tag at a time). Each is a tree of
// fixed-size pages; walking it gives the records in key order. Nothing here writes them:
// the engine's own index is the production .cdx.
//
// .ndx: 512-byte pages; page numbers count pages.
// | Offset | Size | Header                                                   |
// | 0      | 4    | root page                                                |
// | 4      | 4    | pages in the file                                        |
// | 12     | 2    | key length                                               |
// | 14     | 2    | keys per page                                            |
// | 16     | 2    | key type: 0 character, 1 number or date (an 8-byte double) |
// | 18     | 2    | bytes per entry (the key and 8, rounded up to 4)          |
// | 23     | 1    | unique                                                   |
// | 24     | 488  | the key expression, ended by a zero byte                 |
// A page: the number of keys (4), then the entries: the page below (4, 0 in a leaf), the
// record (4, 0 in an interior page), the key. An interior page has one more page pointer
// after its keys; its keys repeat the greatest key of the page to their left.
//
// .ntx: 1024-byte pages; page pointers are byte offsets.
// | Offset | Size | Header                                                   |
// | 0      | 2    | signature: 6 (or 7)                                      |
// | 4      | 4    | root page                                                |
// | 12     | 2    | bytes per entry (the key and 8)                          |
// | 14     | 2    | key length                                               |
// | 16     | 2    | decimals of a numeric key                                |
// | 18     | 2    | entries per page                                         |
// | 22     | 256  | the key expression, ended by a zero byte                 |
// | 278    | 1    | unique                                                   |
// A page: the number of entries (2), then one 2-byte offset in the page per entry slot;
// each entry: the page below (4, 0 for none), the record (4), the key (text; numbers and
// dates as text too). Every entry is a record; the entry after the last holds only the
// page below the greater keys.
//
// .mdx: pages of the size the header gives (a multiple of 512); page numbers count 512-byte blocks.
// | Offset | Size | Header                                                   |
// | 0      | 1    | version, 2                                               |
// | 4      | 16   | the data file's name                                     |
// | 20     | 2    | blocks (512 bytes) per page                              |
// | 22     | 2    | bytes per page                                           |
// | 25     | 1    | tag slots (48)                                           |
// | 26     | 1    | bytes per tag slot (32)                                  |
// | 28     | 2    | tags in use                                              |
// | 544    | 32 × slots | tags: header block (4), name (11), key format (1), | 
// |        |      | ..., key type (at 20: C, N or D)                         |
// A tag header (at its block): root block (4), pages (4), key format (1), key type (1),
// key length at 12 (2), keys per page at 14 (2), bytes per entry at 18 (2), unique at 22,
// the key expression from 24. A page: the number of keys (4), 4 bytes, then the entries:
// the record in a leaf or the block below in an interior page (4), the key. An interior
// page has one more block pointer after its keys. Numeric keys are 12-byte decimals
// (exponent, digit count and sign, ten bytes of digits two to a byte), dates 8-byte doubles.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "ostrad/FileHandle.h"

namespace velk::ostrad {

enum class OtherIndexKind : std::uint8_t { Ndx, Ntx, Mdx };

struct OtherIndexEntry {
    std::string_view key;
    std::uint32_t record = 0;
};

struct SeekResult {
    std::uint32_t record = 0; // 0: no key at or after the value
    bool exact = false;
};

class OtherIndexFile {
public:
    // Opens `path` by its extension (.ndx, .ntx, .mdx). `tag` picks a tag of an .mdx (case
    // does not matter; empty: its first); the others have none. `keyType` ('C', 'N' or 'D',
    // what the key expression gives on the data file) decides how number keys read where the
    // file does not say (an .ndx keeps numbers and dates alike); 0 for what the file says.
    static Result<std::unique_ptr<OtherIndexFile>> Open(const std::filesystem::path& path, std::string_view tag = {}, char keyType = 0);

    OtherIndexKind Kind() const { return kind; }
    const std::string& KeyExpression() const { return expression; }
    const std::string& TagName() const { return tagName; }              // .mdx
    const std::vector<std::string>& TagNames() const { return tagNames; } // .mdx: every tag
    char KeyType() const { return keyType; }
    bool IsUnique() const { return unique; }

    // Every entry in key order; `visit` returns false to stop. A page that points outside the
    // file, back up the tree or deeper than any real tree is an error naming it.
    Result<void> Walk(const std::function<bool(const OtherIndexEntry&)>& visit) const;

    // The first entry whose key is `value` or after it: character keys compare over the
    // value's length, numbers and dates (CCYYMMDD) by value. An error when `value` is not a
    // key of the index's type.
    Result<SeekResult> Seek(std::string_view value) const;

    // A key as text: characters without trailing blanks, numbers in their shortest form,
    // dates CCYYMMDD (empty for the blank date).
    std::string KeyText(std::string_view key) const;

private:
    struct Entry {
        std::uint32_t below = 0; // page offset in bytes, 0 for none
        std::uint32_t record = 0;
        std::string key;
    };
    struct Page {
        std::vector<Entry> entries; // for .ndx and .mdx interior pages, the last holds only `below`
        bool leaf = true;
    };

    OtherIndexFile() = default;
    Result<Page> ReadPage(std::uint64_t offset) const;
    Result<bool> WalkPage(std::uint64_t offset, int depth, std::size_t& pages, const std::function<bool(const OtherIndexEntry&)>& visit) const;
    std::optional<double> KeyNumber(std::string_view key) const;
    std::string Where(std::uint64_t offset) const;

    FileHandle file;
    std::string name;
    std::uint64_t fileSize = 0;
    OtherIndexKind kind = OtherIndexKind::Ndx;
    std::string expression;
    std::string tagName;
    std::vector<std::string> tagNames;
    char keyType = 'C';
    bool unique = false;
    std::uint64_t root = 0;     // byte offset
    std::size_t pageSize = 512;
    std::size_t keyLength = 0;
    std::size_t entrySize = 0;
    std::size_t entriesPerPage = 0;
    std::uint64_t pointerUnit = 512; // bytes per unit of a stored page pointer (1 for .ntx)
};

} // namespace velk::ostrad
