#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace velk::host {

// `velk dbf SUBCOMMAND ...`: create, import, info, dump, pack and check data files.
// Exit status 0 on success, 1 when the file is bad or the check finds problems (the reason
// on `err`), 2 for bad arguments.
// `velk dbf --help` and `velk dbf SUBCOMMAND --help` print the usage on `out` and exit 0.
int RunDbfCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

// One line per subcommand, "velk dbf " and its synopsis, each after `indent`.
void PrintDbfSynopses(std::ostream& stream, std::string_view indent);

} // namespace velk::host
