// A migrated table opened through the engine: every move the controls make (first, last,
// skips of any size, seeks, positions) lands where it lands on the file, in record order and
// in every tag's order, and each record reads as the file's does.

#include <gtest/gtest.h>
#include <unistd.h>

#include "People.h"
#include "ServerCluster.h"
#include "ostrad/Engine.h"
#include "ostrad/pg/Connection.h"
#include "ostrad/pg/ServerTable.h"
#include "sarvel/DataSource.h"
#include "sarvel/Master.h"

namespace {

using namespace velk::ostrad;

// What the controls see of the current record: its number, deletion mark and every field's text.
std::string Shown(DataFile& data)
{
    if (data.GetCursor().IsEof())
        return "EOF";
    std::string shown = std::to_string(DataRecordNumber(&data)) + (DataIsDeleted(&data) ? "*" : " ");
    for (std::size_t i = 0; i < data.GetTable().Fields().size(); ++i)
        shown += "|" + FieldText(data.FieldByIndex(i));
    return shown;
}

class ServerTableTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(TheCluster().Problem(), "");
        folder = new TempDirectory;
        file = MakePeopleFile(*folder, "walk.dbf");
        Outcome migrated = Velk({"dbf", "to-pg", file, "--connection", TheCluster().Connection()});
        ASSERT_EQ(migrated.status, 0) << migrated.err;
    }
    static void TearDownTestSuite() { delete folder; }

    void SetUp() override
    {
        auto fileTable = Table::Open(file, Access::ReadOnly);
        ASSERT_TRUE(fileTable);
        auto serverTable = pg::OpenServerTable(TheCluster().Connection(), "walk");
        ASSERT_TRUE(serverTable) << serverTable.GetError().Text();
        local = std::make_unique<DataFile>(*fileTable);
        remote = std::make_unique<DataFile>(*serverTable);
    }

    // Both on the same order; false when the server has no such tag.
    bool Select(const std::string& tag)
    {
        if (tag.empty()) {
            local->SelectTag(nullptr);
            remote->SelectTag(nullptr);
            return true;
        }
        IndexTag* remoteTag = remote->TagByName(tag);
        if (!remoteTag)
            return false;
        local->SelectTag(local->TagByName(tag));
        remote->SelectTag(remoteTag);
        return true;
    }

    // The same operation on both; its code and where it left each.
    template<typename Operation>
    void Same(Operation operation, const std::string& what)
    {
        const int expected = operation(local.get());
        const int actual = operation(remote.get());
        EXPECT_EQ(actual, expected) << what << ": " << remote->LastError();
        EXPECT_EQ(Shown(*remote), Shown(*local)) << what;
    }

    static inline TempDirectory* folder = nullptr;
    static inline std::string file;
    std::unique_ptr<DataFile> local, remote;
};

const std::vector<std::string> orders = {"", "LAST", "FULL", "BORNLAST", "AMOUNT", "RICHEST", "BORN"};

TEST_F(ServerTableTest, WalksEveryOrderAsTheFileDoes)
{
    EXPECT_EQ(DataRecordCount(remote.get()), DataRecordCount(local.get()));
    for (const std::string& order : orders) {
        ASSERT_TRUE(Select(order)) << order;
        const std::string in = "order '" + order + "'";
        Same([](DataFile* data) { return DataGoFirst(data); }, in + " first");
        for (int step = 0; step < 8; ++step)
            Same([](DataFile* data) { return DataSkip(data, 1); }, in + " forward " + std::to_string(step));
        Same([](DataFile* data) { return DataSkip(data, -1); }, in + " back from the end");
        Same([](DataFile* data) { return DataGoLast(data); }, in + " last");
        for (int step = 0; step < 8; ++step)
            Same([](DataFile* data) { return DataSkip(data, -1); }, in + " backward " + std::to_string(step));
        Same([](DataFile* data) { return DataGoFirst(data); }, in + " first again");
        for (int count : {2, 3, -1, 4, -4, 100, -2, -100, 0})
            Same([count](DataFile* data) { return DataSkip(data, count); }, in + " skip " + std::to_string(count));
    }
}

