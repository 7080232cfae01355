#pragma once

// A server table, as the migration makes it (Migration.h), opened as an engine table: its rows
// are records numbered by _recno, its indexes that carry a tag comment are the tags of every
// data file opened on it, and the controls move through it and edit it as a data file.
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

// Editing is optimistic: nothing is locked while a user types, and each write is one
// statement that changes the row only if its _version (which a trigger raises with every
// change, whoever makes it) is still the one the record was read with. A write refused for
// that (another user saved or removed the row meanwhile) is a conflict (RecordStore); the
// writer's changes stay pending. The deletion mark is the _deleted column; an append takes the
// number after the highest _recno. A table without a _version column (or that the connection
// may not insert, update and delete in) opens read-only.

// `connection` as Connection::Open takes it; `table` the server table's name.
Result<std::shared_ptr<Table>> OpenServerTable(std::string_view connection, std::string_view table, Access access = Access::ReadOnly);

// Tables with more rows than this (by the server's statistics) get estimated positions.
inline constexpr double ExactPositionRows = 100000;

} // namespace velk::ostrad::pg
