// Malformed data and memo files: refused with file and place, opened with warnings, or checked.

#include "ostrad/Cursor.h"
#include "ostrad/DbfTools.h"
#include "ostrad/Table.h"

#include <gtest/gtest.h>

#include "tests/support/TempDirectory.h"

namespace {

using namespace velk::ostrad;

// Files that cannot open: the error names the file and the place.
TEST(MalformedFile, RefusesToOpenWithAnErrorNamingFileAndPlace)
{
    struct Case {
        const char* file;
        // Compared whole, so the wording and the byte offset are both fixed. Offsets count from
        // the start of the file: the fixed header takes bytes 0 to 31 and field descriptors follow
        // in steps of 32, so field 1 sits at byte 32, and byte 96 is 32 + 2 * 32, just after two
        // descriptors.
        const char* location;
        // Only a fragment that must occur somewhere in the reason, so the text around it may
        // change freely.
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
        // The path is relative, so the test must run from the directory that holds malformed.
        auto table = Table::Open(std::filesystem::path("malformed") / c.file, Access::ReadOnly);
        ASSERT_FALSE(table) << c.file;
        EXPECT_EQ(table.GetError().location, c.location) << c.file;
        EXPECT_NE(table.GetError().reason.find(c.reason), std::string::npos) << c.file << ": " << table.GetError().reason;
        // CheckTable takes the path rather than a Table, so it must report a file that cannot be
        // opened as a problem too.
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
        // Visits each record and stops at the first move that is not Done. Every field has to
        // yield a value, even one whose memo pointer or length is damaged.
        for (auto moved = cursor.GoFirst(); *moved == Move::Done; moved = cursor.Skip(1))
            for (std::size_t field = 0; field < (*table)->Fields().size(); ++field)
                ASSERT_TRUE(cursor.GetValue(field)) << c.file;
        // The loop above ran off the last record, so the cursor goes back to the first before the
        // memo is read. A pointer to block 999 or a claimed length of 100000 bytes then reads as
        // empty text, not as an error.
        if ((*table)->Fields()[0].IsMemo()) {
            ASSERT_EQ(*cursor.GoFirst(), Move::Done);
            EXPECT_EQ(*cursor.MemoText(0), "") << c.file;
        }
        // Looked at only after the reads, so a warning counts whether it arose on opening or on
        // reading. The list must be non-empty before element 0 is used.
        ASSERT_FALSE((*table)->Warnings().empty()) << c.file;
        EXPECT_NE((*table)->Warnings()[0].reason.find(c.warning), std::string::npos) << (*table)->Warnings()[0].Text();
        auto problems = CheckTable(std::filesystem::path("malformed") / c.file);
        ASSERT_FALSE(problems.empty()) << c.file;
        EXPECT_NE(problems[0].reason.find(c.warning), std::string::npos) << problems[0].Text();
    }
}

// Memo damage that reading gets past (an empty memo, or the text as found) and check reports.
TEST(MalformedFile, CheckReportsMemoDamage)
{
    struct Case {
        const char* file;
        const char* memo; // as read
        // The start of the full problem text, place first and then reason. Damage to one memo is
        // placed by record and field, a bad block size by the memo file's header.
        const char* problem;
    } cases[] = {
        {"memo-pointer-in-header.dbf", "", "memo-pointer-in-header.dbf: record 1, field NOTES: memo block 3 lies inside the header of memo-pointer-in-header.fpt"},
        {"memo-unknown-type.dbf", "Hi", "memo-unknown-type.dbf: record 1, field NOTES: memo in block 8 of memo-unknown-type.fpt has unknown type 7"},
        {"memo-block-size-one.dbf", "Hi", "memo-block-size-one.fpt: header: block size 1 is smaller than any writer uses (32)"},
        {"memo-no-terminator.dbf", "no end marker here", "memo-no-terminator.dbf: record 1, field NOTES: memo in block 1 of memo-no-terminator.dbt has no end marker (0x1A)"},
    };
    for (const Case& c : cases) {
        auto table = Table::Open(std::filesystem::path("malformed") / c.file, Access::ReadOnly);
        ASSERT_TRUE(table) << c.file << ": " << table.GetError().Text();
        Cursor cursor(*table);
        ASSERT_EQ(*cursor.GoFirst(), Move::Done);
        const std::size_t notes = static_cast<std::size_t>((*table)->FieldIndex("NOTES"));
        EXPECT_EQ(*cursor.MemoText(notes), c.memo) << c.file;
        auto problems = CheckTable(std::filesystem::path("malformed") / c.file);
        // Exactly one problem is allowed, so each sample file must carry a single fault.
        ASSERT_EQ(problems.size(), 1u) << c.file;
        // Cuts the text to the expected length, so anything after that prefix is ignored, while a
        // shorter text still fails.
        EXPECT_EQ(problems[0].Text().substr(0, std::string_view(c.problem).size()), c.problem);
    }
}

// A memo header that claims a free block far past the end must not make writes land there.
TEST(MalformedFile, MemoWritesIgnoreAFreeBlockPastTheEnd)
{
    // The test writes, so it works on copies and leaves the samples unchanged. Declared first, the
    // directory outlives the table and cursor.
    TempDirectory directory;
    for (const char* name : {"huge-next-free-block.dbf", "huge-next-free-block.fpt"})
        std::filesystem::copy_file(std::filesystem::path("malformed") / name, directory / name);
    auto table = Table::Open(directory / "huge-next-free-block.dbf");
    ASSERT_TRUE(table) << table.GetError().Text();
    Cursor cursor(*table);
    // No GoFirst comes before this, so it relies on a new cursor already standing on a record.
    ASSERT_TRUE(cursor.AssignText(0, "a memo"));
    // Must come before the size check, which looks at the file on disk.
    ASSERT_TRUE(cursor.Flush());
    // The figures fit 64-byte blocks: block 8 starts at 8 * 64 = 512, right after the FPT header,
    // and the 8-byte block header plus 6 bytes of text fit in one block, ending at 576.
    EXPECT_EQ(std::filesystem::file_size(directory / "huge-next-free-block.fpt"), 576u);
    // The record stores the block number as text, right-aligned in ten characters.
    EXPECT_EQ(cursor.RawText(0), "         8");
    EXPECT_EQ(*cursor.MemoText(0), "a memo");
}

} // namespace
