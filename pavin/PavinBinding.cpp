// The list's binding to a data source of the master: linking, the data file, what DataExpr
// names, the notifications, and what a choice means under DataAction.

#include "pavin/PavinCtrl.h"

#include "platform/widgets/ListBox.h"
#include "platform/win/MessageBox.h"

namespace velk::pavin {

namespace fd = foundation;

// Keeps the list in step with the master's data source in both directions. LinkList obtains a link
// and registers NotificationRoutine, through which Notify learns that the source opened, closed,
// moved or dropped the link. AttachDataFile then fetches the data file and has ResolveDataExpr
// choose between a field number and a parsed expression. Record moves come in through
// OnMasterRecordMoved; user choices go out through OnUserChoice to SelectRecord or
// WriteChosenValue. The data file is released while listLink is still valid, before the link is
// cleared.
int CPavinCtrl::NotificationRoutine(void* control, int code, std::int32_t* data)
{
    if (!control)
        return 0;
    // The cast relies on getting back the same CPavinCtrl pointer that was registered; a pointer
    // to one of its bases would not convert correctly through void*.
    static_cast<CPavinCtrl*>(control)->Notify(code, data);
    return 0;
}

// Without rows no record is shown, so none is selected either: ListIndex and GetSelected
// must not report a record the list no longer shows.
void CPavinCtrl::DropRowMap()
{
    binding.rows.Size(0);
    binding.rows.SetSelectedRecord(0);
}

void CPavinCtrl::Notify(int code, std::int32_t* data)
{
    switch (code) {
    case fd::MN_CLOSED:
        binding.ReleaseData(Master());
        DropRowMap();
        if (GetSafeHwnd()) {
            // A closed source has no records to show; a value-mode list keeps its items but no
            // record's value.
            if (IsRecordMode())
                RemoveAllRows();
            else if (IsValueMode())
                SelectRow(-1);
            InvalidateControl();
        }
        break;
    case fd::MN_OPENED:
        AttachDataFile();
        break;
    case fd::MN_LINKDROPPED:
        binding.Forget(Master(), access);
        DropRowMap();
        break;
    case fd::MN_RECORDMOVED:
        OnMasterRecordMoved(data[1]);
        break;
    case fd::MN_FIELDCHANGED:
        // A value-mode list shows the value of its field: it follows every change of it (and
        // of the whole record: undo, refresh), whoever made it.
        if (IsValueMode() && (data[0] == binding.fieldIndex || data[0] == -1))
            SelectCurrentValue();
        break;
    default: // the button's MN_ENABLESTATE changes nothing in a list
        break;
    }
}

void CPavinCtrl::LinkList()
{
    binding.ok = true;
    binding.readOnlyReported = false;
    if (!IsRunMode())
        return;
    if (IsBound()) {
        if (listBox.ownScrollBar && DataAction == DataAction::RecordPosition && GetSafeHwnd()) {
            RecreateControlWindow(); // record mode drives its own scroll bar
            listBox.sizeRefreshPending = true;
        }
        binding.link
            = Master().LinkControl(this, DataSource, ContainerID(), fd::KIND_LIST, 0, &CPavinCtrl::NotificationRoutine);
        if (binding.link == LinkHandle::None) {
            if (!ReportError(-120, DataSource))
                RemoveAllRows();
            return;
        }
        binding.FollowOpenSource(Master(), [this] { AttachDataFile(); },
                                 [this](std::int32_t record) { OnMasterRecordMoved(record); });
        return;
    }
    if (!listBox.ownScrollBar && GetSafeHwnd()) {
        RecreateControlWindow();
        listBox.sizeRefreshPending = true;
    }
    LoadListItems();
}

void CPavinCtrl::UnlinkList()
{
    if (binding.Unlink(Master(), this, access))
        DropRowMap();
}

void CPavinCtrl::AttachDataFile()
{
    if (binding.link == LinkHandle::None)
        return;
    binding.data = Master().GetDataFile(binding.link);
    ResolveDataExpr();
    if (DataTag != fd::NaturalOrderName && !DataTag.empty())
        access.SelectListTag();
    binding.rows.SetShownOrder(DataTag);
    SetMaxLength(256);
    SetDecimals(2);
    if (IsValueMode())
        LoadListItems();
    binding.rows.ForgetRecords();
}

bool CPavinCtrl::ResolveDataExpr()
{
    binding.isExpression = false;
    binding.ok = true;
    if (!binding.data)
        return false;
    if (fd::IsNameSet(DataExpr)) {
        binding.fieldIndex = static_cast<std::int16_t>(access.ListFieldNumber(DataExpr));
        if (binding.fieldIndex >= 1)
            return true;
        binding.isExpression = true;
    } else {
        return DataAction == DataAction::None;
    }
    binding.fieldIndex = -1;
    access.FreeListExpression();
    std::string why;
    binding.expr = access.ParseListExpression(DataExpr, &why);
    if (binding.expr)
        return true;
    binding.isExpression = false; // nothing parsed: the invariant allows no expression flag without one
    return ReportError(-130, DataExpr + " (" + why + ")");
}

std::string CPavinCtrl::RecordValueText()
{
    if (binding.isExpression) {
        if (access.ListExpressionType() == fd::ExprLogical)
            return access.ListExpressionTrue() > 0 ? "T" : "F";
        std::string itemText;
        access.ListExpressionText(itemText);
        return itemText;
    }
    std::string stored;
    access.ListFieldText(binding.fieldIndex, stored);
    itemFormat.SetStoredField(stored);
    return itemFormat.GetDisplay();
}

void CPavinCtrl::OnMasterRecordMoved(std::int32_t record)
{
    if (IsRecordMode() && fd::IsNameSet(DataExpr)) {
        Refill(record, fd::RowTarget::Select);
        UpdateScrollBar();
    } else if (IsValueMode()) {
        SelectCurrentValue();
    }
}

namespace {

std::string WithoutBlanksAround(std::string_view text)
{
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return {};
    return std::string(text.substr(begin, text.find_last_not_of(' ') - begin + 1));
}

} // namespace

std::string CPavinCtrl::ChosenValue(std::int32_t row)
{
    GetList(row); // leaves the row's value in itemFormat
    int stripping = itemFormat.settings.FormatStripping;
    return (stripping == 1 || stripping == 3) ? itemFormat.GetStored() : itemFormat.GetDisplay();
}

void CPavinCtrl::SelectCurrentValue()
{
    std::string value;
    if (binding.link == LinkHandle::None || binding.fieldIndex < 1 || Master().IsBof(binding.link) != 0
        || Master().ReadFieldText(binding.link, binding.fieldIndex, value) != 0) {
        SelectRow(-1);
        return;
    }
    // The item whose choice writes this value; a field pads its text with blanks (a number
    // leads with them), which no item needs to hold.
    const std::string wanted = WithoutBlanksAround(value);
    const auto rows = static_cast<std::int32_t>(SendList(LB_GETCOUNT));
    for (std::int32_t row = 0; row < rows && !wanted.empty(); ++row) {
        if (WithoutBlanksAround(ChosenValue(row)) == wanted) {
            SelectRow(row);
            return;
        }
    }
    SelectRow(-1);
}

void CPavinCtrl::SelectRecord(std::int32_t record)
{
    const std::optional<std::int32_t> old = binding.Choose(Master(), access, record, [&] {
        Refill(record, fd::RowTarget::Select);
        UpdateScrollBar();
    });
    if (old)
        FireChoice(eventidSelChange, eventidReposition, record, *old);
}

void CPavinCtrl::WriteChosenValue(std::int32_t row)
{
    const int refused = Master().AssignFieldText(binding.link, binding.fieldIndex, ChosenValue(row));
    // A record that another program is editing, or saved since it was shown, keeps its value:
    // the highlight goes back to it rather than stay on a choice that went nowhere.
    if (refused == fd::MASTER_ERR_LOCKED || refused == fd::MASTER_ERR_CHANGED)
        SelectCurrentValue();
}

void CPavinCtrl::OnUserChoice()
{
    if (!IsBound())
        return;
    auto row = static_cast<std::int32_t>(SendList(LB_GETCURSEL));
    if (row < 0)
        return;
    if (IsRecordMode()) {
        if (row < binding.rows.RowCount())
            SelectRecord(binding.rows.Records()[static_cast<std::size_t>(row)]);
    } else if (IsValueMode()) {
        // A read-only source takes no value: the choice is undone at once.
        if (RefuseReadOnlyChoice()) {
            SendList(LB_SETCURSEL, static_cast<WPARAM>(-1));
            return;
        }
        WriteChosenValue(row);
        FireEvent(eventidSelChange);
    }
}

bool CPavinCtrl::RefuseReadOnlyChoice()
{
    if (binding.link == fd::LinkHandle::None || !Master().IsDataSourceReadOnly(binding.link))
        return false;
    RefuseReadOnlyEdit(binding.readOnlyReported, DataSource);
    return true;
}

void CPavinCtrl::ChooseKeySelection(std::int32_t before)
{
    const auto after = GetSafeHwnd() ? static_cast<std::int32_t>(SendList(LB_GETCURSEL)) : -1;
    if (after < 0 || after == before)
        return;
    if (IsValueMode()) {
        // What the list shows is what the field holds: a value the source refuses takes the
        // highlight back to the record's own.
        if (RefuseReadOnlyChoice())
            SelectCurrentValue();
        else
            WriteChosenValue(after);
    } else if (IsRecordMode() && after < binding.rows.RowCount()) {
        // A key moves the data source, not the window, and fires no events of the list.
        const std::int32_t record = binding.rows.Records()[static_cast<std::size_t>(after)];
        if (record > 0)
            Master().GoToRecordNumber(binding.link, record);
        // A move the master refused (or a row of no record) leaves the highlight where it stands.
        if (Master().CurrentRecord(binding.link) != record)
            OnMasterRecordMoved(Master().CurrentRecord(binding.link));
    }
}

// --- Setters of the binding ---------------------------------------------------------------------

void CPavinCtrl::OnDataSourceChanged()
{
    UnlinkList();
    // The old source's rows go with its link: rows that name no record of the new source
    // would show what it does not hold.
    if (listBox.runStarted && GetSafeHwnd())
        RemoveAllRows();
    DataExpr.clear();
    DataTag.clear();
    if (listBox.runStarted)
        LinkList();
    SetModifiedFlag();
}

void CPavinCtrl::OnDataExprChanged()
{
    if (binding.link != LinkHandle::None && Master().IsLinkBusy(binding.link) == 0) {
        if (ResolveDataExpr()) {
            SetDecimals(2);
            SetMaxLength(256);
            // Only record mode shows records: a value-mode list keeps its fixed items and a list
            // without an action stays empty.
            if (IsRecordMode()) {
                Refill(Master().CurrentRecord(binding.link), fd::RowTarget::Select);
                UpdateScrollBar();
            }
        } else if (DataAction != DataAction::None) {
            RemoveAllRows();
            DataExpr.clear();
        }
    }
    SetModifiedFlag();
}

void CPavinCtrl::SetDataTag(const std::string& tag)
{
    std::string old = DataTag;
    binding.rows.SetShownOrder(old);
    DataTag = tag;
    if (binding.link != LinkHandle::None && Master().IsLinkBusy(binding.link) == 0 && tag != old) {
        if (access.SelectListTag() == 0)
            DataTag = old;
        if (IsRecordMode()) {
            Refill(Master().CurrentRecord(binding.link), fd::RowTarget::Select);
            UpdateScrollBar();
        }
    }
    SetModifiedFlag();
}

void CPavinCtrl::SetDataAction(std::int16_t action)
{
    if (action == DataAction)
        return;
    DataAction = DataAction::Normalised(action);
    AttachDataFile();
    if (IsRecordMode() && binding.link != LinkHandle::None)
        OnMasterRecordMoved(Master().CurrentRecord(binding.link));
    SetModifiedFlag();
}

} // namespace velk::pavin
