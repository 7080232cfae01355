// Editing a migrated table from two connections at once, as two users' forms do: writes to
// different records both stay; a write to a record the other saved or removed meanwhile is
// refused as a conflict and keeps its changes for a second try; appends from both get numbers
// of their own; each hears of the other's commits and not of its own; every value travels as a
// parameter. Then the same through the master's data sources, as the controls see it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "People.h"
#include "ServerCluster.h"
#include "ostrad/Engine.h"
#include "ostrad/pg/Connection.h"
#include "ostrad/pg/Migration.h"
#include "ostrad/pg/ServerTable.h"
#include "sarvel/DataSource.h"
#include "sarvel/Master.h"

namespace {

using namespace velk::ostrad;
namespace sarvel = velk::sarvel;

enum PeopleField : std::size_t { Last, First, Born, Amount, Active, Notes };

class ServerEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(TheCluster().Problem(), "");
        folder = new TempDirectory;
        file = MakePeopleFile(*folder, "people.dbf");
    }
    static void TearDownTestSuite() { delete folder; }

    // A fresh server copy of the people file under `table`.
    static void Migrate(const std::string& table)
    {
        Outcome migrated = Velk({"dbf", "to-pg", file, "--connection", TheCluster().Connection(), "--table", table, "--replace"});
        ASSERT_EQ(migrated.status, 0) << migrated.err;
    }

    static std::shared_ptr<Table> Open(const std::string& table, Access access = Access::ReadWrite)
    {
        auto opened = pg::OpenServerTable(TheCluster().Connection(), table, access);
        EXPECT_TRUE(opened) << opened.GetError().Text();
        return opened ? *opened : nullptr;
    }

    static std::string Text(DataFile& data, std::size_t field)
    {
        std::string text = FieldText(data.FieldByIndex(field));
        text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    // Waits (a while at most) for the table to hear of a change by others.
    static bool HearsOfOthers(Table& table)
    {
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (table.ChangedElsewhere())
                return true;
            usleep(10000);
        }
        return false;
    }

    static inline TempDirectory* folder = nullptr;
    static inline std::string file;
};

