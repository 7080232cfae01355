// The text form of the DataSources property.

#include <gtest/gtest.h>

#include "sarvel/DataSourceList.h"

namespace {

using namespace velk::sarvel;

// The names and paths here hold the characters that the text form uses itself: a semicolon and an
// equals sign between keys, a percent that starts an escape, and the newline that ends a source.
// Each must come back unchanged.
TEST(DataSourceList, FormattedListReadsBackTheSameIncludingAwkwardCharacters)
{
    std::vector<DataSourceSettings> sources = {
        {.name = "People", .file = "data/people.dbf", .tag = "NAME"},
        {.name = "Odd;Name=1", .file = "a%b\nc.dbf", .tag = "", .readOnly = true, .pageSize = 25, .keepOwnPosition = true, .openOnStart = false},
        {.name = "Remote", .connection = "host=/run/db dbname=shop options='-c a=b;c'", .table = "Odd \"table\"", .tag = "NAME"},
    };
    std::string text = FormatDataSources(sources);
    // A raw newline in the second file name would come later in the text than this check looks;
    // the parse below catches it, since the line would break in two.
    EXPECT_EQ(text.find('\n'), text.find("\nName=Odd")) << "one line per data source";
    ParsedDataSources parsed = ParseDataSources(text);
    EXPECT_TRUE(parsed.problems.empty());
    EXPECT_EQ(parsed.sources, sources);
    EXPECT_EQ(FormatDataSources({}), "");
}

TEST(DataSourceList, MissingKeysTakeDefaultsAndKeysIgnoreCase)
{
    // Empty lines, a line of blanks and both kinds of line ending lie between the two sources, and
    // none of them counts as a source or a problem.
    ParsedDataSources parsed = ParseDataSources("\r\n  \nname=People;FILE=people.dbf;readonly=true\r\n\nName=Other");
    ASSERT_TRUE(parsed.problems.empty());
    ASSERT_EQ(parsed.sources.size(), 2u);
    // The fields not named here hold the struct's defaults, so comparing whole structs also proves
    // that absent keys were left at them.
    EXPECT_EQ(parsed.sources[0], (DataSourceSettings{.name = "People", .file = "people.dbf", .readOnly = true}));
    EXPECT_EQ(parsed.sources[1], (DataSourceSettings{.name = "Other"}));
}

TEST(DataSourceList, BadLinesAreReportedByLineAndSkipped)
{
    struct Case {
        const char* line;
        const char* reasonPart;
    } cases[] = {
        {"Name=A;Colour=red", "unknown key \"Colour\""},
        {"Name=A;ReadOnly=maybe", "ReadOnly must be 0 or 1"},
        {"Name=A;PageSize=0", "PageSize must be"},
        {"Name=A;PageSize=40000", "PageSize must be"},
        {"Name=A;PageSize=12x", "PageSize must be"},
        {"Name=A;PageSize=", "PageSize must be"},
        {"Name=A;justtext", "is not Key=Value"},
        {"Name=A%4", "bad % escape"},
        {"Name=A%ZZ", "bad % escape"},
        {"Name=A;File=a.dbf;Connection=service=velk;Table=a", "either a File or a Connection, not both"},
        {"Name=A;Connection=service=velk", "a Connection needs the Table on the server"},
        {"Name=A;Table=customers", "a Table needs the Connection of its server"},
        {"Name=A;Connection=dbname=shop password=secret;Table=a", "Connection holds a password; give it through ~/.pgpass"},
        {"Name=A;Connection=host='unclosed;Table=a", "Connection is not a connection string"},
    };
    for (const Case& c : cases) {
        ParsedDataSources parsed = ParseDataSources(std::string("Name=Good\n") + c.line + "\nName=Later");
        ASSERT_EQ(parsed.problems.size(), 1u) << c.line;
        EXPECT_EQ(parsed.problems[0].line, 2) << c.line;
        EXPECT_NE(parsed.problems[0].reason.find(c.reasonPart), std::string::npos) << c.line << ": " << parsed.problems[0].reason;
        ASSERT_EQ(parsed.sources.size(), 2u) << c.line;
        EXPECT_EQ(parsed.sources[1].name, "Later");
    }
}

} // namespace
