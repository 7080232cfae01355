// The column object of a grid: its settings as properties of the grid's column.

#include "grid/GridColumnObject.h"

#include "grid/GridCtrl.h"

namespace velk::grid {

// The index is kept as given, with no check here. Definition() tests it at each use, so an object
// can be made for a column that is not there and refuses only when it is asked for something.
CGridColumn::CGridColumn(CGridCtrl& owner, std::int32_t columnIndex)
    : grid(owner)
    , index(columnIndex)
{
    // The grid is held as a plain reference, which keeps nothing alive by itself. This count does
    // that, and the destructor gives it back.
    grid.AddRef();
}

CGridColumn::~CGridColumn()
{
    // Balances the constructor's AddRef. This may be the last reference to the grid, so nothing
    // may touch the grid after it.
    grid.Release();
}

// The map is built on the first call and shared by every column object. Value and Index have
// nullptr for a setter, so the map gives them no way to be written. A new property needs its id in
// the header's enum, its methods in the class and its entry here.
const com::DispatchMap& CGridColumn::ClassDispatchMap()
{
    using C = CGridColumn;
    static const com::DispatchMap map
        = com::DispatchMapBuilder<C>(
            "_DVelkGridColumn", IID_DVelkGridColumn, "Dispatch interface for a VelkGrid column")
              .PropertyEx("DataField", dispidColumnDataField, &C::GetDataField, &C::SetDataField)
              .PropertyEx("Caption", dispidColumnCaption, &C::GetCaption, &C::SetCaption)
              .PropertyEx("Width", dispidColumnWidth, &C::GetWidth, &C::SetWidth)
              .PropertyEx("Alignment", dispidColumnAlignment, &C::GetAlignment, &C::SetAlignment)
              .PropertyEx("ReadOnly", dispidColumnReadOnly, &C::GetReadOnly, &C::SetReadOnly)
              .PropertyEx("FormatType", dispidColumnFormatType, &C::GetFormatType, &C::SetFormatType)
              .PropertyEx("Mask", dispidColumnMask, &C::GetMask, &C::SetMask)
              .PropertyEx("Decimals", dispidColumnDecimals, &C::GetDecimals, &C::SetDecimals)
              .PropertyEx("DecimalChar", dispidColumnDecimalChar, &C::GetDecimalChar, &C::SetDecimalChar)
              .PropertyEx("ThouSeparatorEnabled", dispidColumnThouSeparatorEnabled, &C::GetThouSeparatorEnabled,
                  &C::SetThouSeparatorEnabled)
              .PropertyEx("ThouSeparatorChar", dispidColumnThouSeparatorChar, &C::GetThouSeparatorChar,
                  &C::SetThouSeparatorChar)
              .PropertyEx("PositiveLeader", dispidColumnPositiveLeader, &C::GetPositiveLeader, &C::SetPositiveLeader)
              .PropertyEx(
                  "PositiveTrailer", dispidColumnPositiveTrailer, &C::GetPositiveTrailer, &C::SetPositiveTrailer)
              .PropertyEx("NegativeLeader", dispidColumnNegativeLeader, &C::GetNegativeLeader, &C::SetNegativeLeader)
              .PropertyEx(
                  "NegativeTrailer", dispidColumnNegativeTrailer, &C::GetNegativeTrailer, &C::SetNegativeTrailer)
              .PropertyEx(
                  "FormatStripping", dispidColumnFormatStripping, &C::GetFormatStripping, &C::SetFormatStripping)
              .PropertyEx("AllowPrompt", dispidColumnAllowPrompt, &C::GetAllowPrompt, &C::SetAllowPrompt)
              .PropertyEx("PromptChar", dispidColumnPromptChar, &C::GetPromptChar, &C::SetPromptChar)
              .PropertyEx("PromptIncluded", dispidColumnPromptIncluded, &C::GetPromptIncluded, &C::SetPromptIncluded)
              .PropertyEx("Value", dispidColumnValue, &C::GetValue, nullptr)
              .PropertyEx("Index", dispidColumnIndex, &C::GetIndex, nullptr)
              .ErrorSource("VelkGrid")
              .Build();
    return map;
}

// Puts the grid's name before the ending and throws, so callers need no return after it. An ending
// starts in lower case and has no full stop: "column 7 does not exist" becomes "The", the display
// name, then that text.
void CGridColumn::Refuse(const std::string& ending) const
{
    com::ThrowError(com::CTL_E_INVALIDPROPERTYVALUE, "The " + grid.DisplayName() + " " + ending);
}

// The object holds a position, not a column, so the index is checked again at each call: with
// three shown columns 0 to 2 pass, and 3 or -1 is refused. If an earlier column goes away, the
// same object answers for whichever column now stands at its index. The count is of the shown
// columns, which ResolveColumns makes from the data source's fields when none are defined.
const GridColumn& CGridColumn::Definition() const
{
    if (index < 0 || index >= grid.ShownColumnCount())
        Refuse("column " + std::to_string(index) + " does not exist");
    return grid.ColumnDefinition(index);
}

// The path of every setter: copy the column, let the callback alter the copy, then give the grid
// the whole column in one call. A setter that can refuse a value does so before it comes here, so
// a refused value leaves the grid's column as it was.
template<typename Change> void CGridColumn::Edit(Change change)
{
    // This must stay a copy. With a reference the change would not go through ChangeColumn alone,
    // and the grid could not compare the old column with the new one.
    GridColumn changed = Definition();
    change(changed);
    grid.ChangeColumn(index, changed);
}

namespace {

// Cuts a longer text to its first character and puts the fallback in place of an empty one: with
// "." as fallback, ",;" gives "," and "" gives ".". The setters that use it therefore never store
// an empty string, and never refuse one either.
std::string OneCharacter(const std::string& value, const char* empty)
{
    return value.empty() ? std::string(empty) : value.substr(0, 1);
}

} // namespace

std::string CGridColumn::GetDataField() const
{
    return Definition().DataField;
}
void CGridColumn::SetDataField(const std::string& value)
{
    // The text is stored without being looked up. ResolveColumns later tries it as a field name
    // first, and parses it as an expression when no field has that name.
    Edit([&](GridColumn& column) { column.DataField = value; });
}
std::string CGridColumn::GetCaption() const
{
    return Definition().ShownCaption();
}
void CGridColumn::SetCaption(const std::string& value)
{
    Edit([&](GridColumn& column) { column.Caption = value; });
}
std::int32_t CGridColumn::GetWidth() const
{
    return Definition().Width;
}
void CGridColumn::SetWidth(std::int32_t value)
{
    // Both bounds are allowed. A width outside them is refused, not clamped, and the column text
    // takes the same range.
    if (value < MinimumColumnWidth || value > MaximumColumnWidth)
        Refuse("column Width must be between " + std::to_string(MinimumColumnWidth) + " and "
            + std::to_string(MaximumColumnWidth));
    Edit([&](GridColumn& column) { column.Width = value; });
}
std::int16_t CGridColumn::GetAlignment() const
{
    return Definition().Alignment;
}
void CGridColumn::SetAlignment(std::int16_t value)
{
    // The test relies on the alignments being consecutive from Left to General. The message spells
    // their numbers out, so it has to change along with them.
    if (value < ColumnAlignment::Left || value > ColumnAlignment::General)
        Refuse("column Alignment must be 0 (left), 1 (right), 2 (centre) or 3 (general)");
    Edit([&](GridColumn& column) { column.Alignment = value; });
}
bool CGridColumn::GetReadOnly() const
{
    return Definition().ReadOnly;
}
void CGridColumn::SetReadOnly(bool value)
{
    Edit([&](GridColumn& column) { column.ReadOnly = value; });
}
std::int16_t CGridColumn::GetFormatType() const
{
    return Definition().format.FormatType;
}
void CGridColumn::SetFormatType(std::int16_t value)
{
    Edit([&](GridColumn& column) {
        // Normalised before the comparison, so that the test below compares the type that would
        // really be stored with the one held.
        const std::int16_t type = format::FormatType::Normalised(value);
        // Setting the type a column already has keeps its mask. A real change overwrites the mask,
        // so a script has to set FormatType first and Mask after it: a mask of "999-9999" set
        // before a change to Masked ends up as "(999) 999-9999".
        if (type != column.format.FormatType) {
            column.format.FormatType = type;
            // A new type starts from its usual picture, as the combo's does.
            column.format.Mask = type == format::FormatType::Date ? "CCYY/MM/DD"
                : type == format::FormatType::Masked              ? "(999) 999-9999"
                                                                  : "";
        }
    });
}
std::string CGridColumn::GetMask() const
{
    return Definition().format.Mask;
}
void CGridColumn::SetMask(const std::string& value)
{
    Edit([&](GridColumn& column) { column.format.Mask = value; });
}
std::int16_t CGridColumn::GetDecimals() const
{
    return Definition().format.Decimals;
}
void CGridColumn::SetDecimals(std::int16_t value)
{
    // The column text has the same range. For a column of numeric format on an N or F field,
    // ResolveColumns replaces this number with the decimals of the field.
    if (value < 0 || value > 10)
        Refuse("column Decimals must be between 0 and 10");
    Edit([&](GridColumn& column) { column.format.Decimals = value; });
}
std::string CGridColumn::GetDecimalChar() const
{
    return Definition().format.DecimalChar;
}
void CGridColumn::SetDecimalChar(const std::string& value)
{
    Edit([&](GridColumn& column) { column.format.DecimalChar = OneCharacter(value, "."); });
}
bool CGridColumn::GetThouSeparatorEnabled() const
{
    return Definition().format.ThouSeparatorEnabled;
}
void CGridColumn::SetThouSeparatorEnabled(bool value)
{
    Edit([&](GridColumn& column) { column.format.ThouSeparatorEnabled = value; });
}
std::string CGridColumn::GetThouSeparatorChar() const
{
    return Definition().format.ThouSeparatorChar;
}
void CGridColumn::SetThouSeparatorChar(const std::string& value)
{
    Edit([&](GridColumn& column) { column.format.ThouSeparatorChar = OneCharacter(value, ","); });
}
std::string CGridColumn::GetPositiveLeader() const
{
    return Definition().format.PositiveLeader;
}
void CGridColumn::SetPositiveLeader(const std::string& value)
{
    Edit([&](GridColumn& column) { column.format.PositiveLeader = value; });
}
std::string CGridColumn::GetPositiveTrailer() const
{
    return Definition().format.PositiveTrailer;
}
void CGridColumn::SetPositiveTrailer(const std::string& value)
{
    Edit([&](GridColumn& column) { column.format.PositiveTrailer = value; });
}
std::string CGridColumn::GetNegativeLeader() const
{
    return Definition().format.NegativeLeader;
}
void CGridColumn::SetNegativeLeader(const std::string& value)
{
    Edit([&](GridColumn& column) { column.format.NegativeLeader = value; });
}
std::string CGridColumn::GetNegativeTrailer() const
{
    return Definition().format.NegativeTrailer;
}
void CGridColumn::SetNegativeTrailer(const std::string& value)
{
    Edit([&](GridColumn& column) { column.format.NegativeTrailer = value; });
}
std::int16_t CGridColumn::GetFormatStripping() const
{
    return Definition().format.FormatStripping;
}
void CGridColumn::SetFormatStripping(std::int16_t value)
{
    // A value goes through Normalised() here and is not refused, unlike an Alignment outside its
    // range.
    Edit([&](GridColumn& column) { column.format.FormatStripping = format::FormatStripping::Normalised(value); });
}
bool CGridColumn::GetAllowPrompt() const
{
    return Definition().format.AllowPrompt;
}
void CGridColumn::SetAllowPrompt(bool value)
{
    Edit([&](GridColumn& column) { column.format.AllowPrompt = value; });
}
std::string CGridColumn::GetPromptChar() const
{
    return Definition().format.PromptChar;
}
void CGridColumn::SetPromptChar(const std::string& value)
{
    Edit([&](GridColumn& column) { column.format.PromptChar = OneCharacter(value, "_"); });
}
bool CGridColumn::GetPromptIncluded() const
{
    return Definition().format.PromptIncluded;
}
void CGridColumn::SetPromptIncluded(bool value)
{
    Edit([&](GridColumn& column) { column.format.PromptIncluded = value; });
}
std::string CGridColumn::GetValue() const
{
    // Called only for its check: a column that is gone throws here, before the grid is asked for a
    // value at that index.
    Definition();
    return grid.ColumnValue(index);
}

} // namespace velk::grid
