#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace velk::host {

// `velk dbf SUBCOMMAND ...`: create, import, info, dump, pack and check data files.
// Exit status 0 on success, 1 when the file is bad or the check finds problems (the reason
// on `err`), 2 for bad arguments.
int RunDbfCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

} // namespace velk::host
