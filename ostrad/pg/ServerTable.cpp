// A server table, as the migration makes it (Migration.h), opened as a read-only engine table.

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

struct Column {
    std::string quoted;
    std::string select; // how the row query reads it, as text in the record's form
};

struct CachedRow {
    std::string record;
    std::vector<std::string> memos; // by field; empty for fields that are no memo
};

class ServerTag;

class ServerStore final : public RecordStore {
public:
    ServerStore(std::unique_ptr<Connection> opened, std::string name, std::string quoted, std::string relation)
        : server(std::move(opened)), tableName(std::move(name)), quotedTable(std::move(quoted)), oid(std::move(relation))
    {
    }

    Result<std::vector<FieldDescriptor>> ReadColumns();

    std::uint32_t RecordCount() override { return count; }
    Result<std::string_view> Record(std::uint32_t recordNumber) override;
    Result<std::string> Memo(const FieldDescriptor& field, std::uint32_t recordNumber) override;
    Result<void> Refresh() override;
    void AttachTags(DataFile& data) override;
    bool ChangedElsewhere() override;

    Result<void> Count();

    // The row query's select list: _recno, _deleted, then each field's column.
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

    std::unique_ptr<Connection> server;
    std::string tableName;
    std::string quotedTable;
    std::string oid;
    std::vector<FieldDescriptor> fields;
    std::string rowColumns;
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
        fields.push_back(field);
    }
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
        rows[recordNumber] = std::move(cached);
    }
    return {};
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
        if (!rows.contains(number)) {
            CachedRow missing;
            missing.record = "*";
            for (const FieldDescriptor& field : fields)
                missing.record.append(field.width, ' ');
            missing.memos.resize(fields.size());
            rows[number] = std::move(missing);
        }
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
    // The migration's trigger tells every committed change on the channel named as the table;
    // this connection only reads, so whatever it hears comes from others.
    bool changed = false;
    for (;;) {
        auto heard = server->WaitForNotification(0);
        if (!heard || !*heard)
            return changed;
        changed = true;
    }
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
    Result<Move> SeekText(Cursor& cursor, const std::string& text, bool atLeast)
    {
        const std::string cast(KeyCast(key.Type()));
        const bool character = key.Type() == 'C';
        std::string condition;
        if (!descending)
            condition = atLeast ? keySql + " >= $1" + cast
                                : keySql + " > $1" + cast + (character ? " AND NOT starts_with(" + keySql + ", $1)" : "");
        else if (character)
            condition = atLeast ? "(" + keySql + " <= $1 OR starts_with(" + keySql + ", $1))" : keySql + " < $1 AND NOT starts_with(" + keySql + ", $1)";
        else
            condition = keySql + (atLeast ? " <= $1" : " < $1") + cast;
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

Result<std::shared_ptr<Table>> OpenServerTable(std::string_view connection, std::string_view table)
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
    return Table::OnStore(std::move(store), std::string(table), std::move(*fields), CodePage::Windows1252);
}

} // namespace velk::ostrad::pg
