// The grid window and its input: the window's styles, the scroll requests, focus, sizing, the
// keys that move between cells and records, and the mouse on cells and headers (a click moves
// there, a drag on a header's right border resizes its column, a click on a header sorts).

#include "base/Ascii.h"
#include "foundation/RowWindow.h"
#include "grid/GridCtrl.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

#include <algorithm>

namespace velk::grid {

namespace fd = foundation;

namespace {

// Posted when the focus left the grid during an edit: the edit is written once the focus has
// moved, so that a box it may show does not fight the focus change.
constexpr UINT WM_COMMIT_LEFT_EDIT = WM_APP + 0x61;

bool ControlDown()
{
    return ::GetKeyState(VK_CONTROL) < 0;
}
bool ShiftDown()
{
    return ::GetKeyState(VK_SHIFT) < 0;
}

// Whether the format takes the character typed over the whole value: it refuses it when the
// value typed over reads exactly as the value with nothing typed over it. A digit is always part
// of an amount, even the zero that leaves an emptied amount reading as it did.
bool TakesFirstCharacter(const format::CFormatter& value, char typed)
{
    if (value.settings.FormatType == format::FormatType::Numeric && typed >= '0' && typed <= '9')
        return true;
    const int length = static_cast<int>(value.GetDisplay().size());
    format::CFormatter typedOver = value;
    typedOver.InsertText(std::string(1, typed), 0, length);
    format::CFormatter emptied = value;
    emptied.InsertText(std::string(), 0, length);
    return typedOver.GetDisplay() != emptied.GetDisplay() || typedOver.GetStored() != emptied.GetStored()
        || typedOver.GetCaret() != emptied.GetCaret();
}

} // namespace

BOOL CGridCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    if (GetAppearance() == fd::Appearance::Flat)
        cs.style |= WS_BORDER;
    else
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    cs.style |= WS_TABSTOP;
    return COleControl::PreCreateWindow(cs);
}

LRESULT CGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_VSCROLL:
        if (LeaveCell())
            OnVerticalScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return 0;
    case WM_HSCROLL:
        OnHorizontalScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT result = COleControl::WindowProc(message, wParam, lParam);
        // The focus going elsewhere (a button that moves the record, another control) writes
        // the edit first; a date that needs a word with the user waits until the focus moved.
        // A box that the edit's own write shows (the master refusing a value) takes the focus
        // too: that writes nothing, or each box would ask again and open the next.
        if (message == WM_KILLFOCUS && editing && !writingThrough && !committing && GetSafeHwnd()) {
            if (EditIsUnfinishedDate())
                ::PostMessage(GetSafeHwnd(), WM_COMMIT_LEFT_EDIT, 0, 0);
            else
                CommitEdit();
        }
        Repaint();
        return result;
    }
    case WM_COMMIT_LEFT_EDIT:
        if (editing && ::GetFocus() != GetSafeHwnd())
            CommitEdit();
        return 0;
    default:
        break;
    }
    return COleControl::WindowProc(message, wParam, lParam);
}

BOOL CGridCtrl::PreTranslateMessage(MSG* message)
{
    if (!message || message->message != WM_KEYDOWN || message->hwnd != GetSafeHwnd())
        return COleControl::PreTranslateMessage(message);
    const auto key = static_cast<UINT>(message->wParam);
    // Tab moves between cells; at the last cell of the last record (Shift+Tab: the first of the
    // first) it leaves the grid as it leaves any control.
    if (key == VK_TAB && !ControlDown()) {
        if (!gridData || shown.empty())
            return FALSE;
        const std::int32_t record = GetRecord();
        const std::int16_t column = currentColumn;
        const bool backwards = ShiftDown();
        const bool atEdge = backwards ? column == 0 : column + 1 >= ShownColumnCount();
        if (atEdge) {
            access.GoToRecord(record);
            const bool another = access.SkipInTag(backwards ? -1 : 1) == fd::DATA_OK;
            access.GoToRecord(record);
            if (!another)
                return editing ? static_cast<BOOL>(!CommitEdit()) : FALSE;
        }
        std::int16_t code = static_cast<std::int16_t>(key);
        FireKeyDown(&code, ShiftState());
        if (code != 0)
            MoveColumn(backwards ? -1 : 1, true);
        // A key the grid takes makes its character as in any control: KeyPress follows KeyDown.
        ::TranslateMessage(message);
        return TRUE;
    }
    // The keys a dialog's navigation would take from a control go to the grid's own handling.
    if ((key >= VK_PRIOR && key <= VK_DOWN) || key == VK_RETURN || key == VK_ESCAPE) {
        ::SendMessage(GetSafeHwnd(), WM_KEYDOWN, message->wParam, message->lParam);
        ::TranslateMessage(message); // Enter's and Esc's characters, for KeyPress
        return TRUE;
    }
    return COleControl::PreTranslateMessage(message);
}

