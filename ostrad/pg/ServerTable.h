#pragma once

// A server table, as the migration makes it (Migration.h), opened as a read-only engine table:
// its rows are records numbered by _recno, its indexes that carry a tag comment are the tags of
// every data file opened on it, and the controls move through it as through a data file.
//
// Rows are read a page of record numbers at a time and kept, as the file engine keeps blocks;
// a tag's moves are keyset queries on its index, WHERE (key, _recno) > (the current row's)
// ORDER BY key, _recno, whose rows go into the same cache. A record number with no row (one
// deleted on the server by another program) reads as a blank record marked deleted. Positions
// in a tag are exact counts on a small table and the planner's estimates from the server's
// statistics on a large one, where a count would scan.

#include <memory>
#include <string_view>

#include "base/Result.h"
#include "ostrad/Table.h"

namespace velk::ostrad::pg {

// `connection` as Connection::Open takes it; `table` the server table's name.
Result<std::shared_ptr<Table>> OpenServerTable(std::string_view connection, std::string_view table);

// Tables with more rows than this (by the server's statistics) get estimated positions.
inline constexpr double ExactPositionRows = 100000;

} // namespace velk::ostrad::pg
