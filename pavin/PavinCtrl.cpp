// The list control object: dispatch interface, events, persistence, the property rules, the
// items and the selection.

#include "pavin/PavinCtrl.h"

#include <algorithm>
#include <limits>

#include "pavin/PavinPages.h"
#include "platform/control/PropExchange.h"
#include "platform/gfx/GdiObjects.h"
#include "platform/widgets/ListBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace velk::pavin {

using namespace control;

// The constructor and OnResetState both take their settings from here, so a new control and a
// reset one start from the same format.
format::FormatSettings DefaultItemSettings()
{
    // The list only converts between stored and display form; it never edits with prompts, nor
    // fills in a month's name.
    return foundation::ControlFormatDefaults();
}

// The fields are members that the base and the record access keep views of; nothing reads them
// during construction.
CPavinCtrl::CPavinCtrl()
    : CVelkControlOf(foundation::VelkListKind, usabilityFlags, PavinModule().Controls())
    , FormatProperties({&itemFormat})
    , access(foundation::ListFields {binding.data, binding.expr, binding.isExpression, DataExpr, DataTag, binding.ok},
          foundation::ListControlAccess, *this)
{
    SetInitialSize(120, 96);
    itemFormat.settings = DefaultItemSettings();
}

CPavinCtrl::~CPavinCtrl()
{
    // The drag timer is tied to the window handle, so it is stopped first, while that handle can
    // still be asked for.
    listBox.dragStep.Stop(GetSafeHwnd());
    // The master was given this object's address together with NotificationRoutine when the list
    // was linked. The link has to go before the members do, or a later notification would call
    // into a destroyed control.
    UnlinkList();
    if (listBox.backBrush)
        ::DeleteObject(listBox.backBrush);
}

// --- Interfaces -------------------------------------------------------------------------------

const com::DispatchMap& CPavinCtrl::ClassDispatchMap()
{
    using C = CPavinCtrl;
    // The map is built on the first call and then shared by all instances, so nothing in the
    // builder chain may depend on one control's state.
    static const com::DispatchMap map = [] {
        // DataSource and DataExpr are registered as a member plus a handler without arguments: the
        // handler finds the new value already in the member and cannot see the old one. The
        // entries with a getter and a setter leave storing, and refusing, a value to the setter.
        com::DispatchMapBuilder<C> builder("_DVelkList", IID_DVelkList, "Dispatch interface for VelkList Control");
        builder.PropertyEx("ToolTipText", dispidToolTipText, &C::GetToolTipText, &C::SetToolTipText)
            .PropertyEx("ToolTipEnabled", dispidToolTipEnabled, &C::GetToolTipEnabled, &C::SetToolTipEnabled)
            .Property("DataSource", dispidDataSource, &C::DataSource, &C::OnDataSourceChanged)
            .Property("DataExpr", dispidDataExpr, &C::DataExpr, &C::OnDataExprChanged)
            .PropertyEx("Visibility", dispidVisibility, &C::GetVisibility, &C::SetVisibility)
            .PropertyEx("Columns", dispidColumns, &C::GetColumns, &C::SetColumns)
            .PropertyEx("ListCount", dispidListCount, &C::GetListCount, &C::SetListCount)
            .PropertyEx("ListIndex", dispidListIndex, &C::GetListIndex, &C::SetListIndex)
            .PropertyEx("MultiSelect", dispidMultiSelect, &C::GetMultiSelect, &C::SetMultiSelect)
            .PropertyEx("SelCount", dispidSelCount, &C::GetSelCount, &C::SetSelCount)
            .PropertyEx("Sorted", dispidSorted, &C::GetSorted, &C::SetSorted)
            .PropertyEx("TopIndex", dispidTopIndex, &C::GetTopIndex, &C::SetTopIndex)
            .PropertyEx("FormatType", dispidFormatType, &C::GetFormatType, &C::SetFormatType);
        foundation::AddTextFormatMembers(builder, dispidCase, dispidFormatStripping, dispidMask)
            .PropertyEx("Decimals", dispidDecimals, &C::GetDecimals, &C::SetDecimals);
        // The helper below receives just the first id and numbers its members on from there.
        // Renumbering the ids so that this distance changes stops the build here, instead of tying
        // a property to another one's id.
        static_assert(dispidNegativeTrailer == dispidDecimalChar + 6, "the number-format ids run on");
        foundation::AddNumberFormatMembers(builder, dispidDecimalChar);
        builder.PropertyEx("MaxLength", dispidMaxLength, &C::GetMaxLength, &C::SetMaxLength)
            .PropertyEx("DataTag", dispidDataTag, &C::GetDataTag, &C::SetDataTag)
            .PropertyEx("ListItems", dispidListItems, &C::GetListItems, &C::SetListItems)
            .PropertyEx("DataAction", dispidDataAction, &C::GetDataAction, &C::SetDataAction)
            .PropertyEx("DefaultDate", dispidDefaultDate, &C::GetDefaultDate, &C::SetDefaultDate)
            .Method("AddItem", dispidAddItem, &C::AddItem, {"item", "index"})
            .Method("RemoveItem", dispidRemoveItem, &C::RemoveItem, {"index"})
            .Method("Clear", dispidClear, &C::Clear)
            .Method("SetSelected", dispidSetSelected, &C::SetSelected, {"index", "selected"})
            .Method("GetSelected", dispidGetSelected, &C::GetSelected, {"index"})
            .IndexedProperty("List", dispidList, &C::GetList, &C::SetList, {"index"})
            .PropertyEx("Appearance", dispidAppearance, &C::GetAppearance, &C::SetAppearance)
            .StockProperty(com::DISPID_TEXT, &COleControl::GetText, &COleControl::SetText);
        foundation::AddStockProperties(builder);
        foundation::AddStockMethods(builder);
        return builder.ErrorSource("VelkList").Build();
    }();
    return map;
}

