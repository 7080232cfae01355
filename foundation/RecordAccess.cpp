// Record access of a bound list: tag selection, moves, scroll positions, row values and the
// look-up of a typed value, each with the control's tag order selected first.

#include "foundation/RecordAccess.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace velk::foundation {
namespace {

// Without the test, a record of -1 would turn into 4294967295. Everything below 1 becomes 0
// instead, which GoToRecord relies on for its failure result.
std::uint32_t RecordNumberOf(std::int32_t record) { return record < 1 ? 0u : static_cast<std::uint32_t>(record); }

// A query that is freed on every path out of a look-up; freeing leaves the data file open and
// where the query left it.
class ScopedQuery {
public:
    explicit ScopedQuery(DataFileHandle data) : query(QueryCreate(data)) { }
    ~ScopedQuery() { QueryFree(query, 0); }
    // A copy would hold the same handle, and the query would be freed twice.
    ScopedQuery(const ScopedQuery&) = delete;
    ScopedQuery& operator=(const ScopedQuery&) = delete;

    // Null when the query could not be created; LookUpValue tests this before it calls Find.
    QueryHandle Get() const { return query; }

    // -1 when the engine rejects the condition; else where QueryGoFirst leaves it.
    int Find(const std::string& condition)
    {
        // Each call sets a new condition on the same query, which lets LookUpValue search first
        // with "=" and then with ">=".
        int accepted = QuerySetCondition(query, condition);
        if (accepted != 0)
            return accepted;
        QueryPrepare(query);
        return QueryGoFirst(query);
    }

private:
    QueryHandle query;
};

} // namespace

// Works greedily, one piece at a time. For a'b"c]d the closing delimiters are first met at 1, 3
// and 5, so the brackets reach furthest and enclose a'b"c. The rest, ]d, fits whole in single
// quotes, and the result is [a'b"c]+']d'.
std::string CharacterLiteral(std::string_view text)
{
    struct Delimiters {
        char open;
        char close;
    };
    static constexpr Delimiters delimiters[] = {{'\'', '\''}, {'"', '"'}, {'[', ']'}};
    // The loop below would add no piece for an empty text and leave no literal at all.
    if (text.empty())
        return "''";
    std::string literal;
    while (!text.empty()) {
        // The delimiter that encloses the longest beginning of the text. Every character is at
        // most one of the three closing ones, so each piece holds at least one character.
        std::size_t longest = 0;
        const Delimiters* chosen = &delimiters[0];
        for (const Delimiters& candidate : delimiters) {
            // A delimiter that does not occur gives npos, which min cuts to the text's length: the
            // whole rest fits in one piece.
            std::size_t reach = std::min(text.find(candidate.close), text.size());
            // Only a longer reach replaces the choice, so on a tie the earlier delimiter wins: a
            // text without any delimiter gets single quotes.
            if (reach > longest) {
                longest = reach;
                chosen = &candidate;
            }
        }
        assert(longest > 0);
        if (!literal.empty())
            literal += '+';
        literal += chosen->open;
        literal.append(text.substr(0, longest));
        literal += chosen->close;
        text.remove_prefix(longest);
    }
    return literal;
}

std::optional<LookUpCondition> LookUpConditionFor(char type, std::string_view listExpression, bool isExpression,
                                                  std::string_view text)
{
    // An expression is compared as a whole: without parentheses `A .OR. B = .T.` would compare
    // only B.
    std::string left = isExpression ? "(" + std::string(listExpression) + ")" : std::string(listExpression);
    switch (type) {
    case 'B':
    case 'G':
    // LookUpValue turns the empty result into DATA_NONE before any condition reaches the query.
    case 'M': return std::nullopt;
    case 'C': return LookUpCondition {left, CharacterLiteral(text)};
    // DTOS gives a date as year, month and day digits, so the text has to come in that form:
    // 19991231 matches 31 December 1999.
    case 'D': return LookUpCondition {"DTOS(" + left + ")", CharacterLiteral(text)};
    case 'F':
    case 'N':
    case 'd':
    // The text goes through a quoted literal into VAL and never stands bare in the condition, so
    // typed operators or names cannot change what is evaluated.
    case 'n': return LookUpCondition {left, "VAL(" + CharacterLiteral(text) + ")"};
    case 'L': {
        // Only the first character counts: "Yes" and "true" give .T., while "no", "1" and an empty
        // text give .F.
        char first = text.empty() ? '\0' : text.front();
        bool yes = first == 'T' || first == 't' || first == 'Y' || first == 'y';
        return LookUpCondition {left, yes ? ".T." : ".F."};
    }
    default: return LookUpCondition {left, ""}; // the engine rejects the condition
    }
}

