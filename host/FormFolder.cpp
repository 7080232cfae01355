// The form's folder as a form's script may reach it: the folder and below, nothing else.

#include "host/FormFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/ScriptRuntime.h"
#include "host/ScriptSupport.h"

namespace velk::host {

namespace fs = std::filesystem;

namespace {

// Closes a descriptor when the scope ends.
class Descriptor {
public:
    // Takes over the result of an open call as it came, a failed -1 included, so callers can test
    // Get() after the object exists.
    explicit Descriptor(int opened) : descriptor(opened) { }
    ~Descriptor()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    // A copy would close the same descriptor number twice, and by the second close that number
    // could belong to another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return descriptor; }

private:
    int descriptor;
};

std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// Turns an errno value into the error for a path as the script wrote it. Callers pass errno
// straight from the failed call, before another library call can change it.
Error OpenError(std::string_view relative, int code)
{
    // With O_NOFOLLOW, open gives ELOOP when the last part is a link. Resolve has already replaced
    // links it could follow, so a link still standing there is typically one whose target does not
    // exist.
    if (code == ELOOP)
        return Error{Quoted(relative), "is a symbolic link that leads out of the form's folder or nowhere"};
    return Error{Quoted(relative), std::strerror(code)};
}

// What `file`, just opened at `relative` (open's result unchecked), is: an error unless it
// opened and is a regular file (not a FIFO, a device or a folder).
Result<struct stat> RegularFile(const Descriptor& file, std::string_view relative)
{
    struct stat status {};
    // The short circuit keeps errno from the failed open when the descriptor is negative;
    // otherwise errno is fstat's. Nothing that may set errno belongs between the open and this
    // call.
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0)
        return OpenError(relative, errno);
    if (!S_ISREG(status.st_mode))
        return Error{Quoted(relative), "is not a regular file"};
    return status;
}

} // namespace

// The comparison goes by path parts, not characters: for root /f/app, the path /f/app2/x differs
// at "app" and is outside, though the text begins the same. A path equal to the root counts as
// within, and one shorter than the root does not.
bool IsWithin(const fs::path& root, const fs::path& path)
{
    auto [rootPart, pathPart] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootPart == root.end();
}

FormFolder::FormFolder(fs::path formFolder) : folder(std::move(formFolder)) { }

// Checks the text first, then asks the file system. The result is an absolute path that may name
// something that does not exist yet, which Write needs to create files.
Result<fs::path> FormFolder::Resolve(std::string_view relative) const
{
    if (relative.empty())
        return Error{"", "the path is empty"};
    // The system calls take C strings and would stop at the NUL, so they would act on a different
    // path from the one checked here.
    if (relative.find('\0') != std::string_view::npos)
        return Error{Quoted("..."), "the path holds a NUL character"};
    fs::path path{std::string(relative)};
    // Must come before the join below: root / path drops the root when the path is absolute.
    if (path.is_absolute())
        return Error{Quoted(relative), "an absolute path is refused: a form's script reaches only its own folder and below"};
    // Refused wherever it stands, even where it would stay inside, as in "a/../b.txt".
    for (const fs::path& part : path)
        if (part == "..")
            return Error{Quoted(relative), "'..' is refused: a form's script reaches only its own folder and below"};
    std::error_code error;
    // An empty folder stands for the current directory. The root is made canonical too, since
    // comparing it with a resolved path would fail if the folder were itself reached through a
    // link.
    fs::path root = fs::canonical(folder.empty() ? fs::path(".") : folder, error);
    if (error)
        return Error{folder.string(), "the form's folder cannot be reached: " + error.message()};
    // Resolves links in the part of the path that exists and appends the rest as text, so a
    // missing file is no error here.
    fs::path full = fs::weakly_canonical(root / path, error);
    if (error)
        return Error{Quoted(relative), error.message()};
    if (!IsWithin(root, full))
        return Error{Quoted(relative), "leads out of the form's folder through a symbolic link"};
    return full;
}

