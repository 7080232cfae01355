#pragma once

// The server tables of the benchmarks that run inside a private cluster (`pg_cluster_run`, which
// names the cluster in VELK_PG_CONNECTION).

#include <cstdint>
#include <string>

namespace velk::bench {

// VELK_PG_CONNECTION; without it the program ends with a message to run it through pg_cluster_run.
std::string Connection();

// The table bench_<rows>, made once per cluster: `_recno`, `_deleted` and NAME varchar(30), row i
// named R and the eight digits of i * 7919 mod rows (so that name order is not record order),
// with an index on (name, _recno) that is the tag NAME.
std::string NamesTable(std::int64_t rows);

} // namespace velk::bench
