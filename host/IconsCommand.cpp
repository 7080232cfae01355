// `velk icons MODULE --sheet FILE.png`: writes a sheet of the module's built-in icons (each
// enlarged twice) for a person to look at, through the module's VelkWriteIconSheet export.

#include "host/IconsCommand.h"

#include <ostream>
#include <string>

#include "host/CommandLine.h"
#include "host/ModuleCommands.h"
#include "platform/com/ModuleLoader.h"

namespace velk::host {

namespace {

using WriteIconSheetFunction = const char* (*)(const char* path, int scale);
constexpr int SheetScale = 2;

} // namespace

int RunIconsCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err)
{
    // The size test comes first: the later tests index the second and third arguments, which exist
    // only when it has passed.
    if (arguments.size() != 3 || arguments[1] != "--sheet" || arguments[2].empty()) {
        err << "velk: icons takes a module and the sheet's file\nusage: velk icons MODULE --sheet FILE.png\n";
        return ExitUsage;
    }
    std::optional<std::filesystem::path> path = ResolveModulePath(arguments[0]);
    if (!path) {
        err << "velk: no module '" << arguments[0] << "' (give a path to load a module from elsewhere)\n";
        return ExitFailure;
    }
    Result<com::LoadedModule> module = com::LoadedModule::Open(*path);
    if (!module) {
        err << "velk: " << module.GetError().Text() << '\n';
        return ExitFailure;
    }
    // The pointer leads into the loaded library, so it may be called only while `module` is in
    // scope.
    auto writeSheet = module->Export<WriteIconSheetFunction>("VelkWriteIconSheet");
    if (!writeSheet) {
        err << "velk: " << module->Path().string() << " has no built-in icons (no VelkWriteIconSheet export)\n";
        return ExitFailure;
    }
    // A string_view need not end in a null character and the export takes a C string, so the copy
    // supplies the terminator and stays alive through the call.
    const std::string file(arguments[2]);
    // The export returns null on success and otherwise its error text. That text is printed while
    // the module is still loaded, so it may live in the module's own memory.
    if (const char* problem = writeSheet(file.c_str(), SheetScale)) {
        err << "velk: " << problem << '\n';
        return ExitFailure;
    }
    out << "wrote " << file << '\n';
    return ExitSuccess;
}

} // namespace velk::host