// ListFields is copied, but its members are references to the control's own fields. The control,
// the flavour and the reporter must therefore all outlive this object.
RecordAccess::RecordAccess(ListFields listFields, const RecordAccessFlavour& accessFlavour, ErrorReporter& errorReporter)
    : fields(listFields), flavour(accessFlavour), reporter(errorReporter)
{
}

bool RecordAccess::IsNaturalOrder() const
{
    return fields.listTag.empty() || fields.listTag == NaturalOrderName;
}

int RecordAccess::SelectListTag()
{
    // Set before the data file is tested, so the flag turns true even when the result is 0 for
    // want of a file.
    fields.portionOk = true;
    DataFileHandle data = fields.listData;
    if (!data)
        return 0;
    // Remembered so that a missing tag can leave the file in the order it had.
    TagHandle previous = DataSelectedTag(data);
    if (IsNaturalOrder()) {
        DataSelectTag(data, nullptr);
        return 1;
    }
    if (TagHandle tag = DataTagByName(data, fields.listTag)) {
        DataSelectTag(data, tag);
        return 1;
    }
    // The report may run an event handler that drops the data file or changes the tag name.
    std::string missing = fields.listTag;
    // A true result means the control is still usable after the report, so 1 is returned without
    // selecting a tag here.
    if (reporter.ReportError(flavour.missingTagCode, missing))
        return 1;
    // `previous` belongs to the file held at the start. If the handler dropped or replaced that
    // file, the tag must not be selected, nor its name copied to the control.
    if (fields.listData != data)
        return 0;
    DataSelectTag(data, previous);
    // The next call then looks for the name of the order now in force instead of reporting the
    // missing tag again.
    fields.listTag = std::string(TagName(previous));
    return 0;
}

int RecordAccess::GoFirst()
{
    if (!fields.listData)
        return DATA_NONE;
    // The result is ignored: when the tag is missing, the move follows the order that
    // SelectListTag kept. GoLast, SkipInTag and GoToPosition do the same.
    SelectListTag();
    return DataGoFirst(fields.listData);
}

int RecordAccess::GoLast()
{
    if (!fields.listData)
        return DATA_NONE;
    SelectListTag();
    return DataGoLast(fields.listData);
}

// A negative count moves toward the beginning of the order; the row window pages back over 10 rows
// with a count of -9.
int RecordAccess::SkipInTag(std::int32_t count)
{
    if (!fields.listData)
        return DATA_NONE;
    SelectListTag();
    return DataSkip(fields.listData, count);
}

int RecordAccess::GoToRecord(std::int32_t record)
{
    if (!fields.listData)
        return DATA_NONE;
    return DataGoRecord(fields.listData, RecordNumberOf(record));
}

std::int32_t RecordAccess::CurrentRecordNumber()
{
    if (!fields.listData)
        return DATA_NONE;
    return static_cast<std::int32_t>(DataRecordNumber(fields.listData));
}

std::int32_t RecordAccess::RecordCount()
{
    if (!fields.listData)
        return DATA_NONE;
    return static_cast<std::int32_t>(DataRecordCount(fields.listData));
}

bool RecordAccess::CurrentIsDeleted() { return fields.listData && DataIsDeleted(fields.listData); }

std::int32_t RecordAccess::ScrollPositionOf(std::int32_t record)
{
    if (!fields.listData)
        return 0;
    SelectListTag();
    DataFileHandle data = fields.listData;
    // Tested a second time because reporting a missing tag may have dropped the data file.
    if (!data)
        return 0;
    // The position can only be read for the current record, so the file moves to `record` and then
    // back.
    std::uint32_t remembered = DataRecordNumber(data);
    DataGoRecord(data, RecordNumberOf(record));
    double fraction = DataPosition(data);
    DataGoRecord(data, remembered);
    // The fraction is cut, not rounded: 0.4567 becomes 456.
    return static_cast<std::int32_t>(std::trunc(fraction * ScrollRange));
}

// `fraction` is the inverse of the scroll position: MoveForScrollRequest turns a thumb at 250 into
// 0.25.
int RecordAccess::GoToPosition(double fraction)
{
    if (!fields.listData)
        return DATA_NONE;
    SelectListTag();
    return DataSetPosition(fields.listData, fraction);
}

int RecordAccess::PlaceInTag()
{
    DataFileHandle data = fields.listData;
    if (!data)
        return DATA_NONE;
    // The tag is found by name and not selected. The row window asks this right after GoToRecord
    // and treats a result other than 0 as a record outside the order.
    return TagSeekCurrent(data, DataTagByName(data, fields.listTag));
}

