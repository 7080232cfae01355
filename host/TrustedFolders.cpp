// The user's list of trusted folders: a form in one of them, or below one, runs its script with the
// full libraries.

#include "host/TrustedFolders.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "host/CommandLine.h"
#include "host/FormFolder.h"

namespace velk::host {

namespace fs = std::filesystem;

namespace {

// The folder as the list holds it: absolute, links resolved when it exists.
fs::path Normal(const fs::path& folder)
{
    // A folder that does not exist or cannot be reached makes canonical fail. It is then made
    // absolute and cleaned by its text alone: with /home/u as the current folder, a/../b becomes
    // /home/u/b, with links left as they stand. The same folder can so have two forms over time,
    // which is why Trusts calls this again at each check.
    std::error_code error;
    fs::path canonical = fs::canonical(folder, error);
    if (!error)
        return canonical;
    fs::path absolute = fs::absolute(folder, error);
    return (error ? folder : absolute).lexically_normal();
}

} // namespace

Result<fs::path> TrustedFolders::DefaultPath()
{
    // The value counts when it starts with '/'. An empty or relative one falls through to HOME, so
    // the list's place never depends on the current folder through this variable.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return fs::path(config) / "velk" / "trusted-folders";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config" / "velk" / "trusted-folders";
    return Error{"trusted folders", "neither XDG_CONFIG_HOME nor HOME is set"};
}

Result<TrustedFolders> TrustedFolders::Load(const fs::path& path)
{
    TrustedFolders list;
    list.path = path;
    std::error_code error;
    // exists gives false both for a missing file and for a failed look; the error code tells them
    // apart. A missing file gives an empty list that still knows its path, so that Save can create
    // it.
    if (!fs::exists(path, error)) {
        if (error)
            return Error{path.string(), "cannot look at the file: " + error.message()};
        return list;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Error{path.string(), "cannot be read"};
    std::string line;
    // The number counts comments and blank lines too, so the one in an error matches what an
    // editor shows.
    for (int number = 1; std::getline(file, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        fs::path folder(line);
        // One relative line fails the whole load, since its meaning would change with the current
        // folder.
        if (!folder.is_absolute())
            return Error{path.string() + ": line " + std::to_string(number), "'" + line + "' is not an absolute folder"};
        // Links are left unresolved here; Trusts resolves them when it compares.
        list.folders.push_back(folder.lexically_normal());
    }
    // getline ends the loop at the end of the file and at a read error alike; bad() is set for the
    // second.
    if (file.bad())
        return Error{path.string(), "cannot be read"};
    return list;
}

bool TrustedFolders::Trusts(const fs::path& form) const
{
    // The form's file need not exist: weakly_canonical resolves the part of the path that does. An
    // error left by this answers no.
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(fs::absolute(form, error), error);
    if (error)
        return false;
    fs::path folder = canonical.parent_path();
    // Both sides are resolved before they are compared, so a list entry that is a link matches
    // forms reached through its target.
    return std::any_of(folders.begin(), folders.end(), [&](const fs::path& trusted) { return IsWithin(Normal(trusted), folder); });
}

bool TrustedFolders::Add(const fs::path& folder)
{
    // This changes the list in memory; the file changes when Save is called. Whether the folder
    // exists is for the caller to check.
    fs::path normal = Normal(folder);
    if (std::find(folders.begin(), folders.end(), normal) != folders.end())
        return false;
    folders.push_back(normal);
    return true;
}

bool TrustedFolders::Remove(const fs::path& folder)
{
    // Both spellings are tried. If /srv/forms is a link to /data/forms, then normal is /data/forms
    // and lexical is /srv/forms, and an entry in either form goes.
    fs::path normal = Normal(folder);
    fs::path lexical = fs::absolute(folder).lexically_normal();
    auto end = std::remove_if(folders.begin(), folders.end(), [&](const fs::path& held) { return held == normal || held == lexical; });
    bool removed = end != folders.end();
    folders.erase(end, folders.end());
    return removed;
}

Result<void> TrustedFolders::Save() const
{
    // The file is written anew from the folders held, so comments and blank lines that Load
    // skipped are not carried over.
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error)
        return Error{path.parent_path().string(), "cannot be made: " + error.message()};
    // The new file stands beside the old one, so that the rename stays within one file system and
    // replaces the list in one step.
    fs::path temporary = path;
    temporary += ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << "# Folders whose forms velk runs with the full Lua libraries (velk trust add/remove).\n";
        for (const fs::path& folder : folders)
            file << folder.string() << '\n';
        // The flush brings out errors of buffered writes, such as a full disk, while the old list
        // is still untouched. A file that could not be opened fails here too.
        if (!file.flush()) {
            fs::remove(temporary, error);
            return Error{temporary.string(), "cannot be written"};
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        return Error{path.string(), "cannot be replaced: " + error.message()};
    }
    return {};
}

int RunTrustCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err)
{
    constexpr char Usage[] = "usage: velk trust add FOLDER | velk trust remove FOLDER | velk trust list\n";
    std::string_view action = arguments.empty() ? std::string_view() : arguments[0];
    bool withFolder = action == "add" || action == "remove";
    // add and remove take exactly one folder, list takes nothing more; any other count or word
    // gives the usage.
    if (!(withFolder && arguments.size() == 2) && !(action == "list" && arguments.size() == 1)) {
        err << Usage;
        return ExitUsage;
    }
    Result<fs::path> path = TrustedFolders::DefaultPath();
    if (!path) {
        err << "velk trust: " << path.GetError().Text() << '\n';
        return ExitFailure;
    }
    Result<TrustedFolders> list = TrustedFolders::Load(*path);
    if (!list) {
        err << "velk trust: " << list.GetError().Text() << '\n';
        return ExitFailure;
    }
    if (action == "list") {
        for (const fs::path& folder : list->Folders())
            out << folder.string() << '\n';
        return ExitSuccess;
    }
    fs::path folder{std::string(arguments[1])};
    if (action == "add") {
        std::error_code error;
        // Only add asks for an existing folder: remove must also work for one that has since been
        // deleted.
        if (!fs::is_directory(folder, error)) {
            err << "velk trust: " << folder.string() << " is not a folder\n";
            return ExitFailure;
        }
        // Adding twice is a success, and the file is not rewritten.
        if (!list->Add(folder)) {
            out << Normal(folder).string() << " is trusted already\n";
            return ExitSuccess;
        }
    } else if (!list->Remove(folder)) {
        err << "velk trust: " << folder.string() << " is not in the list of trusted folders (" << path->string() << ")\n";
        return ExitFailure;
    }
    if (Result<void> saved = list->Save(); !saved) {
        err << "velk trust: " << saved.GetError().Text() << '\n';
        return ExitFailure;
    }
    out << (action == "add" ? "trusted " : "no longer trusted ") << Normal(folder).string() << '\n';
    return ExitSuccess;
}

} // namespace velk::host
