#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace velk::host {

// Exit statuses shared by every command of `velk`.
enum ExitStatus : int {
    ExitSuccess = 0,
    ExitFailure = 1, // the command ran and failed (a bad file, a failed check)
    ExitUsage = 2,   // the command line itself was wrong
};

// Runs one `velk` command line (without the program name) and returns its exit status.
// Output goes to `out`, diagnostics and usage errors to `err`.
int RunCommandLine(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

} // namespace velk::host
