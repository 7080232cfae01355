// A server table, as the migration makes it (Migration.h), opened as an engine table: reads, moves,
// and writes checked by the row's version.

#include "ostrad/pg/ServerTable.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "base/Ascii.h"
#include "ostrad/CodePage.h"
#include "ostrad/Engine.h"
#include "ostrad/pg/Connection.h"

namespace velk::ostrad::pg {
namespace {

constexpr std::uint32_t PageRecords = 64;      // record numbers read together in record order
constexpr std::int64_t OrderPageRows = 32;     // rows a tag's step reads ahead
constexpr std::size_t CachedRowsLimit = 20000; // past this the cache starts again

struct CachedRow {
    std::string record;
    std::vector<std::string> memos; // by field; empty for fields that are no memo
    std::uint64_t version = 0;      // 0: no row (a blank deleted record stands for it)
};

// A unique violation: another writer took the record number an append chose.
constexpr std::string_view UniqueViolation = "23505";
constexpr int AppendAttempts = 8;

class ServerTag;

class ServerStore final : public RecordStore {
public:
    ServerStore(std::unique_ptr<Connection> opened, std::string name, std::string quoted, std::string relation)
        : server(std::move(opened)), tableName(std::move(name)), quotedTable(std::move(quoted)), oid(std::move(relation))
    {
    }
    // The open lock goes before the connection: a closing connection's locks go when the
    // server gets round to it, and a pack just after this close must not find it still held.
    ~ServerStore() override
    {
        if (openLockHeld)
            (void)server->Run("SELECT pg_advisory_unlock_shared(" + OpenLockKey() + ")");
    }

    Result<std::vector<FieldDescriptor>> ReadColumns();
    // Whether this connection may write the table (it has a version column and the rights).
    Result<void> CheckWritable();

    std::uint32_t RecordCount() override { return count; }
    Result<std::string_view> Record(std::uint32_t recordNumber) override;
    Result<std::string> Memo(const FieldDescriptor& field, std::uint32_t recordNumber) override;
    Result<void> Refresh() override;
    void AttachTags(DataFile& data) override;
    bool ChangedElsewhere() override;

    bool Writable() const override { return writable; }
    std::uint64_t Version(std::uint32_t recordNumber) override;
    Result<void> Reread(std::uint32_t recordNumber) override;
    Result<std::string> Update(std::uint32_t recordNumber, std::string_view before, std::string_view after, std::uint64_t version,
                               std::span<const std::optional<std::string>> memos) override;
    Result<std::uint32_t> Append(std::string_view bytes, std::span<const std::optional<std::string>> memos) override;
    Result<bool> RemoveLast(std::uint32_t recordNumber, std::uint64_t version) override;
    bool Conflicted() const override { return conflicted; }
    Result<std::vector<std::uint32_t>> Pack() override;
    // Every open of the table holds the table's open lock shared, for as long as its
    // connection lasts; a pack takes it alone (as a file's pack does its open-files lock).
    Result<void> HoldOpenLock();
    // The advisory lock key of the open lock: the table's oid under a prefix of its own.
    std::string OpenLockKey() const;

    Result<void> Count();

    // The row query's select list: _recno, _deleted, each field's column, then the version.
    const std::string& RowColumns() const { return rowColumns; }
    // Keeps the rows of a result whose first columns are RowColumns() from `first` on.
    Result<void> Keep(const QueryResult& rows, int first = 0);

    Connection& Server() { return *server; }
    const std::string& QuotedTable() const { return quotedTable; }
    const std::string& Oid() const { return oid; }
    const std::string& TableName() const { return tableName; }
    CodePage TextCodePage() const { return CodePage::Windows1252; }
    double EstimatedRows();

private:
    Result<void> Fetch(std::uint32_t recordNumber);
    void KeepMissing(std::uint32_t recordNumber);
    // The value of field i of `record` as the server column takes it; `memo` is the memo's
    // new text, or null for the memo as it is.
    Result<Parameter> ColumnValue(std::size_t i, std::string_view record, const std::optional<std::string>* memo, std::uint32_t recordNumber);
    Error Refusal(std::uint32_t recordNumber, std::string reason) const;
    const std::optional<std::string>* MemoOf(std::span<const std::optional<std::string>> memos, std::size_t i) const
    {
        return i < memos.size() && memos[i] ? &memos[i] : nullptr;
    }

