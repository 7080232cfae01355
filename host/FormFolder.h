#pragma once

// The form's folder as a form's script may reach it: the folder and below, nothing else.
//
// A path is text relative to the folder. It is refused when it is empty, absolute, holds a
// ".." part, or leads out of the folder through a symbolic link (a link inside that stays
// inside is followed). The last part is opened without following a link, so that a link that
// leads nowhere cannot create a file elsewhere.
//
// In Lua the folder is the `files` table:
//   files.read(path)          the file's text
//   files.write(path, text)   replaces or creates the file
//   files.append(path, text)  adds to the end, creating the file
//   files.exists(path)        whether a file or folder is there
// and `require` of a sandboxed script finds its modules through it.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/Result.h"

struct lua_State;

namespace velk::host {

// Whether `path` is `root` or lies below it, part by part (both absolute and normal).
bool IsWithin(const std::filesystem::path& root, const std::filesystem::path& path);

class FormFolder {
public:
    explicit FormFolder(std::filesystem::path folder);

    const std::filesystem::path& Path() const { return folder; }

    // Where `relative` is inside the folder (links resolved), or why it may not be reached.
    Result<std::filesystem::path> Resolve(std::string_view relative) const;

    // The whole content of a regular file, refusing one larger than `largest` bytes.
    Result<std::string> Read(std::string_view relative, std::size_t largest) const;
    enum class WriteMode { Replace, Append };
    Result<void> Write(std::string_view relative, std::string_view text, WriteMode mode) const;

private:
    std::filesystem::path folder;
};

// Called with the call's name and the error's whole text ("files.read: '../x': ...") when a
// path is refused.
using RefusalSink = std::function<void(const std::string& call, const std::string& message)>;

// Sets the global `files` and, in the registry, the module finder that FormFolderModuleFinder
// pushes. `folder` and `refused` must outlive the state.
void OpenFilesLibrary(lua_State* state, const FormFolder& folder, const RefusalSink& refused);

// Inside a guarded body of a host function: where a sandboxed script's `path` is in the form's
// folder, else a failure naming `call` and the reason (told to the refusal sink first).
std::filesystem::path ConfinedPath(lua_State* state, const std::string& call, std::string_view path);

// Pushes a function finder(name) that gives the loaded chunk of module `name` (dots are
// folders: "lib.util" is lib/util.lua or lib/util/init.lua in the form's folder) and its path,
// or raises an error naming the places it looked.
void PushModuleFinder(lua_State* state);

} // namespace velk::host
