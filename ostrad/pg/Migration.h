#pragma once

// Copies a data file into a new table of a database server: the table, its rows (through
// COPY, in one transaction, so a failure leaves nothing behind), an index for each tag whose
// key translates to SQL (KeyTranslation.h) and the trigger that tells listeners of every
// committed change.
//
// The server table as made here:
//
//   column     type                                   holds
//   _recno     bigint, primary key (identity)         the record number; rows added later count on
//   _deleted   boolean not null                       the file's deletion mark
//   _version   bigint not null, from 1                the row's version, raised by every update
//   one column per field, named in lower case:
//     C        varchar(width) collate "C", not null   the text without its padding ('' when blank)
//     N, F     numeric(width, decimals)               null when blank (or unreadable, as the engine reads it)
//     I        integer
//     D        date                                   null when blank
//     L        boolean                                null when neither true nor false
//     M        text                                   the memo's text ('' for none)
//
// Character columns compare as bytes (collation "C"), as the file's keys do. Each index
// orders by its key and then _recno, is named TABLE_TAG and carries the comment
// "velk tag NAME key EXPR" that gives back the tag's name and expression. The trigger
// velk_notify sends, on the channel named as the table, "INSERT n", "UPDATE n" or "DELETE n"
// with the row's _recno; the trigger velk_version raises _version with every update.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Result.h"
#include "ostrad/Table.h"
#include "ostrad/pg/Connection.h"

namespace velk::ostrad::pg {

struct MigrationOptions {
    std::string table;    // the server table's name; empty: the file's base name in lower case
    bool replace = false; // drop a table of that name first (otherwise its existence is an error)
};

struct SkippedTag {
    std::string name;
    std::string reason;
};

struct MigrationSummary {
    std::string table;
    std::uint64_t rows = 0;
    std::vector<std::string> indexedTags;
    std::vector<SkippedTag> skippedTags;
};

// The server table's name for a data file by default.
std::string DefaultTableName(const std::filesystem::path& file);

// The column the migration makes of a field.
std::string ColumnName(std::string_view fieldName);

Result<MigrationSummary> MigrateTable(Table& table, Connection& server, const MigrationOptions& options = {});

// Gives a server table with _recno and _deleted what editing needs (ServerTable.h): the
// _version column when it has none, and the trigger velk_version that raises it with every
// update. The migration calls it; so may a table migrated before versions, or made otherwise.
Result<void> AddRowVersions(Connection& server, std::string_view table);

} // namespace velk::ostrad::pg