    std::unique_ptr<Connection> server;
    std::string tableName;
    std::string quotedTable;
    std::string oid;
    std::vector<FieldDescriptor> fields;
    std::vector<std::string> columns; // quoted, by field
    std::string rowColumns;
    bool hasVersion = false;
    bool writable = false;
    bool conflicted = false;
    bool openLockHeld = false;
    std::string sequence; // of _recno's identity, as the catalog names it; empty when none
    std::uint32_t count = 0;
    std::unordered_map<std::uint32_t, CachedRow> rows;
    std::string view; // what Record() last returned
};

Result<std::vector<FieldDescriptor>> ServerStore::ReadColumns()
{
    const Parameter relation[] = {oid};
    auto attributes = server->Execute("SELECT attname, format_type(atttypid, atttypmod), atttypmod FROM pg_attribute "
                                      "WHERE attrelid = $1::oid AND attnum > 0 AND NOT attisdropped ORDER BY attnum",
                                      relation);
    if (!attributes)
        return attributes.GetError();
    bool hasRecno = false, hasDeleted = false;
    rowColumns = "_recno, _deleted";
    hasVersion = false;
    for (int row = 0; row < attributes->Rows(); ++row) {
        const std::string name(attributes->Value(row, 0));
        const std::string type(attributes->Value(row, 1));
        if (name == "_recno") {
            hasRecno = true;
            continue;
        }
        if (name == "_deleted") {
            hasDeleted = true;
            continue;
        }
        if (name == "_version") {
            hasVersion = type == "bigint";
            continue;
        }
        auto quoted = server->QuoteIdentifier(name);
        if (!quoted)
            return quoted.GetError();
        FieldDescriptor field;
        field.name = AsciiUpper(name);
        std::string select = *quoted + "::text";
        int modifier = 0;
        std::from_chars(attributes->Value(row, 2).data(), attributes->Value(row, 2).data() + attributes->Value(row, 2).size(), modifier);
        if (type.starts_with("character varying(") || type.starts_with("character(")) {
            field.type = FieldTypes::Character;
            field.width = static_cast<std::uint16_t>(std::clamp(modifier - 4, 1, 65000));
        } else if (type.starts_with("numeric(")) {
            field.type = FieldTypes::Numeric;
            field.width = static_cast<std::uint16_t>(std::clamp((modifier - 4) >> 16, 1, 1000));
            field.decimals = static_cast<std::uint8_t>(std::clamp((modifier - 4) & 0xFFFF, 0, 255));
        } else if (type == "integer" || type == "smallint" || type == "bigint") {
            field.type = FieldTypes::Numeric;
            field.width = 20;
        } else if (type == "date") {
            field.type = FieldTypes::Date;
            field.width = 8;
            select = "to_char(" + *quoted + ", 'YYYYMMDD')";
        } else if (type == "boolean") {
            field.type = FieldTypes::Logical;
            field.width = 1;
            select = "CASE WHEN " + *quoted + " THEN 'T' WHEN NOT " + *quoted + " THEN 'F' END";
        } else if (type == "text") {
            field.type = FieldTypes::Memo;
            field.width = 10;
        } else {
            return Error{tableName + ": column " + name, "of type " + type + " has no field type here"};
        }
        rowColumns += ", " + select;
        // Where the field stands in the record, as Table::OnStore lays it out.
        field.offset = fields.empty() ? 1 : static_cast<std::uint16_t>(fields.back().offset + fields.back().width);
        fields.push_back(field);
        columns.push_back(*quoted);
    }
    // A table without versions reads as one whose rows all have the first.
    rowColumns += hasVersion ? ", _version" : ", 1::bigint";
    if (!hasRecno || !hasDeleted)
        return Error{tableName, "has no _recno and _deleted columns (a table that velk dbf to-pg made has them)"};
    if (fields.empty())
        return Error{tableName, "has no columns besides _recno and _deleted"};
    return fields;
}

Result<void> ServerStore::Count()
{
    auto counted = server->Execute("SELECT coalesce(max(_recno), 0) FROM " + quotedTable);
    if (!counted)
        return counted.GetError();
    std::uint64_t highest = 0;
    std::from_chars(counted->Value(0, 0).data(), counted->Value(0, 0).data() + counted->Value(0, 0).size(), highest);
    if (highest > 0xFFFFFFFEu)
        return Error{tableName, "_recno goes past the engine's record numbers"};
    count = static_cast<std::uint32_t>(highest);
    return {};
}

double ServerStore::EstimatedRows()
{
    const Parameter relation[] = {oid};
    auto estimate = server->Execute("SELECT reltuples FROM pg_class WHERE oid = $1::oid", relation);
    if (!estimate || estimate->Rows() == 0)
        return 0;
    return std::atof(std::string(estimate->Value(0, 0)).c_str());
}

Result<void> ServerStore::Keep(const QueryResult& result, int first)
{
    if (rows.size() > CachedRowsLimit)
        rows.clear();
    for (int row = 0; row < result.Rows(); ++row) {
        std::uint32_t recordNumber = 0;
        const std::string_view recno = result.Value(row, first);
        std::from_chars(recno.data(), recno.data() + recno.size(), recordNumber);
        CachedRow cached;
        cached.record.assign(1, result.Value(row, first + 1) == "t" ? '*' : ' ');
        cached.memos.resize(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const FieldDescriptor& field = fields[i];
            const std::string_view value = result.Value(row, first + 2 + static_cast<int>(i));
            std::string stored;
            switch (field.type) {
            case FieldTypes::Character: {
                auto text = FromUtf8(value, TextCodePage());
                if (!text)
                    return Error{tableName + ": record " + std::string(recno) + ", field " + field.name, text.GetError().Text()};
                stored = text->substr(0, field.width);
                stored.resize(field.width, ' ');
                break;
            }
            case FieldTypes::Memo: {
                auto text = FromUtf8(value, TextCodePage());
                if (!text)
                    return Error{tableName + ": record " + std::string(recno) + ", field " + field.name, text.GetError().Text()};
                cached.memos[i] = std::move(*text);
                stored.assign(field.width, ' ');
                break;
            }
            case FieldTypes::Numeric:
                // Right-aligned as a record holds a number; one wider than the field shows as
                // asterisks, as an overflowed file number does.
                if (value.size() > field.width)
                    stored.assign(field.width, '*');
                else
                    stored = std::string(field.width - value.size(), ' ') + std::string(value);
                break;
            default: // D and L come as the record holds them, or empty for blank
                stored = std::string(value.substr(0, field.width));
                stored.resize(field.width, ' ');
            }
            cached.record += stored;
        }
        const std::string_view version = result.Value(row, first + 2 + static_cast<int>(fields.size()));
        std::from_chars(version.data(), version.data() + version.size(), cached.version);
        rows[recordNumber] = std::move(cached);
    }
    return {};
}

void ServerStore::KeepMissing(std::uint32_t recordNumber)
{
    CachedRow missing;
    missing.record = "*";
    for (const FieldDescriptor& field : fields)
        missing.record.append(field.width, ' ');
    missing.memos.resize(fields.size());
    rows[recordNumber] = std::move(missing);
}

Result<void> ServerStore::Fetch(std::uint32_t recordNumber)
{
    const std::uint32_t first = (recordNumber - 1) / PageRecords * PageRecords + 1;
    const Parameter range[] = {std::to_string(first), std::to_string(first + PageRecords - 1)};
    auto page = server->Execute("SELECT " + rowColumns + " FROM " + quotedTable + " WHERE _recno BETWEEN $1::bigint AND $2::bigint", range);
    if (!page)
        return page.GetError();
    if (auto kept = Keep(*page); !kept)
        return kept;
    // A number without its row reads as a blank deleted record.
    for (std::uint32_t number = first; number < first + PageRecords && number <= count; ++number)
        if (!rows.contains(number))
            KeepMissing(number);
    return {};
}

Result<std::string_view> ServerStore::Record(std::uint32_t recordNumber)
{
    auto found = rows.find(recordNumber);
    if (found == rows.end()) {
        if (auto fetched = Fetch(recordNumber); !fetched)
            return fetched.GetError();
        found = rows.find(recordNumber);
        if (found == rows.end())
            return Error{tableName, "record " + std::to_string(recordNumber) + " does not exist"};
    }
    view = found->second.record;
    return std::string_view(view);
}

Result<std::string> ServerStore::Memo(const FieldDescriptor& field, std::uint32_t recordNumber)
{
    auto record = Record(recordNumber);
    if (!record)
        return record.GetError();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == field.name)
            return rows[recordNumber].memos[i];
    return std::string();
}

bool ServerStore::ChangedElsewhere()
{
    // The migration's trigger tells every committed change on the channel named as the table,
    // with the server process that made it: this connection's own writes are no news.
    bool changed = false;
    const int own = server->ProcessId();
    for (;;) {
        auto heard = server->WaitForNotification(0);
        if (!heard || !*heard)
            return changed;
        if ((*heard)->processId != own)
            changed = true;
    }
}

Result<void> ServerStore::CheckWritable()
{
    if (!hasVersion)
        return {}; // read-only: without versions, others' changes could not be told from none
    const Parameter relation[] = {oid, quotedTable};
    auto rights = server->Execute("SELECT has_table_privilege($1::oid, 'INSERT') AND has_table_privilege($1::oid, 'UPDATE') "
                                  "AND has_table_privilege($1::oid, 'DELETE'), pg_get_serial_sequence($2, '_recno')",
                                  relation);
    if (!rights)
        return rights.GetError();
    writable = rights->Value(0, 0) == "t";
    sequence = std::string(rights->Value(0, 1));
    return {};
}

std::uint64_t ServerStore::Version(std::uint32_t recordNumber)
{
    auto found = rows.find(recordNumber);
    return found == rows.end() ? 0 : found->second.version;
}

Result<void> ServerStore::Reread(std::uint32_t recordNumber)
{
    const Parameter number[] = {std::to_string(recordNumber)};
    auto row = server->Execute("SELECT " + rowColumns + " FROM " + quotedTable + " WHERE _recno = $1::bigint", number);
    if (!row)
        return row.GetError();
    if (row->Rows() == 0) {
        KeepMissing(recordNumber);
        return {};
    }
    return Keep(*row);
}

Error ServerStore::Refusal(std::uint32_t recordNumber, std::string reason) const
{
    return Error{tableName + ": record " + std::to_string(recordNumber), std::move(reason)};
}

Result<Parameter> ServerStore::ColumnValue(std::size_t i, std::string_view record, const std::optional<std::string>* memo,
                                           std::uint32_t recordNumber)
{
    const FieldDescriptor& field = fields[i];
    const std::string_view stored = record.substr(field.offset, field.width);
    auto text = [&](std::string_view value) -> Result<Parameter> {
        if (value.find('\0') != std::string_view::npos)
            return Refusal(recordNumber, "field " + field.name + " holds a zero byte, which server text cannot hold");
        return Parameter(ToUtf8(value, TextCodePage()));
    };
    switch (field.type) {
    case FieldTypes::Character: return text(TrimmedText(field, stored));
    case FieldTypes::Memo: return text(memo ? **memo : std::string());
    case FieldTypes::Logical:
        switch (ParseLogical(stored)) {
        case Logical::True: return Parameter("t");
        case Logical::False: return Parameter("f");
        case Logical::Unknown: return Parameter();
        }
        return Parameter();
    default: {
        // Numbers and dates: blank is null; the others as the record holds them (CCYYMMDD).
        std::string value = TrimmedText(field, stored);
        if (value.empty())
            return Parameter();
        return Parameter(std::move(value));
    }
    }
}

Result<std::string> ServerStore::Update(std::uint32_t recordNumber, std::string_view before, std::string_view after,
                                        std::uint64_t version, std::span<const std::optional<std::string>> memos)
{
    conflicted = false;
    std::vector<Parameter> parameters{std::to_string(recordNumber), std::to_string(version)};
    std::string assignments;
    auto assign = [&](const std::string& column, Parameter value) {
        parameters.push_back(std::move(value));
        assignments += (assignments.empty() ? "" : ", ") + column + " = $" + std::to_string(parameters.size());
    };
    if (after[0] != before[0])
        assign("_deleted", std::string(after[0] == '*' ? "t" : "f"));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDescriptor& field = fields[i];
        const std::optional<std::string>* memo = MemoOf(memos, i);
        if (field.type == FieldTypes::Memo ? !memo : after.substr(field.offset, field.width) == before.substr(field.offset, field.width))
            continue;
        auto value = ColumnValue(i, after, memo, recordNumber);
        if (!value)
            return value.GetError();
        assign(columns[i], std::move(*value));
    }
    if (assignments.empty()) // nothing differs: the version is checked all the same
        assignments = "_deleted = _deleted";
    // One statement, so one transaction: the row changes whole, or not at all when its version
    // moved on (the trigger raises it with every change, whoever makes it).
    auto written = server->Execute("UPDATE " + quotedTable + " SET " + assignments + " WHERE _recno = $1::bigint AND _version = $2::bigint RETURNING " +
                                       rowColumns,
                                   parameters);
    if (!written)
        return Refusal(recordNumber, written.GetError().Text());
    if (written->Rows() == 1) {
        VELK_TRY(Keep(*written));
        return rows[recordNumber].record;
    }
    // Changed or removed since it was read: the record as it stands now, and the refusal.
    VELK_TRY(Reread(recordNumber));
    conflicted = true;
    if (Version(recordNumber) == 0)
        return Refusal(recordNumber, "was removed from the server by another user since it was read; the changes are kept on screen");
    return Refusal(recordNumber, "was changed by another user since it was read; the changes are kept on screen: save again to write them "
                                 "over that change, or undo them to see it");
}

