// The button's data side: linking to the master, the notifications, the enable rules and the
// actions a click carries out.

#include "tolle/TolleCtrl.h"

namespace velk::tolle {

namespace {

// Reported together with the DataSource name when the master hands back no link.
constexpr std::int32_t ButtonLinkError = -40;

} // namespace

// Writes binding.link without releasing an earlier one, so a linked button has to go through
// Unlink first. With no data source named, or in design mode, it returns before the master is
// asked.
void CTolleCtrl::Link()
{
    binding.ok = true;
    const ActionKind actionKind = ActionOf(DataAction).kind;
    if (NamesNoDataSource(DataSource) || !AmbientUserMode())
        return;
    binding.link = Master().LinkControl(this, DataSource, ContainerID(), foundation::KIND_BUTTON,
                                     static_cast<int>(actionKind), &CTolleCtrl::NotificationRoutine);
    if (binding.link == LinkHandle::None) {
        // An Error handler may set DataSource to one that links; the report then leaves the
        // button enabled.
        ReportError(ButtonLinkError, DataSource);
        return;
    }
    // A source that is still closed leaves the button linked but not ready; MN_OPENED then runs
    // the same ready step.
    if (Master().IsDataSourceOpen(binding.link) != 0) {
        // The ready step enables every action; at the first record, Top and Previous must
        // then go off again, and only the master knows where the record stands. A button
        // saved disabled stays off this once.
        const bool keepsDesignDisabled = !binding.designEnabled;
        ApplyReadyState();
        if (!keepsDesignDisabled && binding.link != LinkHandle::None)
            Master().SendEnableState(binding.link);
    }
}

void CTolleCtrl::Unlink()
{
    if (binding.link == LinkHandle::None)
        return;
    // The master needs the handle, so it is forgotten only after this call. A repeated Unlink
    // finds no link and does nothing.
    Master().UnlinkControl(this, binding.link);
    binding.link = LinkHandle::None;
}

// Static, because the master calls it through a plain function pointer; `control` is the `this`
// that Link passed to LinkControl. The result is 0 for every code, known or not.
int CTolleCtrl::NotificationRoutine(void* control, int code, std::int32_t* data)
{
    auto* button = static_cast<CTolleCtrl*>(control);
    if (!button)
        return 0;
    const bool linked = button->binding.link != LinkHandle::None;
    switch (code) {
    case foundation::MN_ENABLESTATE: {
        // data[1] carries the wanted state; a null `data` counts as disabled.
        const bool wanted = data && data[1] != 0;
        // An unchanged state is skipped: SetEnabledFromMaster clears checkOnEnable and relies on
        // OnEnabledChanged to set it again.
        if (button->GetEnabled() != wanted)
            button->SetEnabledFromMaster(wanted);
        break;
    }
    case foundation::MN_CLOSED:
        // The link is kept, so a later MN_OPENED can make the button ready again. Until then a
        // click still fires Click but carries out no action.
        button->binding.active = false;
        if (button->m_hWnd)
            button->InvalidateControl();
        break;
    case foundation::MN_OPENED:
        button->ApplyReadyState();
        break;
    case foundation::MN_LINKDROPPED:
        // The master has already let go of the link, so UnlinkControl is not called.
        button->binding.link = LinkHandle::None;
        break;
    case foundation::MN_FIELDCHANGED:
        if (button->DataAction == DataActionToggleDeletion && linked && data && data[0] == -1)
            button->RefreshDeletionLook();
        break;
    case foundation::MN_RECORDMOVED:
        if (button->DataAction == DataActionToggleDeletion && linked)
            button->RefreshDeletionLook();
        break;
    default:
        break;
    }
    return 0;
}

// Clears checkOnEnable for one change only; OnEnabledChanged skips the question to the master and
// sets the flag again.
void CTolleCtrl::SetEnabledFromMaster(bool enable)
{
    binding.checkOnEnable = false;
    SetEnabled(enable);
}

// Gives 0 when the action is not possible; callers test only for 0. The link is passed on
// unchecked, so they make sure there is one before asking.
int CTolleCtrl::AskAvailability(AvailabilityQuery query)
{
    switch (query) {
    case AvailabilityQuery::None: return 1;
    case AvailabilityQuery::CanFlush: return Master().CanFlush(binding.link);
    case AvailabilityQuery::CanPack: return Master().CanPack(binding.link);
    case AvailabilityQuery::CanRefresh: return Master().CanRefresh(binding.link);
    case AvailabilityQuery::CanReindex: return Master().CanReindex(binding.link);
    case AvailabilityQuery::CanToggleDeletion: return Master().CanToggleDeletion(binding.link);
    case AvailabilityQuery::CanUndo: return Master().CanUndo(binding.link);
    }
    return 1;
}

// Enables first, then lets the master's answer correct it: for an action with the CanUndo query,
// Enabled goes to true and back to false if CanUndo gives 0. Without a link the first step stands.
// The Custom action leaves Enabled alone, apart from the saved-disabled step at the end.
void CTolleCtrl::ApplyReadyState()
{
    binding.active = true;
    binding.checkOnEnable = false;
    const ButtonAction& action = ActionOf(DataAction);
    const bool linked = binding.link != LinkHandle::None;
    // Any value but 0 is enabled here, even one outside the table that performs nothing.
    if (DataAction != DataActionCustom)
        SetEnabledFromMaster(true);
    // Handled apart from the other queries because the deletion mark also picks the picture set: a
    // record that is not deleted (0) shows the alternate one.
    if (DataAction == DataActionToggleDeletion && linked) {
        if (Master().CanToggleDeletion(binding.link) != 0) {
            SetEnabledFromMaster(true);
            ApplyUseAltBitmaps(Master().IsDeleted(binding.link) == 0);
        } else {
            SetEnabledFromMaster(false);
        }
    } else if (action.query != AvailabilityQuery::None && linked) {
        SetEnabledFromMaster(AskAvailability(action.query) != 0);
    }
    // A button saved disabled starts disabled, once; later readiness enables it as usual.
    if (!binding.designEnabled) {
        SetEnabledFromMaster(false);
        binding.designEnabled = true;
    }
    // Set here as well, since a path that changes no Enabled state would otherwise leave the check
    // off.
    binding.checkOnEnable = true;
}

// Undoes an enable that is not allowed by setting Enabled back to false. Disabling is never
// refused, so the nested call ends there and the recursion is one level deep.
void CTolleCtrl::OnEnabledChanged()
{
    bool refused = false;
    if (GetEnabled()) {
        if (!binding.ok) {
            refused = true;
        } else if (binding.checkOnEnable && binding.link != LinkHandle::None) {
            AvailabilityQuery query = ActionOf(DataAction).query;
            if (query != AvailabilityQuery::None && AskAvailability(query) == 0)
                refused = true;
        }
    }
    // Restored before the nested SetEnabled, so that the exemption covers a single change.
    binding.checkOnEnable = true;
    if (refused)
        SetEnabled(false); // the nested change repaints
    else
        InvalidateControl();
}

void CTolleCtrl::PerformClick()
{
    // A refusal to leave the earlier control drops the whole click, the event included.
    if (AskLeave() == control::LeaveStays)
        return;
    FireClick();
    // Tested after the event, because a Click handler may have changed the binding. DataAction is
    // read after it too, so a handler that sets it changes what this very click does.
    if (!binding.active || binding.link == LinkHandle::None)
        return;
    const LinkHandle link = binding.link;
    switch (ActionOf(DataAction).operation) {
    case ActionOperation::None: break;
    case ActionOperation::AppendRecord: Master().AppendRecord(link); break;
    case ActionOperation::GoBottom: Master().GoBottom(link); break;
    case ActionOperation::FlushChanges: Master().FlushChanges(link); break;
    // A page is a skip by the page size: with a size of 10, NextPage skips 10 records and
    // PreviousPage -10.
    case ActionOperation::NextPage: Master().SkipRecords(link, Master().GetPageSize(link)); break;
    case ActionOperation::NextRecord: Master().SkipRecords(link, 1); break;
    case ActionOperation::PackDataFile: Master().PackDataFile(link); break;
    case ActionOperation::PreviousPage: Master().SkipRecords(link, -Master().GetPageSize(link)); break;
    case ActionOperation::PreviousRecord: Master().SkipRecords(link, -1); break;
    case ActionOperation::RefreshRecord: Master().RefreshRecord(link); break;
    case ActionOperation::ReindexDataFile: Master().ReindexDataFile(link); break;
    case ActionOperation::InvokeSearch: Master().InvokeSearch(link); break;
    case ActionOperation::ToggleDeletion: ToggleDeletionMark(); break;
    case ActionOperation::GoTop: Master().GoTop(link); break;
    case ActionOperation::UndoChanges: Master().UndoChanges(link); break;
    }
}

// Flips the mark, then reads it back, so the look follows what the master really holds. A mark of
// 0 is set to 1; read back as 1, it switches the alternate pictures off.
void CTolleCtrl::ToggleDeletionMark()
{
    const int deleted = Master().IsDeleted(binding.link);
    Master().SetDeleted(binding.link, deleted == 0 ? 1 : 0);
    // The master may have dropped the link while it notified.
    if (binding.link != LinkHandle::None)
        ApplyUseAltBitmaps(Master().IsDeleted(binding.link) == 0);
}

// Does not check the link itself; NotificationRoutine calls it only while linked.
void CTolleCtrl::RefreshDeletionLook() { ApplyUseAltBitmaps(Master().IsDeleted(binding.link) == 0); }

// Sets the member directly, so the property's change handler is called by hand to bring the face
// up to date.
void CTolleCtrl::ApplyUseAltBitmaps(bool useAlternate)
{
    UseAltBitmaps = useAlternate;
    OnUseBitmapsChanged();
}

} // namespace velk::tolle