const com::EventMap& CPavinCtrl::ClassEventMap()
{
    static const com::EventMap map = [] {
        com::EventMapBuilder builder("_DVelkListEvents", IID_DVelkListEvents, "Event interface for VelkList Control");
        // FireChoice passes its record arguments in this order, the new record before the old one;
        // both places have to change together.
        builder.Event("SelChange", eventidSelChange)
            .Event("Reposition", eventidReposition, {{"NewRecord", com::VT_I4, ""}, {"OldRecord", com::VT_I4, ""}});
        foundation::AddKeyAndMouseEvents(builder).StockEvent(com::DISPID_CLICK).StockEvent(com::DISPID_DBLCLICK);
        return foundation::AddErrorEvent(builder).Build();
    }();
    return map;
}

std::vector<CLSID> CPavinCtrl::GetPropPageIDs() const
{
    return {CLSID_PavinPropPage, CLSID_PavinPropPageData, CLSID_PavinPropPageFormatting, CLSID_PavinPropPageNumeric,
            CLSID_CFontPropPage, CLSID_CColorPropPage};
}

DWORD CPavinCtrl::GetStockPropMask() const
{
    return STOCKPROP_BACKCOLOR | STOCKPROP_FORECOLOR | STOCKPROP_FONT | STOCKPROP_ENABLED | STOCKPROP_TEXT;
}

// --- Persistence --------------------------------------------------------------------------------

