// A process killed at chosen points of its writes (a forked child that ends itself there,
// with no destructors run): the next program to open the files finds them whole, with tags
// that follow the data, or refuses the tags and says why; no work files stay behind.

#include <gtest/gtest.h>

#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempDirectory.h"
#include "ostrad/CrashPoint.h"
#include "ostrad/DbfTools.h"
#include "ostrad/Engine.h"
#include "ostrad/index/CompoundIndex.h"

namespace {

using namespace velk::ostrad;
using velk::Error;
using velk::Result;

std::string_view crashAt;

void EndHere(std::string_view point)
{
    if (point == crashAt)
        _exit(0);
}

class CrashRecovery : public ::testing::Test {
protected:
    std::filesystem::path DataPath() const { return directory / "people.dbf"; }

    // Twenty records, memos, a tag and a unique tag; whatever an earlier case left goes first.
    void MakeFiles()
    {
        for (const auto& entry : std::filesystem::directory_iterator(directory.path))
            std::filesystem::remove(entry.path());
        std::vector<FieldSpec> fields{{"NAME", 'C', 10, 0}, {"N", 'N', 5, 0}, {"NOTES", 'M', 0, 0}};
        auto table = Table::Create(DataPath(), fields);
        ASSERT_TRUE(table) << table.GetError().Text();
        std::istringstream csv(Rows(1, 20));
        ASSERT_TRUE(ImportCsv(*table, csv, "in.csv"));
        auto index = (*table)->EnsureIndex();
        ASSERT_TRUE(index);
        ASSERT_TRUE((*index)->CreateTag({"NAME", "NAME", "", false, false}));
        ASSERT_TRUE((*index)->CreateTag({"UN", "N % 7", "", true, false}));
    }

    static std::string Rows(int first, int last)
    {
        std::string csv = "NAME,N,NOTES\n";
        for (int n = first; n <= last; ++n)
            csv += "name" + std::to_string(n % 13) + "," + std::to_string(n) + ",memo of " + std::to_string(n) + "\n";
        return csv;
    }

    // Runs `work` in a child that ends at `point`; the child must reach it.
    void CrashIn(std::string_view point, const std::function<void(const std::shared_ptr<Table>&)>& work)
    {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            crashAt = point;
            SetCrashHandler(EndHere);
            auto table = Table::Open(DataPath());
            if (table)
                work(*table);
            _exit(3); // the point was never reached
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the child did not reach " << point;
    }

    // Record numbers in the order of the tag.
    static Result<std::vector<std::uint32_t>> Walk(const std::shared_ptr<Table>& table, const char* name)
    {
        DataFile data(table);
        IndexTag* tag = data.TagByName(name);
        if (!tag)
            return Error{name, "no such tag"};
        std::vector<std::uint32_t> order;
        auto moved = tag->GoFirst(data.GetCursor());
        for (; moved && *moved == Move::Done; moved = tag->Skip(data.GetCursor(), 1))
            order.push_back(data.GetCursor().RecordNumber());
        if (!moved)
            return moved.GetError();
        return order;
    }

    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory.path)) {
            const std::string name = entry.path().filename().string();
            if (name != "people.dbf" && name != "people.fpt" && name != "people.cdx")
                names.push_back(name);
        }
        return names;
    }

    TempDirectory directory;
};

void ImportMore(const std::shared_ptr<Table>& table)
{
    std::string csv = "NAME,N,NOTES\n";
    for (int n = 21; n <= 2100; ++n) // past the number told to the index singly: a rebuild
        csv += "more" + std::to_string(n % 17) + "," + std::to_string(n) + ",memo\n";
    std::istringstream in(csv);
    (void)ImportCsv(table, in, "more.csv");
}

void AppendOne(const std::shared_ptr<Table>& table)
{
    Cursor cursor(table);
    if (cursor.Append() && cursor.AssignText(0, "appended") && cursor.AssignText(1, "999"))
        (void)cursor.Flush();
}

void EditFirst(const std::shared_ptr<Table>& table)
{
    Cursor cursor(table);
    if (cursor.GoTo(1) && cursor.AssignText(0, "aaa") && cursor.AssignText(1, "70"))
        (void)cursor.Flush();
}

void DeleteAndPack(const std::shared_ptr<Table>& table)
{
    Cursor cursor(table);
    for (std::uint32_t record = 1; record <= 20; record += 2)
        if (!cursor.GoTo(record) || !cursor.SetDeleted(true) || !cursor.Flush())
            return;
    (void)table->Pack();
}

