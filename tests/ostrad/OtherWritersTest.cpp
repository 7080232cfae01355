// Files as other programs write them (tests/ostrad/others, README.md there says where each
// comes from): read as those programs read them, checked without complaint where they are sound.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RunVelk.h"
#include "tests/support/TempDirectory.h"

namespace {

std::string Other(const std::string& name) { return (std::filesystem::path("others") / name).string(); }

TEST(OtherWriters, DumpReadsHeadersAndValuesAsTheirWritersMeantThem)
{
    struct Case {
        const char* file;
        const char* csv;
    } cases[] = {
        // Descriptors ended by 0x0A, by 0x00, or by nothing when they fill the header.
        {"end-0a.dbf", "NAME,N\r\nAnna,7\r\nBo,12\r\n"},
        {"end-00.dbf", "NAME,N\r\nAnna,7\r\nBo,12\r\n"},
        {"end-none.dbf", "NAME,N\r\nAnna,7\r\nBo,12\r\n"},
        {"no-fields.dbf", "\r\n\r\n\r\n"},
        {"wide-character.dbf", nullptr}, // below: 300 bytes of text
        {"zero-width.dbf", "A,NOTHING,B\r\nab,,1\r\n"},
        {"record-padding.dbf", "A\r\nab\r\n"},
        // NUL cells and NUL padding are blank; 00000000 is no date; a date may sit in a wider field.
        {"values.dbf", "NAME,AMOUNT,DAY,WIDE\r\nEva,,,20180101\r\nTom,12.5,,\r\nIda,,19991231,\r\n"},
        // .DBt beside .DBF; the text memo keeps its blanks, the binary one its lone 0x1A; a
        // lone 0x1A with only padding after it ends a text.
        {"Mixed.DBF", nullptr}, // below: the binary one runs on past a 0x1A that ends its first block
        {"gbk.dbf", "\xE5\x90\x8D\xE7\xA7\xB0\r\n\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\r\n"},
        {"utf8-cpg.dbf", "NAME\r\nZo\xC3\xAB \xC3\x9F\r\n"},
        // No language driver and no .cpg: UTF-8 text reads as UTF-8, other text as Windows-1252
        // (whose "Ã©" is not the UTF-8 of é once a byte that UTF-8 cannot hold is there).
        {"utf8-nodriver.dbf", "NAME\r\nQu\xC3\xA9" "bec\r\nOslo\r\n"},
        {"latin-nodriver.dbf", "NAME\r\nM\xC3\xBCller\r\n\xC3\x83\xC2\xA9x\r\n"},
        {"mazovia.dbf", "A1,A2\r\n2020-01-04,English\r\n2020-01-04,\xC5\x9A\xE2\x95\xAB\xC3\xAA\xC3\xAB\xCF\x84\xE2\x8C\xA1\xC5\x9B\r\n"},
        // A dBASE IV memo file of 64-byte blocks whose header is its first block alone.
        {"small-blocks.dbf", "NAME,NOTE\r\nAnn,one block in\r\n"},
        // A decimal comma, as some writers put it.
        {"decimal-comma.dbf", "N\r\n68.500\r\n-1.25\r\n\r\n"},
        // V and Q cut to their length where _NullFlags says so; null values blank; _NullFlags not shown.
        {"nullflags.dbf", "NAME,CODE,QTY\r\nAnn,\x01\x02,42\r\n,\x01\x02\x03\x04,\r\n"},
    };
    for (const Case& c : cases) {
        Outcome dumped = Velk({"dbf", "dump", Other(c.file), "--csv"});
        ASSERT_EQ(dumped.status, 0) << c.file << ": " << dumped.err;
        EXPECT_EQ(dumped.err, "") << c.file;
        std::string expected = c.csv ? std::string(c.csv) : "TEXT,N\r\n" + std::string(299, 'x') + "y,5\r\n";
        if (std::string(c.file) == "Mixed.DBF") {
            std::string picture = "\x01\x1A\x02";
            for (int i = 0; i < 508; ++i)
                picture += "\xC3\xBF"; // 0xFF in Windows-1252
            expected = "NOTE,PIC\r\nkept blanks   ," + picture + "\x1A\x05\x06\r\none end mark,\r\n";
        }
        EXPECT_EQ(dumped.out, expected) << c.file;
        // Its writer left the deletion flags zero: check says so.
        if (std::string(c.file) == "mazovia.dbf")
            continue;
        Outcome checked = Velk({"dbf", "check", Other(c.file)});
        EXPECT_EQ(checked.status, 0) << c.file << ": " << checked.out;
    }
}

TEST(OtherWriters, DBase7IsRefusedSayingWhatItIs)
{
    Outcome dumped = Velk({"dbf", "dump", Other("dbase7.dbf")});
    EXPECT_EQ(dumped.status, 1);
    EXPECT_NE(dumped.err.find("dbase7.dbf: header byte 0: the file is a dBASE 7 table (version 0x8C, 48-byte field descriptors)"),
              std::string::npos) << dumped.err;
}

// An unknown language driver reads as Windows-1252 with a warning, never silently;
// --codepage says what the header does not.
TEST(OtherWriters, UnknownLanguageDriverWarnsAndCodePageOptionDecides)
{
    Outcome guessed = Velk({"dbf", "dump", Other("unknown-driver.dbf"), "--csv"});
    ASSERT_EQ(guessed.status, 0);
    EXPECT_NE(guessed.err.find("language driver 0xF0 is not known; text is read as Windows-1252"), std::string::npos) << guessed.err;
    EXPECT_NE(Velk({"dbf", "check", Other("unknown-driver.dbf")}).status, 0);

    Outcome told = Velk({"dbf", "dump", Other("unknown-driver.dbf"), "--csv", "--codepage", "850"});
    ASSERT_EQ(told.status, 0) << told.err;
    EXPECT_EQ(told.out, "NAME\r\nJ\xC3\xB6rg\r\n");
    EXPECT_EQ(told.err, "");
    EXPECT_NE(Velk({"dbf", "info", Other("utf8-cpg.dbf")}).out.find("code page: UTF-8 (utf8-cpg.cpg"), std::string::npos);

    Outcome wrong = Velk({"dbf", "dump", Other("unknown-driver.dbf"), "--codepage", "klingon"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--codepage 'klingon' is not a code page"), std::string::npos) << wrong.err;
}

// UPPER and LOWER change the letters of the file's code page, and leave a GBK character's
// trail byte alone even where it looks like an ASCII letter.
TEST(OtherWriters, CaseFunctionsFollowTheCodePage)
{
    struct Case {
        const char* file;
        const char* expression;
        const char* result;
    } cases[] = {
        {"cp1252-case.dbf", "UPPER(NAME)", "C 10 [M\xC3\x9CLLER \xC3\x98\xC5\xB8\xC3\x89]"},
        {"cp1252-case.dbf", "LOWER(UPPER(NAME)) == NAME", "L 1 [T]"},
        {"cp1252-case.dbf", "UPPER('\xC3\xA4') == '\xC3\x84'", "L 1 [T]"},
        {"gbk.dbf", "LOWER('\xE4\xB8\x84') == '\xE4\xB8\x84'", "L 1 [T]"}, // GBK 81 41: its trail byte is an A
        // ê and ë have no upper case in the code page: they stay.
        {"mazovia.dbf", "UPPER(A2)", "C 7 [\xC5\x9A\xE2\x95\xAB\xC3\xAA\xC3\xAB\xCF\x84\xE2\x8C\xA1\xC5\x9A]"},
    };
    for (const Case& c : cases) {
        Outcome evaluated = Velk({"dbf", "eval", Other(c.file), c.expression, "--record", std::string(c.file) == "mazovia.dbf" ? "2" : "1"});
        EXPECT_EQ(evaluated.status, 0) << c.expression << ": " << evaluated.err;
        EXPECT_EQ(evaluated.out, std::string(c.result) + "\n") << c.file << ": " << c.expression;
    }
}

// A Visual FoxPro table: its .cdx tag on an integer field holds 4-byte keys and names the
// field by the long name its database container keeps; the root leaf carries attribute 7.
TEST(OtherWriters, CompoundIndexOfAnotherProgramSeeksAndChecks)
{
    Outcome info = Velk({"dbf", "info", Other("types.dbf")});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("index: types.CDX, 1 tag\n  TYPE_ID: contact_type_id\n"), std::string::npos) << info.out;
    EXPECT_EQ(Velk({"dbf", "seek", Other("types.dbf"), "--tag", "TYPE_ID", "2"}).out, "2 exact\n");
    EXPECT_EQ(Velk({"dbf", "seek", Other("types.dbf"), "--tag", "TYPE_ID", "1"}).out, "1 exact\n");
    Outcome checked = Velk({"dbf", "check", Other("types.dbf")});
    EXPECT_EQ(checked.status, 0) << checked.out;

    // Without its container the long name cannot resolve, and the tag says exactly why.
    TempDirectory directory;
    for (const char* name : {"types.dbf", "types.CDX"})
        std::filesystem::copy_file(std::filesystem::path("others") / name, directory / name);
    Outcome alone = Velk({"dbf", "info", (directory / "types.dbf").string()});
    EXPECT_NE(alone.out.find("unknown field contact_type_id (its long field names are in database container foxpro-db-test.dbc, "
                             "which is not beside it)"),
              std::string::npos) << alone.out;
}

} // namespace

namespace {

// The record numbers `dump --index` lists, in order.
std::vector<std::string> IndexOrder(const std::vector<std::string>& arguments, Outcome& dumped)
{
    dumped = Velk(arguments);
    std::vector<std::string> records;
    std::istringstream lines(dumped.out);
    std::string line;
    std::getline(lines, line); // the header row
    while (std::getline(lines, line))
        records.push_back(line.substr(0, line.find(',')));
    return records;
}

// Other programs' single and multiple index files, read only: the order matches Perl
// XBase's walk of the same files (tests/interop checks that against Perl XBase itself).
TEST(OtherWriters, OtherIndexFilesListAndSeekInTheirOrder)
{
    struct Case {
        const char* data;
        const char* index;
        const char* tag;
        std::size_t count;
        std::vector<std::string> first;
    } cases[] = {
        {"ndx-char.dbf", "ndx-char.ndx", nullptr, 28, {"4", "20", "1", "11", "7", "27", "9", "19"}},
        {"ndx-num.dbf", "ndx-num.ndx", nullptr, 594, {"1", "100", "199", "298", "397", "496", "2", "101"}},
        {"ndx-date.dbf", "ndx-date.ndx", nullptr, 297, {"1", "100", "199", "2", "101", "200", "3", "102"}},
        {"ntx-char.dbf", "ntx-char.ntx", nullptr, 68, {"4", "20", "32", "48", "1", "11", "29", "39"}},
        {"people.dbf", "people.mdx", "NAME", 6, {"2", "5", "3", "4", "6", "1"}},
        {"people.dbf", "people.mdx", "qty", 6, {"2", "4", "1", "5", "6", "3"}}, // an interior page over two leaves
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"dbf", "dump", Other(c.data), "--index", Other(c.index), "--csv", "--recno"};
        if (c.tag)
            arguments.insert(arguments.end(), {"--tag", c.tag});
        Outcome dumped;
        std::vector<std::string> records = IndexOrder(arguments, dumped);
        ASSERT_EQ(dumped.status, 0) << c.index << ": " << dumped.err;
        EXPECT_EQ(records.size(), c.count) << c.index;
        records.resize(std::min(records.size(), c.first.size()));
        EXPECT_EQ(records, c.first) << c.index;
    }