void CGridCtrl::FireRowColChange(std::int32_t lastRecord, std::int16_t lastColumn)
{
    FireEvent(eventidRowColChange, {com::Variant(lastRecord), com::Variant(lastColumn)});
}

void CGridCtrl::EnsureColumnVisible(std::int32_t column)
{
    if (column < 0 || column >= ShownColumnCount() || !GetSafeHwnd())
        return;
    if (column < leftColumn) {
        leftColumn = static_cast<std::int16_t>(column);
    } else {
        RECT client {};
        ::GetClientRect(GetSafeHwnd(), &client);
        // Scrolled until the column's right edge shows, or it is the first shown.
        while (leftColumn < column
            && ColumnLeft(column) + shown[static_cast<std::size_t>(column)].definition.Width > client.right)
            ++leftColumn;
    }
    UpdateScrollBars();
}

void CGridCtrl::MoveToCell(std::int32_t record, std::int32_t column)
{
    if (!LeaveCell())
        return;
    const std::int32_t lastRecord = GetRecord();
    const std::int16_t lastColumn = currentColumn;
    if (column >= 0 && column < ShownColumnCount())
        currentColumn = static_cast<std::int16_t>(column);
    EnsureColumnVisible(currentColumn);
    if (record >= 1 && record != lastRecord && gridLink != LinkHandle::None)
        Master().GoToRecordNumber(gridLink, record); // the move fires RowColChange
    else if (currentColumn != lastColumn)
        FireRowColChange(lastRecord, lastColumn);
    Repaint();
}

void CGridCtrl::MoveColumn(int step, bool wrapToRows)
{
    if (!LeaveCell() || shown.empty())
        return;
    const std::int32_t next = currentColumn + step;
    if (next >= 0 && next < ShownColumnCount()) {
        MoveToCell(0, next);
        return;
    }
    if (!wrapToRows || !gridData)
        return;
    const std::int32_t record = GetRecord();
    access.GoToRecord(record);
    if (access.SkipInTag(step < 0 ? -1 : 1) != fd::DATA_OK) {
        access.GoToRecord(record);
        return;
    }
    const std::int32_t target = access.CurrentRecordNumber();
    currentColumn = static_cast<std::int16_t>(step < 0 ? ShownColumnCount() - 1 : 0);
    EnsureColumnVisible(currentColumn);
    Master().GoToRecordNumber(gridLink, target);
    Repaint();
}

void CGridCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    tip.Cancel(fd::HideShownTip::Yes);
    auto code = static_cast<std::int16_t>(key);
    FireKeyDown(&code, ShiftState());
    if (code == 0 || !GetSafeHwnd())
        return;
    key = static_cast<UINT>(static_cast<std::uint16_t>(code));
    if (editing && EditKey(key))
        return;
    const bool control = ControlDown();
    switch (key) {
    case VK_F2:
        if (!editing && MayEditCurrentCell())
            BeginEdit(false);
        return;
    case VK_RETURN:
        MoveColumn(1, true);
        return;
    case VK_LEFT:
    case VK_RIGHT:
        MoveColumn(key == VK_LEFT ? -1 : 1, false);
        return;
    case VK_HOME:
    case VK_END:
        if (!control) {
            MoveToCell(0, key == VK_HOME ? 0 : ShownColumnCount() - 1);
            return;
        }
        [[fallthrough]]; // Ctrl+Home and Ctrl+End: the first and the last record
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        if (!gridData || noEntries || !LeaveCell())
            return;
        const std::int32_t record = GetRecord();
        // Without a current record only the first and the last record are places to go.
        const bool fromRecord = record != 0 && access.GoToRecord(record) == fd::DATA_OK;
        if (!fromRecord && key != VK_HOME && key != VK_END)
            return;
        if (const std::optional<int> moved
            = fd::MoveForNavigationKey(access, static_cast<int>(key), rowWindow.RowCount())) {
            if (*moved == fd::DATA_OK && access.CurrentRecordNumber() != record)
                Master().GoToRecordNumber(gridLink, access.CurrentRecordNumber());
            else
                access.GoToRecord(record);
        }
        return;
    }
    case VK_INSERT:
        if (!editing && !control && !ShiftDown())
            AddNew();
        return;
    case VK_DELETE:
        if (control)
            Delete();
        return;
    default:
        break;
    }
    (void)repeat;
    (void)flags;
}

void CGridCtrl::OnChar(UINT character, UINT repeat, UINT)
{
    auto code = static_cast<std::int16_t>(character);
    FireKeyPress(&code);
    if (code == 0 || !GetSafeHwnd())
        return;
    const auto typed = static_cast<unsigned char>(code);
    constexpr unsigned char ChordUndo = 26; // Ctrl+Z
    if (typed == ChordUndo) {
        UndoCellEdit();
        return;
    }
    // No control character is ever typed into a cell: Backspace, Enter, Tab and Esc are keys.
    if (typed < 0x20 || typed == 0x7F)
        return;
    char shownChar = static_cast<char>(typed);
    const bool logical = currentColumn >= 0 && currentColumn < ShownColumnCount()
        && shown[static_cast<std::size_t>(currentColumn)].type == 'L';
    if (logical) {
        // A logical field holds one of T, F, Y, N, ? or a blank; a key for one of those replaces
        // the value, any other beeps (the master would refuse it with a box for each key).
        shownChar = ToAsciiUpper(shownChar);
        if (std::string_view("TFYN? ").find(shownChar) == std::string_view::npos) {
            ::MessageBeep(MB_OK);
            return;
        }
    }
    if (!editing) {
        if (!MayEditCurrentCell())
            return;
        BeginEdit(true); // the typed character replaces the cell's value
        if (!TakesFirstCharacter(editFormat, static_cast<char>(typed))) {
            // A character the column's format refuses (a letter in a date, a phone's mask or an
            // amount) starts no edit: replacing the value by nothing would empty the field.
            CancelEdit();
            ::MessageBeep(MB_OK);
            return;
        }
    }
    if (logical) {
        selectionStart = 0;
        selectionEnd = static_cast<int>(editFormat.GetDisplay().size());
        TypeIntoCell(shownChar, 1);
        return;
    }
    TypeIntoCell(shownChar, static_cast<int>(std::max<UINT>(repeat, 1)));
}

void CGridCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    tip.Cancel(fd::HideShownTip::Yes);
    if (HWND self = GetSafeHwnd(); self && ::GetFocus() != self)
        ::SetFocus(self);
    COleControl::OnLButtonDown(flags, point);
    if (!GetSafeHwnd())
        return;
    pressedHeader = -1;
    if (point.y < metrics.headerHeight) {
        const std::int32_t border = BorderAt(point.x);
        if (border >= 0) {
            resizingColumn = border;
            resizeStartX = point.x;
            resizeStartWidth = shown[static_cast<std::size_t>(border)].definition.Width;
        } else {
            pressedHeader = ColumnAt(point.x);
        }
        return;
    }
    if (!gridData || noEntries)
        return;
    const std::int32_t row = (point.y - metrics.headerHeight) / std::max(1, metrics.rowHeight);
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || row >= rowWindow.RowCount())
        return;
    const std::int32_t column = ColumnAt(point.x);
    const std::int32_t record = rowWindow.Records()[static_cast<std::size_t>(row)];
    if (record < 1)
        return;
    if (editing && record == GetRecord() && column == editColumn) {
        PlaceCaretAt(point.x); // a click inside the cell being edited keeps the edit
        return;
    }
    MoveToCell(record, column);
}

void CGridCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (resizingColumn >= 0 && resizingColumn < ShownColumnCount() && (flags & MK_LBUTTON)) {
        const std::int32_t width = std::clamp<std::int32_t>(
            resizeStartWidth + point.x - resizeStartX, MinimumColumnWidth, MaximumColumnWidth);
        shown[static_cast<std::size_t>(resizingColumn)].definition.Width = width;
        if (static_cast<std::size_t>(resizingColumn) < definedColumns.size())
            definedColumns[static_cast<std::size_t>(resizingColumn)].Width = width;
        UpdateScrollBars();
        Repaint();
    }
    tip.OnMouseMove(flags, point);
    COleControl::OnMouseMove(flags, point);
}

void CGridCtrl::OnTimer(UINT_PTR id)
{
    if (id == fd::TipTimerId && tip.hover.tipTimerActive)
        tip.OnTimer();
    else
        COleControl::OnTimer(id);
}

void CGridCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    const std::int32_t resized = std::exchange(resizingColumn, -1);
    const std::int32_t pressed = std::exchange(pressedHeader, -1);
    if (resized >= 0 && static_cast<std::size_t>(resized) < definedColumns.size())
        SetModifiedFlag();
    tip.Cancel(fd::HideShownTip::No);
    if (resized < 0 && pressed >= 0 && point.y >= 0 && point.y < metrics.headerHeight && ColumnAt(point.x) == pressed
        && LeaveCell())
        HeaderClicked(pressed);
    COleControl::OnLButtonUp(flags, point);
}

void CGridCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    tip.Cancel(fd::HideShownTip::Yes);
    COleControl::OnLButtonDblClk(flags, point);
    if (!GetSafeHwnd() || point.y < metrics.headerHeight || !gridData || noEntries || editing)
        return;
    const std::int32_t row = (point.y - metrics.headerHeight) / std::max(1, metrics.rowHeight);
    if (row == currentRow && ColumnAt(point.x) == currentColumn && MayEditCurrentCell())
        BeginEdit(false);
}

void CGridCtrl::ResizeRows()
{
    if (!GetSafeHwnd() || !gridData)
        return;
    const Metrics measured = Measure();
    RECT client {};
    ::GetClientRect(GetSafeHwnd(), &client);
    const std::int32_t count
        = std::max(1, (client.bottom - client.top - measured.headerHeight) / std::max(1, measured.rowHeight));
    if (!rowWindow.HasRows() || count == rowWindow.RowCount())
        return;
    const std::int32_t first = rowWindow.Records().front();
    rowWindow.Size(count);
    rowWindow.ForgetRecords();
    if (first > 0) {
        Refill(first, fd::RowTarget::KeepSelected, fd::RowLayout::Force);
    } else {
        Refill(Master().CurrentRecord(gridLink), fd::RowTarget::Select, fd::RowLayout::Force);
    }
    // The current record stays in view: a window that lost it is laid out around it.
    if (rowWindow.RowOf(Master().CurrentRecord(gridLink)) < 0 && Master().CurrentRecord(gridLink) > 0)
        Refill(Master().CurrentRecord(gridLink), fd::RowTarget::Select, fd::RowLayout::Force);
    else
        currentRow = rowWindow.RowOf(rowWindow.SelectedRecord());
    UpdateScrollBars();
    Repaint();
}

void CGridCtrl::OnSize(UINT type, int width, int height)
{
    COleControl::OnSize(type, width, height);
    ResizeRows();
    UpdateScrollBars();
}

void CGridCtrl::OnFontChanged()
{
    Measure();
    ResizeRows();
    COleControl::OnFontChanged();
}

} // namespace velk::grid
