// Tables and cursors: creating each flavour, every field type through every memo format,
// assignment rules, movement and writers sharing a table.

#include "ostrad/CrashPoint.h"
#include "ostrad/Cursor.h"
#include "ostrad/DbfTools.h"
#include "ostrad/Table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempDirectory.h"

namespace {

using namespace velk::ostrad;

// Binary mode and a buffer sized from the file keep the bytes exact, so tests can compare whole
// files and look at single header bytes or the closing 1A.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::string bytes(std::filesystem::file_size(path), '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Replaces the whole file. The stream is a temporary, so it is flushed and closed when the
// statement ends, and a table opened on the next line already sees the new bytes.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The tests name fields by their position here, 0 for NAME up to 7 for OBJECT, so a new type
// belongs at the end. A width of 0 leaves the size to the table: the date below still comes back
// as eight characters.
const std::vector<FieldSpec> everyType = {
    {"NAME", 'C', 12, 0}, {"BORN", 'D', 0, 0}, {"BALANCE", 'N', 10, 2}, {"RATE", 'F', 8, 3},
    {"ACTIVE", 'L', 0, 0}, {"NOTES", 'M', 0, 0}, {"PICTURE", 'B', 0, 0}, {"OBJECT", 'G', 0, 0},
};

// Without a flavour the choice is left to Create. On failure the test is marked failed but runs on
// with a null pointer, so a caller must check the result before using it where creation itself is
// in question.
std::shared_ptr<Table> Make(const std::filesystem::path& path, std::span<const FieldSpec> fields, std::optional<FileFlavour> flavour = {})
{
    CreateOptions options;
    options.flavour = flavour;
    auto table = Table::Create(path, fields, options);
    EXPECT_TRUE(table) << table.GetError().Text();
    return table ? *table : nullptr;
}

// Runs one row per flavour and memo combination, and checks both what the table reports and what
// reached the disk. With no flavour given, a memo field alone turns the plain 0x03 file into 0xF5
// with an .fpt beside it.
TEST(Table, CreatesTheVersionAndMemoFileEachFlavourNeeds)
{
    TempDirectory directory;
    struct Case {
        std::optional<FileFlavour> flavour;
        bool memo;
        std::uint8_t version;
        const char* memoExtension;
        MemoFormat format;
    } cases[] = {
        {std::nullopt, false, 0x03, nullptr, MemoFormat::None},
        {std::nullopt, true, 0xF5, ".fpt", MemoFormat::FoxPro},
        {FileFlavour::DBase3, true, 0x83, ".dbt", MemoFormat::DBase3},
        {FileFlavour::DBase4, false, 0x04, nullptr, MemoFormat::None},
        {FileFlavour::DBase4, true, 0x8B, ".dbt", MemoFormat::DBase4},
        {FileFlavour::FoxPro2, false, 0x03, nullptr, MemoFormat::None},
    };
    // Gives each case its own file name, t1.dbf onwards, and tells the cases apart in failure
    // messages.
    int n = 0;
    for (const Case& c : cases) {
        const auto path = directory / ("t" + std::to_string(++n) + ".dbf");
        std::vector<FieldSpec> fields = {{"NAME", 'C', 5, 0}};
        if (c.memo)
            fields.push_back({"NOTES", 'M', 0, 0});
        auto table = Make(path, fields, c.flavour);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->Version(), c.version) << n;
        EXPECT_EQ(table->GetMemoFormat(), c.format) << n;
        EXPECT_EQ(table->LastUpdate(), Date::Today());
        const std::string bytes = ReadBytes(path);
        // With no records the file is just the header, whose last byte is 0D, and the end mark 1A
        // directly after it.
        EXPECT_EQ(bytes.size(), table->HeaderLength() + 1u);
        EXPECT_EQ(bytes[table->HeaderLength() - 1], '\x0D');
        EXPECT_EQ(bytes.back(), '\x1A');
        if (c.memoExtension) {
            auto memoPath = path;
            memoPath.replace_extension(c.memoExtension);
            EXPECT_EQ(table->MemoPath(), memoPath);
            // A memo file without any memos is just its 512-byte header, in each of the three
            // formats.
            EXPECT_EQ(std::filesystem::file_size(memoPath), 512u);
        }
    }
}