Result<std::string> FormFolder::Read(std::string_view relative, std::size_t largest) const
{
    Result<fs::path> path = Resolve(relative);
    if (!path)
        return path.GetError();
    // Without O_NONBLOCK a FIFO in the folder would hold the form until something writes to it.
    Descriptor file(::open(path->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    auto status = RegularFile(file, relative);
    if (!status)
        return status.GetError();
    // Refuses by the reported size before anything is read into memory; the loop checks again
    // because the size may change meanwhile.
    if (static_cast<std::uintmax_t>(status->st_size) > largest)
        return Error{Quoted(relative), "is larger (" + std::to_string(status->st_size) + " bytes) than the script's memory allows"};
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return OpenError(relative, errno);
        if (count == 0)
            break;
        // Checked before appending, so the text never passes the limit: with a limit of 100 and 90
        // bytes held, a read of 20 is refused.
        if (text.size() + static_cast<std::size_t>(count) > largest)
            return Error{Quoted(relative), "grew larger than the script's memory allows while it was read"};
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

namespace {

Result<void> WriteAll(int file, std::string_view relative, std::string_view text)
{
    // A write may take only part of the text. If 4 of 10 bytes go out, the loop continues with the
    // remaining 6; an empty text makes no call at all.
    while (!text.empty()) {
        ssize_t count = ::write(file, text.data(), text.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return OpenError(relative, errno);
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

// The mode a new file gets: what the user's umask leaves of 0666.
mode_t NewFileMode()
{
    // The mask can be read through this call only by setting it, so the old value is put back at
    // once.
    mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 this gives 0644.
    return 0666 & ~mask;
}

} // namespace

Result<void> FormFolder::Write(std::string_view relative, std::string_view text, WriteMode mode) const
{
    Result<fs::path> path = Resolve(relative);
    if (!path)
        return path.GetError();
    if (mode == WriteMode::Append) {
        // O_APPEND puts each write at the current end of the file. The 0666 matters only when the
        // file is created, and open itself applies the umask to it.
        Descriptor file(::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
        if (auto status = RegularFile(file, relative); !status)
            return status.GetError();
        return WriteAll(file.Get(), relative, text);
    }
    // A replacement is written beside the file and renamed over it, so that a failed write leaves
    // the old content whole. The rename replaces whatever lies at the path and follows no link.
    struct stat existing {};
    mode_t fileMode = NewFileMode();
    bool exists = ::lstat(path->c_str(), &existing) == 0;
    if (exists) {
        // The rename would replace the link itself, so a link left by Resolve is refused here with
        // the same error as the O_NOFOLLOW opens give.
        if (S_ISLNK(existing.st_mode))
            return OpenError(relative, ELOOP);
        if (!S_ISREG(existing.st_mode))
            return Error{Quoted(relative), "is not a regular file"};
        // Keeps the permission bits and drops the file type: 0100640 becomes 0640. The replacement
        // then has the mode of the file it replaces.
        fileMode = existing.st_mode & 07777;
    } else if (errno != ENOENT) {
        return OpenError(relative, errno);
    }
    // The temporary lies in the target's own folder because rename works only within one file
    // system. mkostemp overwrites the six X's in place, so this string holds the real name
    // afterwards.
    std::string temporary = path->string() + ".XXXXXX";
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.Get() < 0 && errno == EACCES && exists) {
        // A folder that takes no new file may still hold a file that can be written: in place.
        Descriptor inPlace(::open(path->c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (inPlace.Get() < 0)
            return OpenError(relative, errno);
        // The existing file keeps its mode, and there is no temporary to remove since mkostemp
        // failed.
        return WriteAll(inPlace.Get(), relative, text);
    }
    if (file.Get() < 0)
        return OpenError(relative, errno);
    Result<void> written = WriteAll(file.Get(), relative, text);
    // mkostemp creates the file for its owner alone, so the intended mode is set before the rename
    // makes it visible under the final name. Each step runs only if the one before succeeded.
    if (written && ::fchmod(file.Get(), fileMode) != 0)
        written = OpenError(relative, errno);
    if (written && ::rename(temporary.c_str(), path->c_str()) != 0)
        written = OpenError(relative, errno);
    // The error already holds its errno text, so the unlink cannot alter what is reported. After a
    // successful rename the temporary name no longer exists.
    if (!written)
        ::unlink(temporary.c_str());
    return written;
}

namespace {

using script::Fail;
using script::Guarded;

constexpr char FolderKey[] = "velk.FormFolder";
constexpr char RefusalKey[] = "velk.FolderRefusal";

// OpenFilesLibrary must have run on this state first, since the stored pointer is used without a
// check.
const FormFolder& FolderOf(lua_State* state)
{
    lua_getfield(state, LUA_REGISTRYINDEX, FolderKey);
    auto* folder = static_cast<const FormFolder*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return *folder;
}

// Tells the sink, if one is set, and then leaves through Fail. It never returns, so callers may
// use their result right after the check that leads here.
[[noreturn]] void Refuse(lua_State* state, const std::string& call, const Error& error)
{
    std::string message = call + ": " + error.Text();
    lua_getfield(state, LUA_REGISTRYINDEX, RefusalKey);
    auto* refused = static_cast<const RefusalSink*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    if (refused && *refused)
        (*refused)(call, message);
    Fail(message);
}

// What a read may bring into the state without passing its memory limit.
std::size_t ReadableBytes(lua_State* state)
{
    ScriptRuntime* runtime = ScriptRuntime::Of(state);
    // Without a runtime or with a limit of 0, reads are bounded only by 2^40 bytes.
    if (!runtime || runtime->Limits().memoryBytes == 0)
        return std::size_t{1} << 40;
    std::size_t limit = runtime->Limits().memoryBytes;
    // With a limit of 1000 and 900 in use, 100 bytes may be read. At or over the limit the answer
    // is 0, since the unsigned subtraction would wrap to a huge number; only an empty file passes
    // then.
    return runtime->MemoryInUse() < limit ? limit - runtime->MemoryInUse() : 0;
}

int FilesRead(lua_State* state)
{
    return Guarded(state, [&] {
        std::string path = script::CheckText(state, "files.read", 1, "path");
        Result<std::string> text = FolderOf(state).Read(path, ReadableBytes(state));
        if (!text)
            Refuse(state, "files.read", text.GetError());
        lua_pushlstring(state, text->data(), text->size());
        return 1;
    });
}

int WriteWith(lua_State* state, const char* call, FormFolder::WriteMode mode)
{
    return Guarded(state, [&] {
        std::string path = script::CheckText(state, call, 1, "path");
        std::string text = script::CheckText(state, call, 2, "text");
        if (Result<void> written = FolderOf(state).Write(path, text, mode); !written)
            Refuse(state, call, written.GetError());
        return 0;
    });
}

int FilesWrite(lua_State* state)
{
    return WriteWith(state, "files.write", FormFolder::WriteMode::Replace);
}

int FilesAppend(lua_State* state)
{
    return WriteWith(state, "files.append", FormFolder::WriteMode::Append);
}

int FilesExists(lua_State* state)
{
    return Guarded(state, [&] {
        std::string path = script::CheckText(state, "files.exists", 1, "path");
        Result<fs::path> resolved = FolderOf(state).Resolve(path);
        if (!resolved)
            Refuse(state, "files.exists", resolved.GetError());
        std::error_code error;
        // The status call does not follow a link left at the end of the path. An error leaves a
        // status that exists() takes as false, so the script gets false and no failure.
        lua_pushboolean(state, fs::exists(fs::symlink_status(*resolved, error)));
        return 1;
    });
}

// partStart is true where a part must begin, so a dot or a digit there is refused: "lib.util2"
// passes, while "lib..util", "lib." and "2d" do not. Slashes fail too, so the dots turned into
// slashes are the only separators in the path.
bool IsModuleName(std::string_view name)
{
    bool partStart = true;
    for (char c : name) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        bool digit = c >= '0' && c <= '9';
        if (c == '.' && !partStart) {
            partStart = true;
        } else if (letter || (digit && !partStart)) {
            partStart = false;
        } else {
            return false;
        }
    }
    return !name.empty() && !partStart;
}

int FindModule(lua_State* state)
{
    return Guarded(state, [&] {
        std::string name = script::CheckText(state, "require", 1, "name");
        if (!IsModuleName(name))
            Fail("require: '" + name + "' is not a module name (names, dot-separated, of letters, digits and '_')");
        std::string base = name;
        std::replace(base.begin(), base.end(), '.', '/');
        std::string looked;
        for (const std::string& candidate : {base + ".lua", base + "/init.lua"}) {
            Result<std::string> text = FolderOf(state).Read(candidate, ReadableBytes(state));
            // A candidate that cannot be read for whatever reason only adds a line to the final
            // message. This does not go through Refuse, so the refusal sink is not told.
            if (!text) {
                looked += "\n\t" + text.GetError().Text();
                continue;
            }
            std::string chunkName = "@" + candidate;
            // Mode "t" accepts source text only, not precompiled chunks. On failure Lua has left
            // its message on the stack, which the exception type refers to. A module that does not
            // compile ends the search, and init.lua is not tried.
            if (luaL_loadbufferx(state, text->data(), text->size(), chunkName.c_str(), "t") != LUA_OK)
                throw script::ErrorValuePushed{};
            lua_pushlstring(state, candidate.data(), candidate.size());
            return 2;
        }
        Fail("require: module '" + name + "' not found in the form's folder (a sandboxed script loads Lua modules from there only):" + looked);
    });
}

} // namespace

std::filesystem::path ConfinedPath(lua_State* state, const std::string& call, std::string_view path)
{
    Result<fs::path> resolved = FolderOf(state).Resolve(path);
    if (!resolved)
        Refuse(state, call, resolved.GetError());
    return *resolved;
}

void OpenFilesLibrary(lua_State* state, const FormFolder& folder, const RefusalSink& refused)
{
    // The registry holds bare addresses, not copies. The casts only satisfy the void* parameter;
    // FolderOf and Refuse read both back as const.
    lua_pushlightuserdata(state, const_cast<FormFolder*>(&folder));
    lua_setfield(state, LUA_REGISTRYINDEX, FolderKey);
    lua_pushlightuserdata(state, const_cast<RefusalSink*>(&refused));
    lua_setfield(state, LUA_REGISTRYINDEX, RefusalKey);
    const luaL_Reg functions[] = {{"read", FilesRead},     {"write", FilesWrite}, {"append", FilesAppend},
                                  {"exists", FilesExists}, {nullptr, nullptr}};
    luaL_newlib(state, functions);
    lua_setglobal(state, "files");
}

void PushModuleFinder(lua_State* state)
{
    lua_pushcfunction(state, FindModule);
}

} // namespace velk::host