void CPavinCtrl::DoPropExchange(CPropExchange* exchange)
{
    // The exchange works on the members themselves and not through the setters, so loading is not
    // stopped by RequireFormatChange or by the run-mode checks. In the PX_Choice lines the numbers
    // are the default, the least and the greatest value: FormatStripping starts at 3 and ranges
    // from 0 to 3. The defaults are also what OnResetState restores, so they must agree with each
    // other, as 2 decimals do with a length of 256.
    BeginPropExchange();
    format::FormatSettings& format = itemFormat.settings;
    ExchangeAppearance(exchange);
    PX_Bool(exchange, "AutoMonthFillin", format.AutoMonthFillin, false);
    PX_Choice(exchange, "Columns", columns, 0, 0, std::numeric_limits<std::int16_t>::max());
    PX_Choice(exchange, "DataAction", DataAction, 0, 0, 2);
    PX_String(exchange, "DataExpr", DataExpr, foundation::NoneName);
    PX_String(exchange, "DataSource", DataSource, foundation::NoneName);
    PX_String(exchange, "DataTag", DataTag, foundation::NaturalOrderName);
    PX_String(exchange, "DecimalChar", format.DecimalChar, ".");
    PX_Choice(exchange, "FormatStripping", format.FormatStripping, 3, 0, 3);
    PX_Choice(exchange, "FormatType", format.FormatType, 0, 0, 3);
    PX_String(exchange, "NegativeLeader", format.NegativeLeader, "-");
    PX_String(exchange, "NegativeTrailer", format.NegativeTrailer, "");
    PX_String(exchange, "PositiveLeader", format.PositiveLeader, " ");
    PX_String(exchange, "PositiveTrailer", format.PositiveTrailer, "");
    PX_String(exchange, "Mask", format.Mask, "");
    PX_Choice(exchange, "MultiSelect", multiSelect, 0, 0, 2);
    PX_Bool(exchange, "Sorted", sorted, false);
    PX_String(exchange, "ThouSeparatorChar", format.ThouSeparatorChar, ",");
    PX_Bool(exchange, "ThouSeparatorEnabled", format.ThouSeparatorEnabled, false);
    ExchangeVersion(exchange, MAKELONG_VERSION(1, 0), TRUE);
    ExchangeStockProps(exchange);
    PX_Choice(exchange, "Case", format.Case, 0, 0, 2);
    PX_Short(exchange, "Decimals", format.Decimals, 2);
    PX_String(exchange, "ListItems", ListItems, "");
    PX_Long(exchange, "MaxLength", format.MaxLength, 256);
    ExchangeToolTip(exchange, "VelkList");
    ExchangeVisibility(exchange);
    PX_Double(exchange, "DefaultDate", format.DefaultDate, 0.0);
    ExchangeContainerID(exchange);
    EndPropExchange();
}

// Returns the control to its initial state in a fixed order: first what reaches outside the object
// (the timer and the master's link), then the binding and window flags, and last the properties.
// Unlinking comes before the binding's fields are cleared because it works from the link and data
// they describe.
void CPavinCtrl::OnResetState()
{
    listBox.dragStep.Stop(GetSafeHwnd());
    UnlinkList();
    binding.fieldIndex = -1;
    binding.isExpression = false;
    binding.rows.Reset();
    listBox.thumbPositioning = false;
    listBox.shiftDown = false;
    listBox.ctrlDown = false;
    binding.ok = true;
    listBox.sizeRefreshPending = true;
    // While this is false, a change of DataSource clears DataExpr and DataTag but makes no link;
    // linking waits until the list has started running.
    listBox.runStarted = false;
    // Settings that DoPropExchange does not carry are restored here; those it does carry are then
    // written again by the exchange in the base call.
    itemFormat.settings = DefaultItemSettings();
    CVelkControl::OnResetState(); // exchanges every property with its default
    // The text is a stock property and takes part in the exchange above, so the name is set
    // afterwards, or the exchange would replace it.
    SetText(DisplayName());
}

// --- Availability ---------------------------------------------------------------------------

void CPavinCtrl::RequireFormatChange() const
{
    // A bound list passes even at run time, because AttachDataFile and OnDataExprChanged call
    // SetDecimals and SetMaxLength themselves to take over the field's values. An unbound list has
    // its format fixed once it runs.
    if (IsRunMode() && !IsBound())
        SetNotSupported();
}

// --- Layout properties --------------------------------------------------------------------------

std::int16_t CPavinCtrl::GetColumns() const { return IsBound() ? 0 : columns; }

// Columns can be set at design time alone. A bound list stores 0 whatever is passed, and a
// negative value counts as 0, so -3 gives a list without columns.
void CPavinCtrl::SetColumns(std::int16_t value)
{
    if (IsRunMode())
        SetNotSupported();
    if (IsBound()) {
        columns = 0;
    } else {
        value = std::max<std::int16_t>(value, 0);
        if (value != columns) {
            columns = value;
            InvalidateControl();
        }
    }
    SetModifiedFlag();
}

// Run-time callers are refused, so code inside the class reads the member instead. The member can
// still be nonzero on a bound list, as loading writes it unchecked; that is why the selection
// methods test multiSelect together with IsBound().
std::int16_t CPavinCtrl::GetMultiSelect() const
{
    if (IsRunMode())
        GetNotSupported();
    return IsBound() ? 0 : multiSelect;
}

void CPavinCtrl::SetMultiSelect(std::int16_t value)
{
    if (IsRunMode())
        SetNotSupported();
    if (IsBound()) {
        multiSelect = 0;
    } else {
        // Values other than the two multiple-selection modes fall back to single selection: 3 or
        // -1 becomes 0.
        if (value != 1 && value != 2)
            value = 0;
        if (value != multiSelect) {
            multiSelect = value;
            InvalidateControl();
        }
    }
    SetModifiedFlag();
}