// Writes one full and one blank record, closes the table, and reads both back through a second
// one. The whole cycle runs once per memo format, in a new folder each time so that all.dbf can be
// created afresh.
TEST(Table, EveryFieldTypeRoundTripsThroughEveryMemoFormat)
{
    for (FileFlavour flavour : {FileFlavour::DBase3, FileFlavour::DBase4, FileFlavour::FoxPro2}) {
        TempDirectory directory;
        const auto path = directory / "all.dbf";
        const std::string longMemo(1500, 'x');
        {
            // This table and its cursor end with the block, so the checks further down read what
            // is on disk and not what the writer still holds in memory.
            auto table = Make(path, everyType, flavour);
            ASSERT_TRUE(table);
            Cursor cursor(table);
            ASSERT_TRUE(cursor.Append());
            // Seventeen bytes or more for a field of twelve: character text is cut, not refused,
            // and comes back as "Jos\xE9 long na". The byte E9 passes through unconverted.
            EXPECT_TRUE(cursor.AssignText(0, "Jos\xE9 long name cut"));
            EXPECT_TRUE(cursor.AssignText(1, "19991231"));
            // Two decimals in a width of ten: -12.345 is rounded to -12.35 and set to the right,
            // four spaces before six characters.
            EXPECT_TRUE(cursor.AssignText(2, "-12.345"));
            EXPECT_TRUE(cursor.AssignNumber(3, 3.14159));
            EXPECT_TRUE(cursor.AssignText(4, "y"));
            EXPECT_TRUE(cursor.AssignText(5, "line one\r\nline two"));
            // The length is given because the text starts with a zero byte; built from the bare
            // literal the string would be empty.
            EXPECT_TRUE(cursor.AssignText(6, std::string("\x00\x01\xFF", 3)));
            // Longer than 512 bytes, so the text has to run over more than one block where blocks
            // have that size.
            EXPECT_TRUE(cursor.AssignText(7, longMemo));
            // Appending leaves the first record, which writes its pending values; the flush then
            // covers the second.
            ASSERT_TRUE(cursor.Append()); // a blank record
            ASSERT_TRUE(cursor.Flush());
        }
        auto reopened = Table::Open(path);
        ASSERT_TRUE(reopened) << reopened.GetError().Text();
        // A new cursor on a table with records already stands on the first one, so no GoFirst is
        // needed before reading.
        Cursor cursor(*reopened);
        EXPECT_EQ((*reopened)->RecordCount(), 2u);
        EXPECT_EQ(cursor.RawText(0), "Jos\xE9 long na");
        EXPECT_EQ(cursor.RawText(1), "19991231");
        EXPECT_EQ(cursor.RawText(2), "    -12.35");
        EXPECT_EQ(cursor.RawText(3), "   3.142");
        EXPECT_EQ(cursor.RawText(4), "Y");
        EXPECT_EQ(*cursor.MemoText(5), "line one\r\nline two");
        EXPECT_EQ(*cursor.MemoText(6), std::string("\x00\x01\xFF", 3));
        EXPECT_EQ(*cursor.MemoText(7), longMemo);
        auto born = cursor.GetValue(1);
        EXPECT_EQ(born->type, 'D');
        EXPECT_EQ(born->date, *Date::FromYearMonthDay(1999, 12, 31));
        // The value comes from the stored digits, so it is the rounded -12.35 and not the -12.345
        // that was assigned.
        EXPECT_DOUBLE_EQ(cursor.GetValue(2)->number, -12.35);
        EXPECT_TRUE(cursor.GetValue(4)->logical);
        EXPECT_EQ(cursor.GetValue(5)->text, "line one\r\nline two");

        // On to the blank record: date, number and logical report themselves blank, and a memo
        // field that points to no block reads as empty text without an error.
        ASSERT_EQ(*cursor.Skip(1), Move::Done);
        EXPECT_TRUE(cursor.GetValue(1)->isBlank);
        EXPECT_TRUE(cursor.GetValue(2)->isBlank);
        EXPECT_TRUE(cursor.GetValue(4)->isBlank);
        EXPECT_EQ(*cursor.MemoText(5), "");
        EXPECT_TRUE((*reopened)->Warnings().empty());
    }
}

