#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace velk::host {

// `velk icons MODULE --sheet FILE.png`: writes a sheet of the module's built-in icons (each
// enlarged twice) for a person to look at, through the module's VelkWriteIconSheet export.
// Exit status 0 when written, 1 when the module cannot be loaded, has no icons or the file
// cannot be written, 2 for bad arguments.
int RunIconsCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

} // namespace velk::host
