// `velk dbf index`, `reindex`, `seek` and `dump --tag`, as a user runs them.

#include "host/CommandLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/TempDirectory.h"

namespace {

// Runs dbf commands inside the test process and checks the exit status, output and error text of
// each against a small table. Velk gathers the results of one run in an Outcome, and the fixture's
// SetUp builds a five-record file through the same commands, so each test starts with a table that
// has no index. Commands pass state to one another only through the files on disk, so the order of
// calls within a test matters. Status 0 is success, 1 a failed operation or a seek that finds
// nothing, and 2 a wrong argument.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome Velk(std::vector<std::string> arguments)
{
    // The views point into the strings of arguments, which is taken by value and so outlives the
    // call.
    std::vector<std::string_view> views(arguments.begin(), arguments.end());
    std::ostringstream out, err;
    int status = velk::host::RunCommandLine(views, out, err);
    return {status, out.str(), err.str()};
}

class IndexCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Velk({"dbf", "create", file, "--field", "NAME:C:12", "--field", "AGE:N:4", "--field", "BORN:D"}).status, 0);
        // The stream is a temporary, so the file is closed at the end of the statement, before the
        // import reads it. Records are numbered in this order: Smith 1, Jones 2, Adams 3 with a
        // blank date, Smithers 4 and Ölund 5.
        std::ofstream(directory / "p.csv", std::ios::binary) << "NAME,AGE,BORN\nSmith,30,19800101\nJones,25,19900505\nAdams,40,\n"
                                                                "Smithers,35,19850707\n\xc3\x96lund,22,19991231\n";
        Outcome imported = Velk({"dbf", "import", file, (directory / "p.csv").string()});
        ASSERT_EQ(imported.status, 0) << imported.err;
    }

    // Must stay above file, whose initialiser uses it: members are initialised in the order they
    // are declared.
    TempDirectory directory;
    std::string file = (directory / "p.dbf").string();
};

TEST_F(IndexCommands, IndexDumpAndSeekInTagOrder)
{
    Outcome indexed = Velk({"dbf", "index", file, "--tag", "name", "--key", "NAME"});
    ASSERT_EQ(indexed.status, 0) << indexed.err;
    EXPECT_EQ(indexed.out, "tag NAME: 5 keys\n");
    // Lists ages 40, 35 and 30, which are records 3, 4 and 1. Jones at 25 and Ölund at 22 fail the
    // condition.
    ASSERT_EQ(Velk({"dbf", "index", file, "--tag", "OLD", "--key", "AGE", "--for", "AGE > 26", "--descending"}).status, 0);

    Outcome dumped = Velk({"dbf", "dump", file, "--tag", "Name", "--csv", "--recno"});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    EXPECT_EQ(dumped.out, "RECNO,NAME,AGE,BORN\r\n3,Adams,40,\r\n2,Jones,25,19900505\r\n1,Smith,30,19800101\r\n"
                          "4,Smithers,35,19850707\r\n5,\xc3\x96lund,22,19991231\r\n");
    // With a tag, --from counts places in the tag's order and not record numbers: the second place
    // is record 4.
    dumped = Velk({"dbf", "dump", file, "--tag", "OLD", "--csv", "--recno", "--from", "2", "--limit", "1"});
    EXPECT_EQ(dumped.out, "RECNO,NAME,AGE,BORN\r\n4,Smithers,35,19850707\r\n");

    struct Case {
        const char* tag;
        const char* value;
        int status;
        const char* out;
    };
    const std::vector<Case> cases{
        {"NAME", "Smith", 0, "1 exact\n"},
        {"NAME", "Smi", 0, "1 exact\n"},
        {"NAME", "Sn", 0, "5 nearest\n"},      // Ö (0xD6 in the file) comes after every ASCII letter
        {"NAME", "\xc3\x96lund", 0, "5 exact\n"}, // typed as UTF-8, sought as the file's bytes
        {"NAME", "\xc3\xbf", 1, "none\n"},
        {"NAME", "NAME = 'Jones'", 0, "1 nearest\n"}, // a value, never parsed: it sorts after Jones
        {"OLD", "36", 0, "4 nearest\n"},        // descending: the next key down
        {"OLD", "30", 0, "1 exact\n"},
        {"OLD", "29", 1, "none\n"},
    };
    // A nearest match is still success. Only a seek with no key at or after the value ends with
    // status 1, as for 29 in the descending tag, whose last key is 30.
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.tag) + " " + test.value);
        Outcome sought = Velk({"dbf", "seek", file, "--tag", test.tag, test.value});
        EXPECT_EQ(sought.status, test.status) << sought.err;
        EXPECT_EQ(sought.out, test.out);
    }
}