// Tries text of the wrong form, setters of the wrong type and numbers that are too wide, comparing
// the whole record after each group. A refused assignment must leave no partial change in the
// record buffer.
TEST(Table, AssignmentRejectsTextThatDoesNotFitTheTypeAndChangesNothing)
{
    TempDirectory directory;
    auto table = Make(directory / "t.dbf", everyType);
    Cursor cursor(table);
    ASSERT_TRUE(cursor.Append());
    // Copied into a string of its own, so that later changes to the cursor's record cannot alter
    // the value compared against.
    const std::string before(cursor.RecordBytes());
    struct Case {
        std::size_t field;
        const char* text;
    } cases[] = {{1, "1999-12-31"}, {1, "19990230"}, {2, "12,5"}, {2, "abc"}, {4, "X"}, {4, "TRUE"}};
    for (const Case& c : cases) {
        auto assigned = cursor.AssignText(c.field, c.text);
        ASSERT_FALSE(assigned) << c.text;
        // The error has to name the field, for example "field BALANCE" for the two numeric cases,
        // so that a caller can show where the text was refused.
        EXPECT_NE(assigned.GetError().location.find("field " + std::string(table->Fields()[c.field].name)), std::string::npos);
    }
    // The typed setters check the field as well: a date does not go into a character field, nor a
    // logical into a numeric one.
    EXPECT_FALSE(cursor.AssignDate(0, Date::Today()));
    EXPECT_FALSE(cursor.AssignLogical(2, true));
    EXPECT_EQ(cursor.RecordBytes(), before);

    // A number too wide for its field is refused rather than stored as asterisks.
    EXPECT_TRUE(cursor.AssignText(2, "12345.67"));
    // A new reference copy, since the assignment just before it succeeded and changed the record.
    const std::string fitted(cursor.RecordBytes());
    // The width is judged after the decimals are added: 123456789 becomes 123456789.00, twelve
    // characters for a field of ten.
    auto tooWide = cursor.AssignText(2, "123456789");
    ASSERT_FALSE(tooWide);
    EXPECT_EQ(tooWide.GetError().reason, "123456789.00 does not fit in N(10,2)");
    // The sign counts too: -99999999.00 is also twelve characters. NaN is refused because it has
    // no digits to store.
    EXPECT_FALSE(cursor.AssignNumber(2, -99999999.0));
    EXPECT_FALSE(cursor.AssignNumber(2, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(cursor.RecordBytes(), fitted);
}

// Walks one cursor over an empty table and then over three records, checking both the returned
// code and where the cursor ends up. The two ends differ: past the last record it stands on a
// blank phantom, while before the first it stays on record 1.
TEST(Cursor, MovementCodesAtTheEndsAndOnAnEmptyTable)
{
    TempDirectory directory;
    auto table = Make(directory / "t.dbf", std::vector<FieldSpec>{{"N", 'N', 3, 0}});
    Cursor cursor(table);
    EXPECT_TRUE(cursor.IsEof());
    EXPECT_EQ(*cursor.GoFirst(), Move::EndOfFile);
    EXPECT_EQ(*cursor.GoLast(), Move::EndOfFile);
    // With no records even a step backwards reports the end of the file, since there is no first
    // record to stop at.
    EXPECT_EQ(*cursor.Skip(-1), Move::EndOfFile);
    EXPECT_EQ(cursor.RawText(0), "   "); // the phantom record at the end is blank
    // The phantom can be read but not written; a record has to be appended first.
    EXPECT_FALSE(cursor.AssignText(0, "1"));

    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(cursor.Append());
        ASSERT_TRUE(cursor.AssignNumber(0, i));
    }
    EXPECT_EQ(*cursor.GoFirst(), Move::Done);
    // The cursor does not leave record 1 here: the code and IsBof tell of the attempt, while the
    // record number stays 1.
    EXPECT_EQ(*cursor.Skip(-1), Move::BeginningOfFile);
    EXPECT_TRUE(cursor.IsBof());
    EXPECT_EQ(cursor.RecordNumber(), 1u);
    // From record 1 two steps lead to record 3, counted from where the failed step back left the
    // cursor.
    EXPECT_EQ(*cursor.Skip(2), Move::Done);
    EXPECT_EQ(cursor.RawText(0), "  3");
    EXPECT_EQ(*cursor.Skip(1), Move::EndOfFile);
    // The phantom's number is the record count plus one, here 3 + 1, which is why one step back
    // from it lands on the last record.
    EXPECT_EQ(cursor.RecordNumber(), 4u);
    EXPECT_EQ(*cursor.Skip(-1), Move::Done);
    EXPECT_EQ(cursor.RecordNumber(), 3u);
    // A step too far back is not refused but stopped at the first record, with the same code as a
    // single step past it.
    EXPECT_EQ(*cursor.Skip(-10), Move::BeginningOfFile);
    EXPECT_EQ(*cursor.GoTo(2), Move::Done);
    // Record numbers start at 1, so 0 and anything past the count lead to the phantom at the end.
    EXPECT_EQ(*cursor.GoTo(0), Move::EndOfFile);
    EXPECT_EQ(*cursor.GoTo(9), Move::EndOfFile);
    EXPECT_EQ(*cursor.GoLast(), Move::Done);
    EXPECT_EQ(cursor.RecordNumber(), 3u);
}

// First two cursors on one table, where written changes are visible at once, then a second table
// on the same file, which has to refresh before it sees them.
TEST(Cursor, CursorsShareATableAndSeeEachOthersWrites)
{
    TempDirectory directory;
    auto table = Make(directory / "t.dbf", std::vector<FieldSpec>{{"NAME", 'C', 5, 0}, {"NOTES", 'M', 0, 0}});
    Cursor writer(table), reader(table);
    ASSERT_TRUE(writer.Append());
    ASSERT_TRUE(writer.AssignText(0, "one"));
    ASSERT_TRUE(writer.AssignText(1, "memo one"));
    ASSERT_TRUE(writer.Flush());
    // The reader was made while the table was empty and so stood at the end; it has to move to
    // reach the new record.
    ASSERT_EQ(*reader.GoFirst(), Move::Done);
    EXPECT_EQ(reader.RawText(0), "one  ");
    EXPECT_EQ(*reader.MemoText(1), "memo one");

    // Pending changes stay with their cursor until it leaves the record.
    ASSERT_TRUE(writer.AssignText(0, "two"));
    EXPECT_EQ(reader.RawText(0), "one  ");
    ASSERT_TRUE(writer.SetDeleted(true));
    // There is no record 0, but going there still leaves record 1, and that writes the pending
    // text and deletion mark together. The reader sees both without moving.
    ASSERT_EQ(*writer.GoTo(0), Move::EndOfFile);
    EXPECT_EQ(reader.RawText(0), "two  ");
    EXPECT_TRUE(reader.IsDeleted());

    // Discard drops them.
    ASSERT_EQ(*writer.GoFirst(), Move::Done);
    ASSERT_TRUE(writer.AssignText(0, "gone"));
    writer.Discard();
    // After the discard the cursor shows the stored text again, not the blank or the dropped
    // value.
    EXPECT_EQ(writer.RawText(0), "two  ");
    EXPECT_FALSE(writer.HasPendingChanges());

    // A table opened separately on the same file sees the change after a refresh, memos
    // included: one rewritten in its own block, one appended past what it had read.
    auto other = Table::Open(directory / "t.dbf");
    ASSERT_TRUE(other);
    Cursor otherReader(*other);
    ASSERT_EQ(*otherReader.GoFirst(), Move::Done);
    EXPECT_EQ(*otherReader.MemoText(1), "memo one");
    // As long as the old text, eight characters, so it fits the block it replaces.
    ASSERT_TRUE(writer.AssignText(1, "memo 1st"));
    // Leaving record 1 writes its new memo before the second record gets one.
    ASSERT_TRUE(writer.Append());
    ASSERT_TRUE(writer.AssignText(1, "memo two"));
    ASSERT_TRUE(writer.Flush());
    // Until the refresh the other table keeps the count it read on opening, although the file
    // already holds two records.
    EXPECT_EQ((*other)->RecordCount(), 1u);
    ASSERT_TRUE((*other)->Refresh());
    EXPECT_EQ((*other)->RecordCount(), 2u);
    // Moves again after the refresh, so that the record and its memo are read anew.
    ASSERT_EQ(*otherReader.GoFirst(), Move::Done);
    EXPECT_EQ(*otherReader.MemoText(1), "memo 1st");
    ASSERT_EQ(*otherReader.GoTo(2), Move::Done);
    EXPECT_EQ(*otherReader.MemoText(1), "memo two");
}

// Each cursor holds its own copy of the record and writes only the fields it changed. If a flush
// wrote the whole copy, the second one would put blanks over the first one's field A.
TEST(Cursor, TwoWritersOfOneRecordKeepEachOthersFields)
{
    TempDirectory directory;
    const auto path = directory / "w.dbf";
    {
        auto table = Make(path, std::vector<FieldSpec>{{"A", 'C', 3, 0}, {"B", 'C', 3, 0}});
        Cursor cursor(table);
        ASSERT_TRUE(cursor.Append());
        ASSERT_TRUE(cursor.Flush());
    }
    // Two tables on the file stand for two processes: each reads the record, changes one field.
    auto first = Table::Open(path), second = Table::Open(path);
    ASSERT_TRUE(first && second);
    // Both cursors load the same blank record here, before either writes, so each copy is out of
    // date for the other's field.
    Cursor one(*first), two(*second);
    ASSERT_TRUE(one.AssignText(0, "one"));
    ASSERT_TRUE(two.AssignText(1, "two"));
    ASSERT_TRUE(two.SetDeleted(true));
    ASSERT_TRUE(one.Flush());
    ASSERT_TRUE(two.Flush());
    // The first byte is the deletion mark, then A and B with three bytes each. The cursor that
    // wrote last also picked up the other's "one" in its own copy.
    EXPECT_EQ(two.RecordBytes(), "*onetwo");
    auto reopened = Table::Open(path);
    Cursor check(*reopened);
    EXPECT_EQ(check.RecordBytes(), "*onetwo");
}

// Follows one memo through a shorter text, a longer one, a dropped one and an empty one, in each
// format. The field's raw text is the pointer to the block, so comparing it shows whether the memo
// moved.
TEST(Table, MemoReplacementReusesBlocksWhenTheTextFitsAndAppendsOtherwise)
{
    for (FileFlavour flavour : {FileFlavour::DBase3, FileFlavour::DBase4, FileFlavour::FoxPro2}) {
        TempDirectory directory;
        auto table = Make(directory / "m.dbf", std::vector<FieldSpec>{{"NOTES", 'M', 0, 0}}, flavour);
        Cursor cursor(table);
        // ASSERT returns only from this lambda, not from the test, so after a failure in here the
        // checks below still run.
        auto assign = [&](const std::string& text) {
            ASSERT_TRUE(cursor.AssignText(0, text));
            ASSERT_TRUE(cursor.Flush());
        };
        ASSERT_TRUE(cursor.Append());
        assign(std::string(300, 'a'));
        const std::string firstPointer(cursor.RawText(0));
        const auto sizeAfterFirst = std::filesystem::file_size(table->MemoPath());
        // Five characters fit where 300 stood: the pointer and the file size both stay as they
        // were.
        assign("short");
        EXPECT_EQ(cursor.RawText(0), firstPointer);
        EXPECT_EQ(std::filesystem::file_size(table->MemoPath()), sizeAfterFirst);
        // 3000 characters do not fit the space of the first 300, so the memo goes to the end of
        // the file and gets a new pointer.
        assign(std::string(3000, 'b'));
        EXPECT_NE(cursor.RawText(0), firstPointer);
        EXPECT_GT(std::filesystem::file_size(table->MemoPath()), sizeAfterFirst);
        // The file is filled up to whole blocks, so that the next memo can start on a block
        // boundary.
        EXPECT_EQ(std::filesystem::file_size(table->MemoPath()) % table->MemoBlockSize(), 0u);
        EXPECT_EQ(*cursor.MemoText(0), std::string(3000, 'b'));

        // A change that is dropped leaves the memo file alone, even where the text would fit in place.
        const auto sizeBefore = std::filesystem::file_size(table->MemoPath());
        ASSERT_TRUE(cursor.AssignText(0, "undone"));
        // The cursor that made the change reads its pending text, although the memo file does not
        // hold it yet.
        EXPECT_EQ(*cursor.MemoText(0), "undone");
        cursor.Discard();
        EXPECT_EQ(*cursor.MemoText(0), std::string(3000, 'b'));
        EXPECT_EQ(std::filesystem::file_size(table->MemoPath()), sizeBefore);

        // Empty text takes no block: the ten-character pointer is blanked, the same as in a record
        // that never had a memo.
        assign("");
        EXPECT_EQ(cursor.RawText(0), std::string(10, ' '));
    }
}

// Five records with 2 and 4 deleted shrink to three, so old records 1, 3 and 5 become 1, 2 and 3.
// The cursors open on the table have to follow their records to the new numbers, and both files
// are checked again through a fresh table.
TEST(Table, PackRemovesDeletedRecordsCompactsMemosAndMovesCursors)
{
    TempDirectory directory;
    const auto path = directory / "p.dbf";
    auto table = Make(path, std::vector<FieldSpec>{{"N", 'N', 3, 0}, {"NOTES", 'M', 0, 0}});
    Cursor cursor(table), watcher(table);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(cursor.Append());
        ASSERT_TRUE(cursor.AssignNumber(0, i));
        ASSERT_TRUE(cursor.AssignText(1, std::string(200, static_cast<char>('a' + i))));
        ASSERT_TRUE(cursor.AssignText(1, std::string(900, static_cast<char>('A' + i)))); // leaves the 200 behind
        ASSERT_TRUE(cursor.SetDeleted(i % 2 == 0));
    }
    ASSERT_EQ(*watcher.GoTo(4), Move::Done); // deleted: moves on to record 5, which becomes 3
    ASSERT_EQ(*cursor.GoTo(3), Move::Done);
    ASSERT_TRUE(cursor.AssignText(0, "33")); // pending: pack writes it first

    auto summary = table->Pack();
    ASSERT_TRUE(summary) << summary.GetError().Text();
    EXPECT_EQ(summary->recordsKept, 3u);
    EXPECT_EQ(summary->recordsRemoved, 2u);
    // The memos of the two deleted records are not carried over, so the memo file has to become
    // smaller.
    EXPECT_LT(summary->memoBytesAfter, summary->memoBytesBefore);
    EXPECT_EQ(table->RecordCount(), 3u);
    // This cursor stood on old record 3, the second of those kept, and its pending 33 was written
    // before the records were copied.
    EXPECT_EQ(cursor.RecordNumber(), 2u);
    EXPECT_EQ(cursor.RawText(0), " 33");
    EXPECT_EQ(watcher.RecordNumber(), 3u);
    EXPECT_EQ(watcher.RawText(0), "  5");

    auto reopened = Table::Open(path);
    ASSERT_TRUE(reopened);
    Cursor check(*reopened);
    const char* expected[] = {"  1", " 33", "  5"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(*check.GoTo(static_cast<std::uint32_t>(i + 1)), Move::Done);
        EXPECT_EQ(check.RawText(0), expected[i]);
        EXPECT_FALSE(check.IsDeleted());
        // Row i was record 2 * i + 1 before the pack, so the letters are B, D and F: for i = 1 it
        // is old record 3 and 'A' + 3.
        EXPECT_EQ(*check.MemoText(1), std::string(900, static_cast<char>('A' + 2 * i + 1)));
    }
    // Header, three records and the end mark, with nothing left over from the longer file.
    EXPECT_EQ(std::filesystem::file_size(path), (*reopened)->HeaderLength() + 3u * (*reopened)->RecordLength() + 1);
    // The 512-byte header, then three memos: 900 bytes of text and the 8-byte block header make
    // 908, which takes 960 in blocks of 64.
    EXPECT_EQ(std::filesystem::file_size((*reopened)->MemoPath()), 512u + 3 * 960);
    // Only the table and its memo file may remain; working files of the pack have to be gone.
    for (const auto& entry : std::filesystem::directory_iterator(directory.path))
        EXPECT_TRUE(entry.path().extension() == ".dbf" || entry.path().extension() == ".fpt") << entry.path();
}

