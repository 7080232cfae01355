#pragma once

// VelkGrid: a table of the records of a data source, one row per record in the order of
// DataTag, one column per field or xBase expression, edited in place.
//
// The rows are a window onto the data file, as the list control's are (foundation's
// BoundRowWindow): the grid holds only the rows that fit its height and moves that window through
// the data file itself, so opening, scrolling and following the master cost a few times as many
// record reads as there are rows, whatever the file's size. The vertical scroll bar runs over the
// engine's position fraction (0..1000); the horizontal one over the columns.
//
// The current record is the master's: the row indicator marks it, a click or a key moves the
// master, and the grid follows every move of the data source whoever made it. A cell's edit
// goes to the current record's field through the master when the cell is left (Enter, Tab, an
// arrow, a click elsewhere); Esc drops it.
//
// Invariants:
// - gridData is present only while gridLink is present and the data source is open.
// - rows correspond one to one with the first rows of rowWindow.Records() (rows.size() may be
//   smaller: the order ended); a row of a deleted record is marked deleted.
// - While editing, editColumn is a column of shown and the current record is the master's.

#include "format/CFormatter.h"
#include "format/EditUndo.h"
#include "foundation/ControlKind.h"
#include "foundation/ControlMaster.h"
#include "foundation/MasterInterface.h"
#include "foundation/RecordAccess.h"
#include "foundation/RowWindow.h"
#include "foundation/TipWnd.h"
#include "foundation/VelkControl.h"
#include "grid/GridColumns.h"
#include "platform/control/OleControl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velk::grid {

using com::CLSID;
using com::DISPID;
using foundation::LinkHandle;

inline constexpr CLSID CLSID_GridCtrl = com::GuidLiteral("{7B1E4A90-3C5D-4F28-9E61-A2D84C0B5F17}");
inline constexpr CLSID CLSID_GridPropPage = com::GuidLiteral("{2D9C6B13-8A4F-4E70-B5D2-61E3F0A97C48}");
inline constexpr CLSID CLSID_GridPropPageColumns = com::GuidLiteral("{C4F07E25-19B6-4A3D-8C52-E7A1D3906B84}");
inline constexpr CLSID CLSID_GridPropPageFormatting = com::GuidLiteral("{5A83D1F6-E2C4-4B97-A016-3F9B5C28D7E0}");
inline constexpr com::GUID LIBID_GridLib = com::GuidLiteral("{38D5F2A7-B4E1-4C06-A9F3-7E12C6B0D854}");
inline constexpr com::IID IID_DVelkGrid = com::GuidLiteral("{A61C3E84-0F7B-4D25-8E9A-D45B2C713F06}");
inline constexpr com::IID IID_DVelkGridEvents = com::GuidLiteral("{1F4B8D60-C3A2-4E97-B815-9A6E0D2C47F3}");
inline constexpr com::IID IID_DVelkGridColumn = com::GuidLiteral("{84E2A9C5-7D30-4B1F-A6C8-2E5F913B0D7A}");

inline constexpr char GridCtrlProgId[] = "VELK.VelkGridCtrl.1";

// The module's string table.
inline constexpr UINT IDS_VELKGRID = 1;
inline constexpr UINT IDS_VELKGRID_PPG = 2;
inline constexpr UINT IDS_PPG_GENERAL = 101;
inline constexpr UINT IDS_PPG_COLUMNS_NAME = 102;
inline constexpr UINT IDS_PPG_COLUMNS = 103;
inline constexpr UINT IDS_PPG_FORMATTING_NAME = 104;
inline constexpr UINT IDS_PPG_FORMATTING = 105;
inline constexpr UINT IDB_VELKGRID = 1;

// The grid's data errors: every code clears linkOk; a missing tag is recoverable (the grid
// keeps the order it had).
inline constexpr foundation::ControlError GridErrors[] = {
    {-220, ": Unable to link to DataSource:", foundation::ControlLink},
    {-230, ": Invalid column DataField:", foundation::ControlLink},
    {-240, ": Unable to open tag:", foundation::ControlLink},
    {-250, ": Invalid Columns property:", foundation::ControlLink},
};
inline constexpr foundation::ControlKind VelkGridKind {"VelkGrid", "VelkGrid Error", GridErrors, 1, -240};
inline constexpr foundation::RecordAccessFlavour GridAccess {-240, &ostrad::FieldText};

