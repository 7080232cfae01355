#pragma once

// A server table read back as CSV, in the form `velk dbf dump --csv` writes a data file: a
// header row of the column names in upper case (RECNO and DELETED first when asked), then a
// row per table row, dates as CCYYMMDD, logicals as T or F, blank as empty. Rows marked
// _deleted are left out unless asked for; the order is _recno's (or the tag's). Rows are
// fetched through a cursor a page at a time, so a table of any size streams.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "ostrad/pg/Connection.h"

namespace velk::ostrad::pg {

struct ServerDumpOptions {
    bool deleted = false;       // rows marked _deleted too, with a DELETED column: * or nothing
    bool recordNumbers = false; // a RECNO column (_recno), first
    std::string tag;            // the order of the index that carries this tag (empty: _recno's)
};

// Returns the rows written.
Result<std::uint64_t> DumpServerTable(Connection& server, std::string_view table, std::ostream& out,
                                      const ServerDumpOptions& options = {});

// The SQL order of the index that carries `tag` on `table` (an oid), as "key, _recno" with
// DESC where the index has it; an error naming the tags there are when none carries it.
Result<std::string> TagOrder(Connection& server, std::string_view tableOid, std::string_view tag);

} // namespace velk::ostrad::pg
