#pragma once

// Memo files: the variable-length text of M, B and G fields, in blocks that the data file's
// records point to by block number. Internal to the engine.
//
// dBASE III .dbt (block size 512):
//   | Offset | Size | Meaning                                        |
//   |--------|------|------------------------------------------------|
//   | 0      | 4    | next free block, little-endian                 |
//   | 16     | 1    | version, 0x03                                  |
//   Block n at n * 512: the text, ended by 0x1A 0x1A (a lone 0x1A is also read as the end),
//   running on through following blocks.
//
// dBASE IV .dbt:
//   | Offset | Size | Meaning                                        |
//   |--------|------|------------------------------------------------|
//   | 0      | 4    | next free block, little-endian                 |
//   | 8      | 8    | base name of the data file                     |
//   | 16     | 1    | version, 0x00                                  |
//   | 20     | 2    | block size, little-endian                      |
//   Block n at n * block size: FF FF 08 00, then the length of the memo plus these 8 header
//   bytes (little-endian, 4 bytes), then the text.
//
// FoxPro .fpt:
//   | Offset | Size | Meaning                                        |
//   |--------|------|------------------------------------------------|
//   | 0      | 4    | next free block, big-endian                    |
//   | 6      | 2    | block size, big-endian                         |
//   Block n at n * block size: type (4 bytes big-endian: 0 picture, 1 text, 2 object), the
//   length of the data (4 bytes big-endian), then the data.
//
// Every write fills whole blocks, so the file's size is a multiple of the block size (some
// tools find the free space from the size, not from the header).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "ostrad/FileHandle.h"
#include "ostrad/Table.h"

namespace velk::ostrad {

inline constexpr std::uint32_t MemoHeaderSize = 512;
inline constexpr std::uint32_t DBase3MemoBlockSize = 512;
inline constexpr std::uint32_t DBase4MemoBlockSize = 512;
inline constexpr std::uint32_t FoxProMemoBlockSize = 64;
inline constexpr std::uint32_t FoxProTextType = 1;

class MemoFile {
public:
    static Result<MemoFile> Open(const std::filesystem::path& path, MemoFormat format, bool writable);
    static Result<MemoFile> Create(const std::filesystem::path& path, MemoFormat format, std::string_view dataFileBaseName,
                                   bool replace);

    MemoFormat Format() const { return format; }
    std::uint32_t BlockSize() const { return blockSize; }
    const std::filesystem::path& Path() const { return path; }
    Result<std::uint64_t> Size() const { return file.Size(); }

    // The memo in block `block` (> 0). nullopt with `problem` set when the block is past the
    // end of the file, inside its header, or does not hold a memo; an I/O failure is an error.
    // A memo that reads but is not as it should be (no end marker, an unknown type) comes with
    // `problem` set too.
    Result<std::optional<std::string>> Read(std::uint32_t block, std::string& problem) const;

    // Writes `text` over the memo in `oldBlock` when it fits in the blocks that memo takes,
    // else at the end of the file. Returns the block written.
    Result<std::uint32_t> Write(std::uint32_t oldBlock, std::string_view text);

    // Appends `text` at the end without looking for room in place (pack builds the new file so).
    Result<std::uint32_t> Append(std::string_view text);

    Result<void> Sync() const { return file.Sync(); }

    // For a bulk append (BulkAppend), which takes the header lock once, places many memos in
    // one write and sets the next free block once: the same blocks, one after another, that
    // Append would give the same texts.
    Result<bool> TryLockHeader() const { return file.TryLock(0, 4, true); }
    void UnlockHeader() const { file.Unlock(0, 4); }
    // The block at which Append would place the next memo.
    Result<std::uint32_t> EndBlock() const;
    // Header and text, padded to whole blocks; an error for a text too long for a memo.
    Result<std::string> EncodeForAppend(std::string_view text) const;
    std::uint32_t BlocksFor(std::size_t encodedLength) const;
    Result<void> WriteBlocks(std::uint32_t firstBlock, std::string_view encoded) const;
    Result<void> SetNextFreeBlock(std::uint32_t block) const;
    // The file's first `size` bytes, with `head` (the first four bytes as read before) put back.
    Result<void> RestoreTo(std::uint64_t size, std::string_view head) const;
    Result<std::size_t> ReadHead(char (&head)[4]) const { return file.ReadAt(0, head, 4); }
    Result<void> LockHeader() const { return file.Lock(0, 4); }
    // The next free block as the header holds it.
    Result<std::uint32_t> NextFreeBlock() const;
    // Cuts the file after its first `blocks` blocks (never into the header).
    Result<void> CutTo(std::uint32_t blocks) const;
    // The blocks that a memo of `text` takes as this format stores it.
    std::uint32_t BlocksForText(std::size_t length) const { return BlocksFor(length + (format == MemoFormat::DBase3 ? 2 : 8)); }

    // Forgets what reads kept of the file (another program may have written it since).
    void DropReadCache() const
    {
        window.clear();
        knownSize = 0;
    }

private:
    MemoFile() = default;
    std::string Encode(std::string_view text) const; // header and text, padded to whole blocks
    // Reads through a window of the file, so that memos read one after another (a dump, a
    // scan) cost a system call per window rather than two or three per memo.
    Result<std::size_t> ReadThroughWindow(std::uint64_t offset, char* buffer, std::size_t size) const;
    // The file's size as last seen, seen again when `end` lies past it.
    Result<std::uint64_t> SizeCovering(std::uint64_t end) const;

    mutable std::string window;      // the bytes of the file from windowAt on
    mutable std::uint64_t windowAt = 0;
    mutable std::uint64_t knownSize = 0;
    FileHandle file;
    std::filesystem::path path;
    MemoFormat format = MemoFormat::None;
    std::uint32_t blockSize = 512;
};

} // namespace velk::ostrad