TEST_F(ServerEditTest, TwoWritersLoseNothing)
{
    Migrate("edits");
    DataFile a(Open("edits")), b(Open("edits"));
    ASSERT_FALSE(a.GetTable().IsReadOnly());
    Cursor& ca = a.GetCursor();
    Cursor& cb = b.GetCursor();

    // Different records: both writes stay.
    ASSERT_TRUE(ca.GoTo(1));
    ASSERT_TRUE(cb.GoTo(2));
    ASSERT_TRUE(ca.AssignText(First, "Annie"));
    ASSERT_TRUE(cb.AssignText(First, "Bobby"));
    ASSERT_TRUE(ca.Flush());
    ASSERT_TRUE(cb.Flush());
    EXPECT_TRUE(HearsOfOthers(a.GetTable()));
    ASSERT_TRUE(a.GetTable().Refresh());
    ASSERT_TRUE(ca.GoTo(2));
    EXPECT_EQ(Text(a, First), "Bobby");

    // The same record: the second writer is refused, keeps its change on top of the first's
    // and writes it when it saves again.
    ASSERT_TRUE(ca.GoTo(3));
    ASSERT_TRUE(cb.GoTo(3));
    ASSERT_TRUE(ca.AssignText(Last, "Smyth"));
    ASSERT_TRUE(cb.AssignText(First, "Carlos"));
    {
        auto flushed = ca.Flush();
        ASSERT_TRUE(flushed) << flushed.GetError().Text();
    }
    auto refused = cb.Flush();
    ASSERT_FALSE(refused);
    EXPECT_TRUE(b.GetTable().WriteConflicted());
    EXPECT_EQ(refused.GetError().Text(), "edits: record 3: was changed by another user since it was read; the changes are kept on screen: "
                                         "save again to write them over that change, or undo them to see it");
    EXPECT_TRUE(cb.HasPendingChanges());
    EXPECT_EQ(Text(b, First), "Carlos");
    EXPECT_EQ(Text(b, Last), "Smyth");
    ASSERT_TRUE(cb.Flush()) << "the second save";
    ASSERT_TRUE(a.GetTable().Refresh());
    ASSERT_TRUE(ca.GoTo(3));
    EXPECT_EQ(Text(a, Last) + "," + Text(a, First), "Smyth,Carlos");

    // One deletes what the other edits: the edit is refused, and saved again it keeps the mark.
    ASSERT_TRUE(ca.GoTo(5));
    ASSERT_TRUE(cb.GoTo(5));
    ASSERT_TRUE(ca.SetDeleted(true));
    ASSERT_TRUE(ca.Flush());
    ASSERT_TRUE(cb.AssignText(Amount, "99.5"));
    ASSERT_FALSE(cb.Flush());
    EXPECT_TRUE(cb.IsDeleted());
    EXPECT_EQ(Text(b, Amount), "99.50");
    ASSERT_TRUE(cb.Flush());
    ASSERT_TRUE(a.GetTable().Refresh());
    ASSERT_TRUE(ca.GoTo(5));
    EXPECT_TRUE(ca.IsDeleted());
    EXPECT_EQ(Text(a, Amount), "99.50");

    // A row that another program removed for good: every save is refused, the changes stay
    // until they are dropped, and the record then reads as a blank deleted one.
    auto other = pg::Connection::Open(TheCluster().Connection());
    ASSERT_TRUE(other);
    ASSERT_TRUE((*other)->Run("DELETE FROM edits WHERE _recno = 6"));
    ASSERT_TRUE(cb.GoTo(6));
    ASSERT_TRUE(cb.AssignText(First, "Gone"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto gone = cb.Flush();
        ASSERT_FALSE(gone);
        EXPECT_EQ(gone.GetError().Text(), "edits: record 6: was removed from the server by another user since it was read; the changes are kept on screen");
        EXPECT_EQ(Text(b, First), "Gone");
    }
    cb.Discard();
    EXPECT_TRUE(cb.IsDeleted());
    EXPECT_EQ(Text(b, First), "");

    // Appends from both: numbers of their own, after the last record, whatever each expected.
    ASSERT_TRUE(ca.Append());
    ASSERT_TRUE(cb.Append());
    ASSERT_TRUE(ca.AssignText(Last, "Alpha"));
    ASSERT_TRUE(cb.AssignText(Last, "Beta"));
    ASSERT_TRUE(ca.Flush());
    ASSERT_TRUE(cb.Flush());
    EXPECT_EQ(ca.RecordNumber(), 8u);
    EXPECT_EQ(cb.RecordNumber(), 9u);
    EXPECT_EQ(b.GetTable().RecordCount(), 9u);
    ASSERT_TRUE(a.GetTable().Refresh());
    ASSERT_TRUE(ca.GoTo(9));
    EXPECT_EQ(Text(a, Last), "Beta");

    // Each hears of the other's commits, never of its own.
    while (a.GetTable().ChangedElsewhere() || b.GetTable().ChangedElsewhere()) {
    }
    ASSERT_TRUE(ca.AssignText(First, "Al"));
    ASSERT_TRUE(ca.Flush());
    EXPECT_TRUE(HearsOfOthers(b.GetTable()));
    usleep(50000);
    EXPECT_FALSE(a.GetTable().ChangedElsewhere());
}

// Two appends at once: the one whose number the other took first (its insert waits for the
// other's commit on the key, then is refused) tries again and takes the next number.
TEST_F(ServerEditTest, AnAppendThatLosesItsNumberTakesTheNext)
{
    Migrate("racing");
    DataFile a(Open("racing"));
    Cursor& cursor = a.GetCursor();
    ASSERT_TRUE(cursor.Append());
    ASSERT_TRUE(cursor.AssignText(Last, "Mine"));
    auto holder = pg::Connection::Open(TheCluster().Connection());
    auto watcher = pg::Connection::Open(TheCluster().Connection());
    ASSERT_TRUE(holder && watcher);
    ASSERT_TRUE((*holder)->Run("BEGIN"));
    ASSERT_TRUE((*holder)->Run("INSERT INTO racing (_recno, last) VALUES (8, 'Theirs')"));
    velk::Result<void> flushed = velk::Error{"", "not flushed"};
    std::thread appending([&] { flushed = cursor.Flush(); });
    // Until the append waits for the holder's transaction (a lock wait the server shows).
    bool waiting = false;
    for (int look = 0; look < 1000 && !waiting; ++look) {
        auto seen = (*watcher)->Execute("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND pid <> pg_backend_pid() AND query LIKE '%INSERT INTO \"racing\"%'");
        waiting = seen && seen->Value(0, 0) != "0";
        if (!waiting)
            usleep(10000);
    }
    EXPECT_TRUE(waiting);
    ASSERT_TRUE((*holder)->Run("COMMIT"));
    appending.join();
    ASSERT_TRUE(flushed) << flushed.GetError().Text();
    EXPECT_EQ(cursor.RecordNumber(), 9u);
    EXPECT_EQ(Text(a, Last), "Mine");
    ASSERT_TRUE(a.GetTable().Refresh());
    ASSERT_TRUE(cursor.GoTo(8));
    EXPECT_EQ(Text(a, Last), "Theirs");
}

// Whatever a user types reaches the server as a parameter: quotes, backslashes, SQL and
// accented text come back as typed, in fields and memos, and blanks read back blank.
TEST_F(ServerEditTest, TypedValuesTravelAsParameters)
{
    Migrate("typed");
    const std::string hostile = "x'); DROP TABLE typed; --";
    {
        DataFile a(Open("typed"));
        Cursor& cursor = a.GetCursor();
        ASSERT_TRUE(cursor.GoTo(1));
        ASSERT_TRUE(cursor.AssignText(Last, "O'Hara\\n"));
        ASSERT_TRUE(cursor.AssignText(First, "M\xFCller"));
        ASSERT_TRUE(cursor.AssignText(Notes, hostile + "\nline two"));
        ASSERT_TRUE(cursor.AssignText(Born, ""));
        ASSERT_TRUE(cursor.AssignText(Amount, ""));
        ASSERT_TRUE(cursor.AssignText(Active, "?"));
        ASSERT_TRUE(cursor.Flush());
        ASSERT_TRUE(cursor.Append());
        ASSERT_TRUE(cursor.AssignText(Last, hostile.substr(0, 12)));
        ASSERT_TRUE(cursor.AssignText(Born, "20240229"));
        ASSERT_TRUE(cursor.AssignText(Notes, "new memo"));
        ASSERT_TRUE(cursor.Flush());
    }
    DataFile reopened(Open("typed", Access::ReadOnly));
    Cursor& cursor = reopened.GetCursor();
    ASSERT_TRUE(cursor.GoTo(1));
    EXPECT_EQ(Text(reopened, Last), "O'Hara\\n");
    EXPECT_EQ(Text(reopened, First), "M\xFCller");
    EXPECT_EQ(Text(reopened, Notes), hostile + "\nline two");
    EXPECT_EQ(Text(reopened, Born) + "|" + Text(reopened, Amount) + "|" + Text(reopened, Active), "||");
    ASSERT_TRUE(cursor.GoTo(8));
    EXPECT_EQ(Text(reopened, Last), hostile.substr(0, 12));
    EXPECT_EQ(Text(reopened, Born), "20240229");
    EXPECT_EQ(Text(reopened, Notes), "new memo");
    EXPECT_EQ(Text(reopened, First), "");
}

// What refuses to write: a read-only open, and a table without versions (one migrated before
// the version column), whose writes could not be checked against others'.
TEST_F(ServerEditTest, ReadOnlyOpensAndTablesWithoutVersionsRefuseWrites)
{
    Migrate("fixed");
    DataFile readOnly(Open("fixed", Access::ReadOnly));
    ASSERT_TRUE(readOnly.GetTable().IsReadOnly());
    auto refused = readOnly.GetCursor().AssignText(First, "x");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.GetError().Text(), "fixed: table is open read-only");

    auto other = pg::Connection::Open(TheCluster().Connection());
    ASSERT_TRUE(other);
    ASSERT_TRUE((*other)->Run("ALTER TABLE fixed DROP COLUMN _version CASCADE"));
    EXPECT_TRUE(Open("fixed")->IsReadOnly());
    // Given versions again, it takes edits, and every update raises the version.
    ASSERT_TRUE(pg::AddRowVersions(**other, "fixed"));
    ASSERT_TRUE(pg::AddRowVersions(**other, "fixed")) << "a second time changes nothing";
    DataFile again(Open("fixed"));
    ASSERT_FALSE(again.GetTable().IsReadOnly());
    ASSERT_TRUE(again.GetCursor().AssignText(First, "Ann"));
    ASSERT_TRUE(again.GetCursor().Flush());
    ASSERT_TRUE((*other)->Run("UPDATE fixed SET first = 'Anne' WHERE _recno = 1"));
    auto version = (*other)->Execute("SELECT _version FROM fixed WHERE _recno = 1");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->Value(0, 0), "3");
}

