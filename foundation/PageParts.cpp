// The parts of the controls' property pages: the frame, fixed items, shown values and the Data
// page's lists.

#include "foundation/PageParts.h"

#include "foundation/DataSourceLists.h"
#include "foundation/VelkControl.h"
#include "platform/control/PropertyPage.h"
#include "platform/widgets/ComboBox.h"
#include "platform/win/DialogManager.h"
#include "platform/win/Window.h"

namespace velk::foundation {

win::DialogTemplate PageFrame()
{
    win::DialogTemplate page;
    page.width = 250;
    page.height = 110;
    page.fontFace = "MS Sans Serif";
    page.pointSize = 8;
    return page;
}

// CB_ADDSTRING appends to an unsorted combo box, but in one with CBS_SORT each item goes to its
// sorted place whatever the order of `items`. Items already in the box stay.
void AddItems(HWND dialog, int id, std::initializer_list<const char*> items)
{
    for (const char* item : items)
        ::SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
}

// The empty result lets a page opened without a control still pass something to the list fills,
// which take the form as an optional.
std::optional<std::int32_t> ContainerOf(const CVelkControl* control)
{
    if (!control)
        return std::nullopt;
    return control->ContainerID();
}

void ShowText(HWND dialog, int id, const std::string& text)
{
    HWND combo = ::GetDlgItem(dialog, id);
    // Searching from -1 covers the whole list and ignores case. No match gives CB_ERR, also -1,
    // and CB_SETCURSEL with -1 clears both selection and edit field. The text is therefore set
    // last, or the selection would overwrite it.
    LRESULT found
        = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    ::SetWindowText(combo, text.c_str());
}

// As with MFC's exchanges of these names, DDP comes before DDX: on loading, the property must
// reach `value` before DDX shows it. The other Bind routines keep the same order.
void BindCheck(control::CDataExchange* pDX, int id, int& value, const char* property)
{
    control::DDP_Check(pDX, id, value, property);
    control::DDX_Check(pDX, id, value);
}

// The number exchanged is a place in the list, so it depends on the list's order: in a sorting
// box, "B" and "A" added in that order have the indexes 1 and 0.
void BindIndex(control::CDataExchange* pDX, int id, int& value, const char* property)
{
    control::DDP_CBIndex(pDX, id, value, property);
    control::DDX_CBIndex(pDX, id, value);
}

void BindText(control::CDataExchange* pDX, int id, std::string& value, const char* property)
{
    control::DDP_Text(pDX, id, value, property);
    control::DDX_Text(pDX, id, value);
}

void BindText(control::CDataExchange* pDX, int id, std::int32_t& value, const char* property)
{
    control::DDP_Text(pDX, id, value, property);
    control::DDX_Text(pDX, id, value);
}

void BindString(control::CDataExchange* pDX, int id, std::string& value, const char* property)
{
    control::DDP_CBString(pDX, id, value, property);
    control::DDX_CBString(pDX, id, value);
}

void BindRadio(control::CDataExchange* pDX, int id, int& value, const char* property)
{
    control::DDP_Radio(pDX, id, value, property);
    control::DDX_Radio(pDX, id, value);
}

namespace {

// An item the page does not have reads as an empty text, the same as a blank one.
std::string ItemText(HWND page, int id)
{
    HWND item = ::GetDlgItem(page, id);
    return item ? win::WindowText(item) : std::string();
}

} // namespace

void DataPageLists::Fill(HWND page, std::optional<std::int32_t> container, const std::string& dataSource,
    const std::string& fieldValue, const std::string& tagValue, std::string_view leftOut) const
{
    FillDataSourceList(::GetDlgItem(page, source), container, leftOut);
    // The dependent lists are filled before any value is shown, so that ShowText can search
    // complete lists for the field and the tag.
    SourceChosen(page, container, dataSource);
    const auto show = [&](int id, const std::string& text) {
        if (selectShown)
            ShowText(page, id, text);
        else
            ::SetWindowText(::GetDlgItem(page, id), text.c_str());
    };
    show(source, dataSource);
    if (field)
        show(field, fieldValue);
    if (tag)
        show(tag, tagValue);
}

void DataPageLists::Refill(HWND page, std::optional<std::int32_t> container, std::string_view leftOut) const
{
    // All three texts are read before Fill, because filling the lists would empty the fields they
    // come from.
    const std::string fieldValue = field ? ItemText(page, field) : std::string();
    const std::string sourceValue = ItemText(page, source);
    const std::string tagValue = tag ? ItemText(page, tag) : std::string();
    Fill(page, container, sourceValue, fieldValue, tagValue, leftOut);
}

void DataPageLists::SourceChosen(HWND page, std::optional<std::int32_t> container, std::string_view chosen) const
{
    if (field)
        FillFieldList(::GetDlgItem(page, field), container, chosen);
    if (tag)
        FillTagList(::GetDlgItem(page, tag), container, chosen);
}

void DataPageLists::OnCommand(
    HWND page, WPARAM wParam, std::optional<std::int32_t> container, bool noRowNamesNone) const
{
    // For a control's notification, the low word of wParam is the control's id and the high word
    // the notification code.
    if (LOWORD(wParam) != source || HIWORD(wParam) != CBN_SELCHANGE)
        return;
    // At CBN_SELCHANGE the edit field still holds the old text, so the name is taken from the
    // selected row.
    if (std::optional<std::string> chosen = widgets::ComboSelectedText(::GetDlgItem(page, source)))
        SourceChosen(page, container, *chosen);
    else if (noRowNamesNone)
        SourceChosen(page, container, "");
}

} // namespace velk::foundation
