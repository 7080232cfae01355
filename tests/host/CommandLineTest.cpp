// The command line: version, help, each command's usage and the exit status of misuse.

#include "host/CommandLine.h"
#include "tests/host/RunVelk.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using velk::host::test::Outcome;
using velk::host::test::RunVelk;

// These tests run velk with argument lists through RunVelk and judge the exit status, stdout and
// stderr it returns. Requests for the version or for help must give status 0 with text on stdout
// alone, while misuse must give status 2 with the usage on stderr alone. The list of commands is
// not kept here: it is read from the program's own help output, so a newly listed command is
// tested without a change to this file.
TEST(CommandLine, VersionPrintsOneLineToStdout)
{
    Outcome outcome = RunVelk({"--version"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "velk " VELK_TEST_VERSION "\n");
    EXPECT_EQ(outcome.err, "");
}

TEST(CommandLine, HelpListsEveryCommand)
{
    for (std::string_view spelling : {"help", "--help", "-h"}) {
        Outcome outcome = RunVelk({spelling});
        EXPECT_EQ(outcome.status, 0) << spelling;
        EXPECT_NE(outcome.out.find("usage: velk COMMAND"), std::string::npos) << spelling;
        EXPECT_NE(outcome.out.find("--version"), std::string::npos) << spelling;
        EXPECT_EQ(outcome.err, "") << spelling;
    }
}

// Every command and every dbf subcommand that the top-level help lists answers --help (and
// `velk help ...`) with its usage on stdout and status 0, and runs nothing.
TEST(CommandLine, EveryListedCommandPrintsItsUsageOnHelp)
{
    // The listing is parsed by its layout: a line indented by two spaces is taken as a command, so
    // other text in the help must not be indented that way.
    std::istringstream listing(RunVelk({"help"}).out);
    std::vector<std::vector<std::string>> commands;
    std::string line;
    while (std::getline(listing, line)) {
        std::istringstream words(line);
        std::string first, second, third;
        words >> first >> second >> third;
        // For a line such as "  velk dbf create ..." the words are velk, dbf and create, so the
        // third one is the subcommand.
        if (line.starts_with("  velk dbf "))
            commands.push_back({"dbf", third});
        else if (line.starts_with("  ") && !first.empty())
            commands.push_back({first});
    }
    // Without this floor a changed help layout could leave the list empty, and the loop below
    // would pass without testing anything.
    ASSERT_GE(commands.size(), 20u);
    for (const std::vector<std::string>& command : commands) {
        std::string joined = command.size() == 1 ? command[0] : command[0] + " " + command[1];
        std::vector<std::vector<std::string_view>> spellings;
        for (std::string_view help : {"--help", "-h"}) {
            // The views point into the strings of commands, which no longer changes, so they stay
            // valid through the loop.
            std::vector<std::string_view> asked(command.begin(), command.end());
            asked.push_back(help);
            spellings.push_back(asked);
        }
        std::vector<std::string_view> viaHelp{"help"};
        viaHelp.insert(viaHelp.end(), command.begin(), command.end());
        spellings.push_back(viaHelp);
        if (command[0] == "dbf") {
            // and `velk dbf help [SUBCOMMAND]`
            std::vector<std::string_view> viaDbfHelp{"dbf", "help"};
            // Skipping the first word avoids a doubled dbf: {dbf, create} becomes "dbf help
            // create", and dbf alone becomes "dbf help".
            viaDbfHelp.insert(viaDbfHelp.end(), command.begin() + 1, command.end());
            spellings.push_back(viaDbfHelp);
        }
        for (const auto& arguments : spellings) {
            Outcome outcome = RunVelk(arguments);
            EXPECT_EQ(outcome.status, 0) << testing::PrintToString(arguments);
            // Asking help about itself gives the top-level text, which opens differently from a
            // command's usage; dbf alone opens with a list of usages, handled next.
            std::string expected = command[0] == "help" ? "velk runs forms" : "usage: velk " + joined;
            if (command == std::vector<std::string>{"dbf"})
                expected = "usage:\n  velk dbf create";
            EXPECT_TRUE(outcome.out.starts_with(expected)) << testing::PrintToString(arguments) << "\n" << outcome.out;
            EXPECT_EQ(outcome.err, "") << testing::PrintToString(arguments);
        }
        // A usage that explains its options explains every one it shows.
        std::string help = RunVelk(spellings.front()).out;
        // The check applies only where a usage has an options section; the others are left alone.
        if (std::size_t options = help.find("\noptions:\n"); options != std::string::npos) {
            // The usage part ends at the first blank line, so brackets in later text are not taken
            // for options.
            std::string usage = help.substr(0, help.find("\n\n"));
            for (std::size_t at = usage.find("[--"); at != std::string::npos; at = usage.find("[--", at + 1)) {
                // The name runs from after the bracket to the next space or closing bracket. With
                // "[--strict]" at 20 the closing bracket is at 29, which gives 29 - 20 - 1 = 8
                // characters, "--strict"; in "[--out FILE]" the space ends it.
                std::string option = usage.substr(at + 1, usage.find_first_of(" ]", at) - at - 1);
                // The option must start an indented line after the heading, and the space behind
                // it keeps a longer option with the same beginning from matching.
                EXPECT_NE(help.find("\n  " + option + " ", options), std::string::npos) << joined << ": " << option;
            }
        }
    }
    // --help anywhere on a command line asks for it: nothing runs.
    Outcome run = RunVelk({"run", "no-such-form.json", "--headless", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--strict"), std::string::npos);
    // A name that help does not know is misuse, not a request for the general help.
    EXPECT_EQ(RunVelk({"help", "nosuch"}).status, 2);
    EXPECT_EQ(RunVelk({"help", "dbf", "nosuch"}).status, 2);
}

TEST(CommandLine, MisuseExitsTwoWithUsageOnStderr)
{
    const std::vector<std::vector<std::string_view>> misuses{
        {},                     // no command at all
        {"frobnicate"},         // unknown command
        {"--frobnicate"},       // unknown option
        {"--version", "extra"}, // argument to a command that takes none
        {"help", "extra"},
    };
    for (const auto& arguments : misuses) {
        Outcome outcome = RunVelk(arguments);
        EXPECT_EQ(outcome.status, 2) << testing::PrintToString(arguments);
        // Usage printed for misuse must stay off stdout, where a script would take it for the
        // command's output.
        EXPECT_EQ(outcome.out, "") << testing::PrintToString(arguments);
        EXPECT_NE(outcome.err.find("usage: velk"), std::string::npos) << testing::PrintToString(arguments);
    }
    // The message repeats the offending word, and leading dashes decide whether it is called an
    // option or a command.
    EXPECT_NE(RunVelk({"frobnicate"}).err.find("unknown command 'frobnicate'"), std::string::npos);
    EXPECT_NE(RunVelk({"--frobnicate"}).err.find("unknown option '--frobnicate'"), std::string::npos);
}

} // namespace
