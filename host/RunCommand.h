#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace velk::host {

// `velk run FORM.json [--design] [--headless] [--script FILE.lua] [--screenshot FILE.png]
// [--transcript FILE] [--registry FILE] [--screen WxH]`. Exit status 0; 1 when a script or
// an event handler raised an uncaught error; 2 for bad arguments or an unreadable form.
int RunFormCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

// `velk controls [--registry FILE]`: the registered control classes, one ProgID a line.
int RunControlsCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

// `velk register --build` registers every module beside the program (the build tree's);
// any other arguments go to `velk register MODULE`.
int RunRegisterOrBuildCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

} // namespace velk::host