Result<std::uint32_t> ServerStore::Append(std::string_view bytes, std::span<const std::optional<std::string>> memos)
{
    conflicted = false;
    // The next number after the highest, as a file appends after its last record (so a blank
    // record taken away again leaves no gap); two users appending at once both get one, the
    // second by trying again after the unique key refused the number the first took.
    std::vector<Parameter> parameters{std::string(bytes[0] == '*' ? "t" : "f")};
    std::string names = "_recno, _deleted", values = "(SELECT coalesce(max(_recno), 0) + 1 FROM " + quotedTable + "), $1";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto value = ColumnValue(i, bytes, MemoOf(memos, i), count + 1);
        if (!value)
            return value.GetError();
        parameters.push_back(std::move(*value));
        names += ", " + columns[i];
        values += ", $" + std::to_string(parameters.size());
    }
    std::string sql = "INSERT INTO " + quotedTable + " (" + names + ") VALUES (" + values + ") RETURNING _recno";
    if (!sequence.empty()) {
        // Others' inserts that leave _recno to its identity get numbers past this one.
        auto quoted = server->QuoteLiteral(sequence);
        if (!quoted)
            return quoted.GetError();
        sql = "WITH added AS (" + sql + ") SELECT _recno, setval(" + *quoted + "::regclass, greatest(_recno, (SELECT last_value FROM " +
              sequence + "))) FROM added";
    }
    for (int attempt = 1;; ++attempt) {
        auto added = server->Execute(sql, parameters);
        if (!added) {
            if (server->LastState() == UniqueViolation && attempt < AppendAttempts)
                continue;
            return Error{tableName, "cannot add a record: " + added.GetError().Text()};
        }
        std::uint32_t recordNumber = 0;
        std::from_chars(added->Value(0, 0).data(), added->Value(0, 0).data() + added->Value(0, 0).size(), recordNumber);
        count = std::max(count, recordNumber);
        VELK_TRY(Reread(recordNumber));
        return recordNumber;
    }
}

