// The edit portion's binding: the link to the data source named by DataSourceEdit, the field
// named by DataFieldEdit, the value loaded from the current record and every change written
// straight back into it. The master owns the record buffer and decides when records are saved;
// this side only reads and assigns field values.
//
// Invariant: a value read from the field is never written back (editPortion.writeBackActive is set while it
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
void CDroskCtrl::TakeFieldShape(bool maxLengthFirst)
{
    try {
        if (maxLengthFirst) {
            SetMaxLength(editPortion.maxLengthAsked);
            SetDecimals(FieldDecimalsToAsk);
        } else {
            SetDecimals(FieldDecimalsToAsk);
            SetMaxLength(editPortion.maxLengthAsked);
        }
    } catch (const com::DispatchException&) {
        // The field's shape could not be taken; the settings stay as they were.
    }
}

void CDroskCtrl::LinkEditPortion()
{
    editPortion.ok = true;
    if (IsNameSet(DataSourceEdit) && IsRunMode()) {
        UnlinkEditPortion();
        editPortion.link = Master().LinkControl(
            this, DataSourceEdit, ContainerID(), foundation::KIND_COMBO, 0, &CDroskCtrl::EditNotification);
        if (editPortion.link != LinkHandle::None) {
            if (Master().IsDataSourceOpen(editPortion.link)) {
                editPortion.readOnlyReported = false;
                if (ResolveEditField()) {
                    TakeFieldShape(true);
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
    if (editPortion.link == LinkHandle::None)
        return;
    Master().UnlinkControl(this, editPortion.link);
    editPortion.link = LinkHandle::None;
}

bool CDroskCtrl::ResolveEditField()
{
    editPortion.ok = true;
    editPortion.fieldIndex = static_cast<std::int16_t>(Master().FieldNumberByName(editPortion.link, DataFieldEdit));
    if (editPortion.fieldIndex > 0)
        return true;
    editPortion.fieldIndex = -1;
    if (!IsNameSet(DataFieldEdit))
        return false;
    ReportError(-70, DataFieldEdit);
    return false;
}

void CDroskCtrl::ApplyLoadedValue()
{
    std::string value;
    Master().ReadFieldText(editPortion.link, editPortion.fieldIndex, value);
    value = WithoutPadding(std::move(value));
    FlagScope guard(editPortion.writeBackActive);
    // What the user had typed belongs to the value that is replaced. A date that never became
    // one is lost with it: the user is told (once the notification is over).
    editPortion.undo.Forget();
    // A date the user was told about on leaving, and left as it was, is not reported twice.
    if (std::exchange(editPortion.dateUnwritten, false) && formats.edit.GetDisplay() != editPortion.reportedDate) {
        editPortion.abandonedDate = formats.edit.GetDisplay();
        PostDateCheck();
    }
    editPortion.reportedDate.clear();
    editPortion.lastFieldValue = value;
    editPortion.textRefreshPending = true;
    // A blank date field shows the empty picture: DefaultDate would show a date the record
    // does not hold. It still completes the parts a picture leaves out (the century of YY).
    format::FormatSettings& settings = formats.edit.settings;
    const double defaultDate = settings.DefaultDate;
    if (settings.FormatType == FormatType::Date && value.empty())
        settings.DefaultDate = 0;
    SetValueFromData(value);
    settings.DefaultDate = defaultDate;
    FollowValueInList();
}

void CDroskCtrl::LoadEditValue()
{
    if (editPortion.fieldIndex <= 0)
        return;
    ApplyLoadedValue();
}

void CDroskCtrl::WriteBack()
{
    if (editPortion.writeBackActive)
        return;
    int refused = 0;
    {
        FlagScope guard(editPortion.writeBackActive);
        const format::FormatSettings& settings = formats.edit.settings;
        const bool storedForm = FormatStripping::StoredInDataFile(settings.FormatStripping);
        if (settings.FormatType == FormatType::Numeric
            && Master().FieldTypeOf(editPortion.link, editPortion.fieldIndex) == 'N') {
            // The number comes from the stored form whatever FormatStripping says: a display form
            // with leaders and separators ("$1,234.50") reads as a different number.
            refused = Master().AssignFieldNumber(
                editPortion.link, editPortion.fieldIndex, LeadingNumber(formats.edit.GetStored()));
        } else {
            refused = Master().AssignFieldText(editPortion.link, editPortion.fieldIndex,
                storedForm ? formats.edit.GetStored() : formats.edit.GetDisplay());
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
        FlagScope guard(editPortion.inNotification);
        switch (code) {
        case foundation::MN_CLOSED: {
            // Emptied because the source closes: nothing of it is written back.
            FlagScope closing(editPortion.writeBackActive);
            SetValueFromData("");
            if (GetSafeHwnd())
                InvalidateControl();
            break;
        }
        case foundation::MN_OPENED:
            editPortion.readOnlyReported = false;
            if (IsNameSet(DataFieldEdit) && editPortion.link != LinkHandle::None && ResolveEditField())
                TakeFieldShape(true);
            ShowReadOnlyState();
            break;
        case foundation::MN_LINKDROPPED:
            editPortion.link = LinkHandle::None;
            break;
        case foundation::MN_FIELDCHANGED:
            // -1 is the whole record (undone, refreshed): the field may have changed with it.
            if (!editPortion.writeBackActive && data && (data[0] == editPortion.fieldIndex || data[0] == -1)
                && editPortion.fieldIndex > 0)
                ApplyLoadedValue();
            break;
        case foundation::MN_RECORDMOVED:
            LoadEditValue();
            break;
        default:
            break;
        }
    }
    if (editPortion.textRefreshPending && GetSafeHwnd())
        InvalidateControl();
}

void CDroskCtrl::SetDataSourceEdit(const std::string& value)
{
    UnlinkEditPortion();
    DataSourceEdit = value;
    DataFieldEdit = "";
    editPortion.fieldIndex = -1;
    LinkEditPortion();
    SetModifiedFlag();
}

void CDroskCtrl::SetDataFieldEdit(const std::string& value)
{
    DataFieldEdit = value;
    if (editPortion.link != LinkHandle::None && Master().IsLinkBusy(editPortion.link) == 0) {
        if (ResolveEditField()) {
            TakeFieldShape(false);
            LoadEditValue();
        } else {
            SetValueFromData("");
            DataFieldEdit = "";
        }
    }
    SetModifiedFlag();
}

} // namespace velk::drosk
