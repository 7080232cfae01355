// velk dbf to-pg and velk dbf dump --connection against a real server: what the file holds
// comes back from the server table the same, in record order and in the order of every tag
// that became an index.

#include <gtest/gtest.h>

#include <fstream>

#include "People.h"
#include "ServerCluster.h"
#include "ostrad/pg/Connection.h"
#include "tests/ostrad/RunVelk.h"
#include "tests/support/TempDirectory.h"

namespace {

using velk::ostrad::pg::Connection;
using velk::ostrad::pg::Parameter;

// Runs the velk command against a test server and compares its output, its exit status and the
// server's contents with what the data file holds. Tests build a file in a temporary directory,
// copy it with to-pg, then read it back through dump or through SQL on a connection of their own.
// The server is shared by all the tests, and tables stay on it, so tests that migrate use a table
// name of their own.
class MigrationTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a cluster that did not start is
    // reported by its own problem text.
    void SetUp() override { ASSERT_EQ(TheCluster().Problem(), ""); }

    std::string File(const std::string& name) const { return (directory / name).string(); }
    static std::string Server() { return TheCluster().Connection(); }

    // Hands a new connection to the caller, who owns it, or null after recording the failure. It
    // uses EXPECT because the ASSERT macros cannot be used in a function that returns a value.
    std::unique_ptr<Connection> Connect()
    {
        auto opened = Connection::Open(Server());
        EXPECT_TRUE(opened) << (opened ? "" : opened.GetError().Text());
        return opened ? std::move(*opened) : nullptr;
    }

    std::string Scalar(const std::string& sql)
    {
        auto connection = Connect();
        auto result = connection->Execute(sql);
        EXPECT_TRUE(result) << (result ? "" : result.GetError().Text());
        return result && result->Rows() > 0 ? std::string(result->Value(0, 0)) : "<none>";
    }

    std::string MakePeople(const std::string& name) { return MakePeopleFile(directory, name); }

    TempDirectory directory;
};

// Asks the running server itself, so the check covers the settings in force.
TEST_F(MigrationTest, ClusterListensOnItsPrivateSocketOnly)
{
    EXPECT_EQ(Scalar("SHOW listen_addresses"), "");
    EXPECT_EQ(Scalar("SHOW unix_socket_directories"), TheCluster().Folder());
}

TEST_F(MigrationTest, TableReadsBackAsTheFileDoesInRecordAndTagOrder)
{
    const std::string file = MakePeople("people.dbf");
    Outcome migrated = Velk({"dbf", "to-pg", file, "--connection", Server()});
    ASSERT_EQ(migrated.status, 0) << migrated.err;
    EXPECT_EQ(migrated.out, "7 records copied to table people; indexed tags: LAST FULL BORNLAST AMOUNT RICHEST BORN\n");
    EXPECT_NE(migrated.err.find("tag INITIALS has no server index: SUBSTR() has no server equivalent"), std::string::npos) << migrated.err;
    EXPECT_NE(migrated.err.find("tag ACTIVES has no server index: its FOR condition"), std::string::npos) << migrated.err;

    // Two rounds: the plain dump, then one with the deletion marks and record numbers. The same
    // flags go to both commands, and the file's dump is the expected text.
    for (const std::vector<std::string>& flags : {std::vector<std::string>{"--csv"}, {"--csv", "--deleted", "--recno"}}) {
        std::vector<std::string> fromFile = {"dbf", "dump", file};
        std::vector<std::string> fromServer = {"dbf", "dump", "--connection", Server(), "--table", "people"};
        fromFile.insert(fromFile.end(), flags.begin(), flags.end());
        fromServer.insert(fromServer.end(), flags.begin(), flags.end());
        Outcome expected = Velk(fromFile), actual = Velk(fromServer);
        ASSERT_EQ(actual.status, 0) << actual.err;
        EXPECT_EQ(actual.out, expected.out) << flags.size();
    }
    // The same six tags that the migration reported as indexed. Record numbers are in the dump so
    // that rows with equal keys must also come in the same order.
    for (const std::string tag : {"LAST", "FULL", "BORNLAST", "AMOUNT", "RICHEST", "BORN"}) {
        Outcome expected = Velk({"dbf", "dump", file, "--csv", "--recno", "--tag", tag});
        Outcome actual = Velk({"dbf", "dump", "--connection", Server(), "--table", "people", "--csv", "--recno", "--tag", tag});
        ASSERT_EQ(actual.status, 0) << actual.err;
        EXPECT_EQ(actual.out, expected.out) << "tag " << tag;
    }
    // The server's own planner takes the index for a keyset step in tag order.
    auto connection = Connect();
    // With only seven rows the planner would rather read the whole table. The setting lasts for
    // this session, so the EXPLAIN has to run on the same connection.
    ASSERT_TRUE(connection->Run("SET enable_seqscan = off"));
    const Parameter after[] = {std::string("Smith"), std::string("1")};
    // The pair (last, _recno) marks where the previous page ended; the record number separates
    // people who share a last name, so that none is skipped or repeated.
    auto plan = connection->Execute("EXPLAIN SELECT _recno FROM people WHERE (last, _recno) > ($1, $2::bigint) ORDER BY last, _recno LIMIT 5",
                                    after);
    ASSERT_TRUE(plan);
    std::string steps;
    for (int row = 0; row < plan->Rows(); ++row)
        steps += std::string(plan->Value(row, 0)) + "\n";
    EXPECT_NE(steps.find("Scan using people_last on people"), std::string::npos) << steps;
    // The comparison must appear as an index condition. As a mere filter it would read the index
    // from its start on every step.
    EXPECT_NE(steps.find("Index Cond: (ROW(last, _recno) > ROW("), std::string::npos) << steps;
    EXPECT_EQ(Scalar("SELECT comment FROM (SELECT obj_description('people_full'::regclass, 'pg_class') AS comment) c"),
              "velk tag FULL key UPPER(LAST)+FIRST");
    // The field's 12 characters become the column's limit, and the C collation compares by byte
    // value, not by a language's rules.
    EXPECT_EQ(Scalar("SELECT data_type || ' ' || coalesce(character_maximum_length::text, '') || ' ' || coalesce(collation_name, '') "
                     "FROM information_schema.columns WHERE table_name = 'people' AND column_name = 'last'"),
              "character varying 12 C");
}

