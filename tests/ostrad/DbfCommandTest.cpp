// The velk dbf commands: import and dump round trips, row selection, numbers digit for digit,
// concurrent imports and import errors.

#include "host/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/TempDirectory.h"

namespace {

// Runs the velk dbf commands inside the test process through RunCommandLine and checks the exit
// status and the text of both streams. Cases mostly build their data with create and import, as a
// user would, then read it back with dump, check or info, so a wrong result may come from either
// side. The files live in the fixture's directory, and steps within a case depend on the ones
// before. Status 0 means done, 1 a file or data that was refused, 2 arguments that make no sense.
// One case forks to get two imports at once, and one writes bad bytes into the data file directly.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// The views point into `arguments`, which is taken by value and so outlives the call that reads
// them. Fresh streams for each call keep one command's output out of the next one's.
Outcome Velk(std::vector<std::string> arguments)
{
    std::vector<std::string_view> views(arguments.begin(), arguments.end());
    std::ostringstream out, err;
    int status = velk::host::RunCommandLine(views, out, err);
    return {status, out.str(), err.str()};
}

// The temporary stream closes at the end of the statement, so the text is written out before the
// next command opens the file. Opening truncates, which lets a loop reuse one name; binary mode
// keeps \r\n as given.
void WriteText(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class DbfCommand : public ::testing::Test {
protected:
    std::string File(const std::string& name) const { return (directory / name).string(); }

    // The messages expected below depend on these widths: 12 characters for NAME, 10 with 2
    // decimals for BALANCE. The memo field is what gives the table its people.fpt.
    void CreatePeople()
    {
        Outcome created = Velk({"dbf", "create", File("people.dbf"), "--field", "NAME:C:12", "--field", "BORN:D", "--field",
                                "BALANCE:N:10:2", "--field", "ACTIVE:L", "--field", "NOTES:M"});
        ASSERT_EQ(created.status, 0) << created.err;
    }

    TempDirectory directory;
};

// The CSV that import reads is the CSV that dump writes: values trimmed, dates CCYYMMDD,
// logicals T/F/empty, UTF-8 converted through the file's code page.
TEST_F(DbfCommand, ImportThenDumpRoundTripsCsv)
{
    CreatePeople();
    // The dump is compared with this byte for byte, so it must already have the form dump writes:
    // every field in file order, \r\n line ends, two decimals for BALANCE, and quotes only around
    // the value that holds a line break and doubled quotes.
    const std::string csv = "NAME,BORN,BALANCE,ACTIVE,NOTES\r\n"
                            "Smith,19700102,12.50,T,\"two\r\nlines, \"\"quoted\"\"\"\r\n"
                            "Jos\xC3\xA9,,-3.00,F,\r\n"
                            "\xC3\x85sa \xE2\x82\xAC,20001231,1234567.89,,plain\r\n";
    WriteText(directory / "in.csv", csv);
    Outcome imported = Velk({"dbf", "import", File("people.dbf"), File("in.csv")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "3 records imported\n");
    Outcome dumped = Velk({"dbf", "dump", File("people.dbf"), "--csv"});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    EXPECT_EQ(dumped.out, csv);
    EXPECT_EQ(Velk({"dbf", "check", File("people.dbf")}).status, 0);
}

TEST_F(DbfCommand, DumpSelectsRowsAndAddsRecnoAndDeletedColumns)
{
    Outcome created = Velk({"dbf", "create", File("n.dbf"), "--field", "N:N:3"});
    ASSERT_EQ(created.status, 0);
    // DELETED is no field of the file: import takes the column as the deletion mark, so record 2
    // goes in already deleted.
    WriteText(directory / "n.csv", "N,DELETED\n1,\n2,*\n3,\n4,\n");
    ASSERT_EQ(Velk({"dbf", "import", File("n.dbf"), File("n.csv")}).status, 0);
    // With --deleted, record 2 counts as a row, so --from 2 with --limit 2 gives records 2 and 3.
    Outcome dumped = Velk({"dbf", "dump", File("n.dbf"), "--csv", "--from", "2", "--limit", "2", "--deleted", "--recno"});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    EXPECT_EQ(dumped.out, "RECNO,DELETED,N\r\n2,*,2\r\n3,,3\r\n");
    // Without --deleted, deleted records are left out, so a dump read back by import revives none.
    EXPECT_EQ(Velk({"dbf", "dump", File("n.dbf"), "--csv"}).out, "N\r\n1\r\n3\r\n4\r\n");
    // The limit counts rows written, not records passed: record 2 is skipped and record 3 still
    // fits within the 2.
    EXPECT_EQ(Velk({"dbf", "dump", File("n.dbf"), "--csv", "--limit", "2"}).out, "N\r\n1\r\n3\r\n");
    EXPECT_EQ(Velk({"dbf", "dump", File("n.dbf"), "--recno"}).out, "RECNO  N\n1      1\n3      3\n4      4\n");
    // Pack closes the gap and so renumbers: the values 3 and 4, records 3 and 4 before, come out
    // below as records 2 and 3.
    Outcome packed = Velk({"dbf", "pack", File("n.dbf")});
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(packed.out, "3 records kept, 1 removed\n");
    EXPECT_EQ(Velk({"dbf", "dump", File("n.dbf"), "--csv"}).out, "N\r\n1\r\n3\r\n4\r\n");
    Outcome plain = Velk({"dbf", "dump", File("n.dbf"), "--recno"});
    EXPECT_EQ(plain.out, "RECNO  N\n1      1\n2      3\n3      4\n");
}

// Numbers go in as their decimal text, so import and dump give back every digit that fits.
TEST_F(DbfCommand, NumbersRoundTripDigitForDigit)
{
    ASSERT_EQ(Velk({"dbf", "create", File("big.dbf"), "--field", "N:N:20:4", "--field", "F:F:20:0"}).status, 0);
    // These values fill their 20 places: 15 digits, the point and 4 decimals in N, 20 digits or a
    // minus and 19 in F. A double keeps only about 15 to 17 significant digits, so a trip through
    // one would show up as changed digits.
    const std::string csv = "N,F\n123456789012345.6789,12345678901234567890\n999999999999999.9999,-1234567890123456789\n-0.0001,0\n";
    WriteText(directory / "big.csv", csv);
    Outcome imported = Velk({"dbf", "import", File("big.dbf"), File("big.csv")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(Velk({"dbf", "dump", File("big.dbf"), "--csv"}).out,
              "N,F\r\n123456789012345.6789,12345678901234567890\r\n999999999999999.9999,-1234567890123456789\r\n-0.0001,0\r\n");
    // One more digit before the point makes 21 characters, one past the width; the value must be
    // refused, not rounded or cut.
    WriteText(directory / "wide.csv", "N,F\n9999999999999999.9999,1\n");
    Outcome wide = Velk({"dbf", "import", File("big.dbf"), File("wide.csv")});
    EXPECT_EQ(wide.status, 1);
    EXPECT_NE(wide.err.find("field N: 9999999999999999.9999 does not fit in N(20,4)"), std::string::npos) << wide.err;
}

// Two imports into one file at once: the second waits for the first, and every record of
// both arrives, with the tag right.
TEST_F(DbfCommand, ConcurrentImportsWaitForEachOtherAndLoseNothing)
{
    ASSERT_EQ(Velk({"dbf", "create", File("two.dbf"), "--field", "N:N:6", "--field", "NOTES:M"}).status, 0);
    ASSERT_EQ(Velk({"dbf", "index", File("two.dbf"), "--tag", "N", "--key", "N"}).status, 0);
    for (int part = 0; part < 2; ++part) {
        std::string csv = "N,NOTES\n";
        // Part 0 holds keys 1 to 3000 and part 1 holds 3001 to 6000. No key repeats, so the order
        // by tag is the same whichever import gets in first.
        for (int n = 1; n <= 3000; ++n)
            csv += std::to_string(part * 3000 + n) + ",memo " + std::to_string(n) + "\n";
        WriteText(directory / ("part" + std::to_string(part) + ".csv"), csv);
    }
    std::vector<pid_t> children;
    for (int part = 0; part < 2; ++part) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child must leave by _exit: returning would carry it on through the rest of the test
        // and the fixture's destructors, on files the parent still uses. Its exit code is all it
        // can report, so it folds the status and the printed count into 0 or 1.
        if (child == 0) {
            Outcome imported = Velk({"dbf", "import", File("two.dbf"), File("part" + std::to_string(part) + ".csv"), "--wait", "60"});
            _exit(imported.status == 0 && imported.out == "3000 records imported\n" ? 0 : 1);
        }
        children.push_back(child);
    }
    // Both children must have ended before the file is read. WIFEXITED also makes a child killed
    // by a signal count as failed.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Velk({"dbf", "check", File("two.dbf")}).out, "ok\n");
    Outcome dumped = Velk({"dbf", "dump", File("two.dbf"), "--csv", "--tag", "N"});
    std::string expected = "N,NOTES\r\n";
    // Memo numbers start again in part 1, so key 3001 must carry (3001 - 1) % 3000 + 1 = 1, "memo
    // 1". A memo attached to the wrong record would break the match.
    for (int n = 1; n <= 6000; ++n)
        expected += std::to_string(n) + ",memo " + std::to_string((n - 1) % 3000 + 1) + "\r\n";
    // Compared as a bool, so a mismatch does not print two texts of 6000 rows.
    EXPECT_TRUE(dumped.out == expected);
    Outcome badWait = Velk({"dbf", "import", File("two.dbf"), File("part0.csv"), "--wait", "soon"});
    EXPECT_EQ(badWait.status, 2);
    EXPECT_NE(badWait.err.find("--wait takes a number of seconds"), std::string::npos);
}

TEST_F(DbfCommand, ImportErrorsNameRowAndFieldAndLeaveTheFileAsItWas)
{
    CreatePeople();
    // This one record is what must remain after every failed import below.
    WriteText(directory / "good.csv", "NAME\nkeep\n");
    ASSERT_EQ(Velk({"dbf", "import", File("people.dbf"), File("good.csv")}).status, 0);
    struct Case {
        const char* csv;
        const char* message;
    } cases[] = {
        {"NAME,BORN\nok,19990101\nbad,1999-01-01\n", "row 2 (line 3), field BORN: '1999-01-01' is not a date"},
        {"NAME\nok\n\xE2\x98\x83\n", "row 2 (line 3), field NAME, character 1: U+2603 has no place in code page Windows-1252"},
        {"NAME,BALANCE\nx,abc\n", "row 1 (line 2), field BALANCE: 'abc' is not a number"},
        {"NAME,BALANCE\nx,123456789.5\n", "row 1 (line 2), field BALANCE: 123456789.50 does not fit in N(10,2)"},
        {"NAME\nok\nThis name is far too long\n",
         "row 2 (line 3), field NAME: 'This name is far too long' does not fit in C(12): it is 25 characters long"},
        {"NAME\n\xC3\x85sa \xC3\x85kesson-Berg\n", "field NAME: '\xC3\x85sa \xC3\x85kesson-Berg' does not fit in C(12): it is 16 characters long"},
        {"NAME,ACTIVE\nx,maybe\n", "field ACTIVE: 'maybe' is not a logical value"},
        {"NAME,NOPE\nx,1\n", "line 1: column 'NOPE' is not a field of people.dbf"},
        {"NAME,BORN\nx\n", "row 1 (line 2): has 1 values, the header row names 2"},
        {"NAME,BORN\nok,19990101\nshort\n", "row 2 (line 3): has 1 values, the header row names 2"},
        {"NAME\n\"open\n", "quoted field is not closed"},
    };
    for (const Case& c : cases) {
        WriteText(directory / "bad.csv", c.csv);
        Outcome imported = Velk({"dbf", "import", File("people.dbf"), File("bad.csv")});
        EXPECT_EQ(imported.status, 1) << c.csv;
        EXPECT_NE(imported.err.find(c.message), std::string::npos) << imported.err;
        // Dumping after each case ties a leftover row to the input that caused it.
        EXPECT_EQ(Velk({"dbf", "dump", File("people.dbf"), "--csv"}).out, "NAME,BORN,BALANCE,ACTIVE,NOTES\r\nkeep,,,,\r\n");
    }
    EXPECT_EQ(Velk({"dbf", "check", File("people.dbf")}).status, 0);
}

// --truncate cuts text at the field's width and says how many values it cut; blanks past the
// width are padding and are never counted as cut, with or without it.
TEST_F(DbfCommand, ImportTruncateCutsLongTextAndCountsIt)
{
    CreatePeople();
    // Only the first and last names lose text. "short" with 6 blanks and a tab is exactly 12
    // characters, so the tab stays and just the 3 blanks after it go, uncounted.
    WriteText(directory / "long.csv", "NAME,BALANCE\nThis name is far too long,1\nexactly12chr,2\n"
                                      "short      \t   ,3\ntwelve chars          ,4\nAlso much too long,5\n");
    // This refused import must add nothing, or the dump after the second one would show more than
    // five rows.
    Outcome plain = Velk({"dbf", "import", File("people.dbf"), File("long.csv")});
    EXPECT_EQ(plain.status, 1);
    EXPECT_NE(plain.err.find("row 1 (line 2), field NAME"), std::string::npos) << plain.err;
    Outcome cut = Velk({"dbf", "import", File("people.dbf"), File("long.csv"), "--truncate"});
    ASSERT_EQ(cut.status, 0) << cut.err;
    EXPECT_EQ(cut.out, "5 records imported, 2 values cut to the field's width\n");
    EXPECT_EQ(Velk({"dbf", "dump", File("people.dbf"), "--csv"}).out,
              "NAME,BORN,BALANCE,ACTIVE,NOTES\r\nThis name is,,1.00,,\r\nexactly12chr,,2.00,,\r\nshort      \t,,3.00,,\r\n"
              "twelve chars,,4.00,,\r\nAlso much to,,5.00,,\r\n");
    WriteText(directory / "fits.csv", "NAME\nfits\n");
    EXPECT_EQ(Velk({"dbf", "import", File("people.dbf"), File("fits.csv"), "--truncate"}).out,
              "1 record imported, 0 values cut to the field's width\n");
}

TEST_F(DbfCommand, ExitStatusTwoForBadArgumentsAndOneForBadFiles)
{
    CreatePeople();
    // Each list is wrong in itself, whatever the files hold: a missing operand or option value, an
    // unknown word, or a record number below 1.
    for (std::vector<std::string> arguments : std::vector<std::vector<std::string>>{
             {"dbf"}, {"dbf", "frob"}, {"dbf", "create", File("x.dbf")}, {"dbf", "create", File("x.dbf"), "--field", "BAD"},
             {"dbf", "dump"}, {"dbf", "dump", File("people.dbf"), "--from", "0"}, {"dbf", "dump", File("people.dbf"), "--limit"},
             {"dbf", "dump", File("people.dbf"), "--bogus"}, {"dbf", "info", "a", "b"}, {"dbf", "import", File("people.dbf")},
             {"dbf", "create", File("x.dbf"), "--field", "A:C", "--format", "paradox"}})
        EXPECT_EQ(Velk(arguments).status, 2) << arguments.back();
    WriteText(directory / "junk.dbf", "not a data file at all, not even close to one");
    // Here the arguments are well formed and the files are at fault: junk, absent, or, for create,
    // already there.
    for (std::vector<std::string> arguments : std::vector<std::vector<std::string>>{
             {"dbf", "info", File("junk.dbf")}, {"dbf", "dump", File("junk.dbf")}, {"dbf", "pack", File("junk.dbf")},
             {"dbf", "check", File("junk.dbf")}, {"dbf", "info", File("absent.dbf")},
             {"dbf", "create", File("people.dbf"), "--field", "A:C"}, {"dbf", "import", File("people.dbf"), File("absent.csv")}}) {
        Outcome outcome = Velk(arguments);
        EXPECT_EQ(outcome.status, 1) << arguments[1] << ' ' << arguments[2];
        EXPECT_FALSE(outcome.err.empty());
    }
}

TEST_F(DbfCommand, PlainDumpCutsLongMemosToTheirColumn)
{
    ASSERT_EQ(Velk({"dbf", "create", File("m.dbf"), "--field", "NOTES:M", "--field", "N:N:2"}).status, 0);
    // The first memo is 51 characters long. It is cut to 37 plus three dots, 40 in all, with
    // \xC3\xA9 counting as one. In the second, \r and \n each print as a blank, which keeps the
    // record on one line.
    WriteText(directory / "m.csv", "NOTES,N\n\"\xC3\xA9" + std::string(50, 'x') + "\",1\n\"short\r\nline\",2\n");
    ASSERT_EQ(Velk({"dbf", "import", File("m.dbf"), File("m.csv")}).status, 0);
    EXPECT_EQ(Velk({"dbf", "dump", File("m.dbf")}).out, "NOTES                                     N\n"
                                                      "\xC3\xA9" + std::string(36, 'x') + "...  1\n"
                                                      "short  line                               2\n");
}

TEST_F(DbfCommand, InfoDescribesTheFile)
{
    CreatePeople();
    Outcome info = Velk({"dbf", "info", File("people.dbf")});
    ASSERT_EQ(info.status, 0);
    // Each line is searched for separately, so their order is not checked. NOTES was created
    // without a width and is listed with 10.
    for (const char* line : {"version: 0xF5 (FoxPro 2 with memo)\n", "records: 0\n", "memo file: people.fpt (FoxPro, block size 64)\n",
                             "code page: Windows-1252 (language driver 0x03)\n", "  3 BALANCE N 10 2\n", "  5 NOTES M 10\n"})
        EXPECT_NE(info.out.find(line), std::string::npos) << line << info.out;
}

TEST_F(DbfCommand, CheckReportsEveryBadValue)
{
    Outcome created = Velk({"dbf", "create", File("c.dbf"), "--field", "D:D", "--field", "N:N:3", "--field", "L:L"});
    ASSERT_EQ(created.status, 0);
    WriteText(directory / "c.csv", "D,N,L\n20000101,1,T\n");
    ASSERT_EQ(Velk({"dbf", "import", File("c.dbf"), File("c.csv")}).status, 0);
    // Opening for both in and out keeps the existing content; out alone would empty the file.
    std::fstream file(File("c.dbf"), std::ios::in | std::ios::out | std::ios::binary);
    // Record 1 starts after the 32-byte header, 32 bytes for each of the three fields and one end
    // byte: 32 + 96 + 1 = 129. Another field in the create above would move it.
    file.seekp(129 + 0);
    // Thirteen bytes cover the record exactly: flag X, eight for D with a month 13, three for N,
    // one for L. The file's size and count stay right, so just the four bad values are reported.
    file << "X20001399abcZ";
    file.close();
    Outcome checked = Velk({"dbf", "check", File("c.dbf")});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out, "c.dbf: record 1: deletion flag is 0x58, not blank or *\n"
                           "c.dbf: record 1, field D: '20001399' is not a date\n"
                           "c.dbf: record 1, field N: 'abc' is not a number\n"
                           "c.dbf: record 1, field L: 'Z' is not a logical value\n");
}

} // namespace