// Packing replaces the file, so another open table would go on using the old one. A second table
// counts as elsewhere even in the same process.
TEST(Table, PackRefusesWhileAnotherTableHasTheFileOpen)
{
    TempDirectory directory;
    const auto path = directory / "p.dbf";
    auto table = Make(path, std::vector<FieldSpec>{{"N", 'N', 3, 0}});
    {
        // Read-only access is enough to block the pack, since a reader depends on the record
        // positions too.
        auto other = Table::Open(path, Access::ReadOnly);
        ASSERT_TRUE(other);
        auto packed = table->Pack();
        ASSERT_FALSE(packed);
        EXPECT_NE(packed.GetError().reason.find("open elsewhere"), std::string::npos);
    }
    // The other table closed with its block, so nothing stands in the way now.
    EXPECT_TRUE(table->Pack());
    EXPECT_TRUE(table->Pack()); // the new file is as packable as the old
    // Opened after two packs, so this shows that the replacement file is guarded against a further
    // pack just as the first one was.
    auto other = Table::Open(path);
    EXPECT_FALSE(table->Pack());
}

// Lays out by hand the files that a pack leaves when it stops, once before and once after its
// commit. The name alone tells the two apart: .packing is dropped and .packed is put in place.
TEST(Table, AnInterruptedPackFinishesOrVanishesOnTheNextOpen)
{
    TempDirectory directory;
    const auto path = directory / "p.dbf";
    {
        auto table = Make(path, std::vector<FieldSpec>{{"N", 'N', 3, 0}});
        Cursor cursor(table);
        ASSERT_TRUE(cursor.Append());
        ASSERT_TRUE(cursor.AssignNumber(0, 1));
        ASSERT_TRUE(cursor.Flush());
    }
    const std::string original = ReadBytes(path);
    // Before the commit: the half-written file is debris and the original stands; but only
    // once nobody has the file open, since a pack may be writing it right now.
    {
        auto packing = Table::Open(path);
        ASSERT_TRUE(packing);
        // Forty bytes end within the header, so this could not pass for a complete table.
        WriteBytes(directory / "p.dbf.packing", original.substr(0, 40));
        // Opens beside the table above, so it is not alone and has to leave the unfinished file
        // where it is.
        ASSERT_TRUE(Table::Open(path));
        EXPECT_TRUE(std::filesystem::exists(directory / "p.dbf.packing"));
    }
    // Nobody else has the file open now, so this open clears the debris away.
    ASSERT_TRUE(Table::Open(path));
    EXPECT_FALSE(std::filesystem::exists(directory / "p.dbf.packing"));
    EXPECT_EQ(ReadBytes(path), original);
    // After the commit: the packed file takes the original's place.
    std::string packed = original;
    // Byte 4 is the lowest byte of the record count; with a count of 1 the higher bytes are zero
    // already.
    packed[4] = 0; // no records
    // Takes off the end mark and the only record, four bytes with its deletion mark and N(3); the
    // mark is then put back.
    packed.resize(packed.size() - 1 - 4);
    packed += '\x1A';
    WriteBytes(directory / "p.dbf.packed", packed);
    auto table = Table::Open(path);
    ASSERT_TRUE(table);
    // A count of 0 shows that the packed file was used, as the original holds one record.
    EXPECT_EQ((*table)->RecordCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(directory / "p.dbf.packed"));
}