// A site that keeps what the master reported.
struct Reports : sarvel::MasterSite {
    void ReportError(int code, const std::string& description) override { told.push_back({code, description}); }
    std::optional<sarvel::SearchRequest> AskForSearch(const sarvel::DataSource&) override { return std::nullopt; }
    void ShowNoMatch() override { }
    std::vector<std::pair<int, std::string>> told;
};

struct Form {
    Form(const std::string& table, const std::string& name) : master(&site)
    {
        sarvel::DataSourceSettings settings;
        settings.name = name; // one process: the names of a form's sources are its own
        settings.connection = TheCluster().Connection();
        settings.table = table;
        EXPECT_TRUE(master.SetDataSources({settings}));
        EXPECT_TRUE(Source().Open());
    }
    sarvel::DataSource& Source() { return *master.Sources().front(); }
    std::string Field(int number)
    {
        std::string text = Source().FieldText(number).value_or("?");
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    Reports site;
    sarvel::Master master;
};

// Two forms' data sources on one table: the second save of one record is an Error event with
// the conflict's text and the typed value kept; an appended record left blank goes again and
// leaves no gap; Pack and Reindex say they are not available.
TEST_F(ServerEditTest, DataSourcesReportConflictsAndKeepTheBuffer)
{
    Migrate("forms");
    Form one("forms", "Mine"), two("forms", "People");
    ASSERT_FALSE(two.Source().IsReadOnly());
    ASSERT_TRUE(one.Source().GoTo(2));
    ASSERT_TRUE(two.Source().GoTo(2));
    ASSERT_TRUE(one.Source().AssignText(2, "Robert"));
    ASSERT_TRUE(two.Source().AssignText(2, "Bobby"));
    ASSERT_TRUE(one.Source().Flush());
    EXPECT_FALSE(two.Source().Flush());
    ASSERT_EQ(two.site.told.size(), 1u) << two.site.told.front().second;
    EXPECT_EQ(two.site.told[0].first, sarvel::MASTER_ERR_CHANGED);
    EXPECT_EQ(two.site.told[0].second,
              "Unable to write the record of data source People: forms: record 2: was changed by another user since it was read; the "
              "changes are kept on screen: save again to write them over that change, or undo them to see it");
    EXPECT_TRUE(two.Source().HasUnsavedChanges());
    EXPECT_EQ(two.Field(2), "Bobby");
    // Undo shows what the other saved.
    ASSERT_TRUE(two.Source().Undo());
    EXPECT_EQ(two.Field(2), "Robert");
    // Refused again, the change is written by the next save, or by a move, which saves first.
    ASSERT_TRUE(two.Source().AssignText(2, "Bob"));
    ASSERT_TRUE(one.Source().AssignText(3, "19700101"));
    ASSERT_TRUE(one.Source().Flush());
    EXPECT_FALSE(two.Source().Skip(1));
    EXPECT_EQ(two.site.told.size(), 2u);
    EXPECT_EQ(two.Source().CurrentRecord(), 2u);
    EXPECT_EQ(two.Field(3), "19700101");
    ASSERT_TRUE(two.Source().Skip(1));
    ASSERT_TRUE(one.Source().Refresh());
    EXPECT_EQ(one.Field(2) + " " + one.Field(3), "Bob 19700101");

    // An appended record nobody filled goes when undone; the next append takes its number.
    ASSERT_TRUE(one.Source().Append());
    EXPECT_EQ(one.Source().CurrentRecord(), 8u);
    ASSERT_TRUE(one.Source().Undo());
    EXPECT_EQ(one.Source().RecordCount(), 7u);
    ASSERT_TRUE(one.Source().Append());
    EXPECT_EQ(one.Source().CurrentRecord(), 8u);
    ASSERT_TRUE(one.Source().AssignText(1, "Zed"));
    ASSERT_TRUE(one.Source().Flush());
    ASSERT_TRUE(two.Source().Refresh());
    ASSERT_TRUE(two.Source().GoTo(8));
    EXPECT_EQ(two.Field(1), "Zed");

    // A pack takes the deleted rows away and numbers the others on, as a file's pack does,
    // and like it is refused while the table is open elsewhere; a reindex has nothing to do.
    ASSERT_TRUE(one.Source().GoTo(1));
    ASSERT_TRUE(one.Source().SetDeleted(true));
    ASSERT_TRUE(one.Source().Flush());
    one.site.told.clear();
    (void)one.Source().Pack();
    ASSERT_EQ(one.site.told.size(), 1u);
    EXPECT_EQ(one.site.told[0].first, sarvel::MASTER_ERR_MAINTENANCE);
    EXPECT_EQ(one.site.told[0].second, "Unable to pack data source Mine: forms: cannot pack while the table is open elsewhere");
    EXPECT_EQ(one.Source().RecordCount(), 8u);
    two.Source().Close();
    ASSERT_TRUE(one.Source().GoTo(8));
    ASSERT_TRUE(one.Source().Pack());
    EXPECT_EQ(one.site.told.size(), 1u) << one.site.told.back().second;
    EXPECT_EQ(one.Source().RecordCount(), 6u) << "record 4 was deleted in the file already";
    ASSERT_TRUE(one.Source().GoTo(6));
    EXPECT_EQ(one.Field(1), "Zed");
    ASSERT_TRUE(one.Source().GoTo(1));
    EXPECT_EQ(one.Field(1) + "," + one.Field(2), "Smithers,Bob");
    ASSERT_TRUE(one.Source().Reindex());
    EXPECT_EQ(one.site.told.size(), 1u);
    // The numbers go on from the last after a pack.
    ASSERT_TRUE(one.Source().Append());
    EXPECT_EQ(one.Source().CurrentRecord(), 7u);
}

} // namespace