// A list that holds no items of its own reports false, but the stored flag is left as it was and
// shows again once the list holds items.
bool CPavinCtrl::GetSorted() const { return HoldsItems() ? sorted : false; }

void CPavinCtrl::SetSorted(bool value) { SetSortedProperty(sorted, value, HoldsItems()); }

void CPavinCtrl::SetListItems(const std::string& value) { SetListItemsProperty(ListItems, value); }

// --- Format properties --------------------------------------------------------------------------

void CPavinCtrl::SetFormatType(std::int16_t value)
{
    RequireFormatChange();
    value = FormatType::Normalised(value);
    format::FormatSettings& format = itemFormat.settings;
    if (value == format.FormatType)
        return;
    // The type is stored before the mask and length are adjusted, because SetMaxLength checks its
    // argument against the type then in force.
    format.FormatType = value;
    // Changing the type replaces the mask, also one the user had entered; types other than date
    // and masked get an empty one. This has to come before the length test below, which measures
    // the new mask.
    SetMask(value == FormatType::Date ? "CCYY/MM/DD" : value == FormatType::Masked ? "(999) 999-9999" : "");
    if (value == FormatType::Numeric) {
        // A number needs room for its decimals and two more characters. With 2 decimals and a
        // length of 3, the test 3 < 4 holds and the length becomes 5, which passes the minimum of
        // 4 in SetMaxLength.
        if (format.MaxLength < format.Decimals + 2)
            SetMaxLength(format.Decimals + 3);
    } else if (value == FormatType::Date || value == FormatType::Masked) {
        // The length grows to fit the mask but never shrinks here: the date mask has 10
        // characters, so a length of 8 becomes 10 while 256 stays.
        auto maskLength = static_cast<std::int32_t>(format.Mask.size());
        if (format.MaxLength < maskLength)
            SetMaxLength(maskLength);
    }
    SetModifiedFlag();
}

void CPavinCtrl::SetMask(const std::string& value)
{
    RequireFormatChange();
    itemFormat.settings.Mask = value;
    InvalidateControl();
    SetModifiedFlag();
}

// While bound and linked, Decimals and MaxLength follow the field (or the expression) the list
// shows; a list that names neither keeps its own values.
std::int16_t CPavinCtrl::GetDecimals()
{
    // Reading the property also refreshes the stored setting from the master, so the formatter
    // works with the field's own decimals afterwards. This is why the getter is not const.
    if (IsBound() && HasFieldLink() && binding.fieldIndex >= 1)
        itemFormat.settings.Decimals
            = static_cast<std::int16_t>(Master().FieldDecimals(binding.link, binding.fieldIndex));
    return itemFormat.settings.Decimals;
}

void CPavinCtrl::SetDecimals(std::int16_t value)
{
    RequireFormatChange();
    format::FormatSettings& format = itemFormat.settings;
    // On a linked list the argument is ignored: an expression gets 0 decimals, a field its own
    // number. Callers such as AttachDataFile therefore pass 2 merely to start this refresh.
    if (IsBound() && binding.link != LinkHandle::None) {
        if (binding.isExpression)
            format.Decimals = 0;
        else if (binding.fieldIndex >= 1)
            format.Decimals = static_cast<std::int16_t>(Master().FieldDecimals(binding.link, binding.fieldIndex));
        SetModifiedFlag();
        return;
    }
    // The value is brought into 0 to 10 before it is compared with the length, so 12 is stored as
    // 10 when the length allows it. With a length of 5 the limit is 5 - 2 = 3: 3 is accepted and 4
    // raises the error.
    value = std::clamp<std::int16_t>(value, 0, 10);
    if (format.MaxLength - 2 < value)
        ThrowError(com::CTL_E_INVALIDPROPERTYVALUE, "The " + DisplayName() + " Decimals property is too large");
    format.Decimals = value;
    SetModifiedFlag();
}

std::int32_t CPavinCtrl::GetMaxLength()
{
    // An expression's width comes from its parsed form, a field's from the master. If neither is
    // resolved, the stored value is returned unchanged.
    if (IsBound() && binding.link != LinkHandle::None) {
        if (binding.isExpression && binding.expr)
            itemFormat.settings.MaxLength = access.ListExpressionLength();
        else if (binding.fieldIndex >= 1)
            itemFormat.settings.MaxLength = Master().FieldWidth(binding.link, binding.fieldIndex);
    }
    return itemFormat.settings.MaxLength;
}