// Crashes between the data and its tags: a read-only open refuses the tags and says how to
// repair them; the next writable open rebuilds them and says so; then every tag is right.
TEST_F(CrashRecovery, TagsLeftBehindTheDataAreRebuiltOrRefused)
{
    struct Case {
        const char* point;
        void (*work)(const std::shared_ptr<Table>&);
        std::uint32_t records;
    } cases[] = {
        {"import counted, not indexed", ImportMore, 2100},
        {"record appended, not indexed", AppendOne, 21},
        {"record written, not indexed", EditFirst, 20},
        {"pack renamed, not indexed", DeleteAndPack, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        MakeFiles();
        CrashIn(c.point, c.work);
        {
            auto readOnly = Table::Open(DataPath(), Access::ReadOnly);
            ASSERT_TRUE(readOnly);
            EXPECT_EQ((*readOnly)->RecordCount(), c.records);
            auto walked = Walk(*readOnly, "NAME");
            ASSERT_FALSE(walked);
            EXPECT_NE(walked.GetError().Text().find("velk dbf reindex rebuilds them"), std::string::npos) << walked.GetError().Text();
            std::vector<Error> problems = CheckTable(DataPath());
            ASSERT_EQ(problems.size(), 2u); // one per tag
            EXPECT_NE(problems[0].Text().find("people.cdx: tag NAME: may be out of step with the data"), std::string::npos) << problems[0].Text();
        }
        auto table = Table::Open(DataPath());
        ASSERT_TRUE(table);
        ASSERT_TRUE((*table)->Index());
        EXPECT_NE((*table)->Index()->RecoveryNote().find("every tag rebuilt"), std::string::npos);
        auto walked = Walk(*table, "NAME");
        ASSERT_TRUE(walked) << walked.GetError().Text();
        EXPECT_EQ(walked->size(), c.records);
        EXPECT_EQ(Walk(*table, "UN")->size(), 7u);
        table->reset();
        std::vector<Error> problems = CheckTable(DataPath());
        EXPECT_TRUE(problems.empty()) << problems.front().Text();
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        auto again = Table::Open(DataPath());
        ASSERT_TRUE(again);
        EXPECT_EQ((*again)->Index()->RecoveryNote(), ""); // repaired once, then clean
    }
}

// Crashes that leave the tags right: nothing is rebuilt; the work files go at the next open,
// records and memo blocks that no count covers at the next writable one.
TEST_F(CrashRecovery, WhatACrashLeftOverGoesAtTheNextOpen)
{
    struct Case {
        const char* point;
        void (*work)(const std::shared_ptr<Table>&);
        std::uint32_t records;
    } cases[] = {
        {"import written, not counted", ImportMore, 20},
        {"pack written, not renamed", DeleteAndPack, 20},
        {"index rebuilt, not renamed", [](const std::shared_ptr<Table>& table) { (void)table->Index()->Reindex(); }, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        MakeFiles();
        CrashIn(c.point, c.work);
        const bool uncounted = std::string_view(c.point) == "import written, not counted";
        const auto dataSize = std::filesystem::file_size(DataPath()), memoSize = std::filesystem::file_size(directory / "people.fpt");
        if (uncounted) {
            std::vector<Error> problems = CheckTable(DataPath());
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].Text().find("2080 whole records past the header's count 20"), std::string::npos) << problems[0].Text();
        } else {
            // Work files go at any open, check's read-only one too.
            EXPECT_NE(Leftovers(), std::vector<std::string>{});
            std::vector<Error> problems = CheckTable(DataPath());
            EXPECT_TRUE(problems.empty()) << problems.front().Text();
            EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        }
        auto table = Table::Open(DataPath());
        ASSERT_TRUE(table);
        EXPECT_EQ((*table)->RecordCount(), c.records);
        EXPECT_EQ((*table)->Index()->RecoveryNote(), "");
        EXPECT_EQ(Walk(*table, "NAME")->size(), c.records);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        if (uncounted) {
            // The uncounted records and their memo blocks are gone; the counted ones keep theirs.
            EXPECT_EQ(std::filesystem::file_size(DataPath()), (*table)->HeaderLength() + 20u * (*table)->RecordLength() + 1);
            EXPECT_LT(std::filesystem::file_size(DataPath()), dataSize);
            EXPECT_LT(std::filesystem::file_size(directory / "people.fpt"), memoSize);
            Cursor cursor(*table);
            ASSERT_TRUE(cursor.GoTo(20));
            EXPECT_EQ(*cursor.MemoText(2), "memo of 20");
            table->reset();
            std::vector<Error> problems = CheckTable(DataPath());
            EXPECT_TRUE(problems.empty()) << problems.front().Text();
        }
    }
}

// A program that keeps the file open and appends on, while another program's import dies
// before its count: its next append cuts what the import left (the file was never free for a
// writable open to do it).
TEST_F(CrashRecovery, AnAppendAfterAnotherProgramsKilledImportCutsWhatItLeft)
{
    MakeFiles();
    auto table = Table::Open(DataPath());
    ASSERT_TRUE(table);
    AppendOne(*table);
    CrashIn("import written, not counted", ImportMore);
    const auto cut = std::filesystem::file_size(DataPath());
    AppendOne(*table);
    EXPECT_EQ((*table)->RecordCount(), 22u);
    EXPECT_EQ(std::filesystem::file_size(DataPath()), (*table)->HeaderLength() + 22u * (*table)->RecordLength() + 1);
    EXPECT_LT(std::filesystem::file_size(DataPath()), cut);
    table->reset();
    std::vector<Error> problems = CheckTable(DataPath());
    EXPECT_TRUE(problems.empty()) << problems.front().Text();
}

// Programs that stay open while another one dies between its data and its tags find out
// before their next walk: the writable one rebuilds the tags, the read-only one refuses them.
TEST_F(CrashRecovery, AProgramThatStaysOpenFindsAWriterThatDied)
{
    MakeFiles();
    auto writable = Table::Open(DataPath());
    auto readOnly = Table::Open(DataPath(), Access::ReadOnly);
    ASSERT_TRUE(writable && readOnly);
    ASSERT_EQ(Walk(*readOnly, "NAME")->size(), 20u);
    CrashIn("record appended, not indexed", AppendOne);
    auto refused = Walk(*readOnly, "NAME");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.GetError().Text().find("may be out of step with the data"), std::string::npos) << refused.GetError().Text();
    auto walked = Walk(*writable, "NAME");
    ASSERT_TRUE(walked) << walked.GetError().Text();
    EXPECT_EQ(walked->size(), 21u);
    EXPECT_NE((*writable)->Index()->RecoveryNote().find("every tag rebuilt"), std::string::npos);
    // Once rebuilt, the read-only program takes the tags again.
    auto again = Walk(*readOnly, "NAME");
    ASSERT_TRUE(again) << again.GetError().Text();
    EXPECT_EQ(again->size(), 21u);
}

} // namespace
