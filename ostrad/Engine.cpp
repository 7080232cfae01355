// The engine operations that the controls call: movement in tag order, positions as fractions,
// tags, fields, expressions and queries, on handles.

#include "ostrad/Engine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "base/Ascii.h"
#include "ostrad/Query.h"
#include "ostrad/index/TagCursor.h"

namespace velk::ostrad {
namespace {

// Turns the outcome of a movement into the int the controls expect. On failure the error's text
// goes into the data file and -1 comes back. A success leaves an older text in place, so
// LastError() means something only right after a -1.
int CodeOf(DataFile& data, const Result<Move>& moved)
{
    if (!moved) {
        data.SetLastError(moved.GetError());
        return NoDataFile;
    }
    // The enumerators of Move carry the movement codes themselves, so changing their values would
    // change what the controls receive.
    return static_cast<int>(*moved);
}

} // namespace

// `length` and `type` are read from `parsed` before it is moved into `expression`. That order
// comes from the member declarations in the class, not from this list, so `expression` has to stay
// declared after them.
Expr::Expr(DataFile& owner, Expression parsed)
    : length(parsed.Length()), type(parsed.Type()), dataFile(owner), expression(std::move(parsed))
{
}

// `fieldNames` and `currentRecord` are built from `cursor`, which therefore has to be declared
// before them in the class.
DataFile::DataFile(std::shared_ptr<Table> table)
    : cursor(std::move(table)), fieldNames(cursor.GetTable()), currentRecord(cursor)
{
    std::size_t count = cursor.GetTable().Fields().size();
    // The vector is filled here and not changed afterwards, so the DataField pointers handed out
    // by FieldByIndex stay valid as long as the data file does.
    fields.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        fields.push_back(DataField{this, i});
    // This comes last because it receives the whole object, with its cursor and fields already
    // built.
    AttachIndexTags(*this);
}

// The attached tags and the fields go with the data file, so IndexTag and DataField pointers
// obtained from it are dead afterwards, and an Expr parsed against it may no longer be evaluated.
DataFile::~DataFile() = default;

// Takes ownership. The tag object itself does not move when the vector grows, so `selectedTag` and
// handles already given out remain good.
void DataFile::AttachTag(std::unique_ptr<IndexTag> tag) { tags.push_back(std::move(tag)); }

// Changes only the order used by later movement; the cursor stays on its record.
void DataFile::SelectTag(IndexTag* tag)
{
    // A programming check that disappears when NDEBUG is defined. DataSelectTag makes the same
    // test at run time for handles that come from the controls.
    assert(!tag || std::ranges::any_of(tags, [&](const auto& attached) { return attached.get() == tag; }));
    selectedTag = tag;
}

IndexTag* DataFile::TagByName(std::string_view name) const
{
    for (const auto& tag : tags)
        if (EqualsIgnoringAsciiCase(tag->Name(), name))
            return tag.get();
    return nullptr;
}

// A selected tag moves this same cursor, so the record number and the field values follow
// whichever order is in use.
Result<Move> DataFile::GoFirst() { return selectedTag ? selectedTag->GoFirst(cursor) : cursor.GoFirst(); }
Result<Move> DataFile::GoLast() { return selectedTag ? selectedTag->GoLast(cursor) : cursor.GoLast(); }
Result<Move> DataFile::Skip(std::int64_t count) { return selectedTag ? selectedTag->Skip(cursor, count) : cursor.Skip(count); }

// The place of the current record as a fraction of the selected order; a tag works out its own.
Result<double> DataFile::Position()
{
    if (selectedTag)
        return selectedTag->Position(cursor);
    // Record order: exact. A file of one record is at 0.0 on it; end of file is 1.0.
    std::uint32_t count = cursor.GetTable().RecordCount();
    if (cursor.IsEof())
        return count == 0 ? 0.0 : 1.0;
    // With a single record the division below would be 0 / 0.
    if (count <= 1)
        return 0.0;
    // Record 3 of 5 gives (3 - 1) / (5 - 1) = 0.5.
    return static_cast<double>(cursor.RecordNumber() - 1) / static_cast<double>(count - 1);
}

// The reverse of Position() in record order, except that 1.0 leads to the last record and not to
// end of file.
Result<Move> DataFile::SetPosition(double fraction)
{
    // clamp lets a NaN through, and llround has no defined result for one, so NaN is turned into
    // the start first.
    fraction = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    if (selectedTag)
        return selectedTag->SetPosition(cursor, fraction);
    std::uint32_t count = cursor.GetTable().RecordCount();
    // Without this, the unsigned `count - 1` below would wrap round to a huge number.
    if (count == 0)
        return cursor.GoTo(0);
    // With 5 records, 0.5 gives llround(0.5 * 4) + 1 = record 3, and 1.0 gives record 5.
    auto record = static_cast<std::uint32_t>(std::llround(fraction * (count - 1))) + 1;
    return cursor.GoTo(record);
}

DataField* DataFile::FieldByIndex(std::size_t index) { return index < fields.size() ? &fields[index] : nullptr; }

int DataGoFirst(DataFile* data) { return data ? CodeOf(*data, data->GoFirst()) : NoDataFile; }
int DataGoLast(DataFile* data) { return data ? CodeOf(*data, data->GoLast()) : NoDataFile; }
int DataSkip(DataFile* data, std::int32_t count) { return data ? CodeOf(*data, data->Skip(count)) : NoDataFile; }
int DataGoRecord(DataFile* data, std::uint32_t recordNumber)
{
    return data ? CodeOf(*data, data->GetCursor().GoTo(recordNumber)) : NoDataFile;
}

std::uint32_t DataRecordNumber(DataFile* data) { return data ? data->GetCursor().RecordNumber() : 0; }
std::uint32_t DataRecordCount(DataFile* data) { return data ? data->GetTable().RecordCount() : 0; }
// End of file is tested first because there is no current record whose mark could be read.
bool DataIsDeleted(DataFile* data) { return data && !data->GetCursor().IsEof() && data->GetCursor().IsDeleted(); }

// An error gives 0.0 as well, the same as the first record; only LastError() tells that something
// failed.
double DataPosition(DataFile* data)
{
    if (!data)
        return 0.0;
    Result<double> position = data->Position();
    if (!position) {
        data->SetLastError(position.GetError());
        return 0.0;
    }
    return std::clamp(*position, 0.0, 1.0);
}

int DataSetPosition(DataFile* data, double fraction) { return data ? CodeOf(*data, data->SetPosition(fraction)) : NoDataFile; }

IndexTag* DataSelectedTag(DataFile* data) { return data ? data->SelectedTag() : nullptr; }
IndexTag* DataTagByName(DataFile* data, std::string_view name) { return data ? data->TagByName(name) : nullptr; }

int DataSelectTag(DataFile* data, IndexTag* tag)
{
    if (!data)
        return NoDataFile;
    // Selecting a foreign tag would move this cursor by another data file's order, so the handle
    // must be one of this file's own.
    if (tag && std::ranges::none_of(data->Tags(), [&](const auto& attached) { return attached.get() == tag; }))
        return NoDataFile;
    data->SelectTag(tag);
    return 0;
}

std::string_view TagName(const IndexTag* tag) { return tag ? tag->Name() : std::string_view(); }

std::string_view TagKey(const IndexTag* tag) { return tag ? std::string_view(tag->KeyExpression().Canonical()) : std::string_view(); }

int TagSeekCurrent(DataFile* data, IndexTag* tag)
{
    if (!data)
        return NoDataFile;
    // Every record has a place in record order, so only end of file has none.
    if (!tag)
        return data->GetCursor().IsEof() ? static_cast<int>(Move::EndOfFile) : 0;
    Result<bool> placed = tag->SeekCurrent(data->GetCursor());
    if (!placed) {
        data->SetLastError(placed.GetError());
        return NoDataFile;
    }
    return *placed ? 0 : static_cast<int>(Move::EndOfFile);
}

int DataFieldNumber(DataFile* data, std::string_view name)
{
    if (!data)
        return NoDataFile;
    // FieldIndex counts from 0 and gives -1 for an unknown name, so adding 1 yields both the
    // number from 1 and the 0 for "no such field".
    return data->GetTable().FieldIndex(name) + 1;
}

DataField* DataFieldByNumber(DataFile* data, int number)
{
    // The lower bound is checked here, before the conversion to an unsigned index; FieldByIndex
    // checks the upper one.
    if (!data || number < 1)
        return nullptr;
    return data->FieldByIndex(static_cast<std::size_t>(number - 1));
}

DataField* DataFieldByName(DataFile* data, std::string_view name)
{
    if (!data)
        return nullptr;
    int index = data->GetTable().FieldIndex(name);
    return index < 0 ? nullptr : data->FieldByIndex(static_cast<std::size_t>(index));
}

std::string FieldText(const DataField* field)
{
    if (!field)
        return {};
    Cursor& cursor = field->dataFile->GetCursor();
    const FieldDescriptor& descriptor = cursor.GetTable().Fields()[field->index];
    if (!descriptor.IsMemo())
        return std::string(cursor.RawText(field->index));
    // The other memo types hold binary data, which has no text to show.
    if (descriptor.type != FieldTypes::Memo)
        return {};
    Result<std::string> memo = cursor.MemoText(field->index);
    // A memo that cannot be read looks like an empty one to the caller, with the reason kept in
    // the data file.
    if (!memo) {
        field->dataFile->SetLastError(memo.GetError());
        return {};
    }
    return std::move(*memo);
}

std::string FieldTextList(const DataField* field) { return FieldText(field); }

char FieldType(const DataField* field)
{
    if (!field)
        return 0;
    return field->dataFile->GetTable().Fields()[field->index].type;
}

Expr* ExprParse(DataFile* data, std::string_view text, ParseError* error)
{
    if (!data) {
        if (error)
            *error = ParseError{0, "no data file"};
        return nullptr;
    }
    ParseResult parsed = Expression::Parse(text, data->Fields());
    if (!parsed) {
        if (error)
            *error = parsed.GetError();
        return nullptr;
    }
    // The caller owns the result and releases it with ExprFree. It keeps a reference to `data`,
    // which must outlive it.
    return new Expr(*data, parsed.TakeValue());
}

int ExprEvaluate(Expr* expression, const char** result)
{
    if (!expression)
        return NoDataFile;
    std::string_view text = expression->expression.EvaluateText(expression->dataFile.CurrentRecord());
    // The length is not passed on, so the caller relies on the terminating zero, and the
    // characters belong to the expression.
    if (result)
        *result = text.data();
    return 0;
}

int ExprTrue(Expr* expression)
{
    // The type is checked before EvaluateLogical is called. The -1 is non-zero, so callers compare
    // with 1 instead of testing for truth.
    if (!expression || expression->type != 'L')
        return NoDataFile;
    return expression->expression.EvaluateLogical(expression->dataFile.CurrentRecord()) ? 1 : 0;
}

void ExprFree(Expr* expression) { delete expression; }

std::size_t CopyText(char* destination, const char* source, std::size_t size)
{
    if (!destination || size == 0)
        return 0;
    std::size_t length = 0;
    // `length + 1 < size` keeps room for the zero: "Smith" into a size of 4 copies "Smi" and
    // returns 3.
    if (source)
        while (length + 1 < size && source[length] != '\0')
            ++length;
    // memcpy may not be given a null source even for zero bytes, hence the empty literal.
    std::memcpy(destination, source ? source : "", length);
    destination[length] = '\0';
    return length;
}

// The query works on the caller's data file and is released with QueryFree.
Query* QueryCreate(DataFile* data) { return data ? new Query(*data) : nullptr; }

int QuerySetCondition(Query* query, std::string_view condition)
{
    if (!query)
        return NoDataFile;
    return query->SetCondition(condition) ? 0 : NoDataFile;
}

int QueryPrepare(Query* query)
{
    if (!query)
        return NoDataFile;
    query->Prepare();
    return 0;
}

int QueryGoFirst(Query* query)
{
    if (!query)
        return NoDataFile;
    // A failure is recorded in the query's data file, where the caller finds its text as after a
    // plain movement.
    return CodeOf(query->GetDataFile(), query->GoFirst());
}

int QueryFree(Query* query, int closeDataFile)
{
    (void)closeDataFile; // the data file belongs to the master, never to a query
    // Deleting null does nothing, so freeing no query also returns 0.
    delete query;
    return 0;
}

} // namespace velk::ostrad
