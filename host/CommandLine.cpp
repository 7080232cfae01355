#include "host/CommandLine.h"
#include "host/DbfCommand.h"
#include "host/IconsCommand.h"
#include "host/ModuleCommands.h"
#include "host/RunCommand.h"
#include "host/TrustedFolders.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <string>

namespace velk::host {
namespace {

using Arguments = std::span<const std::string_view>;

struct Command {
    std::string_view name;
    std::string_view synopsis;
    std::string_view summary;
    int (*run)(Arguments arguments, std::ostream& out, std::ostream& err);
};

int PrintVersion(Arguments arguments, std::ostream& out, std::ostream& err);
int PrintHelp(Arguments arguments, std::ostream& out, std::ostream& err);

// Every command of `velk`, in the order `velk help` lists them.
constexpr std::array commands{
    Command{"help", "help", "show this help", PrintHelp},
    Command{"--version", "--version", "print the version of velk", PrintVersion},
    Command{"dbf", "dbf SUBCOMMAND ...", "create, import, dump, pack and check data files", RunDbfCommand},
    Command{"run", "run FORM.json ...", "run a form, in a window or headless", RunFormCommand},
    Command{"trust", "trust add|remove|list", "trust a folder's forms with the full Lua libraries", RunTrustCommand},
    Command{"register", "register MODULE|--build [--tests]", "register a control module's classes and type library", RunRegisterOrBuildCommand},
    Command{"unregister", "unregister MODULE", "remove a control module's registration", RunUnregisterCommand},
    Command{"typelib", "typelib MODULE", "print a control module's type library", RunTypeLibraryCommand},
    Command{"controls", "controls", "list the registered controls", RunControlsCommand},
    Command{"icons", "icons MODULE --sheet PNG", "write a sheet of a control module's built-in icons", RunIconsCommand},
};

// Summaries line up in this column; a longer synopsis keeps two blanks before its summary.
constexpr std::size_t SummaryColumn = 24;

void PrintUsage(std::ostream& stream)
{
    stream << "usage: velk COMMAND [ARGUMENTS...]\n\ncommands:\n";
    for (const Command& command : commands) {
        const std::size_t padding = SummaryColumn - std::min(command.synopsis.size(), SummaryColumn - 2);
        stream << "  " << command.synopsis << std::string(padding, ' ') << command.summary << '\n';
    }
}

int RejectArguments(Arguments arguments, std::string_view command, std::ostream& err)
{
    err << "velk: " << command << " takes no arguments, got '" << arguments.front() << "'\n";
    PrintUsage(err);
    return ExitUsage;
}

int PrintVersion(Arguments arguments, std::ostream& out, std::ostream& err)
{
    if (!arguments.empty())
        return RejectArguments(arguments, "--version", err);
    out << "velk " << VELK_VERSION << '\n';
    return ExitSuccess;
}

int PrintHelp(Arguments arguments, std::ostream& out, std::ostream& err)
{
    if (!arguments.empty())
        return RejectArguments(arguments, "help", err);
    out << "velk runs forms of data-aware controls over dBASE data files.\n\n";
    PrintUsage(out);
    return ExitSuccess;
}

} // namespace

int RunCommandLine(Arguments arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.empty()) {
        PrintUsage(err);
        return ExitUsage;
    }
    std::string_view name = arguments.front();
    if (name == "--help" || name == "-h")
        name = "help";
    auto command = std::ranges::find(commands, name, &Command::name);
    if (command == commands.end()) {
        err << "velk: unknown " << (name.starts_with('-') ? "option" : "command") << " '" << name << "'\n";
        PrintUsage(err);
        return ExitUsage;
    }
    return command->run(arguments.subspan(1), out, err);
}

} // namespace velk::host