std::int32_t RecordAccess::ListFieldNumber(std::string_view name)
{
    if (!fields.listData)
        return DATA_NONE;
    return DataFieldNumber(fields.listData, name);
}

void RecordAccess::ListFieldText(std::int32_t number, std::string& out)
{
    if (!fields.listData)
        return;
    // The flavour decides which engine routine reads the field, since the combo and the list
    // control use different ones.
    if (FieldHandle field = DataFieldByNumber(fields.listData, number))
        out = flavour.fieldText(field);
}

ExprHandle RecordAccess::ParseListExpression(std::string_view text, std::string* why)
{
    // `why` is not written on this path, so a null result with `why` untouched means there was
    // nothing to parse.
    if (!fields.listData || text.empty())
        return nullptr;
    ostrad::ParseError error;
    ExprHandle parsed = ExprParse(fields.listData, text, &error);
    if (!parsed && why)
        *why = "position " + std::to_string(error.position) + ": " + error.reason;
    return parsed;
}

// `out` changes only on success; on a failure the caller keeps what it passed in.
int RecordAccess::ListExpressionText(std::string& out)
{
    if (!fields.listData || !fields.listExpr)
        return DATA_NONE;
    const char* result = nullptr;
    int code = ExprEvaluate(fields.listExpr, &result);
    if (code != 0)
        return code;
    // A negative length counts as 0. The extra byte is for the terminating null: a length of 10
    // gives a buffer of 11, and the copy is bounded by that size.
    std::size_t length = static_cast<std::size_t>(std::max(fields.listExpr->length, 0));
    std::vector<char> buffer(length + 1);
    CopyText(buffer.data(), result, buffer.size());
    out.assign(buffer.data());
    return code;
}

std::int32_t RecordAccess::ListExpressionTrue()
{
    if (!fields.listData || !fields.listExpr)
        return DATA_NONE;
    return ExprTrue(fields.listExpr);
}

std::int32_t RecordAccess::ListExpressionLength()
{
    if (!fields.listData || !fields.listExpr)
        return DATA_NONE;
    return fields.listExpr->length;
}

std::int32_t RecordAccess::ListExpressionType()
{
    if (!fields.listData || !fields.listExpr)
        return DATA_NONE;
    // The cast keeps a letter above 127 from turning negative, where 0xFF would look like
    // DATA_NONE.
    return static_cast<unsigned char>(fields.listExpr->type);
}

void RecordAccess::FreeListExpression()
{
    if (!fields.listExpr)
        return;
    ExprFree(fields.listExpr);
    fields.listExpr = nullptr;
}

std::string RecordAccess::CurrentListValue(std::int32_t listFieldIndex)
{
    std::string value;
    if (fields.listIsExpression) {
        // A failed evaluation, being below 1, reads as "F". Without a data file or a parsed
        // expression the type is DATA_NONE, so the text path runs and the value stays empty.
        if (ListExpressionType() == ExprLogical)
            return ListExpressionTrue() > 0 ? "T" : "F";
        ListExpressionText(value);
        return value;
    }
    ListFieldText(listFieldIndex, value);
    return value;
}

// Builds a condition from the list's type and searches for equality first. For a character field
// NAME and the text Smith that is NAME='Smith', and, where a near match is allowed, NAME>='Smith'
// follows.
int RecordAccess::LookUpValue(std::string_view text)
{
    DataFileHandle data = fields.listData;
    if (!data)
        return DATA_NONE;
    ScopedQuery query(data);
    if (!query.Get())
        return DATA_NONE;

    char type = 0;
    // The type letter comes from the parsed expression or from the named field; it decides how the
    // text is compared.
    if (fields.listIsExpression) {
        if (!fields.listExpr)
            return DATA_NONE;
        type = fields.listExpr->type;
    } else {
        FieldHandle field = DataFieldByName(data, fields.listExpression);
        if (!field)
            return DATA_NONE;
        type = FieldType(field);
    }
    std::optional<LookUpCondition> condition = LookUpConditionFor(type, fields.listExpression, fields.listIsExpression, text);
    if (!condition)
        return DATA_NONE;

    int result = query.Find(condition->left + "=" + condition->value);
    if (result == DATA_NONE)
        return DATA_NONE;
    // A drop-down list accepts only an equal value. The list control has no style, so for it the
    // second search is allowed.
    bool dropdownList = fields.style && *fields.style == ComboStyle::DropDownList;
    if (result == DATA_EOF && !dropdownList && type != 'L') {
        int nearest = query.Find(condition->left + ">=" + condition->value);
        // Success here must not be returned as 0, which would tell the caller that an equal value
        // was found.
        if (nearest == 0)
            return DATA_NEAREST;
        return nearest;
    }
    return result;
}

} // namespace velk::foundation
