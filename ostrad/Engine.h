#pragma once

// The engine operations that the controls call: movement in tag order, positions as
// fractions, tags, fields, expressions and queries, on handles. A data-file handle is one
// cursor with its selected tag; the master owns it and lends it to the controls. Handles are
// plain pointers; a null handle is "none", and every operation on none fails with -1 (or
// returns its empty value) instead of touching anything.
//
// Movement codes: 0 done, 3 end of file (past the last record, or no record at all), 4
// beginning of file (before the first record); -1 no data file, or an engine error (a
// corrupt or unreadable file), whose text the data file keeps in LastError().

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrad/Cursor.h"
#include "ostrad/Table.h"
#include "ostrad/expression/Expression.h"
#include "ostrad/expression/TableBinding.h"

namespace velk::ostrad {

enum class SeekMode : unsigned char {
    AtLeast, // the first key >= the value
    After,   // the first key > the value
};

// One cursor's view of an index tag: an order of the table's records by a key expression.
// The index layer implements it for the tags of a compound index and attaches one object per
// tag to each data file, so an implementation may keep the cursor's place in the tag. The
// cursor may have been moved by record number (DataGoRecord) since the last call: every
// operation starts from the cursor's current record. Movements leave the cursor on a record
// of the tag, or at end of file.
//
// Character keys compare as bytes; a character value shorter than the key compares over its
// own length only (KEY >= 'Smi' holds from "Smith" on; After skips every key that begins
// with "Smi"). Numeric and date keys compare by value, the blank date first.
class IndexTag {
public:
    virtual ~IndexTag() = default;

    virtual std::string_view Name() const = 0;
    virtual const Expression& KeyExpression() const = 0;
    virtual bool IsDescending() const = 0;

    virtual Result<Move> GoFirst(Cursor& cursor) = 0;
    virtual Result<Move> GoLast(Cursor& cursor) = 0;
    virtual Result<Move> Skip(Cursor& cursor, std::int64_t count) = 0;
    // 0.0 at the first key, 1.0 at the last (and at end of file), monotone in between.
    virtual Result<double> Position(Cursor& cursor) = 0;
    virtual Result<Move> SetPosition(Cursor& cursor, double fraction) = 0;
    // Whether the current record has a place in the order (a record that the tag's FOR
    // condition leaves out has none); where it has, later movement starts from it.
    virtual Result<bool> SeekCurrent(Cursor& cursor) = 0;
    // Moves to the first record in tag order whose key is at least (or after) `key`; end of
    // file when there is none. `key` has the key expression's type.
    virtual Result<Move> Seek(Cursor& cursor, const KeyValue& key, SeekMode mode) = 0;
};

class DataFile;

// A field of a data file, as the controls hold it.
struct DataField {
    DataFile* dataFile;
    std::size_t index; // into Table::Fields()
};

// An expression parsed against a data file. `length` and `type` are read directly.
class Expr {
public:
    Expr(DataFile& owner, Expression parsed);

    const int length; // the maximum length of the text result
    const char type;  // 'C', 'N', 'D' or 'L'
    DataFile& dataFile;
    Expression expression;
};

class Query;

class DataFile {
public:
    // A new cursor on `table`, on its first record, in record-number order.
    explicit DataFile(std::shared_ptr<Table> table);
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    Cursor& GetCursor() { return cursor; }
    Table& GetTable() { return cursor.GetTable(); }
    const FieldResolver& Fields() const { return fieldNames; }
    RecordSource& CurrentRecord() { return currentRecord; }

    // The index layer attaches one tag object per tag of the table's production index.
    void AttachTag(std::unique_ptr<IndexTag> tag);
    std::span<const std::unique_ptr<IndexTag>> Tags() const { return tags; }
    IndexTag* SelectedTag() const { return selectedTag; }
    // `tag` is one of Tags(), or null for record-number order.
    void SelectTag(IndexTag* tag);
    IndexTag* TagByName(std::string_view name) const; // case-insensitive; null when none