std::string ServerStore::OpenLockKey() const { return "(1986358379::bigint << 32) | " + oid + "::bigint"; }

Result<void> ServerStore::HoldOpenLock()
{
    VELK_TRY(server->Run("SELECT pg_advisory_lock_shared(" + OpenLockKey() + ")"));
    openLockHeld = true;
    return {};
}

Result<std::vector<std::uint32_t>> ServerStore::Pack()
{
    auto alone = server->Execute("SELECT pg_try_advisory_lock(" + OpenLockKey() + ")");
    if (!alone)
        return alone.GetError();
    if (alone->Value(0, 0) != "t")
        return Error{tableName, "cannot pack while the table is open elsewhere"};
    struct BackToShared {
        Connection& server;
        std::string key;
        ~BackToShared() { (void)server.Run("SELECT pg_advisory_unlock(" + key + ")"); }
    } backToShared{*server, OpenLockKey()};
    // One transaction, the table locked against other writers (psql, say) throughout: the
    // deleted rows go, and the others take the numbers 1 on in _recno order, by way of their
    // negatives, since the key is checked row by row. Each moved row gets a new version, so a
    // write that someone prepared against an old number is refused, not misplaced.
    VELK_TRY(server->Run("BEGIN"));
    auto packed = [&]() -> Result<std::vector<std::uint32_t>> {
        VELK_TRY(server->Run("LOCK TABLE " + quotedTable + " IN EXCLUSIVE MODE"));
        VELK_TRY(Count());
        auto kept = server->Execute("SELECT _recno FROM " + quotedTable + " WHERE NOT _deleted ORDER BY _recno");
        if (!kept)
            return kept.GetError();
        std::vector<std::uint32_t> newNumbers(static_cast<std::size_t>(count) + 1, 0);
        for (int row = 0; row < kept->Rows(); ++row) {
            std::uint32_t old = 0;
            std::from_chars(kept->Value(row, 0).data(), kept->Value(row, 0).data() + kept->Value(row, 0).size(), old);
            if (old < newNumbers.size())
                newNumbers[old] = static_cast<std::uint32_t>(row + 1);
        }
        VELK_TRY(server->Run("DELETE FROM " + quotedTable + " WHERE _deleted"));
        VELK_TRY(server->Run("UPDATE " + quotedTable + " t SET _recno = -n.renumbered FROM (SELECT _recno, row_number() OVER (ORDER BY _recno) AS renumbered FROM " +
                               quotedTable + ") n WHERE t._recno = n._recno AND n._recno <> n.renumbered"));
        VELK_TRY(server->Run("UPDATE " + quotedTable + " SET _recno = -_recno WHERE _recno < 0"));
        if (!sequence.empty()) {
            auto quoted = server->QuoteLiteral(sequence);
            if (!quoted)
                return quoted.GetError();
            const Parameter highest[] = {std::to_string(kept->Rows())};
            VELK_TRY(server->Run("SELECT setval(" + *quoted + "::regclass, greatest($1::bigint, 1), $1::bigint > 0)", highest));
        }
        return newNumbers;
    }();
    if (!packed) {
        (void)server->Run("ROLLBACK");
        (void)Refresh();
        return packed.GetError();
    }
    VELK_TRY(server->Run("COMMIT"));
    VELK_TRY(Refresh());
    return packed;
}

