// The command line of `velk`: the command it names, run with the rest of its arguments, and the
// version, help and usage texts.

#include "host/CommandLine.h"
#include "base/Ascii.h"
#include "host/DbfCommand.h"
#include "host/IconsCommand.h"
#include "host/ModuleCommands.h"
#include "host/RunCommand.h"
#include "host/TrustedFolders.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace velk::host {
namespace {

using Arguments = std::span<const std::string_view>;

// One row of the table below. The functions compare `run` to tell apart the few commands that
// handle their help themselves, so two commands sharing a function would be treated alike there.
struct Command {
    std::string_view name;
    std::string_view synopsis;
    std::string_view summary;
    // Gets the arguments after the command's name and returns the exit status of the program.
    int (*run)(Arguments arguments, std::ostream& out, std::ostream& err);
    // What `velk COMMAND --help` adds below the usage and the summary; "" for nothing.
    std::string_view details = "";
};

// Declared ahead of the table, which needs their addresses, while PrintHelp in turn searches the
// table.
int PrintVersion(Arguments arguments, std::ostream& out, std::ostream& err);
int PrintHelp(Arguments arguments, std::ostream& out, std::ostream& err);

// Every command of `velk`, in the order `velk help` lists them.
constexpr std::array commands{
    Command{"help", "help [COMMAND]", "show this help, or a command's usage", PrintHelp},
    Command{"--version", "--version", "print the version of velk", PrintVersion},
    Command{"dbf", "dbf SUBCOMMAND ...", "create, import, dump, pack and check data files", RunDbfCommand},
    Command{"run", "run FORM.json ...", "run a form, in a window or headless", RunFormCommand},
    Command{"trust", "trust add|remove FOLDER|list", "trust a folder's forms with the full Lua libraries", RunTrustCommand,
            "A form in a trusted folder, or below one, runs its script with every Lua library; any other\n"
            "form's script runs in a sandbox. add and remove change the list, list prints it. The list is\n"
            "$XDG_CONFIG_HOME/velk/trusted-folders (else ~/.config/velk/trusted-folders).\n"},
    Command{"register", "register MODULE|--build [--tests]", "register a control module's classes and type library", RunRegisterOrBuildCommand,
            "MODULE is a control module's file (build/mine/bin/libdrosk.so). --build registers the\n"
            "product's modules beside the program into the build's own registry (or VELK_REGISTRY's);\n"
            "--tests adds the build's test modules.\n"},
    Command{"unregister", "unregister MODULE", "remove a control module's registration", RunUnregisterCommand},
    Command{"typelib", "typelib MODULE", "print a control module's type library", RunTypeLibraryCommand,
            "MODULE is a module's file or a product module's name (sarvel, drosk, pavin, tolle, kesto, grid).\n"},
    Command{"controls", "controls [--registry FILE]", "list the registered controls", RunControlsCommand},
    Command{"icons", "icons MODULE --sheet PNG", "write a sheet of a control module's built-in icons", RunIconsCommand},
};

// Summaries line up in this column; a longer synopsis keeps two blanks before its summary.
constexpr std::size_t SummaryColumn = 24;

void PrintUsage(std::ostream& stream)
{
    stream << "usage: velk COMMAND [ARGUMENTS...]\n\ncommands:\n";
    for (const Command& command : commands) {
        // "help [COMMAND]" has 14 characters and gets 24 - 14 = 10 blanks. A synopsis longer than
        // 22 counts as 22 and gets 2, which also keeps the unsigned subtraction from wrapping
        // around.
        const std::size_t padding = SummaryColumn - std::min(command.synopsis.size(), SummaryColumn - 2);
        stream << "  " << command.synopsis << std::string(padding, ' ') << command.summary << '\n';
    }
}

// For commands that take nothing. `arguments` must not be empty, as the first one is quoted in the
// message.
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

bool AsksForHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

// `velk COMMAND --help`, on `out`.
int PrintCommandHelp(const Command& command, std::ostream& out)
{
    // `run` has a help text of its own, so its entry in the table serves only the list of
    // commands.
    if (command.run == RunFormCommand) {
        PrintRunHelp(out);
        return ExitSuccess;
    }
    // Makes a sentence of the table's summary: "print the version of velk" becomes "Print the
    // version of velk." An entry must not have an empty summary, since its first character is read
    // here.
    out << "usage: velk " << command.synopsis << "\n\n" << ToAsciiUpper(command.summary.front())
        << command.summary.substr(1) << ".\n";
    if (!command.details.empty())
        out << '\n' << command.details;
    return ExitSuccess;
}

// Shows the general help, or the usage of the command named first. Help that was asked for goes to
// `out` with status 0; a name that isn't known puts the usage on `err` with status 2.
int PrintHelp(Arguments arguments, std::ostream& out, std::ostream& err)
{
    // `velk help help` and `velk help --help` show the same text as `velk help`.
    if (arguments.empty() || (arguments.size() == 1 && (AsksForHelp(arguments.front()) || arguments.front() == "help"))) {
        out << "velk runs forms of data-aware controls over dBASE data files.\n\n";
        PrintUsage(out);
        out << "\ndbf subcommands:\n";
        PrintDbfSynopses(out, "  ");
        out << "\n`velk help COMMAND` or `velk COMMAND --help` shows a command's usage.\n";
        return ExitSuccess;
    }
    // `velk help COMMAND [SUBCOMMAND]` is `velk COMMAND [SUBCOMMAND] --help`.
    auto command = std::ranges::find(commands, arguments.front(), &Command::name);
    if (command == commands.end()) {
        err << "velk help: no command '" << arguments.front() << "'\n";
        PrintUsage(err);
        return ExitUsage;
    }
    // dbf knows its subcommands' usage, so the question is passed on in the form it understands:
    // `velk help dbf pack` becomes "pack --help", and `velk help dbf` becomes "--help".
    if (command->run == RunDbfCommand) {
        std::vector<std::string_view> forwarded(arguments.begin() + 1, arguments.end());
        forwarded.push_back("--help");
        return RunDbfCommand(forwarded, out, err);
    }
    // The other commands have no subcommands: `velk help run x` is refused with "help run takes no
    // arguments, got 'x'".
    if (arguments.size() > 1)
        return RejectArguments(arguments.subspan(1), "help " + std::string(arguments.front()), err);
    return PrintCommandHelp(*command, out);
}

} // namespace

int RunCommandLine(Arguments arguments, std::ostream& out, std::ostream& err)
{
    // No command at all is a usage error, so the list goes to `err` with status 2, unlike the same
    // list after `velk help`.
    if (arguments.empty()) {
        PrintUsage(err);
        return ExitUsage;
    }
    std::string_view name = arguments.front();
    // Turned into the command's name before the search, so `velk --help dbf` works just as `velk
    // help dbf` does.
    if (name == "--help" || name == "-h")
        name = "help";
    auto command = std::ranges::find(commands, name, &Command::name);
    if (command == commands.end()) {
        // A leading dash decides only the wording of the message.
        err << "velk: unknown " << (name.starts_with('-') ? "option" : "command") << " '" << name << "'\n";
        PrintUsage(err);
        return ExitUsage;
    }
    // A request for help anywhere among the arguments wins over running the command, so `velk
    // trust add DIR --help` changes nothing. `help` is left out of this because PrintHelp reads
    // its arguments itself.
    Arguments rest = arguments.subspan(1);
    // dbf answers --help itself, per subcommand.
    if (command->run != RunDbfCommand && command->run != PrintHelp && std::ranges::any_of(rest, AsksForHelp))
        return PrintCommandHelp(*command, out);
    return command->run(rest, out, err);
}

} // namespace velk::host
