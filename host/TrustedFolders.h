#pragma once

// The user's list of trusted folders: a form in one of them, or below one, runs its script with
// the full libraries. The list is a text file, one absolute folder a line, at
// $XDG_CONFIG_HOME/velk/trusted-folders (else ~/.config/velk/trusted-folders).

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace velk::host {

class TrustedFolders {
public:
    static Result<std::filesystem::path> DefaultPath();
    // A list that does not exist yet is empty.
    static Result<TrustedFolders> Load(const std::filesystem::path& path);

    const std::vector<std::filesystem::path>& Folders() const { return folders; }
    // Whether the folder of the form at `form` is in the list or below a folder in it.
    bool Trusts(const std::filesystem::path& form) const;

    // False when the folder was there already / was not there.
    bool Add(const std::filesystem::path& folder);
    bool Remove(const std::filesystem::path& folder);
    // Replaces the file whole, so that a failed write leaves the list as it was.
    Result<void> Save() const;

private:
    std::filesystem::path path;
    std::vector<std::filesystem::path> folders;
};

// `velk trust add FOLDER | remove FOLDER | list`.
int RunTrustCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

} // namespace velk::host