// Dates the file back by hand, then changes one record and expects today's date, both in the open
// table and on disk.
TEST(Table, TheFirstChangeWritesTheDateOfLastUpdate)
{
    TempDirectory directory;
    const auto path = directory / "d.dbf";
    {
        auto table = Make(path, std::vector<FieldSpec>{{"N", 'N', 3, 0}});
        Cursor cursor(table);
        ASSERT_TRUE(cursor.Append());
        ASSERT_TRUE(cursor.Flush());
    }
    std::string bytes = ReadBytes(path);
    // The year byte counts from 1900; month and day follow it in the next two bytes.
    bytes[1] = 99; // 1999-01-02
    bytes[2] = 1;
    bytes[3] = 2;
    WriteBytes(path, bytes);
    auto table = Table::Open(path);
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)->LastUpdate(), *Date::FromYearMonthDay(1999, 1, 2));
    Cursor cursor(*table);
    ASSERT_TRUE(cursor.AssignNumber(0, 5));
    ASSERT_TRUE(cursor.Flush());
    EXPECT_EQ((*table)->LastUpdate(), Date::Today());
    // A separate open reads the header from disk, so the date is not merely updated in memory.
    EXPECT_EQ(Table::Open(path).Value()->LastUpdate(), Date::Today());
}

// CSV is UTF-8 outside and the file's code page inside. One name is taken in and dumped again
// unchanged, and a character that the code page lacks stops the import with its exact place.
TEST(Table, CsvTextGoesThroughTheFilesCodePage)
{
    TempDirectory directory;
    CreateOptions options;
    options.codePage = CodePage::Dos850;
    auto created = Table::Create(directory / "cp.dbf", std::vector<FieldSpec>{{"NAME", 'C', 8, 0}}, options);
    ASSERT_TRUE(created);
    // The code page is recorded in the header through this byte.
    EXPECT_EQ((*created)->LanguageDriver(), 0x02);
    std::istringstream csv("NAME\n\xC3\xBC\xC3\x9F\n"); // üß
    ASSERT_TRUE(ImportCsv(*created, csv, "in.csv"));
    Cursor cursor(*created);
    // Two bytes each in UTF-8, the letters become one byte each, 81 and E1, and six spaces fill
    // the field of eight.
    EXPECT_EQ(cursor.RawText(0), "\x81\xE1      ");
    std::ostringstream dumped;
    DumpOptions dumpOptions;
    dumpOptions.csv = true;
    ASSERT_TRUE(DumpTable(cursor, dumped, dumpOptions));
    // The dump ends its lines with CR LF although the input had LF alone.
    EXPECT_EQ(dumped.str(), "NAME\r\n\xC3\xBC\xC3\x9F\r\n");
    std::istringstream euro("NAME\n\xE2\x82\xAC\n"); // the euro sign has no place in code page 850
    auto refused = ImportCsv(*created, euro, "euro.csv");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.GetError().location, "euro.csv: row 1 (line 2), field NAME, character 1");
    // Still the one record from the first import: the refused row left nothing behind.
    EXPECT_EQ((*created)->RecordCount(), 1u);
}