enum GridDispatchId : DISPID {
    dispidDataSource = 1,
    dispidDataTag = 2,
    dispidColumns = 3,
    dispidColumnCount = 4,
    dispidCol = 5,
    dispidRow = 6,
    dispidLeftCol = 7,
    dispidVisibleRows = 8,
    dispidAllowUpdate = 9,
    dispidRecord = 10,
    dispidCellText = 11,
    dispidRowRecord = 12,
    dispidRowDeleted = 13,
    dispidAddColumn = 14,
    dispidRemoveColumn = 15,
    dispidClearColumns = 16,
    dispidAddNew = 17,
    dispidDelete = 18,
    dispidEditActive = 19,
    dispidVisibility = 20,
    dispidHeadBackColor = 21,
    dispidHeadForeColor = 22,
    dispidGridLineColor = 23,
    dispidSelBackColor = 24,
    dispidSelForeColor = 25,
    dispidColumnsText = 26,
    dispidFind = 27,
    dispidToolTipText = 28,
    dispidToolTipEnabled = 29,
};

enum GridEventId : DISPID {
    eventidRowColChange = 1,
    eventidBeforeColUpdate = 2,
    eventidAfterColUpdate = 3,
    eventidHeadClick = 4,
};

// A column as the linked grid shows it: its definition and what it resolved to.
struct ShownColumn {
    GridColumn definition;
    std::int32_t fieldNumber = -1; // >= 1 for a field column
    foundation::ExprHandle expression = nullptr; // an expression column's parsed expression
    char type = 0; // the field's or expression's type letter
    std::int32_t fieldWidth = 0;
    format::CFormatter formatter; // the display form of the column's values

    // Alignment 3 (general) puts numbers at the right.
    std::int16_t EffectiveAlignment() const;
};

struct GridRow {
    std::vector<std::string> cells; // display texts, one per shown column
    bool deleted = false;
};

class CGridColumn;

class CGridCtrl : public foundation::CVelkControlOf<CGridCtrl>, private foundation::RowSink {
public:
    CGridCtrl();

    static const com::DispatchMap& ClassDispatchMap();
    static const com::EventMap& ClassEventMap();

    UINT GetUserTypeNameID() const override { return IDS_VELKGRID; }
    std::vector<CLSID> GetPropPageIDs() const override;
    DWORD GetStockPropMask() const override;
    void DoPropExchange(control::CPropExchange* exchange) override;
    void OnResetState() override;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL IsSubclassedControl() const override { return FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT character, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int width, int height) override;
    void OnFontChanged() override;

    // --- Properties -------------------------------------------------------------------------
    void SetDataSource(const std::string& value);
    std::string GetDataSource() const { return DataSource; }
    void SetDataTag(const std::string& value);
    std::string GetDataTag() const { return DataTag; }
    std::string GetColumnsText() const { return ColumnsText(definedColumns); }
    // A text that does not parse raises the invalid-property error naming the line.
    void SetColumnsText(const std::string& value);
    std::int32_t GetColumnCount() const;
    com::ComPtr<com::IDispatch> GetColumns(std::int16_t index);
    std::int16_t GetCol() const { return currentColumn; }
    void SetCol(std::int16_t value);
    std::int16_t GetRow() const;
    void SetRow(std::int16_t value);
    std::int16_t GetLeftCol() const { return leftColumn; }
    void SetLeftCol(std::int16_t value);
    std::int16_t GetVisibleRows() const { return static_cast<std::int16_t>(rowWindow.RowCount()); }
    bool GetAllowUpdate() const { return AllowUpdate; }
    void SetAllowUpdate(bool value);
    std::int32_t GetRecord() const;
    std::string GetCellText(std::int16_t row, std::int16_t column) const;
    std::int32_t GetRowRecord(std::int16_t row) const;
    bool GetRowDeleted(std::int16_t row) const;
    bool GetEditActive() const { return editing; }
    OLE_COLOR GetHeadBackColor() const { return HeadBackColor; }
    void SetHeadBackColor(OLE_COLOR value);
    OLE_COLOR GetHeadForeColor() const { return HeadForeColor; }
    void SetHeadForeColor(OLE_COLOR value);
    OLE_COLOR GetGridLineColor() const { return GridLineColor; }
    void SetGridLineColor(OLE_COLOR value);
    OLE_COLOR GetSelBackColor() const { return SelBackColor; }
    void SetSelBackColor(OLE_COLOR value);
    OLE_COLOR GetSelForeColor() const { return SelForeColor; }
    void SetSelForeColor(OLE_COLOR value);

    // --- Methods ----------------------------------------------------------------------------
    std::int16_t AddColumn(const std::string& dataField, const std::string& caption, std::int32_t width);
    void RemoveColumn(std::int16_t index);
    void ClearColumns();
    void AddNew();
    void Delete();
    // Type-to-find: makes current the first record in the grid's order whose value in the
    // current column begins with `prefix` (or, when none does, the first that follows it).
    // The record found, or 0 (nothing found, an expression column, an edit that stays).
    std::int32_t Find(const std::string& prefix);

