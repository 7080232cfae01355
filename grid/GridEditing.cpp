// Editing in place: the current cell's value in its column's format, edited keystroke by
// keystroke with the combo's typing rules (no control character, no more than the field holds,
// a read-only source refuses). As in the combo, every change that is a value the field can take
// goes straight into the master's record buffer, so whatever moves or saves the record (a
// record-action button, a script) takes what the cell shows; a date goes in only once it is a
// whole, valid date, a number only while it reads as one. Leaving the cell checks and settles
// the value: BeforeColUpdate may change it or cancel the edit (the record's value before the
// edit goes back), a half-typed date is not left without a word with the user, and
// AfterColUpdate follows. Esc puts the record's value back.

#include "base/Calendar.h"
#include "base/FlagScope.h"
#include "foundation/FormatProperties.h"
#include "grid/GridCtrl.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <cstdlib>

namespace velk::grid {

namespace fd = foundation;
namespace FormatType = format::FormatType;
namespace FormatStripping = format::FormatStripping;

namespace {

bool IsValidStoredDate(const std::string& stored)
{
    if (stored.size() != 8 || !std::all_of(stored.begin(), stored.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int year = std::atoi(stored.substr(0, 4).c_str());
    const int month = std::atoi(stored.substr(4, 2).c_str());
    const int day = std::atoi(stored.substr(6, 2).c_str());
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// The leading numeric part of a text as a number; 0.0 when there is none.
double LeadingNumber(const std::string& text)
{
    const double number = std::strtod(text.c_str(), nullptr);
    return number == 0.0 ? 0.0 : number;
}

bool IsNumericField(char type)
{
    return type == 'N' || type == 'F';
}

// Blanks, or a decimal number with blanks around it.
bool ReadsAsNumber(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return true;
    const std::string number = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (number.find_first_not_of("+-.0123456789") != std::string::npos)
        return false;
    char* end = nullptr;
    std::strtod(number.c_str(), &end);
    return end == number.c_str() + number.size();
}

} // namespace

bool CGridCtrl::RefuseReadOnlySource()
{
    if (gridLink == LinkHandle::None || Master().IsDataSourceReadOnly(gridLink) == 0)
        return false;
    ::MessageBeep(MB_OK);
    if (!std::exchange(readOnlyReported, true)) {
        const std::string report
            = DisplayName() + ": the data source " + DataSource + " is read-only, so its records cannot be changed here.";
        ::MessageBox(GetSafeHwnd(), report.c_str(), "VelkGrid", MB_OK | MB_ICONINFORMATION);
    }
    return true;
}

bool CGridCtrl::MayEditCurrentCell()
{
    if (!gridData || gridLink == LinkHandle::None || noEntries || currentRow < 0 || Master().IsBof(gridLink) != 0
        || currentColumn < 0 || currentColumn >= ShownColumnCount())
        return false;
    if (RefuseReadOnlySource())
        return false;
    if (!ColumnTakesEdits(shown[static_cast<std::size_t>(currentColumn)])) {
        ::MessageBeep(MB_OK);
        return false;
    }
    return true;
}

bool CGridCtrl::ColumnTakesEdits(const ShownColumn& column) const
{
    const bool editableType
        = column.type != 'M' && column.type != 'B' && column.type != 'G' && column.type != 'P' && column.type != 'W';
    return AllowUpdate && !column.definition.ReadOnly && column.fieldNumber >= 1 && editableType;
}

std::int16_t CGridCtrl::FirstEditableColumn() const
{
    const auto found = std::find_if(shown.begin(), shown.end(), [this](const ShownColumn& column) {
        return ColumnTakesEdits(column);
    });
    return found == shown.end() ? std::int16_t {0} : static_cast<std::int16_t>(found - shown.begin());
}

void CGridCtrl::BeginEdit(bool selectAll)
{
    const ShownColumn& column = shown[static_cast<std::size_t>(currentColumn)];
    editColumn = currentColumn;
    editFormat = format::CFormatter();
    editFormat.settings = column.formatter.settings;
    std::string stored;
    Master().ReadFieldText(gridLink, column.fieldNumber, stored);
    if (column.type == 'C') {
        while (!stored.empty() && stored.back() == ' ')
            stored.pop_back();
    } else if (IsNumericField(column.type) && editFormat.settings.FormatType == FormatType::None) {
        // A number's field leads with blanks; what the user edits is the number.
        stored.erase(
            0, stored.find_first_not_of(' ') == std::string::npos ? stored.size() : stored.find_first_not_of(' '));
    }
    editFormat.SetStored(stored);
    editOriginal = editFormat.GetDisplay();
    editOriginalStored = stored;
    editWritten = false;
    editUndo.Forget();
    const int length = static_cast<int>(editFormat.GetDisplay().size());
    selectionStart = selectAll ? 0 : length;
    selectionEnd = length;
    editing = true;
    EnsureColumnVisible(editColumn);
    Repaint();
}

void CGridCtrl::CancelEdit()
{
    if (!editing)
        return;
    if (editWritten)
        RestoreOriginalValue();
    editing = false;
    editColumn = -1;
    RefreshCurrentRow();
    Repaint();
}

void CGridCtrl::RestoreOriginalValue()
{
    if (gridLink == LinkHandle::None || editColumn < 0 || editColumn >= ShownColumnCount())
        return;
    FlagScope writing(writingThrough);
    Master().AssignFieldText(gridLink, shown[static_cast<std::size_t>(editColumn)].fieldNumber, editOriginalStored);
    editWritten = false;
}

std::optional<std::string> CGridCtrl::PendingValue() const
{
    const format::FormatSettings& settings = editFormat.settings;
    if (settings.FormatType == FormatType::Date && editFormat.DateEntryState() == format::CFormatter::DateEntry::Blank)
        return std::string();
    if (EditIsUnfinishedDate())
        return std::nullopt;
    return FormatStripping::StoredInDataFile(settings.FormatStripping) ? editFormat.GetStored()
                                                                       : editFormat.GetDisplay();
}

int CGridCtrl::AssignToField(const std::string& value)
{
    const ShownColumn& column = shown[static_cast<std::size_t>(editColumn)];
    if (editFormat.settings.FormatType == FormatType::Numeric && IsNumericField(column.type))
        return Master().AssignFieldNumber(gridLink, column.fieldNumber, LeadingNumber(value));
    return Master().AssignFieldText(gridLink, column.fieldNumber, value);
}

void CGridCtrl::WriteThrough()
{
    if (!editing || gridLink == LinkHandle::None || editColumn < 0 || editColumn >= ShownColumnCount())
        return;
    std::optional<std::string> value = PendingValue();
    if (!value)
        return;
    // A number's field takes only a number: text on its way to one stays in the cell, and the
    // master is asked when the cell is left (and says why it refuses).
    const ShownColumn& column = shown[static_cast<std::size_t>(editColumn)];
    if (IsNumericField(column.type) && editFormat.settings.FormatType != FormatType::Numeric && !ReadsAsNumber(*value))
        return;
    FlagScope writing(writingThrough);
    if (AssignToField(*value) == 0)
        editWritten = true;
}

void CGridCtrl::TypeIntoCell(char typed, int repeat)
{
    const format::CFormatter before = editFormat;
    const int start = std::min(selectionStart, selectionEnd);
    const int end = std::max(selectionStart, selectionEnd);
    const std::string inserted(static_cast<std::size_t>(std::max(repeat, 1)), typed);
    if (!fd::InsertFitting(editFormat, inserted, start, end)) {
        ::MessageBeep(MB_OK);
    } else if (start == end && editFormat.GetDisplay() == before.GetDisplay()
        && editFormat.GetStored() == before.GetStored() && editFormat.GetCaret() == before.GetCaret()) {
        // The format took nothing (a digit past a number's room, a letter a mask refuses).
        ::MessageBeep(MB_OK);
    }
    selectionStart = selectionEnd = editFormat.GetCaret();
    // Typing over a selection begins a new run.
    if (start != end)
        editUndo.EndRun();
    editUndo.Remember(before, editFormat, start);
    WriteThrough();
    Repaint();
}

void CGridCtrl::UndoCellEdit()
{
    if (!editing || !editUndo.Undo(editFormat)) {
        ::MessageBeep(MB_OK);
        return;
    }
    selectionStart = selectionEnd = editFormat.GetCaret();
    WriteThrough();
    Repaint();
}

bool CGridCtrl::EditKey(UINT key)
{
    const int length = static_cast<int>(editFormat.GetDisplay().size());
    const int start = std::min(selectionStart, selectionEnd);
    const int end = std::max(selectionStart, selectionEnd);
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_ESCAPE:
        CancelEdit();
        return true;
    case VK_LEFT:
    case VK_RIGHT: {
        if (start != end) {
            selectionStart = selectionEnd = key == VK_LEFT ? start : end;
        } else {
            const int caret = std::clamp(selectionEnd + (key == VK_LEFT ? -1 : 1), 0, length);
            // At the edge of the text the arrow leaves the cell.
            if (caret == selectionEnd)
                return false;
            selectionStart = selectionEnd = caret;
        }
        Repaint();
        return true;
    }
    case VK_HOME:
    case VK_END:
        if (control)
            return false;
        selectionStart = selectionEnd = key == VK_HOME ? 0 : length;
        Repaint();
        return true;
    case VK_BACK: {
        const format::CFormatter before = editFormat;
        editFormat.Backspace(1, start, end);
        selectionStart = selectionEnd = editFormat.GetCaret();
        editUndo.Remember(before, editFormat);
        WriteThrough();
        Repaint();
        return true;
    }
    case VK_DELETE: {
        if (control)
            return false;
        const format::CFormatter before = editFormat;
        editFormat.DeleteForward(1, start, end);
        selectionStart = selectionEnd = editFormat.GetCaret();
        editUndo.Remember(before, editFormat);
        WriteThrough();
        Repaint();
        return true;
    }
    case VK_F2:
        return true;
    default:
        return false;
    }
}

bool CGridCtrl::LeaveCell()
{
    return !editing || CommitEdit();
}

bool CGridCtrl::EditIsUnfinishedDate() const
{
    if (!editing || editFormat.settings.FormatType != FormatType::Date)
        return false;
    const format::CFormatter::DateEntry entry = editFormat.DateEntryState();
    return entry != format::CFormatter::DateEntry::Blank
        && (entry != format::CFormatter::DateEntry::Complete || !IsValidStoredDate(editFormat.GetStored()));
}

bool CGridCtrl::CommitEdit()
{
    if (!editing)
        return true;
    if (committing)
        return false; // the commit under way decides
    FlagScope commit(committing);
    if (editColumn < 0 || editColumn >= ShownColumnCount() || gridLink == LinkHandle::None) {
        editing = false;
        editColumn = -1;
        return true;
    }
    if (editFormat.GetDisplay() == editOriginal) {
        // Nothing changed, or changed and typed back: the record holds its value, no event fires.
        if (editWritten)
            RestoreOriginalValue();
        editing = false;
        editColumn = -1;
        Repaint();
        return true;
    }
    if (EditIsUnfinishedDate()) {
        if (dateCheckRunning)
            return false;
        // A date on its way is not a date the master can store: the user corrects it or goes
        // back to the record's own date.
        const std::string report = DisplayName() + ": \"" + editFormat.GetDisplay()
            + "\" is not a valid date, so it was not stored.\n\n"
              "Choose OK to correct it, or Cancel to go back to the date the record holds.";
        int answer = IDOK;
        {
            FlagScope asking(dateCheckRunning);
            answer = ::MessageBox(GetSafeHwnd(), report.c_str(), "VelkGrid", MB_OKCANCEL | MB_ICONWARNING);
        }
        if (answer == IDCANCEL) {
            CancelEdit();
            return true;
        }
        if (GetSafeHwnd())
            ::SetFocus(GetSafeHwnd());
        return false;
    }

    std::string value = PendingValue().value_or(std::string());
    std::int16_t cancel = 0;
    const auto columnIndex = static_cast<std::int16_t>(editColumn);
    FireEvent(
        eventidBeforeColUpdate, {com::Variant(columnIndex), com::Variant::ByRef(&value), com::Variant::ByRef(&cancel)});
    if (!editing)
        return true; // a handler moved on or ended the edit itself
    if (cancel != 0) {
        CancelEdit();
        return true;
    }
    int refused = 0;
    {
        FlagScope writing(writingThrough);
        refused = AssignToField(value);
    }
    if (refused == fd::MASTER_ERR_LOCKED || refused == fd::MASTER_ERR_CHANGED || refused == -1) {
        // The record keeps its value (another program has it, or it changed since it was
        // shown): the cell shows that again rather than an edit that went nowhere.
        editWritten = false;
        CancelEdit();
        return true;
    }
    if (refused != 0) {
        // A value the field cannot take (the master said why): the cell stays in edit.
        Repaint();
        return false;
    }
    editing = false;
    editColumn = -1;
    editWritten = false;
    RefreshCurrentRow();
    Repaint();
    FireEvent(eventidAfterColUpdate, {com::Variant(columnIndex)});
    return true;
}

std::string CGridCtrl::ColumnValue(std::int32_t index)
{
    if (index < 0 || index >= ShownColumnCount() || gridLink == LinkHandle::None || !gridData
        || Master().IsBof(gridLink) != 0)
        return {};
    if (editing && index == editColumn)
        return editFormat.GetDisplay();
    const std::int32_t row = rowWindow.RowOf(Master().CurrentRecord(gridLink));
    if (row >= 0 && static_cast<std::size_t>(row) < rows.size()
        && static_cast<std::size_t>(index) < rows[static_cast<std::size_t>(row)].cells.size())
        return rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(index)];
    return {};
}

} // namespace velk::grid
