// A server table read back as CSV, in the form `velk dbf dump --csv` writes a data file: a header
// row of the column names in upper case (RECNO and DELETED first when asked), then a row per table
// row, dates as CCYYMMDD, logicals as T or F, blank as empty.

#include "ostrad/pg/ServerDump.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <vector>

#include "base/Ascii.h"
#include "ostrad/CodePage.h"
#include "ostrad/Csv.h"

namespace velk::ostrad::pg {
namespace {

// Type oids as pg_attribute gives them in atttypid. Built-in types have fixed oids, so no lookup
// is needed.
constexpr std::uint32_t BooleanType = 16;
constexpr std::uint32_t DateType = 1082;
// Rows asked for by each FETCH; a page with fewer ends the dump.
constexpr int FetchRows = 10000;

bool SameName(std::string_view a, std::string_view b) { return EqualIgnoringCase(a, b, CodePage::Windows1252); }

// "velk tag NAME key EXPR": the tag's name, or "" for a comment of another kind.
std::string TagOfComment(std::string_view comment)
{
    constexpr std::string_view prefix = "velk tag ";
    if (!comment.starts_with(prefix))
        return {};
    comment.remove_prefix(prefix.size());
    // "velk tag NAME key UPPER(NAME)" gives "NAME". With no blank after the name, find returns
    // npos and the whole rest is taken.
    return std::string(comment.substr(0, comment.find(' ')));
}

} // namespace

// Finds the index by its comment first, then asks for its key columns in a second query. The
// indexes come in oid order, so if two carry the tag, the one with the lower oid decides.
Result<std::string> TagOrder(Connection& server, std::string_view tableOid, std::string_view tag)
{
    const Parameter table[] = {std::string(tableOid)};
    auto indexes = server.Execute("SELECT i.indexrelid, i.indnkeyatts, coalesce(obj_description(i.indexrelid, 'pg_class'), ''), i.indoption::int2[]::text "
                                  "FROM pg_index i WHERE i.indrelid = $1::oid ORDER BY i.indexrelid",
                                  table);
    if (!indexes)
        return indexes.GetError();
    std::string known;
    for (int row = 0; row < indexes->Rows(); ++row) {
        std::string name = TagOfComment(indexes->Value(row, 2));
        if (name.empty())
            continue;
        // Gathered only for the error at the end, which lists the tags there are.
        known += " " + name;
        if (!SameName(name, tag))
            continue;
        // Each key column's expression as the server's catalog gives it, with its direction.
        const Parameter index[] = {std::string(indexes->Value(row, 0)), std::string(indexes->Value(row, 1))};
        // Only key columns are listed, not those an index merely includes. pg_get_indexdef counts
        // columns from 1 but indoption from 0, hence k - 1; its lowest bit marks a descending
        // column.
        auto keys = server.Execute("SELECT pg_get_indexdef($1::oid, k, true), (i.indoption[k - 1] & 1) = 1 "
                                   "FROM pg_index i, generate_series(1, $2::int) k WHERE i.indexrelid = $1::oid ORDER BY k",
                                   index);
        if (!keys)
            return keys.GetError();
        std::string order;
        for (int k = 0; k < keys->Rows(); ++k) {
            if (!order.empty())
                order += ", ";
            order += keys->Value(k, 0);
            // Direction belongs to each column: a descending tag on NAME reads "name DESC, _recno
            // DESC".
            if (keys->Value(k, 1) == "t")
                order += " DESC";
        }
        return order;
    }
    return Error{"server", "no index carries tag " + std::string(tag) + (known.empty() ? "; the table has no tags" : "; its tags:" + known)};
}

// Works out the table, its columns and the order first, then streams the rows through a cursor.
// Errors up to the order leave out untouched; later ones can leave a header or some of the rows
// behind.
Result<std::uint64_t> DumpServerTable(Connection& server, std::string_view table, std::ostream& out, const ServerDumpOptions& options)
{
    auto quoted = server.QuoteIdentifier(table);
    if (!quoted)
        return quoted.GetError();
    // to_regclass reads its text as an SQL identifier, so the name goes in quoted to keep its
    // case. It gives null, not an error, when there is no such table.
    const Parameter name[] = {*quoted};
    auto found = server.Execute("SELECT to_regclass($1)::oid", name);
    if (!found)
        return found.GetError();
    if (found->IsNull(0, 0))
        return Error{"server", "no table " + std::string(table)};
    const std::string oid(found->Value(0, 0));
    const Parameter relation[] = {oid};
    // System columns have negative numbers, and dropped columns stay in the catalog, so both are
    // filtered out.
    auto attributes = server.Execute("SELECT attname, atttypid FROM pg_attribute WHERE attrelid = $1::oid AND attnum > 0 AND NOT attisdropped ORDER BY attnum",
                                     relation);
    if (!attributes)
        return attributes.GetError();

    bool hasRecno = false, hasDeleted = false;
    // Filled in step: header[i] names the value that select[i] produces.
    std::vector<std::string> header, select;
    for (int row = 0; row < attributes->Rows(); ++row) {
        std::string column(attributes->Value(row, 0));
        if (column == "_recno") {
            hasRecno = true;
            continue;
        }
        if (column == "_deleted") {
            hasDeleted = true;
            continue;
        }
        if (column == "_version") // the row's version for editing (ServerTable.h), no field
            continue;
        auto quotedColumn = server.QuoteIdentifier(column);
        if (!quotedColumn)
            return quotedColumn.GetError();
        const auto type = static_cast<std::uint32_t>(std::stoul(std::string(attributes->Value(row, 1))));
        // A null logical matches neither WHEN below and so stays null instead of turning into F.
        if (type == DateType)
            select.push_back("to_char(" + *quotedColumn + ", 'YYYYMMDD')");
        else if (type == BooleanType)
            select.push_back("CASE WHEN " + *quotedColumn + " THEN 'T' WHEN NOT " + *quotedColumn + " THEN 'F' END");
        else
            select.push_back(*quotedColumn + "::text");
        header.push_back(AsciiUpper(column));
    }
    // Record numbers cannot be made up, so this is an error; a missing _deleted column just gives
    // an empty DELETED column.
    if (options.recordNumbers && !hasRecno)
        return Error{"server", "table " + std::string(table) + " has no _recno column for RECNO"};

    std::string query = "SELECT ";
    std::string line;
    if (options.recordNumbers) {
        query += "_recno::text, ";
        AppendCsvField(line, "RECNO");
        line += ',';
    }
    if (options.deleted) {
        query += hasDeleted ? "CASE WHEN _deleted THEN '*' ELSE '' END, " : "'', ";
        AppendCsvField(line, "DELETED");
        line += ',';
    }
    // The columns before the fields bring their own trailing ", ", so the first field adds none.
    for (std::size_t i = 0; i < select.size(); ++i) {
        query += (i ? ", " : "") + select[i];
        AppendCsvField(line, header[i]);
        line += ',';
    }
    // Keeps the SELECT list valid when there are no field columns, as in "SELECT _recno::text,
    // NULL".
    if (select.empty())
        query += "NULL";
    if (!line.empty())
        line.pop_back();
    query += " FROM " + *quoted;
    // Without the DELETED column a marked row could not be told from the others, so such rows are
    // left out.
    if (hasDeleted && !options.deleted)
        query += " WHERE NOT _deleted";
    if (!options.tag.empty()) {
        auto order = TagOrder(server, oid, options.tag);
        if (!order)
            return order.GetError();
        query += " ORDER BY " + *order;
    } else if (hasRecno) {
        query += " ORDER BY _recno";
    }
    out << line << CsvLineEnd;

    // The cursor exists only inside a transaction, so this must come before DECLARE. All pages
    // then come from one query and its one snapshot, whatever others commit meanwhile.
    if (auto begun = server.Run("BEGIN READ ONLY"); !begun)
        return begun.GetError();
    // Ends the transaction before handing the error on, so that the connection can be used again.
    auto fail = [&](Error error) -> Result<std::uint64_t> {
        (void)server.Run("ROLLBACK");
        return error;
    };
    if (auto declared = server.Run("DECLARE velk_dump NO SCROLL CURSOR FOR " + query); !declared)
        return fail(declared.GetError());
    // The columns to write for each row; the NULL filler is not counted. Three fields with both
    // options make 5.
    const int shown = static_cast<int>(select.size()) + (options.recordNumbers ? 1 : 0) + (options.deleted ? 1 : 0);
    std::uint64_t rows = 0;
    for (;;) {
        auto page = server.Execute("FETCH " + std::to_string(FetchRows) + " FROM velk_dump");
        if (!page)
            return fail(page.GetError());
        for (int row = 0; row < page->Rows(); ++row) {
            line.clear();
            for (int column = 0; column < shown; ++column) {
                if (column)
                    line += ',';
                AppendCsvField(line, page->Value(row, column));
            }
            line += CsvLineEnd;
            out << line;
        }
        rows += static_cast<std::uint64_t>(page->Rows());
        // 25000 rows come as pages of 10000, 10000 and 5000. With exactly 20000, a third, empty
        // page ends the loop.
        if (page->Rows() < FetchRows)
            break;
    }
    if (auto ended = server.Run("COMMIT"); !ended)
        return ended.GetError();
    // A stream's failure state stays set, so one check here covers the header and all the rows.
    if (!out)
        return Error{"output", "cannot be written"};
    return rows;
}

} // namespace velk::ostrad::pg
