#include "ostrad/Cursor.h"
#include "ostrad/DbfTools.h"
#include "ostrad/Table.h"

#include <gtest/gtest.h>

#include "TempDirectory.h"

namespace {

using namespace velk::ostrad;

// Files that cannot open: the error names the file and the place.
TEST(MalformedFile, RefusesToOpenWithAnErrorNamingFileAndPlace)
{
    struct Case {
        const char* file;
        const char* location;
        const char* reason;
    } cases[] = {
        {"truncated-header.dbf", "truncated-header.dbf: header", "shorter than a 32-byte header"},
        {"header-length-past-end.dbf", "header-length-past-end.dbf: header byte 8", "past the end of the file"},
        {"no-terminator.dbf", "no-terminator.dbf: header byte 96", "not ended by 0x0D"},
        {"unknown-version.dbf", "unknown-version.dbf: header byte 0", "0x77"},
        {"missing-memo-file.dbf", "missing-memo-file.dbf", "memo file missing-memo-file.fpt is missing"},
        {"decimals-exceed-width.dbf", "decimals-exceed-width.dbf: field 1 at header byte 32", "5 decimals in width 3"},
        {"field-type-control-byte.dbf", "field-type-control-byte.dbf: field 1 at header byte 32", "impossible type byte 0x01"},
        {"no-such-file.dbf", "no-such-file.dbf", "cannot open"},
    };
    for (const Case& c : cases) {
        auto table = Table::Open(std::filesystem::path("malformed") / c.file, Access::ReadOnly);
        ASSERT_FALSE(table) << c.file;
        EXPECT_EQ(table.GetError().location, c.location) << c.file;
        EXPECT_NE(table.GetError().reason.find(c.reason), std::string::npos) << c.file << ": " << table.GetError().reason;
        EXPECT_FALSE(CheckTable(std::filesystem::path("malformed") / c.file).empty()) << c.file;
    }
}

// Files that open with what is sound in them, a warning, and a check that reports it.
TEST(MalformedFile, OpensWhatIsSoundAndWarns)
{
    struct Case {
        const char* file;
        std::uint32_t records;
        const char* warning;
    } cases[] = {
        {"count-past-data.dbf", 2, "header counts 5 records but the file holds 2 whole records"},
        {"memo-pointer-past-end.dbf", 1, "memo block 999 is past the end of memo-pointer-past-end.fpt"},
        {"memo-length-past-end.dbf", 1, "claims 100000 bytes, past the end of the file"},
    };
    for (const Case& c : cases) {
        auto table = Table::Open(std::filesystem::path("malformed") / c.file, Access::ReadOnly);
        ASSERT_TRUE(table) << c.file << ": " << table.GetError().Text();
        EXPECT_EQ((*table)->RecordCount(), c.records) << c.file;
        Cursor cursor(*table);
        for (auto moved = cursor.GoFirst(); *moved == Move::Done; moved = cursor.Skip(1))
            for (std::size_t field = 0; field < (*table)->Fields().size(); ++field)
                ASSERT_TRUE(cursor.GetValue(field)) << c.file;
        if ((*table)->Fields()[0].IsMemo()) {
            ASSERT_EQ(*cursor.GoFirst(), Move::Done);
            EXPECT_EQ(*cursor.MemoText(0), "") << c.file;
        }
        ASSERT_FALSE((*table)->Warnings().empty()) << c.file;
        EXPECT_NE((*table)->Warnings()[0].reason.find(c.warning), std::string::npos) << (*table)->Warnings()[0].Text();
        auto problems = CheckTable(std::filesystem::path("malformed") / c.file);
        ASSERT_FALSE(problems.empty()) << c.file;
        EXPECT_NE(problems[0].reason.find(c.warning), std::string::npos) << problems[0].Text();
    }
}

// A memo header that claims a free block far past the end must not make writes land there.
TEST(MalformedFile, MemoWritesIgnoreAFreeBlockPastTheEnd)
{
    TempDirectory directory;
    for (const char* name : {"huge-next-free-block.dbf", "huge-next-free-block.fpt"})
        std::filesystem::copy_file(std::filesystem::path("malformed") / name, directory / name);
    auto table = Table::Open(directory / "huge-next-free-block.dbf");
    ASSERT_TRUE(table) << table.GetError().Text();
    Cursor cursor(*table);
    ASSERT_TRUE(cursor.AssignText(0, "a memo"));
    ASSERT_TRUE(cursor.Flush());
    EXPECT_EQ(std::filesystem::file_size(directory / "huge-next-free-block.fpt"), 576u);
    EXPECT_EQ(cursor.RawText(0), "         8");
    EXPECT_EQ(*cursor.MemoText(0), "a memo");
}

} // namespace
