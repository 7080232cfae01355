// The grid control object: dispatch interface, events, persistence, the property rules, the
// column list and the record methods.

#include "grid/GridCtrl.h"

#include "grid/GridColumnObject.h"
#include "platform/control/PropExchange.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

#include <algorithm>

namespace velk::grid {

using namespace control;
namespace fd = foundation;

// Resolves General to a real side: for example, type 'C' with a Numeric FormatType gives 1
// (right), and type 'D' without one gives 0 (left).
std::int16_t ShownColumn::EffectiveAlignment() const
{
    // An explicit alignment wins, even when it puts a numeric column at the left.
    if (definition.Alignment != ColumnAlignment::General)
        return definition.Alignment;
    // Either test is enough: the type letter of the field or expression, or a numeric format laid
    // over a value of another type. An unresolved column has type 0, so only its format can make
    // it a number here.
    const bool number = type == 'N' || type == 'F' || type == 'I' || type == 'Y' || type == 'B'
        || definition.format.FormatType == format::FormatType::Numeric;
    return number ? std::int16_t {ColumnAlignment::Right} : std::int16_t {ColumnAlignment::Left};
}

// The fields are members that the base and the record access keep views of; nothing reads them
// during construction.
CGridCtrl::CGridCtrl()
    : CVelkControlOf(VelkGridKind, usabilityFlags, GridModule().Controls())
    , access(fd::ListFields {gridData, lookUpExpression, lookUpIsExpression, lookUpField, DataTag, linkOk}, GridAccess,
          *this)
{
    SetInitialSize(320, 160);
}

CGridCtrl::~CGridCtrl()
{
    // Unlinking in the destructor's body means that the rows, the columns and the record access
    // still exist while it runs; members are destroyed only after the body ends.
    Unlink();
}

// --- Interfaces -------------------------------------------------------------------------------

const com::DispatchMap& CGridCtrl::ClassDispatchMap()
{
    using C = CGridCtrl;
    // Built on the first call and then shared by every grid, so nothing in it may depend on one
    // instance.
    static const com::DispatchMap map = [] {
        com::DispatchMapBuilder<C> builder("_DVelkGrid", IID_DVelkGrid, "Dispatch interface for VelkGrid Control");
        // A nullptr in the setter's place registers a property without one. A new member needs its
        // own dispid from GridDispatchId beside the name, because callers may bind by either.
        fd::AddStockMembers(builder)
            .PropertyEx("DataSource", dispidDataSource, &C::GetDataSource, &C::SetDataSource)
            .PropertyEx("DataTag", dispidDataTag, &C::GetDataTag, &C::SetDataTag)
            .IndexedProperty("Columns", dispidColumns, &C::GetColumns, nullptr, {"index"})
            .PropertyEx("ColumnCount", dispidColumnCount, &C::GetColumnCount, nullptr)
            .PropertyEx("ColumnsText", dispidColumnsText, &C::GetColumnsText, &C::SetColumnsText)
            .PropertyEx("Col", dispidCol, &C::GetCol, &C::SetCol)
            .PropertyEx("Row", dispidRow, &C::GetRow, &C::SetRow)
            .PropertyEx("LeftCol", dispidLeftCol, &C::GetLeftCol, &C::SetLeftCol)
            .PropertyEx("VisibleRows", dispidVisibleRows, &C::GetVisibleRows, nullptr)
            .PropertyEx("AllowUpdate", dispidAllowUpdate, &C::GetAllowUpdate, &C::SetAllowUpdate)
            .PropertyEx("Record", dispidRecord, &C::GetRecord, nullptr)
            .IndexedProperty("CellText", dispidCellText, &C::GetCellText, nullptr, {"row", "column"})
            .IndexedProperty("RowRecord", dispidRowRecord, &C::GetRowRecord, nullptr, {"row"})
            .IndexedProperty("RowDeleted", dispidRowDeleted, &C::GetRowDeleted, nullptr, {"row"})
            .PropertyEx("EditActive", dispidEditActive, &C::GetEditActive, nullptr)
            .PropertyEx("Visibility", dispidVisibility, &C::GetVisibility, &C::SetVisibility)
            .PropertyEx("HeadBackColor", dispidHeadBackColor, &C::GetHeadBackColor, &C::SetHeadBackColor)
            .PropertyEx("HeadForeColor", dispidHeadForeColor, &C::GetHeadForeColor, &C::SetHeadForeColor)
            .PropertyEx("GridLineColor", dispidGridLineColor, &C::GetGridLineColor, &C::SetGridLineColor)
            .PropertyEx("SelBackColor", dispidSelBackColor, &C::GetSelBackColor, &C::SetSelBackColor)
            .PropertyEx("SelForeColor", dispidSelForeColor, &C::GetSelForeColor, &C::SetSelForeColor)
            .PropertyEx("ToolTipText", dispidToolTipText, &C::GetToolTipText, &C::SetToolTipText)
            .PropertyEx("ToolTipEnabled", dispidToolTipEnabled, &C::GetToolTipEnabled, &C::SetToolTipEnabled)
            .Method("AddColumn", dispidAddColumn, &C::AddColumn, {"dataField", "caption", "width"})
            .Method("RemoveColumn", dispidRemoveColumn, &C::RemoveColumn, {"index"})
            .Method("ClearColumns", dispidClearColumns, &C::ClearColumns)
            .Method("AddNew", dispidAddNew, &C::AddNew)
            .Method("Delete", dispidDelete, &C::Delete)
            .Method("Find", dispidFind, &C::Find, {"prefix"})
            .ErrorSource("VelkGrid");
        return builder.Build();
    }();
    return map;
}

const com::EventMap& CGridCtrl::ClassEventMap()
{
    static const com::EventMap map = [] {
        com::EventMapBuilder builder("_DVelkGridEvents", IID_DVelkGridEvents, "Event interface for VelkGrid Control");
        // Value and Cancel of BeforeColUpdate are passed by reference, which lets a handler write
        // an answer back into them; the other parameters of these four events go one way.
        builder.Event("RowColChange", eventidRowColChange, {{"LastRecord", com::VT_I4, ""}, {"LastCol", com::VT_I2, ""}})
            .Event("BeforeColUpdate", eventidBeforeColUpdate,
                {{"ColIndex", com::VT_I2, ""}, {"Value", com::VT_BSTR | com::VT_BYREF, ""},
                    {"Cancel", com::VT_I2 | com::VT_BYREF, ""}})
            .Event("AfterColUpdate", eventidAfterColUpdate, {{"ColIndex", com::VT_I2, ""}})
            .Event("HeadClick", eventidHeadClick, {{"ColIndex", com::VT_I2, ""}});
        foundation::AddKeyAndMouseEvents(builder).StockEvent(com::DISPID_CLICK).StockEvent(com::DISPID_DBLCLICK);
        return foundation::AddErrorEvent(builder).Build();
    }();
    return map;
}

std::vector<CLSID> CGridCtrl::GetPropPageIDs() const
{
    return {CLSID_GridPropPage, CLSID_GridPropPageColumns, CLSID_GridPropPageFormatting, CLSID_CColorPropPage,
        CLSID_CFontPropPage};
}

DWORD CGridCtrl::GetStockPropMask() const
{
    return STOCKPROP_BACKCOLOR | STOCKPROP_FORECOLOR | STOCKPROP_FONT | STOCKPROP_ENABLED;
}

// --- Persistence --------------------------------------------------------------------------------

void CGridCtrl::DoPropExchange(CPropExchange* exchange)
{
    // The same calls serve loading and saving: each names a property, the member that holds it and
    // its default, so a property added here is covered in both directions.
    BeginPropExchange();
    ExchangeAppearance(exchange);
    PX_Bool(exchange, "AllowUpdate", AllowUpdate, true);
    // The column list travels as its text. A text that does not parse is reported as the form
    // loads, kept as it was written (saving the form loses nothing) and reported again through
    // the Error event when the grid links; until it is replaced the grid shows no columns.
    std::string columnsText = unparsedColumns.empty() ? ColumnsText(definedColumns) : unparsedColumns;
    // When saving, this writes the text made above; when loading, it replaces that text with the
    // stored one, which is parsed next.
    PX_String(exchange, "Columns", columnsText, "");
    if (exchange->IsLoading()) {
        // Both are emptied before parsing, so that a good text leaves no trace of an earlier bad
        // one. A leftover unparsedColumns would be saved in place of the new columns.
        unparsedColumns.clear();
        columnsProblem.clear();
        if (std::optional<std::vector<GridColumn>> parsed = ParseColumns(columnsText, &columnsProblem)) {
            definedColumns = std::move(*parsed);
        } else {
            // The old definitions must go as well: an unparsed text is kept only beside an empty
            // defined list.
            definedColumns.clear();
            unparsedColumns = columnsText;
            exchange->Report("Columns", com::DISP_E_TYPEMISMATCH, columnsProblem);
        }
        // Runs after either outcome, since the shown columns still reflect the list held before
        // the load.
        ResolveColumns();
    }
    PX_String(exchange, "DataSource", DataSource, fd::NoneName);
    PX_String(exchange, "DataTag", DataTag, fd::NaturalOrderName);
    ExchangeVersion(exchange, MAKELONG_VERSION(1, 0), TRUE);
    ExchangeStockProps(exchange);
    PX_Color(exchange, "HeadBackColor", HeadBackColor, fd::VelkButtonFaceColour);
    PX_Color(exchange, "HeadForeColor", HeadForeColor, 0x80000012);
    PX_Color(exchange, "GridLineColor", GridLineColor, 0x80000010);
    PX_Color(exchange, "SelBackColor", SelBackColor, 0x8000000D);
    PX_Color(exchange, "SelForeColor", SelForeColor, 0x8000000E);
    ExchangeVisibility(exchange);
    ExchangeContainerID(exchange);
    // After everything a grid saved before it had a tip, so that such a form loads as it was.
    ExchangeToolTip(exchange, DisplayName());
    EndPropExchange();
}

void CGridCtrl::OnResetState()
{
    // The link goes first, while the rows and columns that belong to it are still in place; the
    // fields below then return to their starting values.
    Unlink();
    rowWindow.Reset();
    rows.clear();
    noEntries = false;
    currentColumn = 0;
    leftColumn = 0;
    linkOk = true;
    // With this false, SetDataSource stores a name without linking to it.
    runStarted = false;
    editing = false;
    definedColumns.clear();
    unparsedColumns.clear();
    CVelkControl::OnResetState(); // exchanges every property with its default
}

// --- Properties ---------------------------------------------------------------------------------

void CGridCtrl::SetDataSource(const std::string& value)
{
    // The edit is dropped, not committed, and before Unlink, while the link and the record it
    // belongs to are still there.
    if (editing)
        CancelEdit();
    Unlink();
    DataSource = value;
    // A tag name belongs to the data file it was chosen for, so a new source starts in natural
    // order. Code that sets both properties must therefore set DataSource first and DataTag
    // second, or the tag is lost.
    DataTag = fd::NaturalOrderName;
    rows.clear();
    noEntries = false;
    // Before the run starts only the name is kept.
    if (runStarted)
        Link();
    SetModifiedFlag();
    Repaint();
}

void CGridCtrl::SetDataTag(const std::string& value)
{
    // The record access was constructed over DataTag itself, so the new name has to be in the
    // member before SelectListTag is called; the old one is kept here for putting back.
    const std::string old = DataTag;
    DataTag = value;
    // The order changes at once only for an open link that is not busy and a name that differs.
    // Otherwise the name is just stored.
    if (gridLink != LinkHandle::None && gridData && Master().IsLinkBusy(gridLink) == 0 && value != old) {
        // An edit that cannot be written keeps its cell, so the old tag returns and the property
        // counts as unchanged: no modified flag, no repaint.
        if (editing && !CommitEdit()) {
            DataTag = old;
            return;
        }
        // The rows on show are still in the old order until the refill below, and the row window
        // is told so.
        rowWindow.SetShownOrder(old);
        // A result of 0 means that the tag was not selected; the property goes back to the order
        // the grid still has.
        if (access.SelectListTag() == 0)
            DataTag = old;
        // The layout is forced because the current record stays the same while its neighbours may
        // all differ.
        Refill(Master().CurrentRecord(gridLink), fd::RowTarget::Select, fd::RowLayout::Force);
        UpdateScrollBars();
    }
    SetModifiedFlag();
    Repaint();
}

void CGridCtrl::SetColumnsText(const std::string& value)
{
    // Parsing comes before any change, so a bad text leaves the columns, the edit and the modified
    // flag as they were. The lines after the check rely on ThrowError not returning, as parsed is
    // then empty.
    std::string why;
    std::optional<std::vector<GridColumn>> parsed = ParseColumns(value, &why);
    if (!parsed)
        ThrowError(com::CTL_E_INVALIDPROPERTYVALUE, "The " + DisplayName() + " Columns property is invalid: " + why);
    if (editing)
        CancelEdit();
    definedColumns = std::move(*parsed);
    // Otherwise DoPropExchange would go on saving the rejected text instead of these columns.
    unparsedColumns.clear();
    ResolveColumns();
    SetModifiedFlag();
}

std::int32_t CGridCtrl::GetColumnCount() const
{
    // Counts the columns on show, which may exist while definedColumns is empty.
    return ShownColumnCount();
}

com::ComPtr<com::IDispatch> CGridCtrl::GetColumns(std::int16_t index)
{
    // Indexes run from 0: with 3 columns, 0 to 2 are accepted and 3 raises the error.
    if (index < 0 || index >= ShownColumnCount())
        ThrowError(com::CTL_E_INVALIDPROPERTYVALUE,
            "The " + DisplayName() + " has no column " + std::to_string(index) + " (it has "
                + std::to_string(ShownColumnCount()) + ")");
    // Each call makes a new object from the grid and the index, so two calls for one index give
    // two objects.
    return com::ComPtr<com::IDispatch>(com::MakeComObject<CGridColumn>(*this, index).Get());
}

void CGridCtrl::SetCol(std::int16_t value)
{
    if (value < 0 || value >= ShownColumnCount())
        ThrowError(com::CTL_E_INVALIDPROPERTYVALUE, "The " + DisplayName() + " Col property is out of range");
    // Passing the current record changes the column alone.
    MoveToCell(GetRecord(), value);
}

std::int16_t CGridCtrl::GetRow() const
{
    // A position among the rows on show, not a record number; it starts at -1, before a row has
    // been selected.
    return static_cast<std::int16_t>(currentRow);
}

void CGridCtrl::SetRow(std::int16_t value)
{
    // With noEntries set no row stands for a record, so every value is refused whatever rows
    // holds.
    if (value < 0 || value >= static_cast<std::int16_t>(rows.size()) || noEntries)
        ThrowError(com::CTL_E_INVALIDPROPERTYVALUE, "The " + DisplayName() + " Row property is out of range");
    // If the edit in progress cannot be left, the row stays as it is and no error is raised.
    if (LeaveCell())
        GoToRow(value);
}

void CGridCtrl::SetLeftCol(std::int16_t value)
{
    // Out-of-range values are clamped, not refused: with 5 columns 9 becomes 4. The inner max
    // keeps the upper bound at 0 when there are no columns, since std::clamp needs a bound that is
    // not below the lower one. LeftCol is not persisted, hence no modified flag.
    leftColumn = std::clamp<std::int16_t>(value, 0, static_cast<std::int16_t>(std::max(0, ShownColumnCount() - 1)));
    UpdateScrollBars();
    Repaint();
}

void CGridCtrl::SetAllowUpdate(bool value)
{
    // An edit cannot outlive the permission for it, so it is dropped unwritten.
    if (!value && editing)
        CancelEdit();
    AllowUpdate = value;
    SetModifiedFlag();
}

std::int32_t CGridCtrl::GetRecord() const
{
    // 0 stands for no record while the grid is unlinked or its data file is closed.
    return gridLink != LinkHandle::None && gridData ? Master().CurrentRecord(gridLink) : 0;
}

std::string CGridCtrl::GetCellText(std::int16_t row, std::int16_t column) const
{
    // A cell that does not exist reads as an empty text; unlike Col and Row, this raises no error.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || column < 0)
        return {};
    const GridRow& shownRow = rows[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(column) >= shownRow.cells.size())
        return {};
    // The cell in edit answers with the text being typed, because its entry in cells is not the
    // live value.
    if (editing && row == currentRow && column == editColumn)
        return editFormat.GetDisplay();
    return shownRow.cells[static_cast<std::size_t>(column)];
}

std::int32_t CGridCtrl::GetRowRecord(std::int16_t row) const
{
    // The record list may be longer than rows, and rows may be filled without standing for
    // records, so the index must pass all of these tests.
    if (noEntries || row < 0 || static_cast<std::size_t>(row) >= rows.size() || row >= rowWindow.RowCount())
        return 0;
    // A negative entry is reported as 0, the same answer as for no record.
    return std::max(0, rowWindow.Records()[static_cast<std::size_t>(row)]);
}

bool CGridCtrl::GetRowDeleted(std::int16_t row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < rows.size() && rows[static_cast<std::size_t>(row)].deleted;
}

namespace {

// The five colour setters share this. The reference lets a free function change a private member
// that the calling setter hands over.
void SetColour(CGridCtrl& grid, OLE_COLOR& colour, OLE_COLOR value)
{
    colour = value;
    grid.SetModifiedFlag();
    grid.InvalidateControl();
}

} // namespace

void CGridCtrl::SetHeadBackColor(OLE_COLOR value)
{
    SetColour(*this, HeadBackColor, value);
}
void CGridCtrl::SetHeadForeColor(OLE_COLOR value)
{
    SetColour(*this, HeadForeColor, value);
}
void CGridCtrl::SetGridLineColor(OLE_COLOR value)
{
    SetColour(*this, GridLineColor, value);
}
void CGridCtrl::SetSelBackColor(OLE_COLOR value)
{
    SetColour(*this, SelBackColor, value);
}
void CGridCtrl::SetSelForeColor(OLE_COLOR value)
{
    SetColour(*this, SelForeColor, value);
}

// --- Columns ------------------------------------------------------------------------------------

void CGridCtrl::ChangeColumn(std::int32_t index, const GridColumn& changed)
{
    // An index past the shown columns is ignored without an error, unlike in the property setters.
    if (index < 0 || index >= ShownColumnCount())
        return;
    if (editing)
        CancelEdit();
    // Without this copy the list would hold no entry to change. With 5 automatic columns, widening
    // one defines all 5, so the other four stay on show.
    if (definedColumns.empty()) {
        for (const ShownColumn& column : shown)
            definedColumns.push_back(column.definition);
    }
    if (static_cast<std::size_t>(index) < definedColumns.size())
        definedColumns[static_cast<std::size_t>(index)] = changed;
    // Comes after the copy of changed, as resolving renews the shown columns from the definitions.
    ResolveColumns();
    SetModifiedFlag();
}

std::int16_t CGridCtrl::AddColumn(const std::string& dataField, const std::string& caption, std::int32_t width)
{
    // Checked before the edit is dropped, so a refused width changes nothing.
    if (width < MinimumColumnWidth || width > MaximumColumnWidth)
        ThrowError(com::CTL_E_INVALIDPROPERTYVALUE,
            "The " + DisplayName() + " column Width must be between " + std::to_string(MinimumColumnWidth) + " and "
                + std::to_string(MaximumColumnWidth));
    if (editing)
        CancelEdit();
    GridColumn column;
    column.DataField = dataField;
    column.Caption = caption;
    column.Width = width;
    // Automatic columns are not copied first, as ChangeColumn does: on a grid with an empty
    // defined list the new column becomes the whole list and the result is 0.
    definedColumns.push_back(std::move(column));
    unparsedColumns.clear();
    ResolveColumns();
    SetModifiedFlag();
    return static_cast<std::int16_t>(definedColumns.size() - 1);
}

void CGridCtrl::RemoveColumn(std::int16_t index)
{
    // Tested against the defined list, not the shown one, so an automatic column cannot be
    // removed. This also refuses while an unparsed text is held, because the defined list is then
    // empty.
    if (index < 0 || static_cast<std::size_t>(index) >= definedColumns.size())
        ThrowError(
            com::CTL_E_INVALIDPROPERTYVALUE, "The " + DisplayName() + " has no defined column " + std::to_string(index));
    if (editing)
        CancelEdit();
    // Taking out the last definition leaves the list empty, which stands for one column per field.
    definedColumns.erase(definedColumns.begin() + index);
    ResolveColumns();
    SetModifiedFlag();
}

void CGridCtrl::ClearColumns()
{
    if (editing)
        CancelEdit();
    // Both forms of the list have to go: a remaining unparsed text would be saved again.
    definedColumns.clear();
    unparsedColumns.clear();
    ResolveColumns();
    SetModifiedFlag();
}

// --- Records ------------------------------------------------------------------------------------

void CGridCtrl::AddNew()
{
    if (gridLink == LinkHandle::None || !gridData)
        return;
    // The order matters: a read-only source is refused before the edit is touched, and the edit is
    // committed to its own record before the append moves the master.
    if (RefuseReadOnlySource() || !LeaveCell())
        return;
    // No row is added here; the grid follows the master's move onto the new record.
    Master().AppendRecord(gridLink);
}

void CGridCtrl::Delete()
{
    if (gridLink == LinkHandle::None || !gridData || Master().IsBof(gridLink) != 0)
        return;
    if (RefuseReadOnlySource())
        return;
    // The edit is dropped, since the record it would change is about to have its deletion mark
    // switched.
    if (editing)
        CancelEdit();
    if (Master().CanToggleDeletion(gridLink) == 0)
        return;
    // A toggle: the first call marks the record deleted, and a second call on the same record
    // takes the mark off.
    Master().SetDeleted(gridLink, Master().IsDeleted(gridLink) != 0 ? 0 : 1);
}

std::int32_t CGridCtrl::Find(const std::string& prefix)
{
    if (!gridData || gridLink == LinkHandle::None || currentColumn < 0 || currentColumn >= ShownColumnCount())
        return 0;
    const ShownColumn& column = shown[static_cast<std::size_t>(currentColumn)];
    // The field test comes first, so that a search on an expression column returns 0 without
    // ending an edit.
    if (column.fieldNumber < 1 || !LeaveCell())
        return 0;
    // The look-up compares the field the record access names: the current column's, for this
    // one search. A tag whose key is that field makes it a seek.
    lookUpField = column.definition.DataField;
    const int found = access.LookUpValue(prefix);
    // Emptied before the result is examined, so that no return path leaves the field name behind
    // for other uses of the record access.
    lookUpField.clear();
    if (found != fd::DATA_OK && found != fd::DATA_NEAREST)
        return 0;
    // The look-up positions the record access only; the master is moved separately, and the grid
    // follows it.
    const std::int32_t record = access.CurrentRecordNumber();
    Master().GoToRecordNumber(gridLink, record);
    // The move may not take place, so the record counts as found only if the master is really on
    // it.
    return Master().CurrentRecord(gridLink) == record ? record : 0;
}

} // namespace velk::grid
