// An owned file descriptor with whole-buffer positioned reads and writes, and open-file-description
// byte-range locks.

#include "ostrad/FileHandle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velk::ostrad {

// Wraps POSIX descriptor calls and turns their failures into Error values that carry the file's
// name and the system's message. OpenFile and CreateFile make a FileHandle, which then owns the
// descriptor until destruction or move. Reads and writes take explicit offsets, so there is no
// shared file position to keep in step. Locks belong to the open file description, so two handles
// opened separately conflict even within one process.
std::string SystemErrorText(int error)
{
    char buffer[256];
    // The GNU strerror_r may return a pointer to a fixed string and leave the buffer untouched, so
    // the returned pointer is what counts.
    return strerror_r(error, buffer, sizeof buffer);
}

FileHandle::~FileHandle()
{
    if (fd >= 0)
        ::close(fd);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    // Self-assignment would otherwise close the descriptor and then store its dead number again.
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        fd = std::exchange(other.fd, -1);
        name = std::move(other.name);
    }
    return *this;
}

Result<std::size_t> FileHandle::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const
{
    std::size_t done = 0;
    // pread may return less than asked before the end of the file, so only 0 ends the loop early:
    // asked for 100 bytes with 60 left, it gets 60, then 0, and returns 60.
    while (done < size) {
        ssize_t got = ::pread(fd, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Error{name + ": byte " + std::to_string(offset + done), "read failed: " + SystemErrorText(errno)};
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

Result<void> FileHandle::WriteAt(std::uint64_t offset, std::string_view bytes) const
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            // Bytes put down by earlier rounds stay in the file; the offset named is where writing
            // stopped.
            return Error{name + ": byte " + std::to_string(offset + done), "write failed: " + SystemErrorText(errno)};
        }
        done += static_cast<std::size_t>(put);
    }
    return {};
}

Result<std::uint64_t> FileHandle::Size() const
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return Error{name, "cannot read the file's size: " + SystemErrorText(errno)};
    return static_cast<std::uint64_t>(status.st_size);
}

Result<void> FileHandle::Sync() const
{
    if (::fsync(fd) != 0)
        return Error{name, "cannot flush the file to disk: " + SystemErrorText(errno)};
    return {};
}

namespace {

// The byte range [offset, offset + length) for a lock of `type` (F_WRLCK, F_RDLCK or F_UNLCK).
struct flock Range(short type, std::uint64_t offset, std::uint64_t length)
{
    // The braces also zero l_pid, which the F_OFD commands require.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = static_cast<off_t>(length);
    return lock;
}

} // namespace

Result<void> FileHandle::Lock(std::uint64_t offset, std::uint64_t length) const
{
    struct flock lock = Range(F_WRLCK, offset, length);
    while (::fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
        if (errno == EINTR)
            continue;
        // The message names the last byte inclusively: offset 0 with length 4 reads "bytes 0 to
        // 3".
        return Error{name + ": bytes " + std::to_string(offset) + " to " + std::to_string(offset + length - 1),
                     "cannot lock: " + SystemErrorText(errno)};
    }
    return {};
}

Result<bool> FileHandle::TryLock(std::uint64_t offset, std::uint64_t length, bool exclusive) const
{
    struct flock lock = Range(exclusive ? F_WRLCK : F_RDLCK, offset, length);
    while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno == EINTR)
            continue;
        // Either code means a conflicting lock, an ordinary outcome here and so not an Error.
        if (errno == EAGAIN || errno == EACCES)
            return false;
        return Error{name, "cannot lock: " + SystemErrorText(errno)};
    }
    return true;
}

Result<bool> FileHandle::LockedByOther(std::uint64_t offset, std::uint64_t length) const
{
    // A write lock conflicts with both kinds, so probing with one finds shared locks too.
    // F_OFD_GETLK takes no lock: it sets l_type to F_UNLCK when nothing conflicts, and the answer
    // can be outdated at once.
    struct flock lock = Range(F_WRLCK, offset, length);
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return Error{name, "cannot look at its locks: " + SystemErrorText(errno)};
    return lock.l_type != F_UNLCK;
}

void FileHandle::Unlock(std::uint64_t offset, std::uint64_t length) const
{
    struct flock lock = Range(F_UNLCK, offset, length);
    ::fcntl(fd, F_OFD_SETLK, &lock);
}

Result<FileHandle> OpenFile(const std::filesystem::path& path, bool writable)
{
    // Without O_CLOEXEC an executed child program would inherit the descriptor and keep its locks
    // alive.
    int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return Error{path.filename().string(), "cannot open: " + SystemErrorText(errno)};
    struct stat status {};
    // A directory can be opened for reading, so open alone does not rule it out. No FileHandle
    // owns the descriptor yet, hence the explicit close.
    if (::fstat(fd, &status) == 0 && !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Error{path.filename().string(), "not a regular file"};
    }
    FileHandle handle(fd);
    handle.name = path.filename().string();
    return handle;
}

Result<FileHandle> CreateFile(const std::filesystem::path& path, bool replace)
{
    // O_EXCL makes the existence check and the creation one atomic step; O_TRUNC instead empties
    // an existing file at once.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL), 0666);
    if (fd < 0)
        return Error{path.filename().string(), "cannot create: " + SystemErrorText(errno)};
    FileHandle handle(fd);
    handle.name = path.filename().string();
    return handle;
}

} // namespace velk::ostrad
