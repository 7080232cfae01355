#pragma once

// An owned file descriptor with whole-buffer positioned reads and writes, and
// open-file-description byte-range locks. Internal to the engine.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "base/Result.h"

namespace velk::ostrad {

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int descriptor) : fd(descriptor) { }
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : name(std::move(other.name)), fd(std::exchange(other.fd, -1)) { }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return fd >= 0; }
    int Descriptor() const { return fd; }

    // Reads up to `size` bytes at `offset`; fewer only at the end of the file.
    Result<std::size_t> ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const;
    Result<void> WriteAt(std::uint64_t offset, std::string_view bytes) const;
    Result<std::uint64_t> Size() const;
    Result<void> Sync() const;

    // Blocking exclusive lock of [offset, offset + length); released by Unlock or closing.
    Result<void> Lock(std::uint64_t offset, std::uint64_t length) const;
    void Unlock(std::uint64_t offset, std::uint64_t length) const;

    // Non-blocking lock of [offset, offset + length), shared or exclusive (an exclusive one
    // replaces a shared one this handle holds); false when another handle holds a conflicting one.
    Result<bool> TryLock(std::uint64_t offset, std::uint64_t length, bool exclusive) const;
    // Whether another handle holds a lock (of either kind) on some byte of [offset, offset + length).
    Result<bool> LockedByOther(std::uint64_t offset, std::uint64_t length) const;

    // The name errors use for this file.
    std::string name;

private:
    int fd = -1;
};

// Holds a lock for a scope.
class RangeLock {
public:
    RangeLock(const FileHandle& handle, std::uint64_t offset, std::uint64_t length)
        : file(&handle), start(offset), count(length) { }
    ~RangeLock()
    {
        if (held)
            file->Unlock(start, count);
    }
    RangeLock(const RangeLock&) = delete;
    RangeLock& operator=(const RangeLock&) = delete;

    void Release()
    {
        if (held)
            file->Unlock(start, count);
        held = false;
    }

    Result<void> Acquire()
    {
        auto locked = file->Lock(start, count);
        held = locked.HasValue();
        return locked;
    }

private:
    const FileHandle* file;
    std::uint64_t start;
    std::uint64_t count;
    bool held = false;
};

// Opens `path`; `writable` false opens for reading only.
Result<FileHandle> OpenFile(const std::filesystem::path& path, bool writable);
// Creates `path` for writing; fails when it exists unless `replace`.
Result<FileHandle> CreateFile(const std::filesystem::path& path, bool replace);

std::string SystemErrorText(int error);

} // namespace velk::ostrad
