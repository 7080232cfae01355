// `velk register MODULE` and `velk unregister MODULE`: load the module, call its DllRegisterServer
// or DllUnregisterServer and print the result code.

#include "host/ModuleCommands.h"

#include <ostream>
#include <string>

#include "host/CommandLine.h"
#include "platform/com/ModuleLoader.h"
#include "platform/com/TypeLibrary.h"

namespace velk::host {
namespace {

using Arguments = std::span<const std::string_view>;
using namespace velk::com;

// Linux keeps a link to the running executable at this path. When the link cannot be read, the
// current directory stands in, so module names are then looked up there.
std::filesystem::path ProgramDirectory()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : program.parent_path();
}

// Loads the module named by the command's one argument, or reports why not.
std::optional<LoadedModule> OpenModule(std::string_view command, Arguments arguments, std::ostream& err, int& status)
{
    // `status` is written only on the failing paths. A caller sets it to ExitSuccess beforehand
    // and returns it when no module comes back.
    if (arguments.size() != 1) {
        err << "velk: " << command << " takes one argument, the module\nusage: velk " << command << " MODULE\n";
        status = ExitUsage;
        return std::nullopt;
    }
    std::optional<std::filesystem::path> path = ResolveModulePath(arguments.front());
    if (!path) {
        err << "velk: no module '" << arguments.front() << "' beside " << ProgramDirectory().string()
            << " (give a path to load a module from elsewhere)\n";
        status = ExitFailure;
        return std::nullopt;
    }
    Result<LoadedModule> module = LoadedModule::Open(*path);
    if (!module) {
        err << "velk: " << module.GetError().Text() << '\n';
        status = ExitFailure;
        return std::nullopt;
    }
    // Moves the module out of the Result, so the caller owns it and keeps it loaded for as long as
    // it uses the module's exports.
    return std::move(*module);
}

// Shared by both registration commands, which differ only in the command word for messages and the
// export to call. The result code goes to `out` whether the call succeeded or failed; `err` gets
// only the reasons why no call was made.
int CallRegistration(std::string_view command, const char* exportName, Arguments arguments, std::ostream& out,
                     std::ostream& err)
{
    int status = ExitSuccess;
    std::optional<LoadedModule> module = OpenModule(command, arguments, err, status);
    if (!module)
        return status;
    // Both exports take no arguments and return an HRESULT, so one function type serves for either
    // name.
    auto registration = module->Export<DllRegisterServerFunction>(exportName);
    if (!registration) {
        err << "velk: " << module->Path().string() << " does not export " << exportName << '\n';
        return ExitFailure;
    }
    HRESULT result = registration();
    out << exportName << ": " << DescribeHResult(result) << '\n';
    // SUCCEEDED accepts every code that is not negative, so S_FALSE also ends with ExitSuccess.
    return SUCCEEDED(result) ? ExitSuccess : ExitFailure;
}

} // namespace

std::optional<std::filesystem::path> ResolveModulePath(std::string_view module)
{
    // Without this test an empty name would be looked up as "lib.so".
    if (module.empty())
        return std::nullopt;
    // Taking an error code keeps is_regular_file from throwing. A path that cannot be examined
    // then counts as no such file.
    std::error_code error;
    // A slash anywhere makes it a path, and a relative one starts from the current directory:
    // "./grid.so" is not looked for beside the program.
    if (module.find('/') != std::string_view::npos) {
        std::filesystem::path path(module);
        return std::filesystem::is_regular_file(path, error) ? std::optional(path) : std::nullopt;
    }
    std::filesystem::path directory = ProgramDirectory();
    // "grid" becomes libgrid.so, while "grid.so" is taken as it stands, with no "lib" put before
    // it.
    std::filesystem::path candidate = module.ends_with(".so") ? directory / std::string(module)
                                                              : directory / ("lib" + std::string(module) + ".so");
    return std::filesystem::is_regular_file(candidate, error) ? std::optional(candidate) : std::nullopt;
}

int RunRegisterCommand(Arguments arguments, std::ostream& out, std::ostream& err)
{
    return CallRegistration("register", "DllRegisterServer", arguments, out, err);
}

int RunUnregisterCommand(Arguments arguments, std::ostream& out, std::ostream& err)
{
    return CallRegistration("unregister", "DllUnregisterServer", arguments, out, err);
}

int RunTypeLibraryCommand(Arguments arguments, std::ostream& out, std::ostream& err)
{
    int status = ExitSuccess;
    std::optional<LoadedModule> module = OpenModule("typelib", arguments, err, status);
    if (!module)
        return status;
    auto getTypeLibrary = module->Export<DllGetTypeLibraryFunction>("DllGetTypeLibrary");
    if (!getTypeLibrary) {
        err << "velk: " << module->Path().string() << " has no type library (no DllGetTypeLibrary export)\n";
        return ExitFailure;
    }
    // Released before the module is unloaded.
    ComPtr<ITypeLib> library;
    HRESULT result = getTypeLibrary(library.Receive());
    // A success code with no library behind it is refused too, since the pointer is used below.
    if (FAILED(result) || !library) {
        err << "velk: " << module->Path().string() << ": DllGetTypeLibrary: " << DescribeHResult(result) << '\n';
        return ExitFailure;
    }
    out << PrintIdl(library->Describe());
    return ExitSuccess;
}

} // namespace velk::host