    // --- Columns, for the column objects ----------------------------------------------------
    std::int32_t ShownColumnCount() const { return static_cast<std::int32_t>(shown.size()); }
    const GridColumn& ColumnDefinition(std::int32_t index) const
    {
        return shown[static_cast<std::size_t>(index)].definition;
    }
    // Changes one column's definition: an automatic column list becomes defined columns first.
    void ChangeColumn(std::int32_t index, const GridColumn& changed);
    // The current record's value of a column, as its cell shows it.
    std::string ColumnValue(std::int32_t index);

protected:
    ~CGridCtrl() override;

private:
    static int NotificationRoutine(void* control, int code, std::int32_t* data);

    // --- Persisted properties (DoPropExchange gives their order) ---------------------------
    std::string DataSource = foundation::NoneName;
    std::string DataTag = foundation::NaturalOrderName;
    std::vector<GridColumn> definedColumns; // "Columns"; empty: one column per field
    std::string unparsedColumns; // a loaded "Columns" text that does not parse, saved as it came
    std::string columnsProblem; // why it does not parse
    bool AllowUpdate = true;
    OLE_COLOR HeadBackColor = foundation::VelkButtonFaceColour;
    OLE_COLOR HeadForeColor = 0x80000012; // button text
    OLE_COLOR GridLineColor = 0x80000010; // button shadow
    OLE_COLOR SelBackColor = 0x8000000D; // highlight
    OLE_COLOR SelForeColor = 0x8000000E; // highlight text

    // --- Binding ----------------------------------------------------------------------------
    void Link();
    void Unlink();
    void AttachDataFile();
    // The shown columns from the definitions (or the fields) of the open data file.
    void ResolveColumns();
    void ReleaseColumns();
    // `appended`: the master moved onto a record Append just made.
    void OnMasterRecordMoved(std::int32_t record, bool appended = false);
    void Refill(std::int32_t record, foundation::RowTarget target,
        foundation::RowLayout layout = foundation::RowLayout::KeepWindow);
    // The current record's row read again through the master (its record buffer).
    void RefreshCurrentRow();
    void UpdateScrollBars();
    bool OnVerticalScroll(WORD request, int thumbPosition);
    void OnHorizontalScroll(WORD request, int thumbPosition);
    // Moves the master to the record of a row; false when the move did not happen.
    bool GoToRow(std::int32_t row);
    // A click on a column's header: HeadClick, then the order of a tag whose key is the column.
    void HeaderClicked(std::int32_t column);
    // The tag whose key is the column's field or expression; "" for none.
    std::string TagForColumn(std::int32_t column);

    // --- Geometry -----------------------------------------------------------------------------
    struct Metrics {
        int rowHeight = 17;
        int headerHeight = 19;
        int indicatorWidth = 14;
    };
    Metrics Measure();
    void ResizeRows();
    // The left edge of a column in client coordinates (after horizontal scrolling); the
    // indicator ends where column leftColumn begins.
    int ColumnLeft(std::int32_t column) const;
    // The column whose cell or header lies under x; -1 for none (the indicator, past the last).
    std::int32_t ColumnAt(int x) const;
    // The column whose right border in the header lies within a few pixels of x; -1 for none.
    std::int32_t BorderAt(int x) const;
    void EnsureColumnVisible(std::int32_t column);

    // --- Editing ------------------------------------------------------------------------------
    // Whether the current cell may be edited; a refusal beeps (and, for a read-only data
    // source, says why the first time).
    bool MayEditCurrentCell();
    // A column whose cells take edits: a field of a type a cell edits, not read-only, in a grid
    // that takes edits.
    bool ColumnTakesEdits(const ShownColumn& column) const;
    // The first column that takes edits; 0 when none does.
    std::int16_t FirstEditableColumn() const;
    void BeginEdit(bool selectAll);
    // Writes the edit; false when it could not be written (an unfinished date the user chose
    // to correct, a value the master refused) and the cell stays in edit.
    bool CommitEdit();
    void CancelEdit();
    // The edit holds a date that is not yet whole or not valid: leaving it asks the user.
    bool EditIsUnfinishedDate() const;
    // What the edit would write now (the stored or the display form, by FormatStripping; ""
    // for an emptied date); nothing while it holds a date that is not one yet.
    std::optional<std::string> PendingValue() const;
    // The value into the edited column's field: a number as a number; the master's answer.
    int AssignToField(const std::string& value);
    // After each change of the edit: the value into the record buffer when the field can take it.
    void WriteThrough();
    void RestoreOriginalValue();
    void TypeIntoCell(char typed, int repeat);
    bool EditKey(UINT key);
    // Ctrl+Z: the edit's value before its last edit, again to redo; a beep with none.
    void UndoCellEdit();
    // Commits the edit and then moves; nothing moves when the edit stays.
    bool LeaveCell();
    void MoveToCell(std::int32_t record, std::int32_t column);
    void MoveColumn(int step, bool wrapToRows);

