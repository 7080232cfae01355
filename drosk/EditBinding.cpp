// The edit portion's binding: the link to the data source named by DataSourceEdit, the field
// named by DataFieldEdit, the value loaded from the current record and every change written
// straight back into it. The master owns the record buffer and decides when records are saved;
// this side only reads and assigns field values.
//
// Invariant: a value read from the field is never written back (writeBackActive is set while it
// is applied), so a load cannot echo into the record buffer and mark the record changed.

#include "base/FlagScope.h"
#include "drosk/DroskCtrl.h"
#include "platform/win/Painting.h"

#include <cstdlib>
#include <utility>

namespace velk::drosk {

namespace {

using foundation::IsNameSet;
using foundation::LinkHandle;

constexpr std::int16_t FieldDecimalsToAsk = 2;

// The leading numeric part of a text as a number; 0.0 when there is none (and for «-0.00»,
// the zero a minus typed first stands on).
double LeadingNumber(const std::string& text)
{
    const double number = std::strtod(text.c_str(), nullptr);
    return number == 0.0 ? 0.0 : number;
}

} // namespace

std::string WithoutPadding(std::string value)
{
    while (!value.empty() && value.back() == ' ')
        value.pop_back();
    return value;
}

// A linked, resolved field gives its own width (unless MaxLength asks for less) and decimals;
// the setters cannot refuse them, but the list portion's check can, and a notification must not
// raise into the master.
static void TakeFieldShape(CDroskCtrl& control, bool maxLengthFirst)
{
    try {
        if (maxLengthFirst) {
            control.SetMaxLength(control.maxLengthAsked);
            control.SetDecimals(FieldDecimalsToAsk);
        } else {
            control.SetDecimals(FieldDecimalsToAsk);
            control.SetMaxLength(control.maxLengthAsked);
        }
    } catch (const com::DispatchException&) {
        // The field's shape could not be taken; the settings stay as they were.
    }
}

void CDroskCtrl::LinkEditPortion()
{
    editPortionOk = true;
    if (IsNameSet(DataSourceEdit) && IsRunMode()) {
        UnlinkEditPortion();
        editLink = Master().LinkControl(
            this, DataSourceEdit, ContainerID, foundation::KIND_COMBO, 0, &CDroskCtrl::EditNotification);
        if (editLink != LinkHandle::None) {
            if (Master().IsDataSourceOpen(editLink)) {
                readOnlyReported = false;
                if (ResolveEditField()) {
                    TakeFieldShape(*this, true);
                    LoadEditValue();
                    ShowReadOnlyState();
                } else {
                    // Without a field there is nothing to show, not the value of before.
                    SetValueFromData("");
                }
            }
        } else if (!ReportError(-50, DataSourceEdit)) {
            SetValueFromData("");
        }
    } else if (IsRunMode()) {
        SetValueFromData("");
    }
}

void CDroskCtrl::UnlinkEditPortion()
{
    if (editLink == LinkHandle::None)
        return;
    Master().UnlinkControl(this, editLink);
    editLink = LinkHandle::None;
}

bool CDroskCtrl::ResolveEditField()
{
    editPortionOk = true;
    editFieldIndex = static_cast<std::int16_t>(Master().FieldNumberByName(editLink, DataFieldEdit));
    if (editFieldIndex > 0)
        return true;
    editFieldIndex = -1;
    if (!IsNameSet(DataFieldEdit))
        return false;
    ReportError(-70, DataFieldEdit);
    return false;
}

void CDroskCtrl::ApplyLoadedValue()
{
    std::string value;
    Master().ReadFieldText(editLink, editFieldIndex, value);
    value = WithoutPadding(std::move(value));
    FlagScope guard(writeBackActive);
    // What the user had typed belongs to the value that is replaced. A date that never became
    // one is lost with it: the user is told (once the notification is over).
    undoValue.reset();
    // A date the user was told about on leaving, and left as it was, is not reported twice.
    if (std::exchange(dateUnwritten, false) && editFormat.GetDisplay() != reportedDate) {
        abandonedDate = editFormat.GetDisplay();
        PostDateCheck();
    }
    reportedDate.clear();
    lastFieldValue = value;
    textRefreshPending = true;
    // A blank date field shows the empty picture: DefaultDate would show a date the record
    // does not hold. It still completes the parts a picture leaves out (the century of YY).
    format::FormatSettings& settings = editFormat.settings;
    const double defaultDate = settings.DefaultDate;
    if (settings.FormatType == FormatType::Date && value.empty())
        settings.DefaultDate = 0;
    SetValueFromData(value);
    settings.DefaultDate = defaultDate;
    FollowValueInList();
}

void CDroskCtrl::LoadEditValue()
{
    if (editFieldIndex <= 0)
        return;
    ApplyLoadedValue();
}

void CDroskCtrl::WriteBack()
{
    if (writeBackActive)
        return;
    int refused = 0;
    {
        FlagScope guard(writeBackActive);
        const format::FormatSettings& settings = editFormat.settings;
        const bool storedForm = FormatStripping::StoredInDataFile(settings.FormatStripping);
        if (settings.FormatType == FormatType::Numeric && Master().FieldTypeOf(editLink, editFieldIndex) == 'N') {
            // The number comes from the stored form whatever FormatStripping says: a display form
            // with leaders and separators ("$1,234.50") reads as a different number.
            refused = Master().AssignFieldNumber(editLink, editFieldIndex, LeadingNumber(editFormat.GetStored()));
        } else {
            refused = Master().AssignFieldText(
                editLink, editFieldIndex, storedForm ? editFormat.GetStored() : editFormat.GetDisplay());
        }
    }
    // A record that another program is editing, or saved since it was shown, keeps its value:
    // the field shows that again rather than an edit that went nowhere.
    if (refused == foundation::MASTER_ERR_LOCKED || refused == foundation::MASTER_ERR_CHANGED)
        LoadEditValue();
}

int CDroskCtrl::EditNotification(void* control, int code, std::int32_t* data)
{
    static_cast<CDroskCtrl*>(control)->EditNotify(code, data);
    return 0;
}

void CDroskCtrl::EditNotify(int code, std::int32_t* data)
{
    {
        FlagScope guard(inNotification);
        switch (code) {
        case foundation::MN_CLOSED: {
            // Emptied because the source closes: nothing of it is written back.
            FlagScope closing(writeBackActive);
            SetValueFromData("");
            if (GetSafeHwnd())
                InvalidateControl();
            break;
        }
        case foundation::MN_OPENED:
            readOnlyReported = false;
            if (IsNameSet(DataFieldEdit) && editLink != LinkHandle::None && ResolveEditField())
                TakeFieldShape(*this, true);
            ShowReadOnlyState();
            break;
        case foundation::MN_LINKDROPPED:
            editLink = LinkHandle::None;
            break;
        case foundation::MN_FIELDCHANGED:
            // -1 is the whole record (undone, refreshed): the field may have changed with it.
            if (!writeBackActive && data && (data[0] == editFieldIndex || data[0] == -1) && editFieldIndex > 0)
                ApplyLoadedValue();
            break;
        case foundation::MN_RECORDMOVED:
            LoadEditValue();
            break;
        default:
            break;
        }
    }
    if (textRefreshPending && GetSafeHwnd())
        InvalidateControl();
}

void CDroskCtrl::SetDataSourceEdit(const std::string& value)
{
    UnlinkEditPortion();
    DataSourceEdit = value;
    DataFieldEdit = "";
    editFieldIndex = -1;
    LinkEditPortion();
    SetModifiedFlag();
}

void CDroskCtrl::SetDataFieldEdit(const std::string& value)
{
    DataFieldEdit = value;
    if (editLink != LinkHandle::None && Master().IsLinkBusy(editLink) == 0) {
        if (ResolveEditField()) {
            TakeFieldShape(*this, false);
            LoadEditValue();
        } else {
            SetValueFromData("");
            DataFieldEdit = "";
        }
    }
    SetModifiedFlag();
}

} // namespace velk::drosk