void CPavinCtrl::SetMaxLength(std::int32_t value)
{
    RequireFormatChange();
    format::FormatSettings& format = itemFormat.settings;
    if (IsBound() && binding.link != LinkHandle::None) {
        // Called for its side effect: it stores the width of the field or expression, and the
        // value passed in is not used.
        GetMaxLength();
        SetModifiedFlag();
        return;
    }
    // The least length depends on the type: 1 for plain text, decimals plus 2 for numbers, and the
    // mask's size for dates and masked text, so "CCYY/MM/DD" needs 10. A shorter value raises an
    // error rather than being adjusted.
    std::int32_t least = 1;
    if (format.FormatType == FormatType::Numeric)
        least = format.Decimals + 2;
    else if (format.FormatType == FormatType::Date || format.FormatType == FormatType::Masked)
        least = static_cast<std::int32_t>(format.Mask.size());
    if (value < least)
        ThrowError(com::CTL_E_INVALIDPROPERTYVALUE, "The " + DisplayName() + " MaxLength property is too small");
    format.MaxLength = value;
    SetModifiedFlag();
}

// --- Items --------------------------------------------------------------------------------------

LRESULT CPavinCtrl::SendList(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Without a window the answer is LB_ERR, which is -1. Callers rely on it: counts are raised to
    // 0, a selection reads as none, and RowText returns an empty string.
    if (!GetSafeHwnd())
        return LB_ERR;
    return ::SendMessage(GetSafeHwnd(), message, wParam, lParam);
}

namespace {

// The pointer is into the caller's string, which must live until SendMessage returns; the callers
// pass a named local.
LPARAM TextParameter(const std::string& itemText) { return reinterpret_cast<LPARAM>(itemText.c_str()); }
// A negative index keeps its sign at the width of a pointer, so -1 arrives with all bits set,
// which LB_SETCURSEL takes as "no selection".
WPARAM IndexParameter(std::int32_t index) { return static_cast<WPARAM>(static_cast<std::intptr_t>(index)); }

} // namespace

// Turns a stored value into the text a row shows. Below FormatStripping::Text the caller is taken
// to supply display text already, so it goes in untouched; otherwise it passes through itemFormat,
// whose previous value is lost.
std::string CPavinCtrl::PrepareItem(const std::string& value)
{
    if (itemFormat.settings.FormatStripping < FormatStripping::Text)
        return value;
    itemFormat.SetStored(value);
    return itemFormat.GetDisplay();
}

void CPavinCtrl::AddItem(const std::string& item, std::int32_t index)
{
    if (!HoldsItems())
        return;
    std::string itemText = PrepareItem(item);
    // LB_ADDSTRING puts the item in its sorted place in a sorted list box and at the end of
    // others. LB_INSERTSTRING uses the given position and does not sort.
    if (index < 0)
        SendList(LB_ADDSTRING, 0, TextParameter(itemText));
    else
        SendList(LB_INSERTSTRING, IndexParameter(index), TextParameter(itemText));
}

void CPavinCtrl::RemoveItem(std::int32_t index)
{
    if (!HoldsItems() || index < 0)
        return;
    SendList(LB_DELETESTRING, IndexParameter(index));
}

void CPavinCtrl::Clear()
{
    if (HoldsItems())
        SendList(LB_RESETCONTENT);
}

void CPavinCtrl::LoadListItems()
{
    // Emptying the list first lets this run again on each link or attach without doubling the
    // items.
    SendList(LB_RESETCONTENT);
    std::string rest = ListItems;
    // The last item gets a line end if it lacks one, so the loop can treat all items alike:
    // "Red\r\nBlue" becomes "Red\r\nBlue\r\n" and yields "Red" (feed at 4, 3 characters) and then
    // "Blue".
    if (!rest.empty() && rest.back() != '\n')
        rest += "\r\n";
    // An item ends one character before its line feed: the CR of a CR LF pair. Bare line feeds
    // therefore cost an item its last character, as lists typed with CR LF never notice.
    while (!rest.empty() && rest != "\n") {
        std::size_t feed = rest.find('\n');
        if (feed == std::string::npos)
            break;
        // A line feed at position 0 is handled apart because feed - 1 would wrap round to the
        // largest size and take the whole remaining text as the item.
        std::string item = feed == 0 ? std::string() : rest.substr(0, feed - 1);
        rest.erase(0, feed + 1);
        AddItem(item, -1);
    }
}