Result<bool> ServerStore::RemoveLast(std::uint32_t recordNumber, std::uint64_t version)
{
    const Parameter where[] = {std::to_string(recordNumber), std::to_string(version)};
    auto removed = server->Execute("DELETE FROM " + quotedTable + " WHERE _recno = $1::bigint AND _version = $2::bigint AND _recno = (SELECT max(_recno) FROM " +
                                       quotedTable + ") RETURNING _recno",
                                   where);
    if (!removed)
        return removed.GetError();
    if (removed->Rows() == 0)
        return false;
    rows.erase(recordNumber);
    VELK_TRY(Count());
    return true;
}

Result<void> ServerStore::Refresh()
{
    rows.clear();
    return Count();
}

// Key values as the server compares them: the SQL type of each key type.
std::string_view KeyCast(char type)
{
    switch (type) {
    case 'N': return "::numeric";
    case 'D': return "::date";
    case 'L': return "::boolean";
    default: return "::text";
    }
}

class ServerTag final : public IndexTag {
public:
    ServerTag(ServerStore& owner, std::string tagName, Expression parsed, std::string sql, bool isDescending)
        : store(owner), name(std::move(tagName)), key(std::move(parsed)), keySql(std::move(sql)), descending(isDescending)
    {
    }

    std::string_view Name() const override { return name; }
    const Expression& KeyExpression() const override { return key; }
    bool IsDescending() const override { return descending; }

