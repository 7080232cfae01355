#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace velk::host {

// `velk run FORM.json [options]` (PrintRunHelp lists them). Exit status 0; 1 when a script or
// an event handler raised an uncaught error (or, with --strict, anything went wrong); 2 for
// bad arguments or an unreadable form.
int RunFormCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);
// What `velk run --help` prints: the usage and every option.
void PrintRunHelp(std::ostream& out);

// The registry a command uses: --registry FILE, else VELK_REGISTRY, else the build's own
// (registry.json beside the program) when there is one, else the user's.
//
// `velk controls [--registry FILE]`: the registered control classes, one ProgID a line.
int RunControlsCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

// `velk register --build` registers every module beside the program (the build tree's) into
// the build's own registry, or the one VELK_REGISTRY names; any other arguments go to
// `velk register MODULE`.
int RunRegisterOrBuildCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

} // namespace velk::host