TEST_F(MigrationTest, ExistingTableIsKeptUnlessReplaced)
{
    const std::string file = MakePeople("again.dbf");
    ASSERT_EQ(Velk({"dbf", "to-pg", file, "--connection", Server(), "--table", "again"}).status, 0);
    // Marks the server's copy, so that a table left alone ("Kept") can be told from one loaded
    // again from the file ("Anna").
    ASSERT_TRUE(Connect()->Run("UPDATE again SET first = 'Kept' WHERE _recno = 1"));
    Outcome refused = Velk({"dbf", "to-pg", file, "--connection", Server(), "--table", "again"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "velk dbf: server: table again exists already (--replace drops it first)\n");
    EXPECT_EQ(Scalar("SELECT first FROM again WHERE _recno = 1"), "Kept");
    ASSERT_EQ(Velk({"dbf", "to-pg", file, "--connection", Server(), "--table", "again", "--replace"}).status, 0);
    EXPECT_EQ(Scalar("SELECT first FROM again WHERE _recno = 1"), "Anna");
}

TEST_F(MigrationTest, FailedMigrationLeavesNothingOnTheServer)
{
    const std::string file = File("bad.dbf");
    ASSERT_EQ(Velk({"dbf", "create", file, "--field", "N:N:3", "--field", "BORN:D"}).status, 0);
    WriteText(directory / "bad.csv", "N,BORN\n1,20240101\n2,20240102\n");
    ASSERT_EQ(Velk({"dbf", "import", file, (directory / "bad.csv").string()}).status, 0);
    {
        // Record 2's date becomes text that is no date, as another program might leave it.
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        // A dBASE file keeps its header length in bytes 8 and 9 and its record length in bytes 10
        // and 11, low byte first.
        bytes.seekg(8);
        unsigned char header[4];
        bytes.read(reinterpret_cast<char*>(header), 4);
        const int headerLength = header[0] | header[1] << 8, recordLength = header[2] | header[3] << 8;
        // Skips the header, all of record 1, then the deletion mark and the 3 characters of N in
        // record 2. A record is 1 + 3 + 8 = 12 bytes, so BORN starts 16 bytes after the header.
        bytes.seekp(headerLength + recordLength + 1 + 3);
        // Exactly the 8 bytes of the date field, so nothing around it moves. The stream closes at
        // the end of this block, which puts the bytes in the file before to-pg reads it.
        bytes.write("2024XX02", 8);
    }
    Outcome failed = Velk({"dbf", "to-pg", file, "--connection", Server()});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("bad.dbf: record 2, field BORN: '2024XX02' is not a date"), std::string::npos) << failed.err;
    // to_regclass gives null for a name that does not exist, where a plain query would fail.
    // Record 1 was valid, so this also shows that no partly filled table stays behind.
    EXPECT_EQ(Scalar("SELECT to_regclass('bad') IS NULL"), "t");
}