    Result<Move> GoFirst(Cursor& cursor) override { return FromEnd(cursor, true, 0); }
    Result<Move> GoLast(Cursor& cursor) override { return FromEnd(cursor, false, 0); }

    Result<Move> Skip(Cursor& cursor, std::int64_t count) override
    {
        if (count == 0)
            return cursor.IsEof() ? Move::EndOfFile : Move::Done;
        const bool forward = count > 0;
        const std::int64_t steps = forward ? count : -count;
        if (cursor.IsEof()) {
            if (forward)
                return cursor.GoTo(0);
            // From past the end, the first step back lands on the last row.
            auto last = FromEnd(cursor, false, steps - 1);
            if (!last || *last != Move::EndOfFile)
                return last;
            return BeginningAfterRunningOut(cursor);
        }
        const std::uint32_t from = cursor.RecordNumber();
        // Rows read ahead by the last step answer short steps without a query.
        if (generation == cursor.GetTable().Generation() && from == anchor && forward == aheadForward &&
            steps <= static_cast<std::int64_t>(ahead.size())) {
            const std::uint32_t target = ahead[static_cast<std::size_t>(steps - 1)];
            ahead.erase(ahead.begin(), ahead.begin() + steps);
            anchor = target;
            return cursor.GoTo(target);
        }
        const bool ascending = forward != descending;
        const std::string sql = "SELECT " + store.RowColumns() + " FROM " + store.QuotedTable() + " WHERE (" + keySql + ", _recno) " +
                                (ascending ? ">" : "<") + " (SELECT " + keySql + ", _recno FROM " + store.QuotedTable() +
                                " WHERE _recno = $1::bigint) ORDER BY " + Order(ascending) + " OFFSET $2::bigint LIMIT $3::bigint";
        const Parameter parameters[] = {std::to_string(from), std::to_string(steps - 1), std::to_string(OrderPageRows)};
        auto found = store.Server().Execute(sql, parameters);
        if (!found)
            return found.GetError();
        if (found->Rows() == 0)
            return forward ? cursor.GoTo(0) : BeginningAfterRunningOut(cursor);
        return Land(cursor, *found, forward);
    }

    Result<double> Position(Cursor& cursor) override
    {
        if (cursor.IsEof())
            return store.RecordCount() == 0 ? 0.0 : 1.0;
        const Parameter current[] = {std::to_string(cursor.RecordNumber())};
        double before = 0, total = 0;
        if (store.EstimatedRows() < ExactPositionRows) {
            auto counted = store.Server().Execute("SELECT (SELECT count(*) FROM " + store.QuotedTable() + " WHERE (" + keySql + ", _recno) " +
                                                      (descending ? ">" : "<") + " (SELECT " + keySql + ", _recno FROM " + store.QuotedTable() +
                                                      " WHERE _recno = $1::bigint)), (SELECT count(*) FROM " + store.QuotedTable() + ")",
                                                  current);
            if (!counted)
                return counted.GetError();
            before = std::atof(std::string(counted->Value(0, 0)).c_str());
            total = std::atof(std::string(counted->Value(0, 1)).c_str());
        } else {
            // The planner's estimate of the rows before the key, from the server's statistics.
            auto value = store.Server().Execute("SELECT " + keySql + "::text FROM " + store.QuotedTable() + " WHERE _recno = $1::bigint", current);
            if (!value)
                return value.GetError();
            if (value->Rows() == 0)
                return 0.0;
            const Parameter keyValue[] = {std::string(value->Value(0, 0))};
            auto plan = store.Server().Execute("EXPLAIN SELECT 1 FROM " + store.QuotedTable() + " WHERE " + keySql + (descending ? " > $1" : " < $1") +
                                                   std::string(KeyCast(key.Type())),
                                               keyValue);
            if (!plan)
                return plan.GetError();
            const std::string_view line = plan->Value(0, 0);
            const std::size_t at = line.find("rows=");
            if (at != std::string_view::npos)
                before = std::atof(std::string(line.substr(at + 5)).c_str());
            total = store.EstimatedRows();
        }
        if (total <= 1)
            return 0.0;
        return std::clamp(before / (total - 1), 0.0, 1.0);
    }