std::string CPavinCtrl::RowText(std::int32_t row) const
{
    LRESULT length = SendList(LB_GETTEXTLEN, IndexParameter(row));
    if (length < 0)
        return {};
    // LB_GETTEXTLEN does not count the terminating null that LB_GETTEXT writes, so the buffer has
    // one character more and is cut back afterwards.
    std::string itemText(static_cast<std::size_t>(length) + 1, '\0');
    SendList(LB_GETTEXT, IndexParameter(row), reinterpret_cast<LPARAM>(itemText.data()));
    itemText.resize(static_cast<std::size_t>(length));
    return itemText;
}

std::int32_t CPavinCtrl::RecordCount() { return access.RecordCount(); }

// In record mode the index is a record number from 1; otherwise it is a row from 0. An index out
// of range gives an empty string. Besides returning text, the call leaves an item's value in
// itemFormat, which ChosenValue reads right after it.
std::string CPavinCtrl::GetList(std::int32_t index)
{
    RequireRunModeForRead();
    format::FormatSettings& format = itemFormat.settings;
    if (IsRecordMode()) {
        if (index < 1 || index > RecordCount())
            return {};
        // The value is read by moving the data file to the record, so the present position is
        // noted and restored. Without that, reading List would leave the shared file on another
        // record.
        std::int32_t back = access.CurrentRecordNumber();
        access.GoToRecord(index);
        std::string value = binding.isExpression ? RecordValueText() : std::string();
        if (!binding.isExpression)
            access.ListFieldText(binding.fieldIndex, value);
        access.GoToRecord(back);
        // An expression's result is already text for display and is returned without passing
        // through the mask and number format.
        if (binding.isExpression)
            return value;
        if (format.FormatStripping == FormatStripping::Text)
            itemFormat.SetDisplayText(value);
        else
            itemFormat.SetStoredField(value);
        return format.FormatStripping >= FormatStripping::Text ? itemFormat.GetStoredField() : itemFormat.GetDisplay();
    }
    // GetListCount gives -1 for a list that holds no items, so the second test then rejects all
    // remaining indexes.
    if (index < 0 || index >= GetListCount())
        return {};
    std::string itemText = RowText(index);
    // Needed even when the row's text is returned as it is, because ChosenValue takes its result
    // from itemFormat.
    itemFormat.SetDisplayText(itemText);
    return format.FormatStripping >= FormatStripping::Text ? itemFormat.GetStored() : itemText;
}

void CPavinCtrl::SetList(std::int32_t index, const std::string& value)
{
    RequireRunModeForWrite();
    if (!HoldsItems())
        SetNotSupported();
    std::string itemText = PrepareItem(value);
    if (index < 0) {
        SendList(LB_ADDSTRING, 0, TextParameter(itemText));
    } else {
        // A list box has no message to replace a row's text, so the row is deleted and inserted
        // again at the same index. The insertion does not sort, so the item keeps its position
        // even if its new text belongs elsewhere.
        SendList(LB_DELETESTRING, IndexParameter(index));
        SendList(LB_INSERTSTRING, IndexParameter(index), TextParameter(itemText));
    }
    SetModifiedFlag();
}

// --- Counts and selection -----------------------------------------------------------------------

std::int32_t CPavinCtrl::RowCountOfWindow() const
{
    return static_cast<std::int32_t>(std::max<LRESULT>(SendList(LB_GETCOUNT), 0));
}

std::int32_t CPavinCtrl::GetListCount() const
{
    RequireRunModeForRead();
    return HoldsItems() ? RowCountOfWindow() : -1;
}

void CPavinCtrl::SetListCount(std::int32_t) { SetNotSupported(); }

std::int32_t CPavinCtrl::GetSelCount() const
{
    RequireRunModeForRead();
    // LB_GETSELCOUNT answers for multiple-selection list boxes and returns an error for others, so
    // a single-selection list is counted by whether it has a current row.
    if (multiSelect != 0 && !IsBound())
        return static_cast<std::int32_t>(std::max<LRESULT>(SendList(LB_GETSELCOUNT), 0));
    return SendList(LB_GETCURSEL) >= 0 ? 1 : 0;
}

