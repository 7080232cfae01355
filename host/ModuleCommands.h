#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

namespace velk::host {

// `velk register MODULE` and `velk unregister MODULE`: load the module, call its
// DllRegisterServer or DllUnregisterServer and print the result code. Exit status 0 when
// the call succeeds, 1 when it fails or the module cannot be loaded, 2 for bad arguments.
int RunRegisterCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);
int RunUnregisterCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

// `velk typelib MODULE`: print the module's type library in IDL form.
int RunTypeLibraryCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

// MODULE is a path when it contains a '/', otherwise a module name: lib<name>.so (or the
// name itself when it ends in .so) beside the running program. Nothing when no such file exists.
std::optional<std::filesystem::path> ResolveModulePath(std::string_view module);

} // namespace velk::host