    Result<Move> SetPosition(Cursor& cursor, double fraction) override
    {
        if (fraction <= 0)
            return GoFirst(cursor);
        if (fraction >= 1)
            return GoLast(cursor);
        if (store.EstimatedRows() < ExactPositionRows) {
            auto counted = store.Server().Execute("SELECT count(*) FROM " + store.QuotedTable());
            if (!counted)
                return counted.GetError();
            const double total = std::atof(std::string(counted->Value(0, 0)).c_str());
            return FromEnd(cursor, true, static_cast<std::int64_t>(std::llround(fraction * std::max(0.0, total - 1))));
        }
        // The bound of the index's histogram at that fraction, then the first key at least it.
        const Parameter where[] = {std::to_string(descending ? 1.0 - fraction : fraction), store.Oid(), keySql};
        auto bound = store.Server().Execute(
            "SELECT h[1 + round($1::float8 * (array_length(h, 1) - 1))::int] FROM (SELECT s.histogram_bounds::text::text[] AS h FROM pg_stats s "
            "JOIN pg_class c ON c.relname = s.tablename JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = s.schemaname "
            "JOIN pg_index i ON i.indexrelid = c.oid OR i.indrelid = c.oid "
            "WHERE i.indrelid = $2::oid AND pg_get_indexdef(i.indexrelid, 1, true) = $3 "
            "AND (c.oid = i.indexrelid OR s.attname = $3)) b WHERE h IS NOT NULL LIMIT 1",
            where);
        if (!bound)
            return bound.GetError();
        if (bound->Rows() == 0 || bound->IsNull(0, 0))
            return FromEnd(cursor, true, 0);
        return SeekText(cursor, std::string(bound->Value(0, 0)), true);
    }

    Result<bool> SeekCurrent(Cursor& cursor) override { return !cursor.IsEof(); }

    Result<Move> Seek(Cursor& cursor, const KeyValue& value, SeekMode mode) override
    {
        std::string text;
        switch (value.type) {
        case 'N': {
            char buffer[64];
            auto written = std::to_chars(buffer, buffer + sizeof buffer, value.number);
            text.assign(buffer, written.ptr);
            break;
        }
        case 'D': text = value.date.IsEmpty() ? "-infinity" : value.date.ToStored(); break;
        case 'L': text = value.logical ? "true" : "false"; break;
        default: text = ToUtf8(value.text, store.TextCodePage());
        }
        return SeekText(cursor, text, mode == SeekMode::AtLeast);
    }

private:
    std::string Order(bool ascending) const
    {
        return ascending ? keySql + ", _recno" : keySql + " DESC, _recno DESC";
    }

    // The row `skip` rows from the first (or the last) in tag order.
    Result<Move> FromEnd(Cursor& cursor, bool first, std::int64_t skip)
    {
        const bool ascending = first != descending;
        const Parameter parameters[] = {std::to_string(skip), std::to_string(OrderPageRows)};
        auto found = store.Server().Execute("SELECT " + store.RowColumns() + " FROM " + store.QuotedTable() + " ORDER BY " + Order(ascending) +
                                                " OFFSET $1::bigint LIMIT $2::bigint",
                                            parameters);
        if (!found)
            return found.GetError();
        if (found->Rows() == 0)
            return cursor.GoTo(0);
        return Land(cursor, *found, first);
    }

    // On the first row of `found`; the others are the rows after it in the direction of travel.
    Result<Move> Land(Cursor& cursor, const QueryResult& found, bool forward)
    {
        if (auto kept = store.Keep(found); !kept)
            return kept.GetError();
        ahead.clear();
        std::uint32_t target = 0;
        for (int row = 0; row < found.Rows(); ++row) {
            std::uint32_t number = 0;
            std::from_chars(found.Value(row, 0).data(), found.Value(row, 0).data() + found.Value(row, 0).size(), number);
            if (row == 0)
                target = number;
            else
                ahead.push_back(number);
        }
        auto moved = cursor.GoTo(target);
        anchor = target;
        aheadForward = forward;
        generation = cursor.GetTable().Generation();
        return moved;
    }

    Result<Move> BeginningAfterRunningOut(Cursor& cursor)
    {
        auto first = GoFirst(cursor);
        if (!first || *first != Move::Done)
            return first;
        return Move::BeginningOfFile;
    }