TEST(Table, ReadOnlyOnDiskOpensReadOnlyAndRefusesWrites)
{
    TempDirectory directory;
    const auto path = directory / "r.dbf";
    // The returned table is not kept, so it closes at once and the file is free when its mode
    // changes.
    Make(path, std::vector<FieldSpec>{{"N", 'N', 3, 0}});
    ::chmod(path.c_str(), 0444);
    // No access is asked for, yet the open succeeds and falls back to reading instead of failing.
    auto table = Table::Open(path);
    ASSERT_TRUE(table);
    EXPECT_TRUE((*table)->IsReadOnly());
    Cursor cursor(*table);
    EXPECT_FALSE(cursor.Append());
}

// Each change is refused at the call that makes it, not later at a flush, and the file must come
// out byte for byte the same.
TEST(Table, ReadOnlyAccessRefusesEveryWrite)
{
    TempDirectory directory;
    const auto path = directory / "r.dbf";
    {
        auto table = Make(path, std::vector<FieldSpec>{{"N", 'N', 3, 0}, {"NOTES", 'M', 0, 0}});
        Cursor cursor(table);
        ASSERT_TRUE(cursor.Append());
        ASSERT_TRUE(cursor.Flush());
    }
    const std::string before = ReadBytes(path);
    auto table = Table::Open(path, Access::ReadOnly);
    ASSERT_TRUE(table);
    EXPECT_TRUE((*table)->IsReadOnly());
    Cursor cursor(*table);
    EXPECT_FALSE(cursor.AssignText(0, "1"));
    EXPECT_FALSE(cursor.AssignText(1, "memo"));
    EXPECT_FALSE(cursor.SetDeleted(true));
    EXPECT_FALSE(cursor.Append());
    EXPECT_FALSE((*table)->Pack());
    EXPECT_EQ(ReadBytes(path), before);
}