    struct Seek {
        const char* data;
        const char* index;
        const char* tag;
        const char* value;
        const char* out;
    } seeks[] = {
        {"ndx-num.dbf", "ndx-num.ndx", nullptr, "1002", "2 exact\n"},
        {"ndx-num.dbf", "ndx-num.ndx", nullptr, "55", "1 nearest\n"},
        {"ndx-date.dbf", "ndx-date.ndx", nullptr, "19970910", "2 exact\n"},
        {"ntx-char.dbf", "ntx-char.ntx", nullptr, "zz", "none\n"},
        {"people.dbf", "people.mdx", "NAME", "ki", "4 exact\n"},
        {"people.dbf", "people.mdx", "QTY", "-3", "2 nearest\n"},  // decimal keys compare by value
        {"people.dbf", "people.mdx", "QTY", "7", "1 exact\n"},
        {"people.dbf", "people.mdx", "QTY", "8", "6 nearest\n"},
    };
    for (const Seek& s : seeks) {
        std::vector<std::string> arguments{"dbf", "seek", Other(s.data), "--index", Other(s.index)};
        if (s.tag)
            arguments.insert(arguments.end(), {"--tag", s.tag});
        arguments.push_back(s.value);
        Outcome sought = Velk(arguments);
        EXPECT_EQ(sought.out, s.out) << s.index << " " << s.value << ": " << sought.err;
    }
}

TEST(OtherWriters, DamagedOtherIndexFilesAreErrorsNamingThePlace)
{
    struct Case {
        const char* index;
        const char* tag;
        const char* error;
    } cases[] = {
        {"ndx-cycle.ndx", nullptr, "ndx-cycle.ndx: page at byte 512: is reached again: the pages form a cycle"},
        {"ndx-root-outside.ndx", nullptr, "ndx-root-outside.ndx: header: the root page at byte 20480 is outside the file"},
        {"people.mdx", "NOPE", "people.mdx: has no tag NOPE; its tags: NAME QTY"},
        {"types.CDX", nullptr, "types.CDX: is not an index file this engine reads (.ndx, .ntx or .mdx)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"dbf", "dump", Other("people.dbf"), "--index", Other(c.index)};
        if (c.tag)
            arguments.insert(arguments.end(), {"--tag", c.tag});
        Outcome dumped = Velk(arguments);
        EXPECT_EQ(dumped.status, 1) << c.index;
        EXPECT_NE(dumped.err.find(c.error), std::string::npos) << dumped.err;
    }
}

} // namespace

namespace {

// Visual FoxPro gives a tag on one nullable field keys one byte longer than the field's,
// the first byte marking a null (0) or a value (0x80). A tag header saying so (here our own
// tag's header, its key length made one longer) makes the keys carry the mark: reindex
// writes them so, nulls sort first, a seek finds values, check passes.
TEST(OtherWriters, KeysOfANullableFieldCarryTheNullMark)
{
    TempDirectory directory;
    const std::filesystem::path table = directory / "nullflags.dbf";
    std::filesystem::copy_file(std::filesystem::path("others") / "nullflags.dbf", table);
    ASSERT_EQ(Velk({"dbf", "index", table.string(), "--tag", "QTY", "--key", "QTY"}).status, 0);
    const std::filesystem::path cdx = directory / "nullflags.cdx";
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(cdx)), '\0');
    std::ifstream(cdx, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    constexpr std::size_t Header = 1536, KeyLength = 12, Pool = 512; // the tag's header, after the directory's
    ASSERT_GT(bytes.size(), Header + Pool + 4);
    ASSERT_EQ(bytes.substr(Header + Pool, 4), std::string("QTY\0", 4));
    ASSERT_EQ(bytes[Header + KeyLength], 8);
    bytes[Header + KeyLength] = 9;
    std::ofstream(cdx, std::ios::binary) << bytes;

    EXPECT_EQ(Velk({"dbf", "check", table.string()}).status, 1); // its keys were written without the mark
    ASSERT_EQ(Velk({"dbf", "reindex", table.string()}).status, 0);
    Outcome checked = Velk({"dbf", "check", table.string()});
    EXPECT_EQ(checked.status, 0) << checked.out;
    EXPECT_EQ(Velk({"dbf", "dump", table.string(), "--tag", "QTY", "--csv", "--recno"}).out, "RECNO,NAME,CODE,QTY\r\n2,,\x01\x02\x03\x04,\r\n1,Ann,\x01\x02,42\r\n");
    EXPECT_EQ(Velk({"dbf", "seek", table.string(), "--tag", "QTY", "42"}).out, "1 exact\n");
    EXPECT_EQ(Velk({"dbf", "seek", table.string(), "--tag", "QTY", "0"}).out, "1 nearest\n"); // the null is no 0
}

} // namespace
