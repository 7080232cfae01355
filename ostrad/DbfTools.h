#pragma once

// The work behind `velk dbf`: describing, dumping, importing and checking data files. The
// command line (host/DbfCommand.cpp) only parses arguments and prints what these return.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "ostrad/Cursor.h"
#include "ostrad/Table.h"

namespace velk::ostrad {

class IndexTag;

struct DumpOptions {
    bool csv = false;
    std::uint32_t from = 1;               // the first record of the order to write (from 1)
    std::optional<std::uint32_t> limit;   // at most this many records
    bool deleted = false;                 // deleted records too, with a DELETED column: * or nothing
    bool recordNumbers = false;           // a RECNO column, first
    IndexTag* tag = nullptr;              // the order of this tag (of the cursor's data file) instead of record order
    const std::vector<std::uint32_t>* order = nullptr; // or these records, in this order (another program's index)
};

// Writes the records in the cursor's order, starting from `from`, as UTF-8; records marked
// deleted only with `deleted`. CSV: a header row
// of the field names (RECNO, DELETED first when asked), then one row per record, each value
// as TrimmedText gives it (memos their text). Without `csv`: the same values in aligned
// columns for reading. The cursor is left after the last record written.
Result<void> DumpTable(Cursor& cursor, std::ostream& out, const DumpOptions& options);

// Appends the rows of a CSV whose header row names fields of the table (case-insensitive;
// a DELETED column marks records with *, a RECNO column is ignored). Values are UTF-8 and go
// through the fields' assignment rules. The rows go in as one bulk append (BulkAppend): the
// file waits for another program's lock as `wait` says, and on any error nothing of the CSV
// stays (both files are cut back to what they held); the error names the CSV row (and line)
// and field. Text longer than its character field is such an error, unless the excess is
// blanks (which the field's padding drops anyway); with `truncate` it is cut at the width
// instead and counted in `valuesCut`. Returns the rows added.
struct ImportOptions {
    bool truncate = false;
    LockWait wait; // how long to wait for another program's append, import or pack (BulkAppend::Begin)
};
Result<std::uint32_t> ImportCsv(const std::shared_ptr<Table>& table, std::istream& csv, std::string_view csvName,
                                const ImportOptions& options = {}, std::uint32_t* valuesCut = nullptr);

// Version, date, counts, code page, memo file and fields, one item a line.
void DescribeTable(Table& table, std::ostream& out);

// "dBASE III", "FoxPro 2 with memo", ... for a version byte.
std::string VersionName(std::uint8_t version);

// Opens the file read-only and checks its structure, its record count against its size,
// every record's deletion flag and field contents, and every memo pointer. Returns the
// problems found (at most `limit`, then one saying how many more); empty when sound.
std::vector<Error> CheckTable(const std::filesystem::path& path, std::size_t limit = 100);

} // namespace velk::ostrad