TEST_F(IndexCommands, BadArgumentsAndMissingTagsAreClearErrors)
{
    // Must come before the first index command below, while the table still has no index.
    EXPECT_EQ(Velk({"dbf", "seek", file, "--tag", "NAME", "x"}).err.find("has no index") != std::string::npos, true);
    ASSERT_EQ(Velk({"dbf", "index", file, "--tag", "AGE", "--key", "AGE"}).status, 0);
    Outcome missing = Velk({"dbf", "dump", file, "--tag", "NOPE"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no tag NOPE; its tags: AGE"), std::string::npos) << missing.err;
    // The value is read by the type of the tag's key, so text that is no number is a wrong
    // argument, status 2, while a bad expression or tag name is status 1.
    Outcome notNumber = Velk({"dbf", "seek", file, "--tag", "AGE", "ten"});
    EXPECT_EQ(notNumber.status, 2);
    EXPECT_NE(notNumber.err.find("not a number"), std::string::npos);
    Outcome badKey = Velk({"dbf", "index", file, "--tag", "BAD", "--key", "NAME +"});
    EXPECT_EQ(badKey.status, 1);
    EXPECT_NE(badKey.err.find("tag BAD: key expression, position"), std::string::npos) << badKey.err;
    Outcome badName = Velk({"dbf", "index", file, "--tag", "9LIVES", "--key", "NAME"});
    EXPECT_EQ(badName.status, 1);
    // The filter parses, but gives a number where a logical is needed.
    Outcome badFor = Velk({"dbf", "index", file, "--tag", "X", "--key", "NAME", "--for", "AGE"});
    EXPECT_NE(badFor.err.find("not logical"), std::string::npos) << badFor.err;
    EXPECT_EQ(Velk({"dbf", "index", file, "--key", "NAME"}).status, 2);
    EXPECT_EQ(Velk({"dbf", "reindex", file, "extra"}).status, 2);
}

TEST_F(IndexCommands, ReindexAndCheck)
{
    ASSERT_EQ(Velk({"dbf", "index", file, "--tag", "NAME", "--key", "UPPER(NAME)"}).status, 0);
    ASSERT_EQ(Velk({"dbf", "index", file, "--tag", "BORN", "--key", "BORN", "--unique"}).status, 0);
    EXPECT_EQ(Velk({"dbf", "check", file}).out, "ok\n");
    Outcome rebuilt = Velk({"dbf", "reindex", file});
    EXPECT_EQ(rebuilt.status, 0) << rebuilt.err;
    EXPECT_EQ(rebuilt.out, "2 tags rebuilt\n");
    EXPECT_EQ(Velk({"dbf", "check", file}).out, "ok\n");
    // Replacing a tag of the same name keeps one tag.
    ASSERT_EQ(Velk({"dbf", "index", file, "--tag", "born", "--key", "AGE"}).status, 0);
    EXPECT_EQ(Velk({"dbf", "reindex", file}).out, "2 tags rebuilt\n");
    // Age 25 finds Jones, which shows that the tag now holds ages and no longer dates.
    EXPECT_EQ(Velk({"dbf", "seek", file, "--tag", "BORN", "25"}).out, "2 exact\n");
}

// Damaged index files are not written into: a cut file (its tags' headers gone) and one whose
// directory points two tags at one header. Reindex rebuilds what it can and names what it left out.
TEST_F(IndexCommands, ADamagedIndexIsNotWrittenIntoUntilReindexRebuildsIt)
{
    ASSERT_EQ(Velk({"dbf", "index", file, "--tag", "NAME", "--key", "NAME"}).status, 0);
    ASSERT_EQ(Velk({"dbf", "index", file, "--tag", "AGES", "--key", "AGE"}).status, 0);
    const auto cdx = directory / "p.cdx";
    // Reads the file afresh on each call, so that copies taken before and after a command can be
    // compared.
    auto bytes = [&] {
        std::ifstream in(cdx, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    };
    // Taken while both tags are sound. The second case starts from this copy, because by then the
    // first has cut and rebuilt the file.
    const std::string whole = bytes();
    struct Case {
        const char* what;
        // Works on the file on disk, not on a copy in memory, so the commands that follow meet the
        // damage as they would in use.
        std::function<void()> damage;
        const char* problem;
        // Null where the output of the rebuild is not checked.
        const char* tagsAfter;
    } cases[] = {
        {"cut at 1536", [&] { std::filesystem::resize_file(cdx, 1536); }, "is outside the file", "0 tags rebuilt\n"},
        {"two tags on one header",
         [&] {
             // The directory leaf (at 1024) packs one entry per name from byte 24; the names are
             // of one length, so the first entry copied over the second points it at the first's header.
             std::string copy = whole;
             // Byte 23 of the leaf gives the size of one packed entry. The cast keeps a value
             // above 127 from turning negative. The second entry then starts at 1024 + 24 +
             // entryBytes.
             const std::size_t entryBytes = static_cast<unsigned char>(copy[1024 + 23]);
             copy.replace(1024 + 24 + entryBytes, entryBytes, copy.substr(1024 + 24, entryBytes));
             std::ofstream(cdx, std::ios::binary) << copy;
         },
         "shares its header", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        const std::string damaged = bytes();
        // Adding a tag would write into the index, so it fails outright. The import below
        // succeeds, because the rows go into the table and only the index is left alone, with a
        // warning.
        Outcome added = Velk({"dbf", "index", file, "--tag", "NEW", "--key", "BORN"});
        EXPECT_EQ(added.status, 1);
        EXPECT_NE(added.err.find(c.problem), std::string::npos) << added.err;
        EXPECT_NE(added.err.find("nothing was written to the damaged index (velk dbf reindex rebuilds it)"), std::string::npos) << added.err;
        std::ofstream(directory / "more.csv", std::ios::binary) << "NAME,AGE\nZed,9\n";
        Outcome imported = Velk({"dbf", "import", file, (directory / "more.csv").string()});
        EXPECT_EQ(imported.status, 0) << imported.err;
        EXPECT_NE(imported.err.find("the index is not written to until velk dbf reindex rebuilds it"), std::string::npos) << imported.err;
        // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
        EXPECT_TRUE(bytes() == damaged);
        EXPECT_EQ(Velk({"dbf", "check", file}).status, 1);
        Outcome rebuilt = Velk({"dbf", "reindex", file});
        EXPECT_EQ(rebuilt.status, 0) << rebuilt.err;
        if (c.tagsAfter) {
            EXPECT_EQ(rebuilt.out, c.tagsAfter);
            EXPECT_NE(rebuilt.err.find("the tag is left out"), std::string::npos) << rebuilt.err;
        }
        EXPECT_EQ(Velk({"dbf", "check", file}).out, "ok\n");
        // After the rebuild, the command refused above must work.
        ASSERT_EQ(Velk({"dbf", "index", file, "--tag", "NEW", "--key", "BORN"}).status, 0);
        EXPECT_EQ(Velk({"dbf", "check", file}).out, "ok\n");
    }
}

TEST_F(IndexCommands, AFailedImportAndARecreatedFileLeaveNoStaleTags)
{
    ASSERT_EQ(Velk({"dbf", "index", file, "--tag", "NAME", "--key", "NAME"}).status, 0);
    // The second row fails: the rows this import appended are taken back, and so are their keys.
    std::ofstream(directory / "bad.csv", std::ios::binary) << "NAME,AGE\nAaron,1\nBad,notanumber\n";
    EXPECT_EQ(Velk({"dbf", "import", file, (directory / "bad.csv").string()}).status, 1);
    EXPECT_EQ(Velk({"dbf", "check", file}).out, "ok\n");
    // Aaron would have been record 6. With its key taken back, the nearest following name is
    // Adams, record 3; a key left behind would show up as an exact match.
    EXPECT_EQ(Velk({"dbf", "seek", file, "--tag", "NAME", "Aaron"}).out, "3 nearest\n");
    // A new file of the same name starts without the old file's index.
    ASSERT_EQ(Velk({"dbf", "create", file, "--field", "NAME:C:12", "--replace"}).status, 0);
    Outcome dumped = Velk({"dbf", "dump", file, "--tag", "NAME"});
    EXPECT_EQ(dumped.status, 1);
    EXPECT_NE(dumped.err.find("has no index"), std::string::npos) << dumped.err;
}

} // namespace