TEST_F(MigrationTest, RefusesWhatItCannotDoSafely)
{
    const std::string file = File("plain.dbf");
    ASSERT_EQ(Velk({"dbf", "create", file, "--field", "N:N:3"}).status, 0);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        // Searched for within the error output, not compared whole, so an entry may stop where
        // text from the server or its client library begins.
        std::string error;
    };
    // Status 2 stands for arguments that do not fit together, status 1 for a request that was
    // understood but failed. The name of 64 letters is one byte over the limit of 63.
    const std::vector<Case> cases = {
        {{"dbf", "to-pg", file, "--connection", Server() + " password=secret"}, 1,
         "velk dbf: connection: holds a password; give it through ~/.pgpass, a service file or PGPASSWORD instead\n"},
        {{"dbf", "to-pg", file, "--connection", "host=" + TheCluster().Folder() + " port=1 user=velk"}, 1, "velk dbf: connection: cannot connect to the server: "},
        {{"dbf", "to-pg", file, "--connection", "host='unclosed"}, 1, "velk dbf: connection: is not a connection string: "},
        {{"dbf", "to-pg", file, "--connection", Server(), "--table", std::string(64, 't')}, 1, "is longer than the server's 63 bytes\n"},
        {{"dbf", "to-pg", file}, 2, "velk dbf: to-pg takes FILE --connection CONN\n"},
        {{"dbf", "dump", "--connection", Server(), "--table", "no_such_table", "--csv"}, 1, "velk dbf: server: no table no_such_table\n"},
        {{"dbf", "dump", "--connection", Server(), "--table", "people", "--csv", "--limit", "3"}, 2, "velk dbf: --limit is for data files, not server tables\n"},
        {{"dbf", "dump", "--connection", Server(), "--table", "people"}, 2, "velk dbf: dump of a server table writes CSV only: add --csv\n"},
    };
    for (const Case& test : cases) {
        Outcome outcome = Velk(test.arguments);
        EXPECT_EQ(outcome.status, test.status) << test.arguments[3];
        EXPECT_NE(outcome.err.find(test.error), std::string::npos) << outcome.err;
    }
}

TEST_F(MigrationTest, AnyTableDumpsWithNamesThatNeedQuoting)
{
    // SQL doubles a quote inside a quoted name, and C++ escapes each one: the table is called
    // Other "one", as the dump command below gets it.
    ASSERT_TRUE(Connect()->Run("CREATE TABLE \"Other \"\"one\"\"\" (\"Odd Name\" text, \"when\" date, ok boolean, n numeric(6,1))"));
    ASSERT_TRUE(Connect()->Run("INSERT INTO \"Other \"\"one\"\"\" VALUES ('a, \"b\"', '2024-02-29', true, -1.5), (NULL, NULL, NULL, NULL)"));
    Outcome dumped = Velk({"dbf", "dump", "--connection", Server(), "--table", "Other \"one\"", "--csv", "--deleted"});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    // Headings come out in capitals, the date as eight digits and true as T, while nulls become
    // empty fields. This table has no deletion marks, so DELETED is empty; a missing record number
    // is an error instead, as the next command shows.
    EXPECT_EQ(dumped.out, "DELETED,ODD NAME,WHEN,OK,N\r\n,\"a, \"\"b\"\"\",20240229,T,-1.5\r\n,,,,\r\n");
    Outcome numbered = Velk({"dbf", "dump", "--connection", Server(), "--table", "Other \"one\"", "--csv", "--recno"});
    EXPECT_EQ(numbered.status, 1);
    EXPECT_EQ(numbered.err, "velk dbf: server: table Other \"one\" has no _recno column for RECNO\n");
}

TEST_F(MigrationTest, TriggerTellsListenersOfEveryCommittedChange)
{
    const std::string file = MakePeople("heard.dbf");
    ASSERT_EQ(Velk({"dbf", "to-pg", file, "--connection", Server()}).status, 0);
    // Listener and writer are separate sessions, and LISTEN must be in force before the writer
    // commits, because the server does not keep notifications for later listeners.
    auto listener = Connect();
    ASSERT_TRUE(listener->Run("LISTEN heard"));
    auto writer = Connect();
    ASSERT_TRUE(writer->Run("BEGIN"));
    // A row added by any program takes the next record number.
    ASSERT_TRUE(writer->Run("INSERT INTO heard (last) VALUES ('Newman')"));
    ASSERT_TRUE(writer->Run("UPDATE heard SET first = 'Ann-Marie' WHERE _recno = 7"));
    // PostgreSQL delivers notifications at commit. The wait must succeed yet bring nothing, so the
    // result and the value inside it are checked separately.
    auto early = listener->WaitForNotification(100);
    ASSERT_TRUE(early);
    EXPECT_FALSE(*early) << "told before the commit";
    ASSERT_TRUE(writer->Run("COMMIT"));
    ASSERT_TRUE(writer->Run("DELETE FROM heard WHERE _recno = 3"));
    // The insert and the update arrive together after the commit, in the order they were made; the
    // delete runs in a transaction of its own and follows. The file has seven records, so the new
    // row is number 8.
    for (const std::string expected : {"INSERT 8", "UPDATE 7", "DELETE 3"}) {
        auto heard = listener->WaitForNotification(5000);
        ASSERT_TRUE(heard && *heard) << expected;
        EXPECT_EQ((*heard)->channel, "heard");
        EXPECT_EQ((*heard)->payload, expected);
    }
}

} // namespace
