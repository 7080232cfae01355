#pragma once

// Record access: the thin layer between a bound list (the combo's list portion, the list
// control) and the engine. Each routine keeps the control's tag order selected before it moves,
// and turns a missing data file into a plain failure value: -1 for a routine with a result (0 for
// SelectListTag and ScrollPositionOf), nothing for the others.
//
// The layer keeps no state: it works on the fields of the control that owns it (ListFields), so
// a change of the control's tag name takes effect on the next movement. What differs between the
// two controls (how a field's text is read, the code of a missing tag) is a RecordAccessFlavour.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/EngineInterface.h"

namespace velk::foundation {

// Reports a data error of the control (ReportError); the result says whether the control is
// still wholly usable afterwards.
class ErrorReporter {
public:
    virtual bool ReportError(std::int32_t code, const std::string& argument) = 0;

protected:
    ~ErrorReporter() = default;
};

struct RecordAccessFlavour {
    std::int32_t missingTagCode;                    // reported when the tag name is not in the data file
    std::string (*fieldText)(const ostrad::DataField*); // the engine routine that reads a list field
};

inline constexpr RecordAccessFlavour ComboListAccess {-90, &ostrad::FieldText};
inline constexpr RecordAccessFlavour ListControlAccess {-140, &ostrad::FieldTextList};

// The fields of the control that the layer reads and writes.
struct ListFields {
    DataFileHandle& listData;     // lent by the master; none: every routine fails at once
    ExprHandle& listExpr;         // the parsed list expression while listIsExpression
    bool& listIsExpression;
    std::string& listExpression;  // DataExprList (combo) or DataExpr (list): field name or expression
    std::string& listTag;         // DataTagList (combo) or DataTag (list); "" or "<Natural Order>": record order
    bool& portionOk;              // listPortionOk (combo) or linkOk (list)
    const std::int16_t* style = nullptr; // the combo's Style; null: no such property
};

// The persisted numbers of the combo's Style. The property holds the number as the form stored
// it, which may lie outside the list, so these are plain numbers that compare with it.
namespace ComboStyle {
enum : std::int16_t { DropDownCombo = 0, SimpleCombo = 1, DropDownList = 2 };
// What the setter stores for a number it is given.
constexpr std::int16_t Normalised(std::int16_t value)
{
    return value >= DropDownCombo && value <= DropDownList ? value : std::int16_t {DropDownCombo};
}
} // namespace ComboStyle

// A bound list's scroll bar runs from 0 to this; a position is the record's place in the tag
// order as a fraction of it.
inline constexpr std::int32_t ScrollRange = 1000;

class RecordAccess {
public:
    RecordAccess(ListFields fields, const RecordAccessFlavour& flavour, ErrorReporter& reporter);

    // 1 when the control's tag order (or record order) is selected; 0 when the tag is missing
    // and the order the data file had before was kept (its name replaces the control's tag name).
    int SelectListTag();

    int GoFirst();
    int GoLast();
    int SkipInTag(std::int32_t count);
    int GoToRecord(std::int32_t record); // the tag is not reselected; a record below 1 gives 3
    std::int32_t CurrentRecordNumber();
    std::int32_t RecordCount();
    // The current record carries the deletion mark (in the file; a mark still in the master's
    // record buffer is not there yet).
    bool CurrentIsDeleted();
    // Where `record` lies in the tag order, 0 to ScrollRange; the data file
    // stays on the record it was on.
    std::int32_t ScrollPositionOf(std::int32_t record);
    int GoToPosition(double fraction);
    // 0 when the current record has a place in the control's tag order.
    int PlaceInTag();

    std::int32_t ListFieldNumber(std::string_view name); // below 1 for no such field
    void ListFieldText(std::int32_t number, std::string& out); // out unchanged for no such field

    // None for no data file or an empty text. The caller owns the expression (FreeListExpression
    // when it is listExpr).
    // Null when the text does not parse; `why` then says where and why ("position 7: unknown
    // field NAMEX").
    ExprHandle ParseListExpression(std::string_view text, std::string* why = nullptr);
    int ListExpressionText(std::string& out);
    std::int32_t ListExpressionTrue();
    std::int32_t ListExpressionLength();
    std::int32_t ListExpressionType();
    // Frees listExpr and forgets it, so that a second call frees nothing.
    void FreeListExpression();

    // The list value of the current record, unformatted: "T" or "F" for a logical expression,
    // the text of any other expression, else the text of field `listFieldIndex`.
    std::string CurrentListValue(std::int32_t listFieldIndex);

    // Finds the record whose list value equals `text`: 0 found, 2 on the nearest following value,
    // 3 none, -1 no search possible (no data file, a binary or memo list field, no such field,
    // a rejected condition). The text is always compared literally.
    int LookUpValue(std::string_view text);

private:
    bool IsNaturalOrder() const;

    ListFields fields;
    const RecordAccessFlavour& flavour;
    ErrorReporter& reporter;
};

// A character literal of the expression language whose value is exactly `text`, whatever
// delimiters the text holds: 'text', "text" or [text], or, for a text that holds all three
// closing delimiters, a concatenation of such literals.
std::string CharacterLiteral(std::string_view text);

// The query condition of a look-up: left + comparison + value for a list of type letter `type`,
// or nothing when a list of that type cannot be searched.
struct LookUpCondition {
    std::string left;  // what is compared: the list's field or expression, shaped by its type
    std::string value; // the literal the text becomes
};
std::optional<LookUpCondition> LookUpConditionFor(char type, std::string_view listExpression, bool isExpression,
                                                  std::string_view text);

} // namespace velk::foundation