    // --- State --------------------------------------------------------------------------------
    LinkHandle gridLink = LinkHandle::None;
    foundation::DataFileHandle gridData = nullptr;
    std::vector<ShownColumn> shown;
    foundation::BoundRowWindow rowWindow {*this};
    std::vector<GridRow> rows;
    bool noEntries = false;
    std::int16_t currentColumn = 0;
    std::int16_t leftColumn = 0;
    bool linkOk = true;
    bool runStarted = false;
    bool thumbPositioning = false;
    bool readOnlyReported = false;
    bool inNotification = false;

    bool editing = false;
    std::int32_t editColumn = -1;
    format::CFormatter editFormat;
    format::CEditUndo editUndo; // Ctrl+Z in the edit, as in the combo's edit field
    std::string editOriginal; // the display the edit started from
    std::string editOriginalStored; // the field's text the edit started from, put back by Esc
    bool editWritten = false; // the record buffer holds a value of this edit
    bool writingThrough = false; // the edit's own write is under way: its echo ends nothing
    int selectionStart = 0;
    int selectionEnd = 0;
    bool dateCheckRunning = false;
    bool committing = false; // CommitEdit is under way: a box it shows takes the focus, which commits nothing

    std::int32_t resizingColumn = -1;
    int resizeStartX = 0;
    std::int32_t resizeStartWidth = 0;
    std::int32_t pressedHeader = -1;

    foundation::RecordAccess access;
    // ToolTipText under the grid once the mouse has rested on it (while no button is down).
    foundation::TipSupport tip {m_hWnd, ToolTip()};

    // --- Rows and painting ----------------------------------------------------------------
    void Notify(int code, std::int32_t* data);
    std::vector<std::string> CellsOfCurrent(bool throughMaster);
    // The rows as the row window places them.
    std::string CurrentRowText() override;
    std::int32_t ShownRowCount() override { return static_cast<std::int32_t>(rows.size()); }
    void RemoveAllRows() override;
    void InsertRow(std::int32_t row, const std::string& rowText) override;
    void ShowNoEntries(foundation::NoEntries why) override;
    void SelectRow(std::int32_t row) override { currentRow = row; }
    void Repaint();
    void DrawGrid(HDC dc, const CRect& bounds);
    void DrawHeader(HDC dc, const CRect& client, const Metrics& metrics);
    void DrawRows(HDC dc, const CRect& client, const Metrics& metrics);
    void DrawEmptyRows(HDC dc, const CRect& client, const Metrics& metrics);
    void DrawIndicator(HDC dc, const RECT& cell, bool current, bool deleted);
    void DrawCell(
        HDC dc, const RECT& cell, const std::string& text, std::int16_t alignment, COLORREF fore, COLORREF back);
    void DrawEditCell(HDC dc, const RECT& cell, std::int16_t alignment);
    // Where the edited value's text starts in the cell whose inside (the cell less its grid
    // lines) spans `inside`'s left and right: aligned as the column says, or, wider than the
    // cell, scrolled so that the caret shows.
    int EditTextStart(HDC dc, const RECT& inside, std::int16_t alignment) const;
    // A click at x inside the edited cell puts the caret at the character boundary nearest it.
    void PlaceCaretAt(int x);
    void FireRowColChange(std::int32_t lastRecord, std::int16_t lastColumn);
    bool RefuseReadOnlySource();

    std::vector<std::string> pendingCells; // CurrentRowText's cells, until InsertRow places them
    std::int32_t currentRow = -1;
    Metrics metrics;
    bool* const usabilityFlags[1] = {&linkOk};
    // What the record access takes for its list expression: the grid reads its cells itself, and
    // names a field here only for the look-up of Find.
    foundation::ExprHandle lookUpExpression = nullptr;
    bool lookUpIsExpression = false;
    std::string lookUpField;
};

foundation::CVelkControlModule& GridModule();
const com::TypeLibrary& GridTypeLibrary();
// The grid whose property pages are open (its module's PagesControl).
CGridCtrl* ActiveControl();

} // namespace velk::grid
