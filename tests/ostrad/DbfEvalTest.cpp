// `velk dbf eval FILE EXPR [--record N]`, as a script sees it. Each row reads as an example
// of what the command prints.

#include "host/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/TempDirectory.h"

namespace {

// Runs velk dbf eval on a small table of two records and compares what it prints, exactly for
// results and by first line for errors. The fixture builds the table anew with create and import
// before each test, so the expected texts follow from its field widths and the two rows. A result
// goes to the output stream with status 0 and nothing on the error stream; a failure leaves the
// output empty and gives status 1 or 2.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome Velk(std::vector<std::string> arguments)
{
    std::vector<std::string_view> views(arguments.begin(), arguments.end());
    std::ostringstream out, err;
    int status = velk::host::RunCommandLine(views, out, err);
    return {status, out.str(), err.str()};
}

class DbfEval : public ::testing::Test {
protected:
    void SetUp() override
    {
        Outcome created = Velk({"dbf", "create", file, "--field", "LAST:C:12", "--field", "FIRST:C:8", "--field", "BORN:D", "--field",
                                "AMOUNT:N:8:2", "--field", "ACTIVE:L", "--field", "NOTES:M"});
        ASSERT_EQ(created.status, 0) << created.err;
        // Record 2 has no date or memo, a negative amount, and names whose \xC3\xBC is two bytes
        // here but one character in the file. The stream is a temporary, closed before import
        // reads the file.
        std::ofstream(directory / "people.csv", std::ios::binary) << "LAST,FIRST,BORN,AMOUNT,ACTIVE,NOTES\n"
                                                                     "Smith,John,19970315,12.5,T,likes tea\n"
                                                                     "M\xC3\xBCller,J\xC3\xBCrgen,,-4,F,\n";
        Outcome imported = Velk({"dbf", "import", file, (directory / "people.csv").string()});
        ASSERT_EQ(imported.status, 0) << imported.err;
    }

    // Must stay declared before `file`, whose initializer uses it: members are initialized in the
    // order of declaration.
    TempDirectory directory;
    std::string file = (directory / "people.dbf").string();
};

TEST_F(DbfEval, PrintsTypeLengthAndTextResult)
{
    // The number is the length of the expression, not of the text in brackets: TRIM(LAST)+",
    // "+FIRST is 12 + 2 + 8 = 22 for both records, though the first prints 15 characters and the
    // second 16.
    struct Case {
        const char* expression;
        const char* record; // nullptr: the first
        const char* out;
    } cases[] = {
        {"LAST", nullptr, "C 12 [Smith       ]\n"},
        {"TRIM(LAST)+\", \"+FIRST", nullptr, "C 22 [Smith, John    ]\n"},
        {"TRIM(LAST)+\", \"+FIRST", "2", "C 22 [M\xC3\xBCller, J\xC3\xBCrgen  ]\n"},
        {"AMOUNT", nullptr, "N 8 [   12.50]\n"},
        {"AMOUNT * 2", "2", "N 9 [    -8.00]\n"},
        {"STR(AMOUNT, 6, 1)", nullptr, "C 6 [  12.5]\n"},
        {"BORN", nullptr, "D 8 [19970315]\n"},
        {"BORN", "2", "D 8 [        ]\n"},
        {"BORN + 30", nullptr, "D 8 [19970414]\n"},
        {"DTOC(BORN)", nullptr, "C 8 [03/15/97]\n"},
        {"ACTIVE", nullptr, "L 1 [T]\n"},
        {"LAST = 'Smi' .AND. AMOUNT = VAL('12.5')", nullptr, "L 1 [T]\n"},
        {"NOTES", nullptr, "C 254 [likes tea]\n"},
        {"RECNO()", "2", "N 10 [         2]\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"dbf", "eval", file, c.expression};
        // Without a record the option is left out altogether, so these rows also cover the
        // default.
        if (c.record) {
            arguments.push_back("--record");
            arguments.push_back(c.record);
        }
        Outcome outcome = Velk(arguments);
        EXPECT_EQ(outcome.status, 0) << c.expression << ": " << outcome.err;
        EXPECT_EQ(outcome.out, c.out) << c.expression;
        EXPECT_EQ(outcome.err, "") << c.expression;
    }
}

TEST_F(DbfEval, ReportsParseErrorsAndBadArguments)
{
    // Positions count characters from 1: "TRIM(LAST) +" has 12, so its missing operand is reported
    // at 13. Record 3 gives status 1 because this file lacks it; record 0 gives 2 because no file
    // could have it.
    struct Case {
        std::vector<std::string> arguments; // after FILE
        int status;
        const char* err; // the first line
    } cases[] = {
        {{"TRIM(LAST) +"}, 1, "error at 13: unexpected end of expression\n"},
        {{"NAME"}, 1, "error at 1: unknown field NAME\n"},
        {{"LEFT(LAST)"}, 1, "error at 1: LEFT takes 2 arguments, not 1\n"},
        {{"'unclosed"}, 1, "error at 1: unterminated string\n"},
        {{"LAST", "--record", "3"}, 1, "velk dbf: people.dbf has no record 3 (it has 2)\n"},
        {{"LAST", "--record", "0"}, 2, "velk dbf: --record needs a record number from 1, not '0'\n"},
        {{"'\xC4\x81'"}, 2, "velk dbf: EXPR, character 2: U+0101 has no place in code page Windows-1252\n"},
        {{}, 2, "velk dbf: eval takes a FILE and an EXPR\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"dbf", "eval", file};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        Outcome outcome = Velk(arguments);
        std::string label = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(outcome.status, c.status) << label;
        EXPECT_EQ(outcome.out, "") << label;
        // The + 1 keeps the line end in the comparison. With no line end at all, npos + 1 wraps to
        // 0 and the empty text fails to match.
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), c.err) << label;
    }
    // The expression names no field, so the failure comes from the absent file.
    Outcome missing = Velk({"dbf", "eval", (directory / "missing.dbf").string(), "1"});
    EXPECT_EQ(missing.status, 1);
}

} // namespace