TEST_F(ServerTableTest, SeeksLandWhereTheFileSeeks)
{
    struct Case {
        std::string tag;
        KeyValue key;
    };
    auto text = [](std::string_view value) {
        KeyValue key;
        key.type = 'C';
        key.text = value;
        return key;
    };
    auto number = [](double value) {
        KeyValue key;
        key.type = 'N';
        key.number = value;
        return key;
    };
    auto date = [](std::string_view stored) {
        KeyValue key;
        key.type = 'D';
        key.date = stored.empty() ? Date() : *Date::FromStored(stored);
        return key;
    };
    const std::vector<Case> cases = {
        {"LAST", text("Smi")},       {"LAST", text("Smith")},  {"LAST", text("smith")},  {"LAST", text("ZZZ")},
        {"LAST", text("")},          {"FULL", text("SMITH")},  {"BORN", date("19800105")}, {"BORN", date("")},
        {"RICHEST", number(12.5)},   {"RICHEST", number(1e9)}, {"AMOUNT", text("     12.50")}, {"BORNLAST", text("19800105S")},
        // Values with the key's trailing blanks (an exact query pads its value to the key's length).
        {"LAST", text("Smith       ")}, {"LAST", text("Smith ")}, {"FULL", text("SMITH       Anna")}, {"LAST", text("            ")},
    };
    for (const Case& test : cases)
        for (SeekMode mode : {SeekMode::AtLeast, SeekMode::After}) {
            ASSERT_TRUE(Select(test.tag));
            const std::string what = test.tag + " " + std::string(test.key.text) + (mode == SeekMode::After ? " after" : " at least");
            Same([&](DataFile* data) { return static_cast<int>(*data->SelectedTag()->Seek(data->GetCursor(), test.key, mode)); }, what);
            Same([](DataFile* data) { return DataSkip(data, 1); }, what + ", then on");
        }
}

TEST_F(ServerTableTest, PositionsRunFromFirstToLastAndBack)
{
    for (const std::string& order : orders) {
        ASSERT_TRUE(Select(order));
        ASSERT_EQ(DataGoFirst(remote.get()), 0);
        EXPECT_EQ(DataPosition(remote.get()), 0.0) << order;
        double previous = 0;
        while (DataSkip(remote.get(), 1) == 0) {
            const double position = DataPosition(remote.get());
            EXPECT_GE(position, previous) << order;
            previous = position;
        }
        EXPECT_EQ(previous, 1.0) << order;
        for (double fraction : {0.0, 0.5, 1.0}) {
            Same([fraction](DataFile* data) { return DataSetPosition(data, fraction); }, order + " at " + std::to_string(fraction));
        }
    }
}

TEST_F(ServerTableTest, ServerTableIsReadOnlyAndRefusesTablesItCannotRead)
{
    EXPECT_TRUE(remote->GetTable().IsReadOnly());
    auto missing = pg::OpenServerTable(TheCluster().Connection(), "no_such_table");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.GetError().Text(), "server: no table no_such_table");
    auto opened = velk::ostrad::pg::Connection::Open(TheCluster().Connection());
    ASSERT_TRUE(opened);
    ASSERT_TRUE((*opened)->Run("CREATE TABLE plain (id integer)"));
    auto plain = pg::OpenServerTable(TheCluster().Connection(), "plain");
    ASSERT_FALSE(plain);
    EXPECT_EQ(plain.GetError().Text(), "plain: has no _recno and _deleted columns (a table that velk dbf to-pg made has them)");
}

// Another user's committed insert reaches a data source over the server: the master's look for
// changes refreshes it, and its links hear that the lists must be laid out again; nothing is
// refreshed while nobody changed anything, or while the source holds unsaved changes.
TEST_F(ServerTableTest, OthersCommittedChangesRefreshTheDataSource)
{
    ASSERT_EQ(Velk({"dbf", "to-pg", file, "--connection", TheCluster().Connection(), "--table", "shared"}).status, 0);
    velk::sarvel::Master master;
    velk::sarvel::DataSourceSettings settings;
    settings.name = "People";
    settings.connection = TheCluster().Connection();
    settings.table = "shared";
    settings.tag = "LAST";
    (void)master.SetDataSources({settings});
    velk::sarvel::DataSource& source = *master.Sources().front();
    ASSERT_TRUE(source.Open());
    static int moves = 0;
    moves = 0;
    int control = 0;
    source.Link(&control, 0, velk::sarvel::ActionKind::None, [](void*, int code, std::int32_t*) {
        if (code == velk::sarvel::MN_RECORDMOVED)
            ++moves;
        return 0;
    });
    master.RefreshChangedSources();
    EXPECT_EQ(moves, 0) << "refreshed with no change";

    auto other = velk::ostrad::pg::Connection::Open(TheCluster().Connection());
    ASSERT_TRUE(other);
    ASSERT_TRUE((*other)->Run("INSERT INTO shared (last, first) VALUES ('Aardvark', 'New')"));
    // The notification travels through the server: wait for it to arrive, not for a clock.
    for (int attempt = 0; attempt < 200 && moves == 0; ++attempt) {
        master.RefreshChangedSources();
        if (moves == 0)
            usleep(10000);
    }
    EXPECT_GT(moves, 0);
    EXPECT_EQ(source.RecordCount(), 8u);
    // The new row has the next record number and its place in the tag, after the blank name.
    ASSERT_TRUE(source.GoTop());
    ASSERT_TRUE(source.Skip(1));
    EXPECT_EQ(source.CurrentRecord(), 8u);
    EXPECT_EQ(source.FieldText(1), std::optional<std::string>("Aardvark    "));
}

} // namespace
