#include "host/CommandLine.h"
#include "tests/host/RunVelk.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using velk::host::test::Outcome;
using velk::host::test::RunVelk;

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
        EXPECT_EQ(outcome.out, "") << testing::PrintToString(arguments);
        EXPECT_NE(outcome.err.find("usage: velk"), std::string::npos) << testing::PrintToString(arguments);
    }
    EXPECT_NE(RunVelk({"frobnicate"}).err.find("unknown command 'frobnicate'"), std::string::npos);
    EXPECT_NE(RunVelk({"--frobnicate"}).err.find("unknown option '--frobnicate'"), std::string::npos);
}

} // namespace
