// The list portion bound to a data source of the master: a window of rows onto the
// list data file in the order of DataTagList, refilled around a record whenever the master moves
// or the user scrolls. The data file is never read whole: a refill reads at most about twice
// as many records as there are rows plus the index path down to them.
//
// The rows are a BoundRowWindow; this file measures them, supplies their texts and adds what
// the combo does around a refill (the edit portion takes the selected record's value).

#include <algorithm>
#include <cassert>
#include <cctype>
#include <utility>
#include <vector>

#include "base/Ascii.h"
#include "base/FlagScope.h"
#include "drosk/DroskCtrl.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/ListBox.h"

namespace velk::drosk {

namespace fd = foundation;
using fd::LinkHandle;

namespace {

constexpr std::int32_t RowsWhenUnmeasured = 8;
constexpr std::int32_t FieldLengthToAsk = 256;
constexpr std::int16_t FieldDecimalsToAsk = 2;

bool IsNaturalOrderName(const std::string& tag)
{
    return tag.empty() || tag == fd::NaturalOrderName;
}

} // namespace

// The shape of the list field; the setters' own checks may refuse it, and a notification must not
// raise into the master.
static void TakeListShape(CDroskCtrl& control)
{
    try {
        control.SetDecimals(FieldDecimalsToAsk);
        control.SetMaxLength(FieldLengthToAsk);
    } catch (const com::DispatchException&) {
        // The settings stay as they were.
    }
}

// --- Window helpers -----------------------------------------------------------------------

void CDroskCtrl::FindListWindow()
{
    listPortion.window = nullptr;
    HWND combo = GetSafeHwnd();
    if (!combo)
        return;
    char name[32] {};
    if (Style == Style::SimpleCombo) {
        // A simple combo's list is the child after its edit field.
        for (HWND child = ::GetWindow(combo, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (::GetClassName(child, name, sizeof name) > 0 && std::string_view(name) == "ComboLBox")
                listPortion.window = child;
        }
        return;
    }
    // The drop-down list is a popup owned by the form, beside those of the form's other combo
    // boxes: it is the one whose item count follows the combo box's when an item is added.
    std::vector<std::pair<HWND, LRESULT>> candidates;
    HWND root = ::GetAncestor(combo, GA_ROOT);
    for (HWND top = ::GetTopWindow(nullptr); top; top = ::GetWindow(top, GW_HWNDNEXT)) {
        if (::GetParent(top) == root && ::GetClassName(top, name, sizeof name) > 0 && std::string_view(name) == "ComboLBox")
            candidates.emplace_back(top, ::SendMessage(top, LB_GETCOUNT, 0, 0));
    }
    if (candidates.empty())
        return;
    const LRESULT added = SendCombo(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    if (added < 0)
        return;
    for (const auto& [candidate, count] : candidates) {
        if (::SendMessage(candidate, LB_GETCOUNT, 0, 0) == count + 1) {
            listPortion.window = candidate;
            break;
        }
    }
    SendCombo(CB_DELETESTRING, static_cast<WPARAM>(added));
}

// CB_RESETCONTENT would clear the edit text too; the rows are removed through the list itself.
void CDroskCtrl::EmptyList()
{
    if (listPortion.window && ::IsWindow(listPortion.window)) {
        ::SendMessage(listPortion.window, LB_RESETCONTENT, 0, 0);
        return;
    }
    for (LRESULT count = SendCombo(CB_GETCOUNT); count > 0; --count)
        SendCombo(CB_DELETESTRING, static_cast<WPARAM>(count - 1));
}

// CB_SETCURSEL(-1) would clear the edit text too; a bound edit portion keeps its value.
void CDroskCtrl::ClearListSelection()
{
    if (listPortion.window && ::IsWindow(listPortion.window))
        ::SendMessage(listPortion.window, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    else if (Style == Style::DropDownList)
        SendCombo(CB_SETCURSEL, static_cast<WPARAM>(-1));
}

void CDroskCtrl::SelectListRow(std::int32_t row)
{
    if (row < 0) {
        ClearListSelection();
        return;
    }
    if (Style == Style::DropDownList || !listPortion.window)
        SendCombo(CB_SETCURSEL, static_cast<WPARAM>(row));
    else
        ::SendMessage(listPortion.window, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void CDroskCtrl::ShowNoTagEntries()
{
    EmptyList();
    SendCombo(CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(fd::NoTagEntriesText));
    SetValueFromData("");
}

void CDroskCtrl::DropRowRecords() { listPortion.rows.Size(0); }

std::int32_t CDroskCtrl::ShownRowCount() { return static_cast<std::int32_t>(SendCombo(CB_GETCOUNT)); }

void CDroskCtrl::InsertRow(std::int32_t row, const std::string& rowText)
{
    SendCombo(CB_INSERTSTRING, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(rowText.c_str()));
}

void CDroskCtrl::BeginFill() { SendCombo(WM_SETREDRAW, FALSE); }

void CDroskCtrl::EndFill()
{
    SendCombo(WM_SETREDRAW, TRUE);
    if (GetSafeHwnd())
        InvalidateControl();
}

// --- Linking ------------------------------------------------------------------------------

void CDroskCtrl::LinkListPortion()
{
    listPortion.ok = true;
    if (!IsRunMode())
        return;
    if (IsListBound()) {
        UnlinkListPortion();
        if (listPortion.ownScrollBar && GetSafeHwnd())
            RecreateControlWindow();
        listPortion.link
            = Master().LinkControl(this, DataSourceList, ContainerID(), fd::KIND_COMBO, 0, &CDroskCtrl::ListNotification);
        if (listPortion.link != LinkHandle::None) {
            FollowOpenList();
        } else if (!ReportError(-60, DataSourceList)) {
            EmptyList();
        }
        return;
    }
    // Unbound: the window was created with the items of ListItems (OnCreate), and the items a
    // program added since stay.
}

void CDroskCtrl::UnlinkListPortion()
{
    if (listPortion.Unlink(Master(), this, access))
        DropRowRecords();
}

bool CDroskCtrl::ResolveListExpression()
{
    listPortion.isExpression = false;
    listPortion.ok = true;
    if (!listPortion.data)
        return false;
    if (!fd::IsNameSet(DataExprList))
        return false;
    listPortion.fieldIndex = static_cast<std::int16_t>(access.ListFieldNumber(DataExprList));
    if (listPortion.fieldIndex > 0)
        return true;
    listPortion.isExpression = true;
    listPortion.fieldIndex = -1;
    access.FreeListExpression();
    std::string why;
    listPortion.expr = access.ParseListExpression(DataExprList, &why);
    if (listPortion.expr)
        return true;
    ReportError(-80, DataExprList + " (" + why + ")");
    return false;
}

void CDroskCtrl::ListOpened()
{
    if (listPortion.link == LinkHandle::None)
        return;
    if (!listPortion.data)
        listPortion.data = Master().GetDataFile(listPortion.link);
    ResolveListExpression();
    if (!IsNaturalOrderName(DataTagList))
        access.SelectListTag();
    listPortion.rows.SetShownOrder(DataTagList);
    TakeListShape(*this);
    if (!fd::IsNameSet(DataFieldEdit))
        SetValueFromData("");
    listPortion.rows.ForgetRecords();
}

// Static entry point handed to the master as the callback; it passes the call on to the control
// given when the link was made. The result is 0 in every case.
int CDroskCtrl::ListNotification(void* control, int code, std::int32_t* data)
{
    if (!control)
        return 0;
    static_cast<CDroskCtrl*>(control)->ListNotify(code, data);
    return 0;
}

void CDroskCtrl::ListNotify(int code, std::int32_t* data)
{
    switch (code) {
    case fd::MN_CLOSED:
        EmptyList();
        if (listPortion.ReleaseData(Master()))
            DropRowRecords();
        if (GetSafeHwnd())
            InvalidateControl();
        break;
    case fd::MN_OPENED:
        ListOpened();
        break;
    case fd::MN_LINKDROPPED:
        if (listPortion.Forget(Master(), access))
            DropRowRecords();
        break;
    case fd::MN_RECORDMOVED:
        if (data)
            OnListRecordMoved(data[1]);
        break;
    default:
        break;
    }
}

void CDroskCtrl::OnListRecordMoved(std::int32_t record)
{
    if (!IsListBound() || !fd::IsNameSet(DataExprList))
        return;
    FlagScope guard(editPortion.writeBackActive);
    RefillAround(record, SelectRecord::Yes, ClearSelection::No);
    UpdateScrollBar();
}

// --- Rows ---------------------------------------------------------------------------------

std::string CDroskCtrl::CurrentListValue(ListValueForm form)
{
    std::string value = access.CurrentListValue(listPortion.fieldIndex);
    if (form == ListValueForm::Row && !listPortion.isExpression) {
        formats.list.SetStoredField(value);
        return formats.list.GetDisplay();
    }
    return value;
}

std::int32_t CDroskCtrl::MeasureListRows()
{
    if (!listPortion.window || !::IsWindow(listPortion.window))
        FindListWindow();
    if (!listPortion.window || !::IsWindow(listPortion.window))
        return RowsWhenUnmeasured;
    listPortion.rowsSized = true;
    RECT client {};
    ::GetClientRect(listPortion.window, &client);
    const int height = client.bottom - client.top;
    const int itemHeight = static_cast<int>(SendCombo(CB_GETITEMHEIGHT, 0));
    if (height == itemHeight && Style != Style::SimpleCombo)
        return RowsWhenUnmeasured; // a closed drop-down list: one item high
    return (height < 0 || itemHeight <= 0) ? 0 : height / itemHeight;
}

void CDroskCtrl::RefillAround(std::int32_t record, SelectRecord select, ClearSelection clear)
{
    // Sizing. Without a list window the rows stay at the unmeasured count; they are kept (not
    // reallocated) while that count holds, so that the window can move by a row.
    bool haveRows = listPortion.rows.HasRows();
    if (!(haveRows && listPortion.rowsSized)) {
        const std::int32_t rows = MeasureListRows();
        if (rows > 0)
            listPortion.rows.Size(rows);
        haveRows = rows > 0;
    }
    if (haveRows && listPortion.link != LinkHandle::None) {
        const bool onRecord = record != 0 && !Master().IsEof(listPortion.link) && !Master().IsBof(listPortion.link);
        const fd::RowTarget target = select == SelectRecord::Yes ? fd::RowTarget::Select : fd::RowTarget::KeepSelected;
        const auto placed = listPortion.rows.Refill(access, onRecord ? record : 0, DataTagList, target);
        if (placed == fd::BoundRowWindow::Placed::Around && select == SelectRecord::Yes
            && !fd::IsNameSet(DataSourceEdit))
            SetValueFromData(CurrentListValue(ListValueForm::Stored));
    }
    if (clear == ClearSelection::Yes && (Style == Style::DropDownCombo || Style == Style::SimpleCombo))
        listPortion.rows.ClearSelection();
}

// --- Choosing -----------------------------------------------------------------------------

void CDroskCtrl::ChooseListRecord(std::int32_t record)
{
    const std::optional<std::int32_t> old = listPortion.Choose(Master(), access, record, [&] {
        RefillAround(record, SelectRecord::Yes, ClearSelection::No);
        UpdateScrollBar();
    });
    if (old)
        FireChoice(eventidSelChange, eventidReposition, record, *old);
}

void CDroskCtrl::TakeRowValue(std::int32_t row)
{
    if (row < 0 || row >= static_cast<std::int32_t>(listPortion.rows.Records().size()))
        return;
    if (access.GoToRecord(listPortion.rows.Records()[static_cast<std::size_t>(row)]) != fd::DATA_OK)
        return;
    SetValueFromData(WithoutPadding(CurrentListValue(ListValueForm::Stored)));
    WriteBack();
}

std::int32_t CDroskCtrl::FollowValueInList()
{
    std::string searchText;
    if (IsListBound() || fd::IsNameSet(DataSourceEdit))
        searchText = formats.edit.GetStored();
    else if (formats.edit.settings.FormatType != FormatType::None)
        searchText = formats.edit.GetDisplay();
    std::string replacement;
    FireEvent(eventidLookUp, {com::Variant(searchText), com::Variant::ByRef(&replacement)});
    if (!replacement.empty())
        searchText = replacement;

    if (listPortion.link != LinkHandle::None && listPortion.rows.HasRows()) {
        int found = access.LookUpValue(searchText);
        std::int32_t foundRecord = 0;
        bool noneEqual = false;
        if (found == fd::DATA_OK || found == fd::DATA_NEAREST) {
            foundRecord = access.CurrentRecordNumber();
            if (found == fd::DATA_NEAREST)
                found = -1;
        } else if (found == fd::DATA_EOF) {
            if (access.GoFirst() == fd::DATA_OK)
                foundRecord = access.CurrentRecordNumber();
            noneEqual = true;
            found = -1;
        }
        if (foundRecord > 0) {
            // When no record equals the text the list shows its start with nothing selected, in
            // every style: a drop-down list shows its selected row as its value, and selecting
            // the first record would show (and give the edit portion) a value nobody chose.
            const bool select = Style == Style::DropDownList && !noneEqual;
            RefillAround(foundRecord, select ? SelectRecord::Yes : SelectRecord::No, ClearSelection::Yes);
            if (noneEqual)
                listPortion.rows.ClearSelection();
            UpdateScrollBar();
        }
        if (found != fd::DATA_OK)
            return -1;
        return listPortion.rows.RowOf(foundRecord);
    }
    if (IsListBound())
        return -1;

    // Unbound: the first item that begins with the text, letter case aside. A character field's
    // value comes padded with blanks to the field's width; the padding is not part of the text.
    while (!searchText.empty() && searchText.back() == ' ')
        searchText.pop_back();
    const LRESULT count = SendCombo(CB_GETCOUNT);
    std::int32_t match = -1;
    for (LRESULT index = 0; index < count && match < 0; ++index) {
        const std::string item = widgets::ComboItemText(GetSafeHwnd(), index);
        if (StartsWithIgnoringAsciiCase(item, searchText))
            match = static_cast<std::int32_t>(index);
    }
    if (Style == Style::DropDownList) {
        SelectListRow(match);
        return match;
    }
    ClearListSelection();
    SendCombo(CB_SETTOPINDEX, static_cast<WPARAM>(std::max(match, 0)));
    return match;
}

void CDroskCtrl::OnComboSelectionNotification(WORD code)
{
    const bool bound = listPortion.link != LinkHandle::None;
    switch (code) {
    case CBN_SELCHANGE: {
        const LRESULT row = SendCombo(CB_GETCURSEL);
        if (bound) {
            if (row < 0 || row >= static_cast<LRESULT>(listPortion.rows.Records().size()))
                break;
            if (listPortion.outsideClick && Style != Style::SimpleCombo) {
                // A press outside the rows does not choose.
                listPortion.outsideClick = false;
                RefillAround(listPortion.rows.SelectedRecord(), SelectRecord::Yes, ClearSelection::No);
                UpdateScrollBar();
                break;
            }
            const std::int32_t record = listPortion.rows.Records()[static_cast<std::size_t>(row)];
            if (record < 1)
                break;
            ChooseListRecord(record);
            if (access.GoToRecord(record) != fd::DATA_OK)
                break;
            SetValueFromData(CurrentListValue(ListValueForm::Stored));
            if (Style == Style::DropDownList) {
                if (const std::int32_t shown = listPortion.rows.RowOf(record); shown >= 0)
                    SelectListRow(shown);
            }
            WriteBack();
        } else if ((fd::IsNameSet(DataSourceEdit) || formats.edit.settings.FormatType != FormatType::None)
            && row >= 0) {
            formats.edit.SetDisplayText(widgets::ComboItemText(GetSafeHwnd(), row));
            WriteBack();
        } else if (row >= 0 && !IsManaged()) {
            // A plain combo's field takes the chosen item; Text follows it as it follows typing.
            Text = widgets::ComboItemText(GetSafeHwnd(), row);
            formats.edit.SetDisplayText(Text);
        }
        break;
    }
    case CBN_EDITCHANGE:
        if (formats.edit.settings.FormatType == FormatType::None) {
            Text = WindowText();
            // A plain combo's field is edited by the system edit; Text reads the value through
            // the edit format, which follows it here. A managed one edits the edit format itself.
            if (!IsManaged())
                formats.edit.SetDisplayText(Text);
        }
        break;
    case CBN_DROPDOWN: {
        if (!(bound || fd::IsNameSet(DataSourceEdit) || formats.edit.settings.FormatType != FormatType::None)
            || Style != Style::DropDownCombo)
            break;
        const std::int32_t row = FollowValueInList();
        if (row < 0)
            break;
        if (bound) {
            if (row < listPortion.rows.RowCount() && listPortion.rows.Records()[static_cast<std::size_t>(row)] > 0) {
                // The chosen row's value replaces what was typed; the caret stays after the
                // typed part, with the rest selected, so that typing goes on where it was.
                const auto selection = static_cast<DWORD_PTR>(SendCombo(CB_GETEDITSEL));
                const WORD typed = HIWORD(selection);
                ChooseListRecord(listPortion.rows.Records()[static_cast<std::size_t>(row)]);
                TakeRowValue(row);
                SendCombo(CB_SETEDITSEL, 0, MAKELPARAM(typed, -1));
            }
        } else if (fd::IsNameSet(DataSourceEdit)) {
            formats.edit.SetDisplayText(widgets::ComboItemText(GetSafeHwnd(), row));
            WriteBack();
        } else {
            SelectListRow(row);
        }
        break;
    }
    default:
        break;
    }
}

void CDroskCtrl::ConnectToMaster(std::int32_t masterLink, const std::string& dataSourceName)
{
    UnlinkListPortion();
    listPortion.link = static_cast<LinkHandle>(static_cast<std::uint32_t>(masterLink));
    DataSourceList = dataSourceName;
    if (listPortion.ownScrollBar && GetSafeHwnd())
        RecreateControlWindow();
    if (Master().LinkControlDirect(this, listPortion.link, fd::KIND_COMBO, 0, &CDroskCtrl::ListNotification) != 0) {
        // The master knows no such link: reported like a data source it lacks; nothing is linked.
        listPortion.link = LinkHandle::None;
        if (!ReportError(-60, dataSourceName))
            EmptyList();
        return;
    }
    FollowOpenList();
}

void CDroskCtrl::FollowOpenList()
{
    listPortion.FollowOpenSource(Master(), [this] { ListOpened(); },
                                 [this](std::int32_t record) { OnListRecordMoved(record); });
}

// --- Setters ------------------------------------------------------------------------------

void CDroskCtrl::SetDataSourceList(const std::string& value)
{
    const bool wasBound = listPortion.link != LinkHandle::None;
    UnlinkListPortion();
    // The old source's rows go with its link.
    if (wasBound && GetSafeHwnd())
        EmptyList();
    DataSourceList = value;
    DataExprList = "";
    DataTagList = "";
    if (listPortion.linkTried)
        LinkListPortion();
    SetModifiedFlag();
}

void CDroskCtrl::SetDataExprList(const std::string& value)
{
    DataExprList = value;
    if (listPortion.link != LinkHandle::None && Master().IsLinkBusy(listPortion.link) == 0) {
        if (ResolveListExpression()) {
            TakeListShape(*this);
            RefillAround(Master().CurrentRecord(listPortion.link), SelectRecord::Yes, ClearSelection::No);
            UpdateScrollBar();
        } else {
            EmptyList();
            DataExprList = "";
        }
    }
    SetModifiedFlag();
}

void CDroskCtrl::SetDataTagList(const std::string& value)
{
    const std::string old = DataTagList;
    listPortion.rows.SetShownOrder(old);
    const bool changed = value != DataTagList;
    DataTagList = value;
    if (listPortion.link != LinkHandle::None && Master().IsLinkBusy(listPortion.link) == 0 && changed) {
        if (access.SelectListTag() == 0)
            DataTagList = old;
        RefillAround(Master().CurrentRecord(listPortion.link), SelectRecord::Yes, ClearSelection::No);
        UpdateScrollBar();
    }
    SetModifiedFlag();
}

} // namespace velk::drosk