void CPavinCtrl::SetSelCount(std::int32_t) { SetNotSupported(); }

std::int32_t CPavinCtrl::GetListIndex() const
{
    RequireRunModeForRead();
    // Record mode answers with a record number, which need not be among the rows now shown. The
    // row map uses 0 for no selection, which callers see as -1.
    if (IsRecordMode())
        return binding.rows.SelectedRecord() == 0 ? -1 : binding.rows.SelectedRecord();
    // With multiple selection there is no single current row, so the row with the focus is
    // returned; it may itself be unselected.
    if (multiSelect != 0 && !IsBound())
        return static_cast<std::int32_t>(SendList(LB_GETCARETINDEX));
    return static_cast<std::int32_t>(SendList(LB_GETCURSEL));
}

// Setting the selection by message makes the list box send no LBN_SELCHANGE, so this moves the
// highlight without starting the handling of a user's choice.
void CPavinCtrl::SelectRow(std::int32_t row) { SendList(LB_SETCURSEL, IndexParameter(row)); }

void CPavinCtrl::SetListIndex(std::int32_t value)
{
    RequireRunModeForWrite();
    if (IsRecordMode()) {
        if (value >= 1 && value <= RecordCount()) {
            SelectRecord(value);
            SetModifiedFlag();
        } else if (value == -1) {
            binding.rows.ClearSelection();
            SetModifiedFlag();
        }
        return;
    }
    if (multiSelect != 0 && !IsBound())
        return;
    // The row is highlighted before its value is written. If the master refuses the write because
    // the record is locked or changed, WriteChosenValue moves the highlight back to the field's
    // value, and selecting afterwards would undo that.
    SelectRow(value);
    if (IsValueMode() && value >= 0)
        WriteChosenValue(value);
    SetModifiedFlag();
}

std::int32_t CPavinCtrl::GetTopIndex() const
{
    RequireRunModeForRead();
    // The first shown record stands for the top row in record mode, so the result can be passed
    // back to SetTopIndex, which also takes a record number there.
    if (IsRecordMode() && binding.rows.HasRows())
        return binding.rows.Records().front();
    return static_cast<std::int32_t>(SendList(LB_GETTOPINDEX));
}

void CPavinCtrl::SetTopIndex(std::int32_t value)
{
    RequireRunModeForWrite();
    if (IsRecordMode()) {
        if (value >= 1 && value <= RecordCount()) {
            // Refills the window from the given record while the selection stays on its own
            // record, so scrolling by program does not move the data source.
            Refill(value, foundation::RowTarget::KeepSelected, foundation::RowLayout::Force);
            UpdateScrollBar();
        }
    } else {
        SendList(LB_SETTOPINDEX, IndexParameter(value));
    }
    SetModifiedFlag();
}

bool CPavinCtrl::GetSelected(std::int32_t index) const
{
    RequireRunModeForRead();
    if (IsRecordMode())
        return index == binding.rows.SelectedRecord();
    if (index < 0 || index >= RowCountOfWindow())
        return false;
    // LB_GETSEL returns a positive number for a selected row, 0 for others and -1 on failure;
    // comparing with 0 makes a failure read as not selected.
    return SendList(LB_GETSEL, IndexParameter(index)) > 0;
}

void CPavinCtrl::SetSelected(std::int32_t index, bool selected)
{
    RequireRunModeForWrite();
    if (IsRecordMode()) {
        // Record numbers start at 1, and one outside the table is ignored without an error, as in
        // SetListIndex.
        if (index < 1 || index > RecordCount())
            return;
        if (selected) {
            SelectRecord(index);
        } else {
            binding.rows.ClearSelection();
        }
        return;
    }
    if (multiSelect != 0 && !IsBound()) {
        // The row index travels as 16 bits: -1 addresses row 65535, not every row.
        auto row = static_cast<std::uint16_t>(index);
        SendList(LB_SETSEL, selected ? TRUE : FALSE, static_cast<LPARAM>(row));
        return;
    }
    if (selected) {
        SelectRow(index);
        if (IsValueMode())
            WriteChosenValue(index);
    } else {
        SelectRow(-1);
    }
}

} // namespace velk::pavin