    // Movement in the selected order.
    Result<Move> GoFirst();
    Result<Move> GoLast();
    Result<Move> Skip(std::int64_t count);
    Result<double> Position();
    Result<Move> SetPosition(double fraction);

    DataField* FieldByIndex(std::size_t index);

    // The text of the last error behind a -1.
    const std::string& LastError() const { return lastError; }
    void SetLastError(const Error& error) { lastError = error.Text(); }

private:
    Cursor cursor;
    TableFields fieldNames;
    CursorRecord currentRecord;
    std::vector<std::unique_ptr<IndexTag>> tags;
    IndexTag* selectedTag = nullptr;
    std::vector<DataField> fields;
    std::string lastError;
};

// What the operations below return for no data file (or a query or expression that is not
// there); the moves otherwise return a Move code.
inline constexpr int NoDataFile = -1;

// The tag name that means record-number order to the controls and the master (which look it up
// before they ask for a tag by name).
inline constexpr const char* NaturalOrderName = "<Natural Order>";

// The operations, by the names the controls use.
int DataGoFirst(DataFile* data);
int DataGoLast(DataFile* data);
int DataSkip(DataFile* data, std::int32_t count);
int DataGoRecord(DataFile* data, std::uint32_t recordNumber); // 3 for 0 or past the last record
std::uint32_t DataRecordNumber(DataFile* data);               // RecordCount() + 1 at end of file; 0 for none
std::uint32_t DataRecordCount(DataFile* data);
bool DataIsDeleted(DataFile* data);                  // the current record carries the deletion mark
double DataPosition(DataFile* data);                    // 0.0 to 1.0 of the selected order
int DataSetPosition(DataFile* data, double fraction);   // fractions outside 0..1 are clamped
IndexTag* DataSelectedTag(DataFile* data);
IndexTag* DataTagByName(DataFile* data, std::string_view name);
int DataSelectTag(DataFile* data, IndexTag* tag);       // null: record-number order; -1 for a tag of another data file
std::string_view TagName(const IndexTag* tag);          // "" for none
// The tag's key expression in canonical form (Expression::Canonical); "" for none.
std::string_view TagKey(const IndexTag* tag);
int TagSeekCurrent(DataFile* data, IndexTag* tag);      // 0: the current record has a place in that order (null: record order)
int DataFieldNumber(DataFile* data, std::string_view name); // from 1; 0 when there is no such field, -1 for no data file
DataField* DataFieldByNumber(DataFile* data, int number);
DataField* DataFieldByName(DataFile* data, std::string_view name);
// The field's text as stored (C untrimmed, N right-aligned, D as CCYYMMDD or blanks, L as
// stored); a memo field gives its memo's text; binary and general fields give "".
std::string FieldText(const DataField* field);
std::string FieldTextList(const DataField* field);
char FieldType(const DataField* field); // 0 for none
// Null when `text` is not a valid expression; then `error`, when given, says where and why.
Expr* ExprParse(DataFile* data, std::string_view text, ParseError* error);
// Evaluates on the current record; `result` points at the zero-terminated text result,
// valid until the next evaluation of the expression. 0, or -1 for no expression.
int ExprEvaluate(Expr* expression, const char** result);
int ExprTrue(Expr* expression); // 1 true, 0 false, -1 no expression or not logical
void ExprFree(Expr* expression);
// At most size - 1 characters of the zero-terminated `source`, and a zero; returns how many
// characters were copied.
std::size_t CopyText(char* destination, const char* source, std::size_t size);
Query* QueryCreate(DataFile* data);
int QuerySetCondition(Query* query, std::string_view condition); // 0 accepted, -1 rejected
int QueryPrepare(Query* query);
int QueryGoFirst(Query* query); // 0 on the first record that satisfies it, 3 none does (the cursor stays)
// A query never owns its data file: whatever `closeDataFile` says, the data file stays open
// and where the query left it.
int QueryFree(Query* query, int closeDataFile);

} // namespace velk::ostrad