    // The first row in tag order whose key is at least (or after) `text`; a character value
    // shorter than the key compares over its own length.
    //
    // A file's character keys are padded with blanks to their length, the server's are not (a
    // column holds its text without the padding): the key is compared as the file would, padded
    // or cut to the value's length (rpad), trailing blanks of the value included. The plain
    // comparison with the value without its trailing blanks goes first, for the index's sake.
    Result<Move> SeekText(Cursor& cursor, const std::string& text, bool atLeast)
    {
        const std::string cast(KeyCast(key.Type()));
        std::string condition;
        if (key.Type() == 'C') {
            const std::string padded = "rpad(" + keySql + ", char_length($1))";
            if (!descending)
                condition = keySql + " >= rtrim($1, ' ') AND " + padded + (atLeast ? " >= $1" : " > $1");
            else // every key that begins with the value sorts below the value and U+FFFF
                condition = keySql + " <= rtrim($1, ' ') || U&'\\FFFF' AND " + padded + (atLeast ? " <= $1" : " < $1");
        } else if (!descending) {
            condition = keySql + (atLeast ? " >= $1" : " > $1") + cast;
        } else {
            condition = keySql + (atLeast ? " <= $1" : " < $1") + cast;
        }
        const Parameter parameters[] = {text, std::to_string(OrderPageRows)};
        auto found = store.Server().Execute("SELECT " + store.RowColumns() + " FROM " + store.QuotedTable() + " WHERE " + condition + " ORDER BY " +
                                                Order(!descending) + " LIMIT $2::bigint",
                                            parameters);
        if (!found)
            return found.GetError();
        if (found->Rows() == 0)
            return cursor.GoTo(0);
        return Land(cursor, *found, true);
    }

    ServerStore& store;
    std::string name;
    Expression key;
    std::string keySql; // the index's first column, as the server's catalog gives it
    bool descending;
    // Rows read ahead of `anchor` in the direction of the last move, while the table has not
    // changed since.
    std::vector<std::uint32_t> ahead;
    std::uint32_t anchor = 0;
    bool aheadForward = true;
    std::uint64_t generation = 0;
};

void ServerStore::AttachTags(DataFile& data)
{
    const Parameter relation[] = {oid};
    auto indexes = server->Execute("SELECT obj_description(i.indexrelid, 'pg_class'), pg_get_indexdef(i.indexrelid, 1, true), "
                                   "(i.indoption[0] & 1) = 1 FROM pg_index i WHERE i.indrelid = $1::oid ORDER BY i.indexrelid",
                                   relation);
    if (!indexes)
        return;
    constexpr std::string_view prefix = "velk tag ";
    for (int row = 0; row < indexes->Rows(); ++row) {
        std::string_view comment = indexes->Value(row, 0);
        if (!comment.starts_with(prefix))
            continue;
        comment.remove_prefix(prefix.size());
        const std::size_t keyAt = comment.find(" key ");
        if (keyAt == std::string_view::npos)
            continue;
        auto keyText = FromUtf8(comment.substr(keyAt + 5), TextCodePage());
        if (!keyText)
            continue;
        ParseResult parsed = Expression::Parse(*keyText, data.Fields());
        if (!parsed)
            continue;
        data.AttachTag(std::make_unique<ServerTag>(*this, AsciiUpper(comment.substr(0, keyAt)), parsed.TakeValue(),
                                                   std::string(indexes->Value(row, 1)), indexes->Value(row, 2) == "t"));
    }
}

} // namespace

Result<std::shared_ptr<Table>> OpenServerTable(std::string_view connection, std::string_view table, Access access)
{
    auto server = Connection::Open(connection);
    if (!server)
        return server.GetError();
    auto quoted = (*server)->QuoteIdentifier(table);
    if (!quoted)
        return quoted.GetError();
    const Parameter name[] = {*quoted};
    auto found = (*server)->Execute("SELECT to_regclass($1)::oid", name);
    if (!found)
        return found.GetError();
    if (found->IsNull(0, 0))
        return Error{"server", "no table " + std::string(table)};
    if (auto listening = (*server)->Run("LISTEN " + *quoted); !listening)
        return listening.GetError();
    auto store = std::make_unique<ServerStore>(std::move(*server), std::string(table), *quoted, std::string(found->Value(0, 0)));
    auto fields = store->ReadColumns();
    if (!fields)
        return fields.GetError();
    if (auto counted = store->Count(); !counted)
        return counted.GetError();
    if (access == Access::ReadWrite)
        if (auto checked = store->CheckWritable(); !checked)
            return checked.GetError();
    if (auto held = store->HoldOpenLock(); !held)
        return held.GetError();
    return Table::OnStore(std::move(store), std::string(table), std::move(*fields), CodePage::Windows1252, access);
}

} // namespace velk::ostrad::pg