// Lowers the count by hand below the records present. A reader ignores and reports the surplus, a
// writer that is not alone cuts it with its next append, and one that is alone cuts it on opening.
TEST(Table, RecordsPastTheCountAreIgnoredAndCutByTheNextWriter)
{
    // What a crash between writing an appended record and raising the count leaves behind.
    TempDirectory directory;
    const auto path = directory / "c.dbf";
    {
        auto table = Make(path, std::vector<FieldSpec>{{"N", 'N', 3, 0}});
        Cursor cursor(table);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(cursor.Append());
        ASSERT_TRUE(cursor.Flush());
    }
    std::string bytes = ReadBytes(path);
    // Three records are on file but the header now admits to one.
    bytes[4] = 1;
    WriteBytes(path, bytes);
    // The size without the two surplus records, each four bytes: the deletion mark and N(3).
    const std::uintmax_t oneRecord = bytes.size() - 2 * 4;
    auto readOnly = Table::Open(path, Access::ReadOnly);
    ASSERT_TRUE(readOnly);
    EXPECT_EQ((*readOnly)->RecordCount(), 1u);
    ASSERT_EQ((*readOnly)->Warnings().size(), 1u);
    EXPECT_NE((*readOnly)->Warnings()[0].Text().find("2 whole records past the header's count 1"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(path), bytes.size());
    {
        // Open elsewhere too: the open leaves the bytes (an append may be running), the next append cuts them.
        auto table = Table::Open(path);
        ASSERT_TRUE(table);
        EXPECT_EQ(std::filesystem::file_size(path), bytes.size());
        Cursor cursor(*table);
        // The new record takes number 2, the next after the count, in the place where the surplus
        // began.
        EXPECT_EQ(*cursor.Append(), 2u);
        ASSERT_TRUE(cursor.Flush());
        EXPECT_EQ(std::filesystem::file_size(path), oneRecord + 4);
    }
    // Closes the reader; while it stayed open, the last open below would not be alone with the
    // file.
    readOnly->reset();
    bytes = ReadBytes(path);
    // The append above left two records, so lowering the count again makes one of them surplus.
    bytes[4] = 1;
    WriteBytes(path, bytes);
    // Alone with the file, a writable open cuts them at once.
    auto table = Table::Open(path);
    ASSERT_TRUE(table);
    EXPECT_EQ(std::filesystem::file_size(path), oneRecord);
    EXPECT_TRUE(CheckTable(path).empty());
}

// A program opening the file while another appends and closes it: the other's records are
// counted by the time the opener, then alone, looks for bytes no count covers, and they stay.
TEST(Table, AnOpenerThatFindsItselfAloneKeepsWhatAnotherAppendedMeanwhile)
{
    TempDirectory directory;
    // Static, so that the handler can use it without capturing anything.
    static std::filesystem::path path;
    path = directory / "shared.dbf";
    Make(path, std::vector<FieldSpec>{{"N", 'N', 5, 0}});
    // Stops the open between two of its steps to let another process in. The flag is set before
    // the fork, so the child, whose own open passes the same point, does not fork again.
    SetCrashHandler([](std::string_view point) {
        static bool done = false;
        if (point != "opened, before looking past the count" || std::exchange(done, true))
            return;
        // Between reading the header and finding itself alone, another program appends three
        // records and closes the file.
        pid_t child = fork();
        if (child == 0) {
            auto other = Table::Open(path);
            int status = other ? 0 : 1;
            Cursor cursor(*other);
            for (int i = 0; i < 3 && status == 0; ++i)
                if (!cursor.Append() || !cursor.AssignNumber(0, i) || !cursor.Flush())
                    status = 2;
            // Leaves without running destructors, which would remove the test folder under the
            // parent. The records are on disk by then because each was flushed.
            _exit(status);
        }
        int status = 0;
        // The open goes on only when the child has finished and its files are closed.
        waitpid(child, &status, 0);
    });
    auto table = Table::Open(path);
    // Taken off before the checks, since a failing ASSERT leaves the test and the handler would
    // stay on for later ones.
    SetCrashHandler(nullptr);
    ASSERT_TRUE(table);
    EXPECT_TRUE((*table)->Warnings().empty()) << (*table)->Warnings().front().Text();
    EXPECT_EQ((*table)->RecordCount(), 3u);
    // The exact length shows that the child's three records were neither cut off nor followed by
    // stray bytes.
    EXPECT_EQ(std::filesystem::file_size(path), (*table)->HeaderLength() + 3u * (*table)->RecordLength() + 1);
}

// Both processes append 300 records at once to one file. The order in which they mix is open, but
// each one's own numbers must appear complete and rising.
TEST(Table, TwoProcessesAppendingAtOnceLoseNothing)
{
    TempDirectory directory;
    const auto path = directory / "shared.dbf";
    Make(path, std::vector<FieldSpec>{{"WHO", 'C', 1, 0}, {"N", 'N', 5, 0}});
    constexpr int perProcess = 300;
    // Reports by return value, which serves as the child's exit status; a failed check inside the
    // child would not reach the parent's test run.
    auto work = [&](char who) {
        // Opened after the fork, so the two processes share the file but no open table.
        auto table = Table::Open(path);
        if (!table)
            return 1;
        Cursor cursor(*table);
        for (int i = 0; i < perProcess; ++i)
            if (!cursor.Append() || !cursor.AssignText(0, std::string(1, who)) || !cursor.AssignNumber(1, i) || !cursor.Flush())
                return 1;
        return 0;
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(work('B'));
    const int mine = work('A');
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(mine, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    auto table = Table::Open(path);
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)->RecordCount(), 2u * perProcess);
    EXPECT_TRUE((*table)->Warnings().empty());
    Cursor cursor(*table);
    int next[2] = {0, 0};
    for (auto moved = cursor.GoFirst(); *moved == Move::Done; moved = cursor.Skip(1)) {
        const int who = cursor.RawText(0) == "A" ? 0 : 1;
        ASSERT_TRUE(cursor.RawText(0) == "A" || cursor.RawText(0) == "B");
        // For each writer the numbers run 0, 1, 2 and so on in record order; a lost, doubled or
        // overwritten record would break the run.
        EXPECT_EQ(cursor.GetValue(1)->number, next[who]++);
    }
    EXPECT_EQ(next[0], perProcess);
    EXPECT_EQ(next[1], perProcess);
}

// A record's edit lock excludes every other table, in this process or another, and tells
// them who holds it; it goes with the process that held it, however that ends.
TEST(Table, EditLockNamesItsHolderAndGoesWithIt)
{
    TempDirectory directory;
    const auto path = directory / "lock.dbf";
    {
        // Created in a block of its own, so that this table is closed before the ones that compete
        // for the lock are opened.
        auto created = Table::Create(path, std::vector<FieldSpec>{{"N", 'N', 3, 0}});
        ASSERT_TRUE(created);
        Cursor cursor(*created);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(cursor.Append() && cursor.AssignNumber(0, i) && cursor.Flush());
    }
    auto mine = Table::Open(path);
    auto second = Table::Open(path);
    ASSERT_TRUE(mine && second);
    // The result has two layers: the outer one says whether the attempt worked, the inner one
    // names the holder and is empty when the lock was granted.
    auto taken = (*mine)->LockForEdit(2);
    ASSERT_TRUE(taken && !*taken);
    ASSERT_TRUE((*mine)->LockForEdit(2) && !*(*mine)->LockForEdit(2)) << "holding it already";
    auto refused = (*second)->LockForEdit(2);
    ASSERT_TRUE(refused && *refused);
    // Two tables in one process exclude each other as well, and the flag tells this apart from a
    // lock held by another program.
    EXPECT_TRUE((*refused)->thisProgram);
    EXPECT_EQ((*refused)->processId, getpid());
    EXPECT_FALSE((*refused)->user.empty());
    ASSERT_TRUE((*second)->LockForEdit(3) && !*(*second)->LockForEdit(3)) << "another record is free";
    (*second)->UnlockForEdit(3);
    (*mine)->UnlockForEdit(2);

    // A child process takes record 1 and waits; the parent sees it by its process id, and the
    // record is free once the child has gone without letting it go.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto own = Table::Open(path);
        char byte = own && (*own)->LockForEdit(1) && !*(*own)->LockForEdit(1) ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        _exit(0); // without unlocking
    }
    char byte = 0;
    // Blocks until the child has tried to take the lock; asking earlier could find the record
    // still free.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    auto held = (*mine)->LockForEdit(1);
    ASSERT_TRUE(held && *held);
    EXPECT_EQ((*held)->processId, child);
    EXPECT_FALSE((*held)->thisProgram);
    (void)!write(release[1], &byte, 1);
    int status = 0;
    // The lock lasts as long as the process, so the parent waits for its end before trying again.
    waitpid(child, &status, 0);
    auto freed = (*mine)->LockForEdit(1);
    ASSERT_TRUE(freed && !*freed);
    for (int descriptor : {ready[0], ready[1], release[0], release[1]})
        close(descriptor);
}

