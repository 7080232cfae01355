// Bulk append (import): the same files as single appends, failures that change nothing, tags and
// memos afterwards, and the locks shared with other programs.

#include "ostrad/Cursor.h"
#include "ostrad/DbfTools.h"
#include "ostrad/Table.h"
#include "ostrad/index/CompoundIndex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempDirectory.h"

namespace {

using namespace velk::ostrad;
using velk::Result;

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::string bytes(std::filesystem::file_size(path), '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::shared_ptr<Table> Make(const std::filesystem::path& path, std::span<const FieldSpec> fields, std::optional<FileFlavour> flavour = {})
{
    CreateOptions options;
    options.flavour = flavour;
    options.replaceExisting = true;
    auto table = Table::Create(path, fields, options);
    EXPECT_TRUE(table) << table.GetError().Text();
    return table ? *table : nullptr;
}

// Records of about 4 KB, so that a thousand of them pass the size at which queued records go down.
std::vector<FieldSpec> WideFields()
{
    std::vector<FieldSpec> fields = {{"N", 'N', 6, 0}, {"NOTES", 'M', 0, 0}, {"BORN", 'D', 0, 0}, {"OK", 'L', 0, 0}};
    for (int i = 0; i < 16; ++i)
        fields.push_back(FieldSpec{"TEXT" + std::to_string(i), 'C', 254, 0});
    return fields;
}

// A memo of several blocks on every seventh row, an empty one on every third, deleted rows.
std::string WideCsv(int rows, int badRow = 0)
{
    std::string csv = "N,NOTES,BORN,OK,TEXT3,DELETED\n";
    for (int row = 1; row <= rows; ++row) {
        std::string notes = row % 3 == 0 ? "" : row % 7 == 0 ? std::string(1500, static_cast<char>('a' + row % 26)) : "note " + std::to_string(row);
        csv += std::to_string(row) + "," + notes + "," + (row == badRow ? "not a date" : "19990101") + "," + (row % 2 ? "T" : "F") + ",text "
               + std::to_string(row) + "," + (row % 5 == 0 ? "*" : "") + "\n";
    }
    return csv;
}

// What a control does: one record at a time, each written by its own append.
void AppendOneByOne(const std::shared_ptr<Table>& table, const std::string& csvText)
{
    std::istringstream csv(csvText);
    std::string line;
    std::getline(csv, line);
    Cursor cursor(table);
    const int notes = table->FieldIndex("NOTES"), born = table->FieldIndex("BORN"), ok = table->FieldIndex("OK"), text = table->FieldIndex("TEXT3");
    while (std::getline(csv, line)) {
        std::vector<std::string> cells;
        std::stringstream cellStream(line);
        for (std::string cell; std::getline(cellStream, cell, ',');)
            cells.push_back(cell);
        cells.resize(6);
        ASSERT_TRUE(cursor.Append());
        ASSERT_TRUE(cursor.AssignText(0, cells[0]));
        ASSERT_TRUE(cursor.AssignText(static_cast<std::size_t>(notes), cells[1]));
        ASSERT_TRUE(cursor.AssignText(static_cast<std::size_t>(born), cells[2]));
        ASSERT_TRUE(cursor.AssignText(static_cast<std::size_t>(ok), cells[3]));
        ASSERT_TRUE(cursor.AssignText(static_cast<std::size_t>(text), cells[4]));
        ASSERT_TRUE(cursor.SetDeleted(cells[5] == "*"));
        ASSERT_TRUE(cursor.Flush());
    }
}

Result<std::uint32_t> Import(const std::shared_ptr<Table>& table, const std::string& csvText)
{
    std::istringstream csv(csvText);
    return ImportCsv(table, csv, "in.csv");
}

TEST(BulkAppend, ImportWritesTheFilesThatSingleAppendsWrite)
{
    TempDirectory directory;
    const std::string existing = "N,NOTES,BORN,OK,TEXT3,DELETED\n1,already here,20000101,T,old,\n";
    struct Case {
        FileFlavour flavour;
        const char* memoExtension;
    } cases[] = {{FileFlavour::DBase3, ".dbt"}, {FileFlavour::DBase4, ".dbt"}, {FileFlavour::FoxPro2, ".fpt"}};
    // One base name in two folders: a dBASE IV memo file holds its data file's name.
    std::filesystem::create_directory(directory / "single");
    std::filesystem::create_directory(directory / "bulk");
    for (const Case& c : cases) {
        auto single = Make(directory / "single/t.dbf", WideFields(), c.flavour);
        auto bulk = Make(directory / "bulk/t.dbf", WideFields(), c.flavour);
        ASSERT_TRUE(single && bulk);
        // Both start with a record made the single way, so the import appends to a file that has one.
        AppendOneByOne(single, existing);
        AppendOneByOne(bulk, existing);
        AppendOneByOne(single, WideCsv(1200));
        auto imported = Import(bulk, WideCsv(1200));
        ASSERT_TRUE(imported) << imported.GetError().Text();
        EXPECT_EQ(*imported, 1200u);
        EXPECT_EQ(bulk->RecordCount(), 1201u);
        single.reset();
        bulk.reset();
        const std::string memo = std::string("t") + c.memoExtension;
        EXPECT_TRUE(ReadBytes(directory / "single/t.dbf") == ReadBytes(directory / "bulk/t.dbf")) << c.memoExtension;
        EXPECT_TRUE(ReadBytes(directory / "single" / memo) == ReadBytes(directory / "bulk" / memo)) << c.memoExtension;
        EXPECT_TRUE(CheckTable(directory / "bulk/t.dbf").empty());
    }
}

// A bad row after many good ones (some already written to disk) leaves both files byte for
// byte as they were, the existing record included; cursors see the old count.
TEST(BulkAppend, AFailedImportLeavesBothFilesAsTheyWere)
{
    TempDirectory directory;
    auto table = Make(directory / "wide.dbf", WideFields(), FileFlavour::FoxPro2);
    ASSERT_TRUE(table);
    ASSERT_TRUE(Import(table, WideCsv(3)));
    const std::string dataBefore = ReadBytes(directory / "wide.dbf"), memoBefore = ReadBytes(directory / "wide.fpt");
    Cursor watcher(table);
    for (int badRow : {1, 1100}) {
        auto imported = Import(table, WideCsv(1200, badRow));
        ASSERT_FALSE(imported);
        EXPECT_NE(imported.GetError().Text().find("row " + std::to_string(badRow) + " (line " + std::to_string(badRow + 1) + "), field BORN"),
                  std::string::npos)
            << imported.GetError().Text();
        EXPECT_EQ(table->RecordCount(), 3u);
        EXPECT_TRUE(ReadBytes(directory / "wide.dbf") == dataBefore) << badRow;
        EXPECT_TRUE(ReadBytes(directory / "wide.fpt") == memoBefore) << badRow;
        ASSERT_TRUE(watcher.GoLast());
        EXPECT_EQ(watcher.RecordNumber(), 3u);
    }
    // The file takes appends again, single and bulk.
    AppendOneByOne(table, WideCsv(1));
    ASSERT_TRUE(Import(table, WideCsv(2)));
    EXPECT_EQ(table->RecordCount(), 6u);
    EXPECT_TRUE(CheckTable(directory / "wide.dbf").empty());
}

// Few new records are told to the index one by one; many rebuild it once. Either way every
// tag equals a fresh build, and memos read back.
TEST(BulkAppend, TagsAndMemosAreRightAfterAnImport)
{
    TempDirectory directory;
    const std::vector<FieldSpec> fields = {{"NAME", 'C', 10, 0}, {"N", 'N', 6, 0}, {"NOTES", 'M', 0, 0}};
    struct Case {
        int rows;
    } cases[] = {{5}, {3000}};
    for (const Case& c : cases) {
        auto table = Make(directory / "tagged.dbf", fields);
        ASSERT_TRUE(table);
        auto index = table->EnsureIndex();
        ASSERT_TRUE(index);
        ASSERT_TRUE((*index)->CreateTag(TagSpec{"NAME", "NAME", "", false, false}));
        ASSERT_TRUE((*index)->CreateTag(TagSpec{"ODD", "STR(N,6)", "N % 2 = 1", false, true}));
        std::string csv = "NAME,N,NOTES\n";
        for (int row = 1; row <= c.rows; ++row)
            csv += "name" + std::to_string((row * 7919) % 1000) + "," + std::to_string(row) + ",memo of " + std::to_string(row) + "\n";
        auto imported = Import(table, csv);
        ASSERT_TRUE(imported) << imported.GetError().Text();
        EXPECT_TRUE(table->Index()->Check().empty()) << c.rows;
        EXPECT_TRUE(table->Index()->Warnings().empty()) << c.rows;
        Cursor cursor(table);
        for (std::uint32_t record : {1u, static_cast<std::uint32_t>(c.rows)}) {
            ASSERT_TRUE(cursor.GoTo(record));
            EXPECT_EQ(*cursor.MemoText(2), "memo of " + std::to_string(record));
        }
        table.reset();
        EXPECT_TRUE(CheckTable(directory / "tagged.dbf").empty()) << c.rows;
    }
}

// Another program holding the header lock (an append, a pack) or the memo file's: the import
// is refused at once, and the file is untouched. Locks are taken as another process would,
// on a descriptor of their own.
TEST(BulkAppend, AnImportIsRefusedWhileAnotherProgramHoldsALock)
{
    TempDirectory directory;
    auto table = Make(directory / "locked.dbf", WideFields(), FileFlavour::FoxPro2);
    ASSERT_TRUE(table);
    ASSERT_TRUE(Import(table, WideCsv(2)));
    const std::string dataBefore = ReadBytes(directory / "locked.dbf");
    struct Case {
        const char* file;
        off_t length;
        const char* message;
    } cases[] = {{"locked.dbf", 32, "locked.dbf: is locked by another program"}, {"locked.fpt", 4, "locked.fpt: is locked by another program"}};
    for (const Case& c : cases) {
        const int other = ::open((directory / c.file).c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(other, 0);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = c.length;
        ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
        auto imported = Import(table, WideCsv(5));
        ASSERT_FALSE(imported);
        EXPECT_NE(imported.GetError().Text().find(c.message), std::string::npos) << imported.GetError().Text();
        EXPECT_TRUE(ReadBytes(directory / "locked.dbf") == dataBefore);
        ::close(other);
    }
    ASSERT_TRUE(Import(table, WideCsv(5)));
    EXPECT_EQ(table->RecordCount(), 7u);
}

// Waiting for another program's lock: told once, then the import goes in when the lock goes;
// past the limit it is refused and the file is untouched.
TEST(BulkAppend, AnImportWaitsForAnotherProgramsLockUpToItsLimit)
{
    TempDirectory directory;
    auto table = Make(directory / "wait.dbf", WideFields(), FileFlavour::FoxPro2);
    ASSERT_TRUE(table);
    const std::string before = ReadBytes(directory / "wait.dbf");
    for (const char* file : {"wait.dbf", "wait.fpt"}) {
        static int other = -1;
        other = ::open((directory / file).c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(other, 0);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = 4;
        ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
        std::vector<std::string> told;
        ImportOptions options;
        LockWait& wait = options.wait;
        wait.limit = std::chrono::milliseconds(100);
        wait.waiting = [&](const std::string& what) { told.push_back(what); };
        std::istringstream csv(WideCsv(3));
        auto refused = ImportCsv(table, csv, "in.csv", options);
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.GetError().Text().find("is locked by another program"), std::string::npos) << refused.GetError().Text();
        EXPECT_NE(refused.GetError().Text().find("(waited 0.1 seconds); nothing was imported"), std::string::npos) << refused.GetError().Text();
        EXPECT_EQ(told.size(), 1u);
        EXPECT_TRUE(ReadBytes(directory / "wait.dbf") == before);
        // The other program lets go while the import waits.
        told.clear();
        wait.limit = std::chrono::seconds(30);
        wait.waiting = [&](const std::string& what) {
            told.push_back(what);
            ::close(other);
        };
        std::istringstream again(WideCsv(3));
        auto imported = ImportCsv(table, again, "in.csv", options);
        ASSERT_TRUE(imported) << imported.GetError().Text();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].substr(0, std::strlen(file)), file);
        ASSERT_TRUE(table->TruncateTo(0));
    }
}

// While a bulk append holds the file, the table's own writers that would share its lock are
// refused, and a second table on the file cannot start one.
TEST(BulkAppend, OtherAppendsWaitOutABulkAppend)
{
    TempDirectory directory;
    auto table = Make(directory / "busy.dbf", std::vector<FieldSpec>{{"N", 'N', 4, 0}, {"NOTES", 'M', 0, 0}});
    ASSERT_TRUE(table);
    auto bulk = BulkAppend::Begin(table);
    ASSERT_TRUE(bulk) << bulk.GetError().Text();
    ASSERT_TRUE((*bulk)->Append(table->BlankRecord()));
    EXPECT_FALSE(table->AppendRecord(table->BlankRecord()));
    EXPECT_FALSE(table->WriteMemo(table->Fields()[1], "", "text"));
    EXPECT_FALSE(table->TruncateTo(0));
    EXPECT_FALSE(BulkAppend::Begin(table));
    auto second = Table::Open(directory / "busy.dbf");
    ASSERT_TRUE(second);
    EXPECT_FALSE(BulkAppend::Begin(*second));
    ASSERT_TRUE((*bulk)->Commit());
    bulk->reset();
    EXPECT_EQ(table->RecordCount(), 1u);
    EXPECT_TRUE(table->AppendRecord(table->BlankRecord()));
    ASSERT_TRUE((*second)->Refresh());
    EXPECT_EQ((*second)->RecordCount(), 2u);
}

// A process that dies in the middle of a bulk append (records and memos already down, no
// count yet) leaves a file that opens with its old records, and the next append goes after them.
TEST(BulkAppend, AnImportCutShortLeavesTheOldCount)
{
    TempDirectory directory;
    const auto path = directory / "cut.dbf";
    auto table = Make(path, WideFields(), FileFlavour::FoxPro2);
    ASSERT_TRUE(table);
    ASSERT_TRUE(Import(table, WideCsv(2)));
    table.reset();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto opened = Table::Open(path);
        if (!opened)
            _exit(1);
        auto bulk = BulkAppend::Begin(*opened);
        if (!bulk)
            _exit(1);
        std::string record = (*opened)->BlankRecord();
        for (int i = 0; i < 2000; ++i)
            if (!(*bulk)->QueueMemo((*opened)->Fields()[1], "lost memo") || !(*bulk)->Append(record))
                _exit(1);
        _exit(0); // no commit, no destructors
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto reopened = Table::Open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ((*reopened)->RecordCount(), 2u);
    ASSERT_TRUE(Import(*reopened, WideCsv(1)));
    EXPECT_EQ((*reopened)->RecordCount(), 3u);
    Cursor cursor(*reopened);
    ASSERT_TRUE(cursor.GoTo(3));
    EXPECT_EQ(*cursor.MemoText(1), "note 1");
}

} // namespace
