// The benchmarks' server tables, made in the private cluster they run in.

#include "bench/support/ServerTables.h"

#include "bench/support/BenchData.h"
#include "ostrad/pg/Connection.h"

#include <cstdlib>

namespace velk::bench {

std::string Connection()
{
    const char* connection = std::getenv("VELK_PG_CONNECTION");
    if (!connection)
        Fail("no VELK_PG_CONNECTION: run this through pg_cluster_run");
    return connection;
}

std::string NamesTable(std::int64_t rows)
{
    const std::string name = "bench_" + std::to_string(rows);
    auto server = ostrad::pg::Connection::Open(Connection());
    if (!server)
        Fail(server.GetError().Text());
    // to_regclass yields NULL for an unknown name instead of an error, so a query that succeeds
    // answers t or f.
    auto exists = (*server)->Execute("SELECT to_regclass('" + name + "') IS NOT NULL");
    if (exists && exists->Value(0, 0) == "t")
        return name;
    const std::string count = std::to_string(rows);
    // The order matters: the index is built once the rows are in, its comment needs the index, and
    // ANALYZE sees the full table. With 1000 rows, row 1 is R00000919, row 2 R00000838 and row
    // 1000 R00000000. The bigint series keeps i * 7919 from overflowing 32 bits after row 271181.
    // The first statement to fail ends the program.
    for (const std::string& statement : {
             "CREATE TABLE " + name + " (_recno bigint PRIMARY KEY, _deleted boolean NOT NULL DEFAULT false, name varchar(30) COLLATE \"C\" NOT NULL DEFAULT '')",
             "INSERT INTO " + name + " SELECT i, false, 'R' || lpad(((i * 7919) % " + count + ")::text, 8, '0') FROM generate_series(1::bigint, " + count + ") i",
             "CREATE INDEX " + name + "_name ON " + name + " (name, _recno)",
             "COMMENT ON INDEX " + name + "_name IS 'velk tag NAME key NAME'",
             "ANALYZE " + name,
         })
        if (auto done = (*server)->Run(statement); !done)
            Fail(done.GetError().Text());
    return name;
}

} // namespace velk::bench