// Each record takes 207 bytes, the deletion mark with 6 and 200, so 3000 of them come to 621,000
// bytes. They are read backwards first and then by a jump into the middle.
TEST(Table, ReadsLargeTablesThroughTheCacheInEitherDirection)
{
    TempDirectory directory;
    auto table = Make(directory / "big.dbf", std::vector<FieldSpec>{{"N", 'N', 6, 0}, {"PAD", 'C', 200, 0}});
    Cursor cursor(table);
    constexpr int count = 3000; // several cache blocks of 327 records
    for (int i = 1; i <= count; ++i) {
        ASSERT_TRUE(cursor.Append());
        ASSERT_TRUE(cursor.AssignNumber(0, i));
    }
    ASSERT_TRUE(cursor.Flush());
    auto reopened = Table::Open(directory / "big.dbf");
    Cursor reader(*reopened);
    int expected = count;
    // Ends when the step back from record 1 reports the beginning of the file. The countdown must
    // then stand at 0, which shows that no record was skipped or read twice.
    for (auto moved = reader.GoLast(); *moved == Move::Done; moved = reader.Skip(-1))
        ASSERT_EQ(reader.GetValue(0)->number, expected--);
    EXPECT_EQ(expected, 0);
    ASSERT_EQ(*reader.GoTo(1234), Move::Done);
    EXPECT_EQ(reader.GetValue(0)->number, 1234);
}

} // namespace
