// The combo control object: dispatch interface, events, persistence, the reset of its state,
// and the property rules (design-time only properties, the format properties that the edit and
// list formats share, MaxLength against the bound field's width).

#include "drosk/DroskCtrl.h"

#include "base/Calendar.h"
#include "platform/widgets/ComboBox.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageLoop.h"

#include <algorithm>
#include <cstdlib>

namespace velk::drosk {

using com::Variant;
using control::CPropExchange;
using control::MAKELONG_VERSION;

namespace {

constexpr std::int16_t DefaultFormatStripping = FormatStripping::Both;
// The same number that editPortion.maxLengthAsked starts from in the header. If one changes,
// change the other, or a fresh control's MaxLength and the length it was asked for no longer
// agree.
constexpr std::int32_t DefaultMaxLength = 256;

// The settings of a fresh control; the property exchange's defaults are these.
format::FormatSettings DefaultEditSettings()
{
    format::FormatSettings settings = foundation::ControlFormatDefaults();
    settings.FormatStripping = DefaultFormatStripping;
    settings.AllowPrompt = true;
    settings.AutoMonthFillin = true;
    settings.MaxLength = DefaultMaxLength;
    return settings;
}

format::FormatSettings DefaultListSettings()
{
    format::FormatSettings settings = DefaultEditSettings();
    // In a list row a blank stands where the edit text would show its prompt character.
    // CopySharedSettingsToList sets the same blank again after copying the edit format's settings.
    settings.PromptChar = " ";
    return settings;
}

// True for the FormatStripping values under which Text and the list items are exchanged in stored
// form; under 0 and 1 callers hand over display form. Text, the data side and the list items all
// branch on this test, so a new stripping value has to be placed here first.
bool StoresStoredForm(std::int16_t formatStripping) { return formatStripping == 2 || formatStripping == 3; }

} // namespace

// Reads the text by position: four digits of year, two of month, two of day. "20240229" is
// accepted because 2024 is a leap year, "20230229" is not, and "20230431" fails because April has
// 30 days. Text after the eighth character has no influence.
bool IsValidStoredDate(const std::string& stored)
{
    // The fixed positions 4 to 7 read below exist only once this has passed; an empty value ends
    // here as no date.
    if (stored.size() < 8)
        return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char m1 = stored[4], m2 = stored[5], d1 = stored[6], d2 = stored[7];
    int month = 0;
    if (m1 == '0' && m2 >= '1' && m2 <= '9')
        month = m2 - '0';
    else if (m1 == '1' && m2 >= '0' && m2 <= '2')
        month = 10 + (m2 - '0');
    else
        return false;
    // Refuses day 00 and a tens digit above 3. Days 30 and 31, and 29 February, still depend on
    // the month and are settled below.
    if (d1 < '0' || d1 > '3' || (d1 == '0' && d2 == '0'))
        return false;
    if (month == 2) {
        if (d1 == '3')
            return false;
        // February 29 is the one day for which the year matters, so the year's digits are checked
        // here and nowhere else. Without that check atoi would quietly make a number out of a
        // partly blank year.
        if (d1 == '2' && d2 == '9') {
            if (!std::all_of(stored.begin(), stored.begin() + 4, digit))
                return false;
            const int year = std::atoi(stored.substr(0, 4).c_str());
            return IsLeapYear(year);
        }
        return true;
    }
    // A tens digit of 3 leaves 30, and 31 where the month has it: "20230531" passes with month 5,
    // while "20230631" fails because June is among the thirty-day months.
    if (d1 == '3') {
        const bool thirtyDays = month == 4 || month == 6 || month == 9 || month == 11;
        return thirtyDays ? d2 == '0' : (d2 == '0' || d2 == '1');
    }
    return true;
}

// --- Construction and identity ------------------------------------------------------------

CDroskCtrl::CDroskCtrl()
    : CVelkControlOf(foundation::VelkComboKind, usabilityFlags, DroskModule().Controls())
    , FormatProperties({&formats.edit, &formats.list})
    , access(foundation::ListFields {listPortion.data, listPortion.expr, listPortion.isExpression, DataExprList,
                 DataTagList, listPortion.ok, &Style},
          foundation::ComboListAccess, *this)
{
    SetInitialSize(120, 24);
    // The same defaults that DoPropExchange falls back on and ResetInternalState restores, so a
    // new control, a reset one and one loaded without stored format values start alike.
    formats.edit.settings = DefaultEditSettings();
    formats.list.settings = DefaultListSettings();
}

CDroskCtrl::~CDroskCtrl()
{
    // The links are given up while the members still exist. EditNotification and ListNotification
    // take the control as a plain pointer, which must not outlive the object.
    UnlinkEditPortion();
    UnlinkListPortion();
    ReleaseWindowResources();
}

const com::DispatchMap& CDroskCtrl::ClassDispatchMap()
{
    using C = CDroskCtrl;
    // Built on the first call and then shared by all controls of the class. The lambda lets the
    // map be a constant although it is put together in several steps, with groups of members
    // contributed by the foundation helpers.
    static const com::DispatchMap map = [] {
        // ContainerColor is bound to the data member itself, with OnContainerColorChanged told of
        // a change; the properties around it go through a getter and a setter. The names and ids
        // are what containers and scripts bind to, so they must stay stable once forms use them.
        com::DispatchMapBuilder<C> builder("_DVelkCombo", IID_DVelkCombo, "Dispatch interface for VelkCombo Control");
        builder.PropertyEx("ToolTipEnabled", dispidToolTipEnabled, &C::GetToolTipEnabled, &C::SetToolTipEnabled)
            .PropertyEx("ToolTipText", dispidToolTipText, &C::GetToolTipText, &C::SetToolTipText)
            .PropertyEx("DataFieldEdit", dispidDataFieldEdit, &C::GetDataFieldEdit, &C::SetDataFieldEdit)
            .PropertyEx("DataSourceEdit", dispidDataSourceEdit, &C::GetDataSourceEdit, &C::SetDataSourceEdit)
            .PropertyEx("DataSourceList", dispidDataSourceList, &C::GetDataSourceList, &C::SetDataSourceList)
            .PropertyEx("DataExprList", dispidDataExprList, &C::GetDataExprList, &C::SetDataExprList)
            .PropertyEx("Visibility", dispidVisibility, &C::GetVisibility, &C::SetVisibility)
            .Property("ContainerColor", dispidContainerColor, &C::ContainerColor, &C::OnContainerColorChanged)
            .PropertyEx("ListCount", dispidListCount, &C::GetListCount, &C::SetListCount)
            .PropertyEx("ListIndex", dispidListIndex, &C::GetListIndex, &C::SetListIndex)
            .PropertyEx("Style", dispidStyle, &C::GetStyle, &C::SetStyle)
            .PropertyEx("Sorted", dispidSorted, &C::GetSorted, &C::SetSorted)
            .PropertyEx("SelLength", dispidSelLength, &C::GetSelLength, &C::SetSelLength)
            .PropertyEx("SelStart", dispidSelStart, &C::GetSelStart, &C::SetSelStart)
            .PropertyEx("SelText", dispidSelText, &C::GetSelText, &C::SetSelText)
            .PropertyEx("FormatType", dispidFormatType, &C::GetFormatType, &C::SetFormatType)
            .PropertyEx("AllowPrompt", dispidAllowPrompt, &C::GetAllowPrompt, &C::SetAllowPrompt)
            .PropertyEx("PromptIncluded", dispidPromptIncluded, &C::GetPromptIncluded, &C::SetPromptIncluded)
            .PropertyEx("PromptChar", dispidPromptChar, &C::GetPromptChar, &C::SetPromptChar);
        foundation::AddTextFormatMembers(builder, dispidCase, dispidFormatStripping, dispidMask)
            .PropertyEx("AutoMonthFillin", dispidAutoMonthFillin, &C::GetAutoMonthFillin, &C::SetAutoMonthFillin)
            .PropertyEx("Decimals", dispidDecimals, &C::GetDecimals, &C::SetDecimals);
        // AddNumberFormatMembers is given the first id alone, 25, and the others are expected to
        // follow it up to 31. The assertion stops the build if an id is inserted into or taken out
        // of that run in the header.
        static_assert(dispidNegativeTrailer == dispidDecimalChar + 6, "the number-format ids run on");
        foundation::AddNumberFormatMembers(builder, dispidDecimalChar);
        builder.PropertyEx("MaxLength", dispidMaxLength, &C::GetMaxLength, &C::SetMaxLength)
            .PropertyEx("DataTagList", dispidDataTagList, &C::GetDataTagList, &C::SetDataTagList)
            .PropertyEx("DefaultDate", dispidDefaultDate, &C::GetDefaultDate, &C::SetDefaultDate)
            .PropertyEx("ListItems", dispidListItems, &C::GetListItems, &C::SetListItems)
            .Method("AddItem", dispidAddItem, &C::AddItem, {"item", "index"})
            .Method("RemoveItem", dispidRemoveItem, &C::RemoveItem, {"index"})
            .Method("Clear", dispidClear, &C::Clear)
            .Method("ConnectToMaster", dispidConnectToMaster, &C::ConnectToMaster, {"masterLink", "dataSourceName"})
            .Method("ValidDate", dispidValidDate, &C::ValidDate)
            .IndexedProperty("List", dispidList, &C::GetList, &C::SetList, {"index"})
            .PropertyEx("Text", dispidText, &C::GetTextProperty, &C::SetTextProperty)
            .PropertyEx("Appearance", dispidAppearance, &C::GetAppearance, &C::SetAppearance);
        foundation::AddStockProperties(builder);
        foundation::AddStockMethods(builder);
        return builder.ErrorSource("VelkCombo").Build();
    }();
    return map;
}

const com::EventMap& CDroskCtrl::ClassEventMap()
{
    static const com::EventMap map = [] {
        com::EventMapBuilder builder(
            "_DVelkComboEvents", IID_DVelkComboEvents, "Event interface for VelkCombo Control");
        // The control's own events use ids 1 to 4, while Click and DblClick use the stock ids that
        // containers know. Replacement in LookUp is passed by reference, so a handler can hand a
        // text back through it.
        foundation::AddKeyEvents(builder)
            .Event("Change", eventidChange)
            .Event("SelChange", eventidSelChange)
            .Event("LookUp", eventidLookUp,
                {{"Text", com::VT_BSTR, ""}, {"Replacement", com::VT_BSTR | com::VT_BYREF, ""}})
            .Event("Reposition", eventidReposition, {{"NewRecord", com::VT_I4, ""}, {"OldRecord", com::VT_I4, ""}})
            .Event("Click", com::DISPID_CLICK)
            .Event("DblClick", com::DISPID_DBLCLICK);
        return foundation::AddErrorEvent(builder).Build();
    }();
    return map;
}

std::vector<com::CLSID> CDroskCtrl::GetPropPageIDs() const
{
    return {CLSID_DroskPropPage,           CLSID_DroskPropPageData,    CLSID_DroskPropPageDataList,
            CLSID_DroskPropPageFormatting, CLSID_DroskPropPageNumeric, control::CLSID_CFontPropPage,
            control::CLSID_CColorPropPage};
}

// Text is the control's own member under the stock id, persisted in its own place.
DWORD CDroskCtrl::GetStockPropMask() const
{
    return control::STOCKPROP_BACKCOLOR | control::STOCKPROP_FORECOLOR | control::STOCKPROP_FONT
           | control::STOCKPROP_ENABLED;
}

void CDroskCtrl::DoPropExchange(CPropExchange* exchange)
{
    // Paired with EndPropExchange at the end; an early return between them would leave the
    // exchange open. Keep the order of the calls as well: an exchange that reads values by
    // position instead of by name would otherwise misread forms already saved.
    BeginPropExchange();
    // The format settings are exchanged for the edit format alone. The list format is not written
    // here; CopySharedSettingsToList is what carries the shared settings over to it.
    format::FormatSettings& edit = formats.edit.settings;
    const format::FormatSettings defaults = DefaultEditSettings();
    PX_Bool(exchange, "AllowPrompt", edit.AllowPrompt, defaults.AllowPrompt);
    ExchangeAppearance(exchange);
    PX_Bool(exchange, "AutoMonthFillin", edit.AutoMonthFillin, defaults.AutoMonthFillin);
    PX_String(exchange, "DataFieldEdit", DataFieldEdit, foundation::NoneName);
    PX_String(exchange, "DataSourceEdit", DataSourceEdit, foundation::NoneName);
    // The stored name differs from the property's name, DataExprList. Saved forms hold this one,
    // so renaming it would lose their list expression.
    PX_String(exchange, "DataFieldExprList", DataExprList, foundation::NoneName);
    PX_String(exchange, "DataSourceList", DataSourceList, foundation::NoneName);
    PX_String(exchange, "DataTagList", DataTagList, foundation::NaturalOrderName);
    PX_String(exchange, "DecimalChar", edit.DecimalChar, defaults.DecimalChar);
    PX_Choice(exchange, "FormatStripping", edit.FormatStripping, defaults.FormatStripping, 0, 3);
    PX_Choice(exchange, "FormatType", edit.FormatType, defaults.FormatType, 0, 3);
    PX_String(exchange, "NegativeLeader", edit.NegativeLeader, defaults.NegativeLeader);
    PX_String(exchange, "NegativeTrailer", edit.NegativeTrailer, defaults.NegativeTrailer);
    PX_String(exchange, "PositiveLeader", edit.PositiveLeader, defaults.PositiveLeader);
    PX_String(exchange, "PositiveTrailer", edit.PositiveTrailer, defaults.PositiveTrailer);
    PX_String(exchange, "Mask", edit.Mask, defaults.Mask);
    PX_String(exchange, "PromptChar", edit.PromptChar, defaults.PromptChar);
    PX_Bool(exchange, "PromptIncluded", edit.PromptIncluded, defaults.PromptIncluded);
    PX_Bool(exchange, "Sorted", sorted, false);
    PX_Choice(exchange, "Style", Style, 0, 0, 2);
    PX_String(exchange, "ThouSeparatorChar", edit.ThouSeparatorChar, defaults.ThouSeparatorChar);
    PX_Bool(exchange, "ThouSeparatorEnabled", edit.ThouSeparatorEnabled, defaults.ThouSeparatorEnabled);
    PX_Double(exchange, "DefaultDate", edit.DefaultDate, defaults.DefaultDate);
    PX_String(exchange, "ListItems", ListItems, "");
    ExchangeVersion(exchange, MAKELONG_VERSION(1, 0));
    COleControl::DoPropExchange(exchange);
    PX_Choice(exchange, "Case", edit.Case, defaults.Case, 0, 2);
    PX_Short(exchange, "Decimals", edit.Decimals, defaults.Decimals);
    PX_Long(exchange, "MaxLength", edit.MaxLength, defaults.MaxLength);
    PX_String(exchange, "Text", Text, DisplayName());
    ExchangeToolTip(exchange, DisplayName());
    ExchangeVisibility(exchange);
    PX_Color(exchange, "ContainerColor", ContainerColor, 0x8000000F);
    ExchangeContainerID(exchange);
    // Placed after the last exchange because the value has to be read under settings that are
    // already loaded: FormatStripping decides its form, and the mask shapes it.
    if (exchange->IsLoading()) {
        // The loaded MaxLength counts as the length the form asked for. It is kept apart because
        // edit.MaxLength may later hold the bound field's width instead.
        editPortion.maxLengthAsked = edit.MaxLength;
        // The loaded value is what Text reads back; no setter runs, so nothing is written
        // anywhere and nothing is validated.
        if (StoresStoredForm(edit.FormatStripping))
            formats.edit.SetStored(Text);
        else
            formats.edit.SetDisplayText(Text);
    }
    EndPropExchange();
}

void CDroskCtrl::ResetInternalState()
{
    // Both portions are unlinked before anything is cleared, while the handles, indexes and data
    // pointers that describe the links are still in place.
    UnlinkEditPortion();
    UnlinkListPortion();
    listPortion.link = foundation::LinkHandle::None;
    editPortion.fieldIndex = -1;
    listPortion.fieldIndex = -1;
    listPortion.isExpression = false;
    listPortion.data = nullptr;
    listPortion.expr = nullptr;
    listPortion.rows.Reset();
    listPortion.rowsSized = false;
    listPortion.outsideClick = false;
    editPortion.lastFieldValue.clear();
    editPortion.writeBackActive = false;
    // These two are the usability flags whose addresses the base class received at construction.
    // True is also their initial value: a portion counts as usable until linking it or finding its
    // field fails.
    editPortion.ok = true;
    listPortion.ok = true;
    // The next paint is treated as the first one again.
    controlWindow.firstPaintDone = false;
    listPortion.linkTried = false;
    editPortion.inNotification = false;
    editPortion.textRefreshPending = false;
    // Puts the format settings back to those of a new control. The persisted names, Style, the
    // sort flag, ListItems and Text are not assigned in this method.
    formats.edit.settings = DefaultEditSettings();
    formats.list.settings = DefaultListSettings();
}

void CDroskCtrl::OnResetState()
{
    ResetInternalState();
    CVelkControl::OnResetState();
    // Comes last, so that changes made during the reset do not leave the control marked as
    // modified.
    SetModifiedFlag(FALSE);
}

void CDroskCtrl::OnAmbientPropertyChange(DISPID id)
{
    // The container's background is taken over by plain assignment. OnContainerColorChanged does
    // not run, so following the container does not mark the control as modified.
    if (id == com::DISPID_AMBIENT_BACKCOLOR)
        ContainerColor = AmbientBackColor();
    CVelkControl::OnAmbientPropertyChange(id);
}

// --- Window (its creation and input are in ComboWindow.cpp) -------------------------------

void CDroskCtrl::CopySharedSettingsToList()
{
    // AllowPrompt, PromptIncluded and MaxLength are left out, so the list keeps its own. Decimals
    // is copied too and replaces a value that SetDecimals may have taken from the list's own
    // field, so the order of the two calls matters.
    const format::FormatSettings& edit = formats.edit.settings;
    format::FormatSettings& list = formats.list.settings;
    list.AutoMonthFillin = edit.AutoMonthFillin;
    list.Case = edit.Case;
    list.Decimals = edit.Decimals;
    list.DecimalChar = edit.DecimalChar;
    list.FormatStripping = edit.FormatStripping;
    list.DefaultDate = edit.DefaultDate;
    list.FormatType = edit.FormatType;
    list.Mask = edit.Mask;
    list.PositiveLeader = edit.PositiveLeader;
    list.PositiveTrailer = edit.PositiveTrailer;
    list.NegativeLeader = edit.NegativeLeader;
    list.NegativeTrailer = edit.NegativeTrailer;
    list.ThouSeparatorEnabled = edit.ThouSeparatorEnabled;
    list.ThouSeparatorChar = edit.ThouSeparatorChar;
    list.PromptChar = " ";
}

LRESULT CDroskCtrl::SendCombo(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Without a window the answer is the same CB_ERR the combo gives for a refused message, so
    // callers need one test for both cases. It also makes the message-sending setters harmless
    // before the window exists.
    if (!GetSafeHwnd())
        return CB_ERR;
    return ::SendMessage(GetSafeHwnd(), message, wParam, lParam);
}

std::string CDroskCtrl::WindowText() const
{
    // A drop-down list has no edit child, so the combo window itself is asked. Callers must make
    // sure that a control window exists; ShowEditText and SetSelText do so before they get here.
    HWND target = editPortion.window ? editPortion.window : GetSafeHwnd();
    int length = static_cast<int>(::SendMessage(target, WM_GETTEXTLENGTH, 0, 0));
    // One place more than the text, for the terminating null. For "abc" the length is 3, the
    // buffer 4, WM_GETTEXT is told 4 and returns 3, and the resize below cuts the null off again.
    std::string shown(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    int copied = static_cast<int>(::SendMessage(target, WM_GETTEXT, shown.size(), reinterpret_cast<LPARAM>(shown.data())));
    shown.resize(static_cast<std::size_t>(std::clamp(copied, 0, length)));
    return shown;
}

// The edit window shows `shown`; a window that turns the text into something else (a length
// limit, a list style's field) is cleared and given it again.
void CDroskCtrl::ShowEditText(const std::string& shown)
{
    // Before the window exists the value lives in formats.edit alone.
    if (!GetSafeHwnd())
        return;
    HWND target = editPortion.window ? editPortion.window : GetSafeHwnd();
    ::SendMessage(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    if (WindowText() != shown) {
        ::SendMessage(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        ::SendMessage(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
}

void CDroskCtrl::RefreshEditWindowFromFormat()
{
    ShowEditText(formats.edit.GetDisplay());
    const int caret = formats.edit.GetCaret();
    // Sent after the text, because setting the text moves the caret to the start. Equal start and
    // end give a bare caret without a selection.
    SendCombo(CB_SETEDITSEL, 0, MAKELPARAM(caret, caret));
}

// --- Availability -------------------------------------------------------------------------

bool CDroskCtrl::AllowedFormatChange() const { return !IsRunMode() || IsListBound(); }

void CDroskCtrl::RequireFormatChange() const
{
    // Format changes are allowed at design time, and at run time while the list is bound. The
    // setters call this before they touch a setting, so a refused change leaves the format as it
    // was.
    if (!AllowedFormatChange())
        SetNotSupported();
}

// --- Plain members ------------------------------------------------------------------------

void CDroskCtrl::OnContainerColorChanged() { SetModifiedFlag(); }

// The list portion's relinking, re-resolving and tag selection come with the list portion.

void CDroskCtrl::SetStyle(std::int16_t value)
{
    if (IsRunMode())
        SetNotSupported();
    // Compared after normalising, so a value that comes down to the present style neither marks
    // the control modified nor rebuilds its window.
    const std::int16_t normalised = Style::Normalised(value);
    if (normalised == Style)
        return;
    Style = normalised;
    SetModifiedFlag();
    // The kind of a system combo box is fixed when its window is created, so an existing window
    // has to be made anew; without one a repaint is enough.
    if (GetSafeHwnd())
        RecreateControlWindow();
    else
        InvalidateControl();
}

// The stored flag is kept while the list is bound, so the earlier answer returns when
// DataSourceList is cleared.
bool CDroskCtrl::GetSorted() const { return IsListBound() ? false : sorted; }

void CDroskCtrl::SetSorted(bool value) { SetSortedProperty(sorted, value, !IsListBound()); }

void CDroskCtrl::SetListItems(const std::string& value) { SetListItemsProperty(ListItems, value); }

// --- Format setters -----------------------------------------------------------------------

void CDroskCtrl::SetFormatType(std::int16_t value)
{
    RequireFormatChange();
    const std::int16_t normalised = FormatType::Normalised(value);
    if (normalised == formats.edit.settings.FormatType)
        return;
    // Both formats take the new type before SetMask runs, because SetMask lays the value out again
    // and must do so under the new type.
    formats.edit.settings.FormatType = normalised;
    formats.list.settings.FormatType = normalised;
    // Indexed by the normalised type: 1 brings CCYY/MM/DD, 2 brings (999) 999-9999, and 0 and 3
    // clear the mask. This table and the samples below have four entries each, so a further type
    // needs an entry in both.
    static const char* const masks[] = {"", "CCYY/MM/DD", "(999) 999-9999", ""};
    SetMask(masks[normalised]);
    // In the designer a sample replaces the value so that the new format can be seen. At run time
    // the value that SetMask carried over stays.
    if (!IsRunMode()) {
        static const char* const samples[] = {"", "19800101", "", "0"};
        SetValueFromData(samples[normalised]);
    }
    SetModifiedFlag();
}

void CDroskCtrl::SetAllowPrompt(bool value)
{
    formats.edit.settings.AllowPrompt = value;
    SetModifiedFlag();
}

void CDroskCtrl::SetPromptIncluded(bool value)
{
    formats.edit.settings.PromptIncluded = value;
    SetModifiedFlag();
}

void CDroskCtrl::SetAutoMonthFillin(bool value)
{
    formats.edit.settings.AutoMonthFillin = value;
    SetModifiedFlag();
}

void CDroskCtrl::SetPromptChar(const std::string& value)
{
    // Goes to the edit format alone; the list's prompt character stays a blank.
    formats.edit.settings.PromptChar = foundation::OneCharacterOr(value, "_");
    SetModifiedFlag();
}

// The value survives a change of mask: it is carried over in stored form.
void CDroskCtrl::SetMask(const std::string& value)
{
    RequireFormatChange();
    // Must be read before the mask is replaced, since the old mask is what tells its fixed
    // characters from the value's own. The Text member and the bound field are not written in this
    // method; the value is just laid out anew.
    const std::string stored = formats.edit.GetStored();
    formats.edit.settings.Mask = value;
    formats.list.settings.Mask = value;
    formats.edit.SetStored(stored);
    ShowEditText(formats.edit.GetDisplay());
    InvalidateControl();
    SetModifiedFlag();
}

// Both portions are checked before either changes, so a refused value changes nothing. A
// portion that shows a field takes the field's own decimals; an edit portion that is linked
// but has no field yet is treated as unbound.
void CDroskCtrl::SetDecimals(std::int16_t value)
{
    // Brings the request into 0 to 10 before any check, so -3 is treated as 0 and 15 as 10.
    const std::int16_t clamped = std::clamp<std::int16_t>(value, 0, 10);
    const auto tooLarge = [this] {
        ThrowError(com::CTL_E_INVALIDPROPERTYVALUE, "The " + DisplayName() + " Decimals property is too large");
    };
    std::int16_t listDecimals = clamped;
    if (IsListBound() && listPortion.link != foundation::LinkHandle::None) {
        // A linked list ignores the requested number: an expression gets 0 decimals, and a field
        // gets those the master reports for it.
        listDecimals = listPortion.isExpression
            ? 0
            : static_cast<std::int16_t>(Master().FieldDecimals(listPortion.link, listPortion.fieldIndex));
    } else if (formats.list.settings.MaxLength - 2 < clamped) {
        // MaxLength has to exceed Decimals by at least two. With MaxLength 5, 3 decimals pass
        // because 5 - 2 is 3, and 4 are refused. SetMaxLength keeps the same margin from its side
        // for a numeric format.
        tooLarge();
    }
    std::int16_t editDecimals = clamped;
    if (foundation::IsNameSet(DataSourceEdit) && editPortion.link != foundation::LinkHandle::None
        && editPortion.fieldIndex > 0)
        editDecimals = static_cast<std::int16_t>(Master().FieldDecimals(editPortion.link, editPortion.fieldIndex));
    else if (formats.edit.settings.MaxLength - 2 < clamped)
        tooLarge();
    formats.list.settings.Decimals = listDecimals;
    formats.edit.settings.Decimals = editDecimals;
    SetModifiedFlag();
}

void CDroskCtrl::SetMaxLength(std::int32_t value)
{
    // The requested value is not used for the list. A linked list takes its length from its
    // expression or field here, with 0 for an expression that has not been resolved, and an
    // unlinked one keeps what it has.
    if (IsListBound() && listPortion.link != foundation::LinkHandle::None) {
        if (listPortion.isExpression)
            formats.list.settings.MaxLength = listPortion.expr ? listPortion.expr->length : 0;
        else
            formats.list.settings.MaxLength = Master().FieldWidth(listPortion.link, listPortion.fieldIndex);
    }
    format::FormatSettings& edit = formats.edit.settings;
    if (foundation::IsNameSet(DataSourceEdit) && editPortion.link != foundation::LinkHandle::None
        && editPortion.fieldIndex > 0) {
        // The field's width, or less when asked for less: the edit never takes more than the
        // field holds.
        const std::int32_t width = Master().FieldWidth(editPortion.link, editPortion.fieldIndex);
        editPortion.maxLengthAsked = value;
        // With a field 20 wide, asking for 50 gives 20, asking for 10 gives 10, and 0 or less
        // gives the full 20. The request itself is remembered in maxLengthAsked.
        edit.MaxLength = value > 0 ? std::min(width, value) : width;
    } else {
        // The smallest length the format can work with: two decimals need at least 4 in a numeric
        // format, the mask CCYY/MM/DD needs 10, and a format without such needs takes 1.
        std::int32_t least = 1;
        if (edit.FormatType == FormatType::Numeric)
            least = edit.Decimals + 2;
        else if (edit.FormatType == FormatType::Date || edit.FormatType == FormatType::Masked)
            least = static_cast<std::int32_t>(edit.Mask.size());
        if (value < least)
            ThrowError(com::CTL_E_INVALIDPROPERTYVALUE, "The " + DisplayName() + " MaxLength property is too small");
        editPortion.maxLengthAsked = value;
        edit.MaxLength = value;
    }
    // An existing window must learn of the new limit at once. A negative length would turn into a
    // huge count in the unsigned parameter, so it is raised to 0, which the combo takes as its own
    // maximum.
    SendCombo(CB_LIMITTEXT, static_cast<WPARAM>(std::max(edit.MaxLength, 0)));
    SetModifiedFlag();
}

// --- Text and selection -------------------------------------------------------------------

std::string CDroskCtrl::GetTextProperty() const
{
    // Computed from the edit format and not from the Text member, which holds what was last
    // written through WriteText. Edits that have reached the format since then are therefore
    // included.
    return StoresStoredForm(formats.edit.settings.FormatStripping) ? formats.edit.GetStoredField()
                                                                   : formats.edit.GetDisplay();
}

void CDroskCtrl::SetTextProperty(const std::string& value)
{
    WriteText(value);
    SetModifiedFlag();
}

// Text as the property and the data side write it; only a caller's own write marks the
// control modified, not a value loaded from the field.
void CDroskCtrl::WriteText(const std::string& value)
{
    // FormatStripping decides both how the value is read and what Text keeps. Under 0 it is
    // display form and kept so, under 1 it is read as display form and kept in stored form, and
    // under 2 and 3 it is taken as stored form and kept as given.
    switch (formats.edit.settings.FormatStripping) {
    case 0:
        formats.edit.SetDisplayText(value);
        Text = value;
        break;
    case 1:
        formats.edit.SetDisplayText(value);
        Text = formats.edit.GetStored();
        break;
    default:
        formats.edit.SetStored(value);
        Text = value;
        break;
    }
    ShowEditText(formats.edit.GetDisplay());
    // Outside a notification the window shows the value now; a refresh still pending from an
    // earlier load would put that older value back.
    if (!editPortion.inNotification)
        editPortion.textRefreshPending = false;
    // A value set from outside replaces what the user typed: it cannot be undone into it.
    editPortion.undo.Forget();
    // Cleared ahead of WriteBack, so that a state WriteBack sets for the new value is not wiped
    // out afterwards.
    editPortion.dateUnwritten = false;
    WriteBack();
    // At design time the base class's text and the drawing of the control have to follow the value
    // as well.
    if (!IsRunMode()) {
        SetText(Text);
        InvalidateControl();
    }
}

void CDroskCtrl::SetValueFromData(const std::string& stored)
{
    // WriteText expects the form that FormatStripping names. Under 2 and 3 the stored value
    // already has it; under 0 and 1 it is first passed through the format and handed on as display
    // text, or it would be misread as such.
    if (StoresStoredForm(formats.edit.settings.FormatStripping)) {
        WriteText(stored);
    } else {
        formats.edit.SetStored(stored);
        WriteText(formats.edit.GetDisplay());
    }
}

std::int16_t CDroskCtrl::GetSelStart() const
{
    RequireRunModeForRead();
    LRESULT selection = SendCombo(CB_GETEDITSEL);
    // CB_GETEDITSEL packs the start into the low word and the end into the high word. CB_ERR has
    // to be sorted out before the split, as its low word would read as 65535.
    return selection == CB_ERR ? 0 : static_cast<std::int16_t>(LOWORD(static_cast<DWORD_PTR>(selection)));
}

std::int16_t CDroskCtrl::GetSelLength() const
{
    RequireRunModeForRead();
    LRESULT selection = SendCombo(CB_GETEDITSEL);
    if (selection == CB_ERR)
        return 0;
    const auto bits = static_cast<DWORD_PTR>(selection);
    // With 3 in the low word and 7 in the high word the length is 4.
    return static_cast<std::int16_t>(HIWORD(bits) - LOWORD(bits));
}

std::string CDroskCtrl::GetSelText() const
{
    const int start = GetSelStart();
    const int length = GetSelLength();
    const std::string shown = GetTextProperty();
    // A start past the end would make substr throw, so it gives an empty text; a length that runs
    // past the end is simply cut off by substr. The run-mode check is made by the two getters
    // above.
    if (start < 0 || length <= 0 || static_cast<std::size_t>(start) >= shown.size())
        return "";
    return shown.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

void CDroskCtrl::SetSelStart(std::int16_t value)
{
    RequireRunModeForWrite();
    LRESULT selection = SendCombo(CB_GETEDITSEL);
    if (selection == CB_ERR)
        return;
    const int end = HIWORD(static_cast<DWORD_PTR>(selection));
    // The end of the selection stays where it is unless the new start passes it. From 2 to 6, a
    // start of 4 gives 4 to 6, and a start of 9 gives an empty selection at 9. Negative values
    // count as 0.
    const int start = std::max<int>(value, 0);
    SendCombo(CB_SETEDITSEL, 0, MAKELPARAM(start, std::max(start, end)));
}

void CDroskCtrl::SetSelLength(std::int16_t value)
{
    RequireRunModeForWrite();
    LRESULT selection = SendCombo(CB_GETEDITSEL);
    if (selection == CB_ERR)
        return;
    const int start = LOWORD(static_cast<DWORD_PTR>(selection));
    // A negative length counts as 0 and leaves a bare caret at the start. The end is capped at
    // 0x7FFF when sent, so it fits its word and cannot be taken for a negative position: start 10
    // with length 32767 ends at 32767, not 32777.
    const int end = std::max(start + std::max<int>(value, 0), start);
    SendCombo(CB_SETEDITSEL, 0, MAKELPARAM(start, std::min(end, 0x7FFF)));
}

void CDroskCtrl::SetSelText(const std::string& value)
{
    RequireRunModeForWrite();
    LRESULT selection = SendCombo(CB_GETEDITSEL);
    if (selection == CB_ERR)
        return;
    const auto bits = static_cast<DWORD_PTR>(selection);
    // A nonzero result means the edit format took the text, and the window is then shown from the
    // format. On 0 the text is put straight into what the window shows.
    if (formats.edit.InsertText(value, LOWORD(bits), HIWORD(bits)) != 0) {
        RefreshEditWindowFromFormat();
    } else {
        std::string shown = WindowText();
        // Both positions are limited to the text just read, since replace throws on a start beyond
        // the end. For "abcdef" with 2 to 4 selected, the value "X" gives "abXef".
        const std::size_t start = std::min<std::size_t>(LOWORD(bits), shown.size());
        const std::size_t end = std::clamp<std::size_t>(HIWORD(bits), start, shown.size());
        shown.replace(start, end - start, value);
        ShowEditText(shown);
    }
    WriteBack();
}

// --- List items ---------------------------------------------------------------------------

std::string CDroskCtrl::PrepareListItem(const std::string& item)
{
    if (!StoresStoredForm(formats.list.settings.FormatStripping))
        return item;
    // The list format serves as a converter here, so whatever value it held before is overwritten.
    formats.list.SetStored(item);
    return formats.list.GetDisplay();
}

void CDroskCtrl::AddItem(const std::string& item, std::int32_t index)
{
    // A bound list shows records, so the call is ignored without an error; SetList raises one in
    // the same situation.
    if (IsListBound())
        return;
    const std::string shown = PrepareListItem(item);
    // CB_ADDSTRING lets a sorted combo choose the place and otherwise appends. CB_INSERTSTRING
    // puts the item at the given row even in a sorted combo.
    if (index < 0)
        SendCombo(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    else
        SendCombo(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(shown.c_str()));
}

void CDroskCtrl::RemoveItem(std::int32_t index)
{
    // Ignored for a bound list and for a negative index; an index past the last row is refused by
    // the combo itself.
    if (!IsListBound() && index >= 0)
        SendCombo(CB_DELETESTRING, static_cast<WPARAM>(index));
}

void CDroskCtrl::Clear()
{
    if (!IsListBound())
        SendCombo(CB_RESETCONTENT);
}

std::string CDroskCtrl::GetList(std::int32_t index)
{
    RequireRunModeForRead();
    if (IsListBound()) {
        // The index of a bound list is a record number, whatever rows are shown; the list data
        // file goes back to where it stood.
        if (index < 1 || index > access.RecordCount())
            return "";
        // Reading the value moves the list's data file, so the present record is noted first, and
        // the file goes back once the value has been copied out.
        const std::int32_t back = access.CurrentRecordNumber();
        if (access.GoToRecord(index) != foundation::DATA_OK)
            return "";
        const std::string value = CurrentListValue(ListValueForm::Stored);
        access.GoToRecord(back);
        // The value passes through the list format to come out as the list's FormatStripping asks:
        // stored form under 2 and 3, display form under 0 and 1.
        const std::int16_t stripping = formats.list.settings.FormatStripping;
        if (stripping == 2)
            formats.list.SetDisplayText(value);
        else
            formats.list.SetStoredField(value);
        return StoresStoredForm(stripping) ? formats.list.GetStoredField() : formats.list.GetDisplay();
    }
    // An unbound list counts its rows from 0, whereas the record numbers above start at 1.
    if (index < 0)
        return "";
    std::string row = widgets::ComboItemText(GetSafeHwnd(), index);
    // Rows hold the display form that PrepareListItem made of them, so under 2 and 3 the text is
    // turned back into the stored form the caller originally gave.
    if (StoresStoredForm(formats.list.settings.FormatStripping)) {
        formats.list.SetDisplayText(row);
        return formats.list.GetStored();
    }
    return row;
}

void CDroskCtrl::SetList(std::int32_t index, const std::string& value)
{
    RequireRunModeForWrite();
    if (IsListBound())
        SetNotSupported();
    const std::string shown = PrepareListItem(value);
    if (index < 0) {
        SendCombo(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        return;
    }
    // The combo has no message to change a row's text, so the row is deleted and inserted again at
    // the same index. If there is no such row nothing is inserted: with three rows, index 3 does
    // nothing, while a negative index appends.
    if (SendCombo(CB_DELETESTRING, static_cast<WPARAM>(index)) == CB_ERR)
        return;
    SendCombo(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(shown.c_str()));
}

std::int32_t CDroskCtrl::GetListCount() const
{
    RequireRunModeForRead();
    // A bound list gives no count, so callers must not use the result as a loop limit without
    // looking at its sign.
    if (IsListBound())
        return -1;
    LRESULT count = SendCombo(CB_GETCOUNT);
    return count == CB_ERR ? 0 : static_cast<std::int32_t>(count);
}

void CDroskCtrl::SetListCount(std::int32_t) { SetNotSupported(); }

std::int32_t CDroskCtrl::GetListIndex() const
{
    RequireRunModeForRead();
    if (IsListBound())
        return listPortion.rows.SelectedRecord() == 0 ? -1 : listPortion.rows.SelectedRecord();
    LRESULT selected = SendCombo(CB_GETCURSEL);
    return selected < 0 ? -1 : static_cast<std::int32_t>(selected);
}

void CDroskCtrl::SetListIndex(std::int32_t value)
{
    RequireRunModeForWrite();
    if (IsListBound()) {
        // The value is a record number of the list data file; -1 clears the selection.
        if (value == -1) {
            listPortion.rows.ClearSelection();
        } else if (listPortion.link != foundation::LinkHandle::None && listPortion.data != nullptr) {
            // Reached only with a linked list whose data is there; before that the request is
            // dropped without an error.
            ChooseListRecord(value);
        }
        return;
    }
    SendCombo(CB_SETCURSEL, static_cast<WPARAM>(value));
    // The combo sends no selection notification for CB_SETCURSEL, so the edit format and the field
    // are brought up to date here. A value of -1, or one past the last row, clears the combo's
    // selection and leaves both alone.
    if (value >= 0 && value < GetListCount()) {
        formats.edit.SetDisplayText(widgets::ComboItemText(GetSafeHwnd(), value));
        WriteBack();
    }
}

void CDroskCtrl::LoadListItems()
{
    std::string remaining = ListItems;
    // Gives the last line the same ending as the others, so one rule cuts them all. "One\r\nTwo"
    // becomes "One\r\nTwo\r\n" and yields "One" and "Two".
    if (!remaining.empty() && remaining.back() != '\n')
        remaining += "\r\n";
    // Stops on a lone line feed without making an item of it. An empty line that ends in CR LF
    // does add an empty item.
    while (!remaining.empty() && remaining != "\n") {
        const std::size_t lineFeed = remaining.find('\n');
        if (lineFeed == std::string::npos)
            break; // cannot happen: the text ends in a line feed
        // The character before the line feed is the CR of a CR LF pair; a bare line feed
        // costs the item its last character.
        const std::string item = remaining.substr(0, lineFeed == 0 ? 0 : lineFeed - 1);
        remaining.erase(0, lineFeed + 1);
        // The index -1 appends in the order of the lines, or leaves the place to a sorted combo.
        AddItem(item, -1);
    }
}

bool CDroskCtrl::ValidDate() const
{
    RequireRunModeForRead();
    // Works on the stored form, so the mask's separators do not matter. A blank date gives false,
    // either for being too short or for having no month.
    return IsValidStoredDate(formats.edit.GetStored());
}

} // namespace velk::drosk
