// Memo files: the variable-length text of M, B and G fields, in blocks that the data file's records
// point to by block number.

#include "ostrad/MemoFile.h"

#include "base/Endian.h"

#include <algorithm>
#include <cstring>
#include <cerrno>
#include <unistd.h>

namespace velk::ostrad {
namespace {

// The header fields of the tables in MemoFile.h.
constexpr std::size_t NextFreeBlockOffset = 0; // 4 bytes, every format
constexpr std::size_t FoxProBlockSizeOffset = 6; // 2 bytes, big-endian
constexpr std::size_t DBase4BaseNameOffset = 8; // the data file's base name
constexpr std::size_t DBase4BaseNameSize = 8;
constexpr std::size_t DBase3VersionOffset = 16; // 1 byte
constexpr std::size_t DBase4BlockSizeOffset = 20; // 2 bytes, little-endian
constexpr std::size_t HeaderFieldsSize = 24; // through the last of these fields
constexpr char DBase3Version = 0x03;

// A FoxPro or dBASE IV block starts with 8 bytes before the memo's text: FoxPro's type and
// length, dBASE IV's signature and length.
constexpr std::size_t BlockHeaderSize = 8;
constexpr std::size_t BlockLengthOffset = 4; // within the block header, 4 bytes
constexpr char DBase4BlockSignature[4] = {'\xFF', '\xFF', '\x08', '\x00'};

} // namespace

Result<MemoFile> MemoFile::Open(const std::filesystem::path& path, MemoFormat format, bool writable)
{
    auto opened = OpenFile(path, writable);
    if (!opened)
        return opened.GetError();
    MemoFile memo;
    memo.file = std::move(*opened);
    memo.path = path;
    memo.format = format;
    char header[HeaderFieldsSize] = {};
    auto got = memo.file.ReadAt(0, header, sizeof header);
    if (!got)
        return got.GetError();
    if (*got < sizeof header)
        return Error{memo.file.name + ": header", "memo file header is truncated (" + std::to_string(*got) + " bytes)"};
    switch (format) {
    case MemoFormat::FoxPro:
        memo.blockSize = static_cast<std::uint32_t>(static_cast<unsigned char>(header[FoxProBlockSizeOffset])) << 8
            | static_cast<unsigned char>(header[FoxProBlockSizeOffset + 1]);
        break;
    case MemoFormat::DBase4:
        memo.blockSize = static_cast<std::uint32_t>(static_cast<unsigned char>(header[DBase4BlockSizeOffset]))
            | static_cast<std::uint32_t>(static_cast<unsigned char>(header[DBase4BlockSizeOffset + 1])) << 8;
        break;
    case MemoFormat::DBase3:
    case MemoFormat::None:
        memo.blockSize = DBase3MemoBlockSize;
        break;
    }
    // A zero block size is what several writers leave in headers that predate the field.
    if (memo.blockSize == 0)
        memo.blockSize = 512;
    return memo;
}

Result<MemoFile> MemoFile::Create(const std::filesystem::path& path, MemoFormat format, std::string_view dataFileBaseName,
                                  bool replace)
{
    auto created = CreateFile(path, replace);
    if (!created)
        return created.GetError();
    MemoFile memo;
    memo.file = std::move(*created);
    memo.path = path;
    memo.format = format;
    std::string header(MemoHeaderSize, '\0');
    switch (format) {
    case MemoFormat::FoxPro:
        memo.blockSize = FoxProMemoBlockSize;
        WriteBig32(header.data() + NextFreeBlockOffset, MemoHeaderSize / FoxProMemoBlockSize);
        header[FoxProBlockSizeOffset] = static_cast<char>(FoxProMemoBlockSize >> 8);
        header[FoxProBlockSizeOffset + 1] = static_cast<char>(FoxProMemoBlockSize & 0xFF);
        break;
    case MemoFormat::DBase4:
        memo.blockSize = DBase4MemoBlockSize;
        WriteLittle32(header.data() + NextFreeBlockOffset, 1);
        for (std::size_t i = 0; i < DBase4BaseNameSize && i < dataFileBaseName.size(); ++i)
            header[DBase4BaseNameOffset + i] = dataFileBaseName[i];
        header[DBase4BlockSizeOffset] = static_cast<char>(DBase4MemoBlockSize & 0xFF);
        header[DBase4BlockSizeOffset + 1] = static_cast<char>(DBase4MemoBlockSize >> 8);
        break;
    case MemoFormat::DBase3:
    case MemoFormat::None:
        memo.blockSize = DBase3MemoBlockSize;
        WriteLittle32(header.data() + NextFreeBlockOffset, 1);
        header[DBase3VersionOffset] = DBase3Version;
        break;
    }
    auto written = memo.file.WriteAt(0, header);
    if (!written)
        return written.GetError();
    return memo;
}

Result<std::size_t> MemoFile::ReadThroughWindow(std::uint64_t offset, char* buffer, std::size_t size) const
{
    constexpr std::size_t WindowBytes = 64 * 1024;
    if (size > WindowBytes / 2)
        return file.ReadAt(offset, buffer, size);
    if (offset < windowAt || offset + size > windowAt + window.size()) {
        const std::uint64_t start = offset / 4096 * 4096;
        window.resize(WindowBytes);
        auto got = file.ReadAt(start, window.data(), WindowBytes);
        if (!got) {
            window.clear();
            return got.GetError();
        }
        window.resize(*got);
        windowAt = start;
    }
    if (offset >= windowAt + window.size())
        return std::size_t{0}; // past the end of the file
    const std::size_t available = std::min<std::uint64_t>(size, windowAt + window.size() - offset);
    std::memcpy(buffer, window.data() + (offset - windowAt), available);
    return available;
}

Result<std::uint64_t> MemoFile::SizeCovering(std::uint64_t end) const
{
    if (end <= knownSize)
        return knownSize;
    auto size = file.Size();
    if (!size)
        return size.GetError();
    knownSize = *size;
    return knownSize;
}

Result<std::optional<std::string>> MemoFile::Read(std::uint32_t block, std::string& problem) const
{
    const std::uint64_t offset = static_cast<std::uint64_t>(block) * blockSize;
    auto size = SizeCovering(offset + BlockHeaderSize);
    if (!size)
        return size.GetError();
    if (block == 0 || offset >= *size) {
        problem = "memo block " + std::to_string(block) + " is past the end of " + file.name + " ("
                  + std::to_string(*size) + " bytes)";
        return std::optional<std::string>();
    }
    // A dBASE IV memo file of small blocks keeps its header in the first block alone: the
    // Borland engine writes memos from block 1 of a 64-byte-block file.
    const std::uint64_t headerSize = format == MemoFormat::DBase4 ? std::min<std::uint64_t>(blockSize, MemoHeaderSize) : MemoHeaderSize;
    if (offset < headerSize) {
        problem = "memo block " + std::to_string(block) + " lies inside the header of " + file.name + " (its first "
                  + std::to_string(headerSize) + " bytes)";
        return std::optional<std::string>();
    }
    const std::uint64_t available = *size - offset;
    if (format == MemoFormat::FoxPro || format == MemoFormat::DBase4) {
        char head[BlockHeaderSize];
        auto got = ReadThroughWindow(offset, head, sizeof head);
        if (!got)
            return got.GetError();
        const bool dBase4Block = format == MemoFormat::DBase4 && *got == BlockHeaderSize
            && std::equal(head, head + 4, DBase4BlockSignature);
        if (format == MemoFormat::FoxPro || dBase4Block) {
            if (*got < BlockHeaderSize) {
                problem = "memo block " + std::to_string(block) + " of " + file.name + " is cut short";
                return std::optional<std::string>();
            }
            std::uint64_t length = format == MemoFormat::FoxPro ? ReadBig32(head + BlockLengthOffset)
                                                                : ReadLittle32(head + BlockLengthOffset);
            if (format == MemoFormat::DBase4) {
                // The stored length counts the block header.
                if (length < BlockHeaderSize) {
                    problem = "memo block " + std::to_string(block) + " of " + file.name + " has an impossible length "
                              + std::to_string(length);
                    return std::optional<std::string>();
                }
                length -= BlockHeaderSize;
            }
            if (length > available - BlockHeaderSize) {
                // The file may have grown since its size was last seen.
                auto now = SizeCovering(offset + BlockHeaderSize + length);
                if (!now)
                    return now.GetError();
                size = now;
            }
            if (length > *size - offset - BlockHeaderSize) {
                problem = "memo in block " + std::to_string(block) + " of " + file.name + " claims " + std::to_string(length)
                          + " bytes, past the end of the file";
                return std::optional<std::string>();
            }
            std::string text(static_cast<std::size_t>(length), '\0');
            auto read = ReadThroughWindow(offset + BlockHeaderSize, text.data(), text.size());
            if (!read)
                return read.GetError();
            // Read all the same; the problem is for those who check.
            if (const std::uint32_t type = ReadBig32(head); format == MemoFormat::FoxPro && type > 2)
                problem = "memo in block " + std::to_string(block) + " of " + file.name + " has unknown type " + std::to_string(type)
                          + " (0 picture, 1 text, 2 object)";
            return std::optional<std::string>(std::move(text));
        }
        // A dBASE IV file may hold blocks that an older writer left in dBASE III form.
    }
    std::string text;
    std::string chunk(blockSize, '\0');
    for (std::uint64_t at = offset;; at += blockSize) {
        if (at >= *size) {
            size = SizeCovering(at + 1);
            if (!size)
                return size.GetError();
            if (at >= *size)
                break;
        }
        auto got = ReadThroughWindow(at, chunk.data(), chunk.size());
        if (!got)
            return got.GetError();
        std::string_view piece(chunk.data(), *got);
        // The value ends at 0x1A 0x1A, or at a lone 0x1A with only padding after it in its
        // block (writers that end text with one), or at one that is the file's last byte. A lone 0x1A followed by more data is part
        // of the value (binary data holds such bytes).
        const std::size_t from = text.empty() ? 0 : text.size() - 1; // a marker may straddle two blocks
        text.append(piece);
        const bool atEnd = *got < chunk.size();
        for (std::size_t end = text.find('\x1A', from); end != std::string::npos; end = text.find('\x1A', end + 1)) {
            if (end + 1 >= text.size() && !atEnd)
                break; // the next block says
            const std::size_t blockEnd = std::min<std::size_t>((end / blockSize + 1) * blockSize, text.size());
            const std::string_view rest = std::string_view(text).substr(end + 1, blockEnd - end - 1);
            // A lone mark as the block's last byte proves nothing: binary data goes on past it.
            const bool paddedAfter = !rest.empty() && rest.find_first_not_of(std::string_view(" \0\x1A", 3)) == std::string_view::npos;
            if ((end + 1 < text.size() && text[end + 1] == '\x1A') || paddedAfter || (rest.empty() && atEnd && end + 1 == text.size())) {
                text.resize(end);
                return std::optional<std::string>(std::move(text));
            }
        }
        if (*got < chunk.size())
            break;
    }
    // No end marker before the end of the file: what is there is the memo, with the problem told.
    problem = "memo in block " + std::to_string(block) + " of " + file.name + " has no end marker (0x1A) before the end of the file";
    return std::optional<std::string>(std::move(text));
}

std::string MemoFile::Encode(std::string_view text) const
{
    std::string encoded;
    switch (format) {
    case MemoFormat::FoxPro:
        encoded.resize(BlockHeaderSize);
        WriteBig32(encoded.data(), FoxProTextType);
        WriteBig32(encoded.data() + BlockLengthOffset, static_cast<std::uint32_t>(text.size()));
        encoded.append(text);
        break;
    case MemoFormat::DBase4:
        encoded.assign(DBase4BlockSignature, 4);
        encoded.resize(BlockHeaderSize);
        WriteLittle32(encoded.data() + BlockLengthOffset, static_cast<std::uint32_t>(text.size() + BlockHeaderSize));
        encoded.append(text);
        break;
    case MemoFormat::DBase3:
    case MemoFormat::None:
        encoded.assign(text);
        encoded.append("\x1A\x1A");
        break;
    }
    encoded.resize(static_cast<std::size_t>(BlocksFor(encoded.size())) * blockSize, '\0');
    return encoded;
}

// Rounds up: with 64-byte blocks, 64 bytes take one block and 65 take two.
std::uint32_t MemoFile::BlocksFor(std::size_t encodedLength) const
{
    return static_cast<std::uint32_t>((encodedLength + blockSize - 1) / blockSize);
}

Result<std::uint32_t> MemoFile::Write(std::uint32_t oldBlock, std::string_view text)
{
    DropReadCache();
    if (oldBlock > 0) {
        std::string problem;
        auto old = Read(oldBlock, problem);
        if (!old)
            return old.GetError();
        if (old->has_value()) {
            const std::size_t overhead = format == MemoFormat::DBase3 ? 2 : 8;
            const std::uint32_t oldBlocks = BlocksFor((*old)->size() + overhead);
            std::string encoded = Encode(text);
            if (BlocksFor(encoded.size()) <= oldBlocks) {
                auto written = file.WriteAt(static_cast<std::uint64_t>(oldBlock) * blockSize, encoded);
                if (!written)
                    return written.GetError();
                return oldBlock;
            }
        }
    }
    return Append(text);
}

Result<std::string> MemoFile::EncodeForAppend(std::string_view text) const
{
    // The limit keeps the text plus its 8 header bytes below 2^31, well inside the 32-bit length
    // field.
    if (text.size() > 0x7FFFFFF0u)
        return Error{file.name, "memo of " + std::to_string(text.size()) + " bytes is too long"};
    return Encode(text);
}

Result<std::uint32_t> MemoFile::EndBlock() const
{
    auto size = file.Size();
    if (!size)
        return size.GetError();
    // New text goes at the end of the file. The header's free block is not trusted: some
    // writers do not keep it up to date, and a corrupt one could point gigabytes past the end.
    std::uint64_t next = (*size + blockSize - 1) / blockSize;
    // A file shorter than its header must not get a memo inside the header: with 64-byte blocks
    // and 100 bytes in the file, the size alone would give block 2, and this raises it to 8.
    next = std::max<std::uint64_t>(next, (MemoHeaderSize + blockSize - 1) / blockSize);
    if (next > 0xFFFFFFFFu)
        return Error{file.name, "memo file is full (block numbers past 32 bits)"};
    return static_cast<std::uint32_t>(next);
}

Result<void> MemoFile::WriteBlocks(std::uint32_t firstBlock, std::string_view encoded) const
{
    DropReadCache();
    return file.WriteAt(static_cast<std::uint64_t>(firstBlock) * blockSize, encoded);
}

Result<void> MemoFile::SetNextFreeBlock(std::uint32_t block) const
{
    DropReadCache();
    char head[4];
    if (format == MemoFormat::FoxPro)
        WriteBig32(head, block);
    else
        WriteLittle32(head, block);
    return file.WriteAt(NextFreeBlockOffset, std::string_view(head, 4));
}

Result<std::uint32_t> MemoFile::NextFreeBlock() const
{
    char head[4];
    auto got = file.ReadAt(NextFreeBlockOffset, head, 4);
    if (!got)
        return got.GetError();
    if (*got != 4)
        return Error{file.name, "header is cut short"};
    return format == MemoFormat::FoxPro ? static_cast<std::uint32_t>(ReadBig32(head)) : static_cast<std::uint32_t>(ReadLittle32(head));
}

Result<void> MemoFile::CutTo(std::uint32_t blocks) const
{
    DropReadCache();
    const std::uint64_t size = std::max<std::uint64_t>(static_cast<std::uint64_t>(blocks) * blockSize, MemoHeaderSize);
    if (::ftruncate(file.Descriptor(), static_cast<off_t>(size)) != 0)
        return Error{file.name, "cannot shorten the file: " + SystemErrorText(errno)};
    return {};
}

Result<void> MemoFile::RestoreTo(std::uint64_t size, std::string_view head) const
{
    DropReadCache();
    if (::ftruncate(file.Descriptor(), static_cast<off_t>(size)) != 0)
        return Error{file.name, "cannot shorten the file: " + SystemErrorText(errno)};
    return file.WriteAt(0, head);
}

Result<std::uint32_t> MemoFile::Append(std::string_view text)
{
    DropReadCache();
    auto encoded = EncodeForAppend(text);
    if (!encoded)
        return encoded.GetError();
    RangeLock lock(file, 0, 4);
    VELK_TRY(lock.Acquire());
    auto next = EndBlock();
    if (!next)
        return next.GetError();
    const std::uint64_t after = std::uint64_t(*next) + BlocksFor(encoded->size());
    if (after > 0xFFFFFFFFu)
        return Error{file.name, "memo file is full (block numbers past 32 bits)"};
    // The text goes down before the header claims its blocks.
    VELK_TRY(WriteBlocks(*next, *encoded));
    VELK_TRY(SetNextFreeBlock(static_cast<std::uint32_t>(after)));
    return *next;
}

} // namespace velk::ostrad
