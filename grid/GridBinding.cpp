// The grid's binding to a data source of the master: linking, the data file, the columns it
// resolves, the notifications, the rows of the row window and the scroll bars.

#include "base/Ascii.h"
#include "base/FlagScope.h"
#include "grid/GridCtrl.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"

#include <algorithm>

namespace velk::grid {

namespace fd = foundation;

int CGridCtrl::NotificationRoutine(void* control, int code, std::int32_t* data)
{
    if (!control)
        return 0;
    static_cast<CGridCtrl*>(control)->Notify(code, data);
    return 0;
}

void CGridCtrl::Notify(int code, std::int32_t* data)
{
    FlagScope guard(inNotification);
    switch (code) {
    case fd::MN_CLOSED:
        editing = false;
        ReleaseColumns();
        Master().ReleaseDataFile(gridLink, gridData);
        gridData = nullptr;
        rowWindow.Size(0);
        rowWindow.SetSelectedRecord(0);
        rows.clear();
        noEntries = false;
        currentRow = -1;
        UpdateScrollBars();
        Repaint();
        break;
    case fd::MN_OPENED:
        AttachDataFile();
        OnMasterRecordMoved(Master().CurrentRecord(gridLink));
        break;
    case fd::MN_LINKDROPPED:
        editing = false;
        ReleaseColumns();
        Master().ReleaseDataFile(gridLink, gridData);
        gridLink = LinkHandle::None;
        gridData = nullptr;
        rowWindow.Size(0);
        rows.clear();
        currentRow = -1;
        break;
    case fd::MN_RECORDMOVED:
        // Whoever moved the data source, a cell's edit belongs to the record it was typed on.
        if (editing && data && data[1] != rowWindow.SelectedRecord()) {
            // What it wrote went with the record the master left.
            editing = false;
            editWritten = false;
        }
        OnMasterRecordMoved(data ? data[1] : Master().CurrentRecord(gridLink), data && data[0] == 1);
        break;
    case fd::MN_FIELDCHANGED:
        // A field of the current record changed (-1: the whole record, undone or refreshed, or
        // its deletion mark): its row shows the record buffer again. An edit under way ends
        // with an undo or a refresh, which put the record's values back, but not with its own
        // writes.
        if (data && data[0] == -1 && editing && !writingThrough && Master().CanUndo(gridLink) == 0) {
            editing = false;
            editWritten = false;
        }
        RefreshCurrentRow();
        Repaint();
        break;
    default:
        break;
    }
}

void CGridCtrl::Link()
{
    linkOk = true;
    readOnlyReported = false;
    if (!AmbientUserMode() || !fd::IsNameSet(DataSource))
        return;
    if (!unparsedColumns.empty() && !ReportError(-250, columnsProblem))
        return;
    gridLink = Master().LinkControl(this, DataSource, ContainerID(), fd::KIND_LIST, 0, &CGridCtrl::NotificationRoutine);
    if (gridLink == LinkHandle::None) {
        ReportError(-220, DataSource);
        return;
    }
    if (Master().IsDataSourceOpen(gridLink)) {
        AttachDataFile();
        OnMasterRecordMoved(Master().CurrentRecord(gridLink));
    }
}

void CGridCtrl::Unlink()
{
    editing = false;
    if (gridLink == LinkHandle::None)
        return;
    ReleaseColumns();
    Master().ReleaseDataFile(gridLink, gridData);
    Master().UnlinkControl(this, gridLink);
    gridLink = LinkHandle::None;
    gridData = nullptr;
    rowWindow.Size(0);
    rowWindow.SetSelectedRecord(0);
    rows.clear();
    currentRow = -1;
}

void CGridCtrl::AttachDataFile()
{
    if (gridLink == LinkHandle::None)
        return;
    gridData = Master().GetDataFile(gridLink);
    if (!gridData)
        return;
    // A missing tag leaves the order the file had, under that order's name.
    if (fd::IsNameSet(DataTag) && DataTag != fd::NaturalOrderName && access.SelectListTag() == 0 && DataTag.empty())
        DataTag = fd::NaturalOrderName;
    rowWindow.SetShownOrder(DataTag);
    ResolveColumns();
    rowWindow.ForgetRecords();
}

void CGridCtrl::ReleaseColumns()
{
    for (ShownColumn& column : shown) {
        if (column.expression)
            fd::ExprFree(column.expression);
        column.expression = nullptr;
        column.fieldNumber = -1;
    }
}

void CGridCtrl::ResolveColumns()
{
    ReleaseColumns();
    shown.clear();
    std::vector<GridColumn> definitions = definedColumns;
    if (definitions.empty() && gridData && gridLink != LinkHandle::None) {
        // One column per field, in the file's order: dates in the usual picture, numbers as
        // the field holds them.
        // The fields' names as the master gives them, in the file's order.
        std::vector<std::string> names;
        std::string name;
        std::int32_t cookie = 0;
        do {
            fd::EnumFields(DataSource, ContainerID(), name, cookie);
            if (!name.empty())
                names.push_back(name);
        } while (cookie != 0);
        for (std::size_t index = 0; index < names.size(); ++index) {
            const int number = static_cast<int>(index) + 1;
            GridColumn column;
            column.DataField = names[index];
            const char type = Master().FieldTypeOf(gridLink, number);
            if (type == 'D') {
                column.format.FormatType = format::FormatType::Date;
                column.format.Mask = "CCYY/MM/DD";
            }
            const int characters = std::max<int>(
                type == 'D' ? 10 : Master().FieldWidth(gridLink, number), static_cast<int>(names[index].size()));
            column.Width = std::clamp(characters * 7 + 10, 40, 240);
            definitions.push_back(std::move(column));
        }
    }
    bool reported = false;
    for (GridColumn& definition : definitions) {
        ShownColumn column;
        column.definition = definition;
        column.formatter.settings = definition.format;
        if (gridData && gridLink != LinkHandle::None && fd::IsNameSet(definition.DataField)) {
            const int number = Master().FieldNumberByName(gridLink, definition.DataField);
            if (number >= 1) {
                column.fieldNumber = number;
                column.type = Master().FieldTypeOf(gridLink, number);
                column.fieldWidth = Master().FieldWidth(gridLink, number);
                column.formatter.settings.MaxLength = column.fieldWidth;
                if (column.definition.format.FormatType == format::FormatType::Numeric
                    && (column.type == 'N' || column.type == 'F'))
                    column.formatter.settings.Decimals
                        = static_cast<std::int16_t>(Master().FieldDecimals(gridLink, number));
            } else {
                ostrad::ParseError error;
                column.expression = fd::ExprParse(gridData, definition.DataField, &error);
                const std::string why = "position " + std::to_string(error.position) + ": " + error.reason;
                if (column.expression) {
                    column.type = column.expression->type;
                    column.fieldWidth = column.expression->length;
                } else if (!reported) {
                    // One report for the grid: each further bad column shows empty cells.
                    reported = true;
                    ReportError(-230, definition.DataField + " (" + why + ")");
                }
            }
        }
        column.definition.format = column.formatter.settings;
        shown.push_back(std::move(column));
    }
    if (currentColumn >= ShownColumnCount())
        currentColumn = static_cast<std::int16_t>(std::max(0, ShownColumnCount() - 1));
    if (leftColumn >= ShownColumnCount())
        leftColumn = 0;
    if (gridData && rowWindow.HasRows()) {
        rowWindow.ForgetRecords();
        Refill(Master().CurrentRecord(gridLink), fd::RowTarget::Select, fd::RowLayout::Force);
    }
    UpdateScrollBars();
    Repaint();
}

// --- Rows ---------------------------------------------------------------------------------------

std::vector<std::string> CGridCtrl::CellsOfCurrent(bool throughMaster)
{
    std::vector<std::string> cells;
    cells.reserve(shown.size());
    for (ShownColumn& column : shown) {
        std::string cell;
        if (column.fieldNumber >= 1) {
            std::string stored;
            if (throughMaster)
                Master().ReadFieldText(gridLink, column.fieldNumber, stored);
            else if (ostrad::DataField* field = fd::DataFieldByNumber(gridData, column.fieldNumber))
                stored = fd::FieldText(field);
            if (column.type == 'C' || column.type == 'M') {
                // A row shows one line; the blanks a character field pads with are no text.
                stored = stored.substr(0, stored.find_first_of("\r\n"));
                while (!stored.empty() && stored.back() == ' ')
                    stored.pop_back();
            } else if (column.type == 'N' || column.type == 'F') {
                // A number's field leads with blanks; the cell aligns it itself.
                stored.erase(0, std::min(stored.size(), stored.find_first_not_of(' ')));
            }
            column.formatter.SetStored(stored);
            cell = column.formatter.GetDisplay();
        } else if (column.expression) {
            if (column.type == fd::ExprLogical) {
                cell = fd::ExprTrue(column.expression) > 0 ? "T" : "F";
            } else {
                const char* result = nullptr;
                if (fd::ExprEvaluate(column.expression, &result) == 0 && result)
                    cell = result;
                while (!cell.empty() && cell.back() == ' ')
                    cell.pop_back();
            }
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

std::string CGridCtrl::CurrentRowText()
{
    pendingCells = CellsOfCurrent(false);
    return {};
}

void CGridCtrl::RemoveAllRows()
{
    rows.clear();
    noEntries = false;
}

// The window passes the row text, which is empty but for the deleted mark it puts before it.
void CGridCtrl::InsertRow(std::int32_t row, const std::string& rowText)
{
    GridRow inserted {std::move(pendingCells), rowText == fd::DeletedRowMark};
    pendingCells.clear();
    const auto at = static_cast<std::size_t>(std::clamp<std::int32_t>(row, 0, static_cast<std::int32_t>(rows.size())));
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(inserted));
    noEntries = false;
}

void CGridCtrl::ShowNoEntries(fd::NoEntries)
{
    rows.clear();
    rows.push_back(GridRow {{fd::NoTagEntriesText}, false});
    noEntries = true;
}

void CGridCtrl::RefreshCurrentRow()
{
    if (gridLink == LinkHandle::None || !gridData || noEntries)
        return;
    const std::int32_t record = Master().CurrentRecord(gridLink);
    const std::int32_t row = rowWindow.RowOf(record);
    if (record == 0 || row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return;
    // Expression columns read the file's record; the fields come from the record buffer, and
    // so does the deletion mark.
    if (access.GoToRecord(record) == fd::DATA_OK) {
        std::vector<std::string> fromFile = CellsOfCurrent(false);
        std::vector<std::string> fromBuffer = CellsOfCurrent(true);
        for (std::size_t column = 0; column < shown.size(); ++column)
            if (shown[column].fieldNumber >= 1)
                fromFile[column] = fromBuffer[column];
        rows[static_cast<std::size_t>(row)].cells = std::move(fromFile);
    }
    rows[static_cast<std::size_t>(row)].deleted = Master().IsDeleted(gridLink) != 0;
}

void CGridCtrl::OnMasterRecordMoved(std::int32_t record, bool appended)
{
    if (!gridData)
        return;
    const std::int32_t lastRecord = rowWindow.SelectedRecord();
    const std::int16_t lastColumn = currentColumn;
    // A new record is filled in from its first column that takes an edit, whichever column
    // the grid was on when it was appended (by the grid or by a button beside it).
    if (appended)
        currentColumn = FirstEditableColumn();
    Refill(record, fd::RowTarget::Select);
    if (currentColumn != lastColumn)
        EnsureColumnVisible(currentColumn);
    UpdateScrollBars();
    Repaint();
    if (lastRecord != rowWindow.SelectedRecord() || currentColumn != lastColumn)
        FireRowColChange(lastRecord, lastColumn);
}

void CGridCtrl::Refill(std::int32_t record, fd::RowTarget target, fd::RowLayout layout)
{
    if (!gridData)
        return;
    if (!rowWindow.HasRows()) {
        const Metrics measured = Measure();
        RECT client {};
        if (GetSafeHwnd())
            ::GetClientRect(GetSafeHwnd(), &client);
        const int height = (client.bottom - client.top) - measured.headerHeight;
        rowWindow.Size(measured.rowHeight > 0 ? std::max(1, height / measured.rowHeight) : 0);
    }
    const bool onRecord = record != 0 && Master().IsBof(gridLink) == 0;
    rowWindow.Refill(access, onRecord ? record : 0, DataTag, target, layout);
    RefreshCurrentRow();
}

void CGridCtrl::UpdateScrollBars()
{
    HWND window = GetSafeHwnd();
    if (!window || !AmbientUserMode())
        return;
    RECT client {};
    ::GetClientRect(window, &client);
    // The columns: the bar shows while they do not all fit beside the indicator.
    int total = metrics.indicatorWidth;
    for (const ShownColumn& column : shown)
        total += column.definition.Width;
    const bool wasHorizontal = (::GetWindowLong(window, GWL_STYLE) & WS_HSCROLL) != 0;
    const bool horizontal = total > client.right - client.left || leftColumn > 0;
    if (horizontal && ShownColumnCount() > 1) {
        ::SetScrollRange(window, SB_HORZ, 0, ShownColumnCount() - 1, FALSE);
        ::SetScrollPos(window, SB_HORZ, leftColumn, TRUE);
        ::ShowScrollBar(window, SB_HORZ, TRUE);
    } else {
        ::ShowScrollBar(window, SB_HORZ, FALSE);
    }

    if (gridData)
        rowWindow.ShowScrollBar(window, access, thumbPositioning);
    else
        ::ShowScrollBar(window, SB_VERT, FALSE);
    const bool nowHorizontal = (::GetWindowLong(window, GWL_STYLE) & WS_HSCROLL) != 0;
    if (nowHorizontal != wasHorizontal)
        ResizeRows(); // the bar took or gave back the height of the last row
}

bool CGridCtrl::OnVerticalScroll(WORD request, int thumbPosition)
{
    if (!gridData || !rowWindow.HasRows() || noEntries)
        return false;
    if (rowWindow.ThumbStays(request, thumbPosition))
        return true;
    if (request == SB_THUMBPOSITION || request == SB_THUMBTRACK)
        thumbPositioning = true;
    const int moved = rowWindow.MoveForScroll(access, request, thumbPosition).value_or(fd::DATA_NONE);
    if (moved != fd::DATA_OK) {
        thumbPositioning = false;
        return false;
    }
    Refill(access.CurrentRecordNumber(), fd::RowTarget::KeepSelected, fd::RowLayout::Force);
    UpdateScrollBars();
    thumbPositioning = false;
    Repaint();
    return true;
}

void CGridCtrl::OnHorizontalScroll(WORD request, int thumbPosition)
{
    const int last = std::max(0, ShownColumnCount() - 1);
    int left = leftColumn;
    switch (request) {
    case SB_LINEUP:
    case SB_PAGEUP:
        left -= 1;
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        left += 1;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        left = thumbPosition;
        break;
    case SB_TOP:
        left = 0;
        break;
    case SB_BOTTOM:
        left = last;
        break;
    default:
        return;
    }
    leftColumn = static_cast<std::int16_t>(std::clamp(left, 0, last));
    UpdateScrollBars();
    Repaint();
}

bool CGridCtrl::GoToRow(std::int32_t row)
{
    if (gridLink == LinkHandle::None || noEntries || row < 0 || row >= rowWindow.RowCount())
        return false;
    const std::int32_t record = rowWindow.Records()[static_cast<std::size_t>(row)];
    if (record < 1)
        return false;
    if (record != Master().CurrentRecord(gridLink))
        Master().GoToRecordNumber(gridLink, record);
    return Master().CurrentRecord(gridLink) == record;
}

// --- Sorting by a header --------------------------------------------------------------------------

std::string CGridCtrl::TagForColumn(std::int32_t column)
{
    if (!gridData || column < 0 || column >= ShownColumnCount())
        return {};
    const ShownColumn& shownColumn = shown[static_cast<std::size_t>(column)];
    // What a key must read to order by this column: the field itself, or the field under one
    // of the functions keys are usually made of, or the column's expression.
    std::vector<std::string> wanted;
    if (shownColumn.fieldNumber >= 1) {
        const std::string field = AsciiUpper(shownColumn.definition.DataField);
        wanted = {field, "UPPER(" + field + ")", "DTOS(" + field + ")", "STR(" + field + ")", "TRIM(" + field + ")",
            "LOWER(" + field + ")"};
    } else if (shownColumn.expression) {
        wanted = {shownColumn.expression->expression.Canonical()};
    }
    std::string name;
    std::int32_t cookie = 0;
    do {
        fd::EnumTags(DataSource, ContainerID(), name, cookie);
        if (name.empty())
            break;
        const std::string key(fd::TagKey(fd::DataTagByName(gridData, name)));
        if (std::find(wanted.begin(), wanted.end(), key) != wanted.end())
            return name;
    } while (cookie != 0);
    return {};
}

void CGridCtrl::HeaderClicked(std::int32_t column)
{
    FireEvent(eventidHeadClick, {com::Variant(static_cast<std::int16_t>(column))});
    const std::string tag = TagForColumn(column);
    if (!tag.empty() && AsciiUpper(tag) != AsciiUpper(DataTag))
        SetDataTag(tag);
}

} // namespace velk::grid
