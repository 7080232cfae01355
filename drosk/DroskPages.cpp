// The combo's General, Data for Edit and Data for ListBox pages.

#include "drosk/DroskPages.h"

#include "drosk/DroskCtrl.h"
#include "foundation/PageParts.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace velk::drosk {

using namespace velk::win;
using namespace control;

// Holds the string id of the data page that last filled its lists: 0 at first, then 107 (Data for
// Edit) or 108 (Data for ListBox). The two pages coordinate through it. Opening Data for Edit
// stores 107 and opening Data for ListBox stores 108; when the first page is next asked for
// colours it finds 108, stores 107 and refills. Later colour requests find 107 and do nothing.
std::int32_t& ShownDataPage()
{
    static std::int32_t shownDataPage = 0;
    return shownDataPage;
}

namespace {

using foundation::AddItems;
using foundation::PageFrame;

constexpr DWORD DropDownListStyle = foundation::PageDropDownListStyle;
constexpr DWORD DropDownComboStyle = foundation::PageDropDownComboStyle | CBS_AUTOHSCROLL;
constexpr DWORD SimpleComboStyle = foundation::PageSimpleComboStyle | CBS_AUTOHSCROLL;

std::optional<std::int32_t> ActiveContainer() { return foundation::ContainerOf(ActiveControl()); }

// The other portion's data source as the control holds it (applied, not pending on the other
// page); "" without a control, which leaves nothing out.
std::string AppliedDataSourceList()
{
    return ActiveControl() ? ActiveControl()->GetDataSourceList() : std::string();
}
std::string AppliedDataSourceEdit()
{
    return ActiveControl() ? ActiveControl()->GetDataSourceEdit() : std::string();
}

constexpr foundation::DataPageLists EditLists {IDC_DATASOURCEEDIT, IDC_DATAFIELDEDIT};
constexpr foundation::DataPageLists ListLists {IDC_DATASOURCELIST, IDC_DATAEXPRLIST, IDC_DATATAGLIST};

} // namespace

DialogTemplate GeneralPageTemplate()
{
    DialogTemplate page = PageFrame();
    page.Add(LText("Appearance:", IDC_STATIC, 0, 5, 43, 9));
    page.Add(ComboBoxItem(IDC_APPEARANCE, 45, 5, 72, 43, DropDownListStyle));
    page.Add(LText("Style:", IDC_STATIC, 1, 27, 18, 9));
    page.Add(ComboBoxItem(IDC_STYLE, 31, 25, 86, 46, DropDownListStyle));
    page.Add(LText("Max Length:", IDC_STATIC, 0, 44, 45, 8));
    page.Add(EditText(IDC_MAXLENGTH, 45, 43, 72, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(AutoCheckBox("Sorted", IDC_SORTED, 0, 59, 34, 9));
    page.Add(AutoCheckBox("Enabled", IDC_ENABLED, 68, 59, 41, 9));
    page.Add(GroupBox("Tool Tip", IDC_STATIC, 0, 70, 125, 35));
    page.Add(LText("Text:", IDC_STATIC, 5, 80, 19, 8));
    page.Add(EditText(IDC_TOOLTIPTEXT, 25, 80, 93, 14, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(AutoCheckBox("Enabled", IDC_TOOLTIPENABLED, 7, 94, 42, 8));
    page.Add(LText("Text:", IDC_STATIC, 123, 7, 19, 10));
    page.Add(EditText(IDC_TEXT, 144, 5, 94, 14, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(LText("List Items:", IDC_STATIC, 123, 22, 35, 10));
    page.Add(EditText(IDC_LISTITEMS, 131, 35, 116, 70,
        WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL));
    return page;
}

DialogTemplate DataPageTemplate()
{
    DialogTemplate page = PageFrame();
    page.Add(LText("Data Source:", IDC_STATIC, 7, 7, 44, 10));
    page.Add(ComboBoxItem(IDC_DATASOURCEEDIT, 7, 18, 106, 91, SimpleComboStyle));
    page.Add(LText("Data Field:", IDC_STATIC, 127, 7, 44, 10));
    page.Add(ComboBoxItem(IDC_DATAFIELDEDIT, 126, 17, 117, 92, SimpleComboStyle));
    return page;
}

DialogTemplate DataListPageTemplate()
{
    DialogTemplate page = PageFrame();
    page.Add(LText("Data Source:", IDC_STATIC, 5, 0, 48, 8));
    page.Add(ComboBoxItem(IDC_DATASOURCELIST, 6, 14, 109, 93, DropDownComboStyle));
    page.Add(LText("Data Field Expression:", IDC_STATIC, 125, 0, 75, 8));
    page.Add(ComboBoxItem(IDC_DATAEXPRLIST, 127, 14, 118, 91, SimpleComboStyle));
    page.Add(LText("Data Tag:", IDC_STATIC, 7, 59, 35, 11));
    page.Add(ComboBoxItem(IDC_DATATAGLIST, 5, 70, 111, 36, DropDownComboStyle));
    return page;
}

// --- General ------------------------------------------------------------------------------------

CDroskPropPage::CDroskPropPage()
    : COlePropertyPage(GeneralPageTemplate(), foundation::IDS_PPG_GENERAL)
{ }

// The items have to be in place before the base class call, which loads the properties and selects
// by index; in an empty list there would be nothing to select.
BOOL CDroskPropPage::OnInitDialog()
{
    AddItems(m_hWnd, IDC_APPEARANCE, {"0 - Flat", "1 - 3D"});
    AddItems(m_hWnd, IDC_STYLE, {"0 - Dropdown Combo", "1 - Simple Combo", "2 - Dropdown List"});
    return COlePropertyPage::OnInitDialog();
}

void CDroskPropPage::DoDataExchange(CDataExchange* pDX)
{
    foundation::BindCheck(pDX, IDC_SORTED, sorted, "Sorted");
    foundation::BindIndex(pDX, IDC_STYLE, style, "Style");
    foundation::BindCheck(pDX, IDC_TOOLTIPENABLED, toolTipEnabled, "ToolTipEnabled");
    foundation::BindIndex(pDX, IDC_APPEARANCE, appearance, "Appearance");
    foundation::BindText(pDX, IDC_MAXLENGTH, maxLength, "MaxLength");
    DDV_MinMaxInt(pDX, maxLength, 0, 65000);
    foundation::BindText(pDX, IDC_TOOLTIPTEXT, toolTipText, "ToolTipText");
    DDV_MaxChars(pDX, toolTipText, 255);
    foundation::BindCheck(pDX, IDC_ENABLED, enabled, "Enabled");
    foundation::BindText(pDX, IDC_TEXT, text, "Text");
    foundation::BindText(pDX, IDC_LISTITEMS, listItems, "ListItems");
}

// --- Data for Edit ------------------------------------------------------------------------------

CDroskPropPageData::CDroskPropPageData()
    : COlePropertyPage(DataPageTemplate(), IDS_PPG_DATA)
{ }

BOOL CDroskPropPageData::OnInitDialog()
{
    BOOL result = COlePropertyPage::OnInitDialog();
    ShownDataPage() = static_cast<std::int32_t>(IDS_PPG_DATA);
    RunWithoutChanges([&] {
        EditLists.Fill(m_hWnd, ActiveContainer(), dataSourceEdit, dataFieldEdit, "", AppliedDataSourceList());
    });
    return result;
}

// The Data for ListBox page may have filled its lists since this page did, with a list portion
// bound elsewhere by now: the first colour request after that refills this page's lists once.
HBRUSH CDroskPropPageData::OnCtlColor(CDC* dc, CWnd* window, UINT controlType)
{
    HBRUSH brush = COlePropertyPage::OnCtlColor(dc, window, controlType);
    const auto ownPage = static_cast<std::int32_t>(IDS_PPG_DATA);
    if (ShownDataPage() != ownPage) {
        ShownDataPage() = ownPage; // first: the refill's own repaints ask for colours again
        RunWithoutChanges([&] { EditLists.Refill(m_hWnd, ActiveContainer(), AppliedDataSourceList()); });
    }
    return brush;
}

BOOL CDroskPropPageData::OnCommand(WPARAM wParam, LPARAM lParam)
{
    BOOL handled = COlePropertyPage::OnCommand(wParam, lParam);
    // No selection names no data source: the field list keeps only "<None>".
    EditLists.OnCommand(m_hWnd, wParam, ActiveContainer(), true);
    return handled;
}

void CDroskPropPageData::DoDataExchange(CDataExchange* pDX)
{
    foundation::BindString(pDX, IDC_DATASOURCEEDIT, dataSourceEdit, "DataSourceEdit");
    foundation::BindString(pDX, IDC_DATAFIELDEDIT, dataFieldEdit, "DataFieldEdit");
}

// --- Data for ListBox ---------------------------------------------------------------------------

CDroskPropPageDataList::CDroskPropPageDataList()
    : COlePropertyPage(DataListPageTemplate(), IDS_PPG_DATALIST)
{ }

BOOL CDroskPropPageDataList::OnInitDialog()
{
    BOOL result = COlePropertyPage::OnInitDialog();
    ShownDataPage() = static_cast<std::int32_t>(IDS_PPG_DATALIST);
    RunWithoutChanges([&] {
        ListLists.Fill(m_hWnd, ActiveContainer(), dataSourceList, dataExprList, dataTagList, AppliedDataSourceEdit());
    });
    return result;
}

HBRUSH CDroskPropPageDataList::OnCtlColor(CDC* dc, CWnd* window, UINT controlType)
{
    HBRUSH brush = COlePropertyPage::OnCtlColor(dc, window, controlType);
    const auto ownPage = static_cast<std::int32_t>(IDS_PPG_DATALIST);
    if (ShownDataPage() != ownPage) {
        ShownDataPage() = ownPage;
        RunWithoutChanges([&] { ListLists.Refill(m_hWnd, ActiveContainer(), AppliedDataSourceEdit()); });
    }
    return brush;
}

BOOL CDroskPropPageDataList::OnCommand(WPARAM wParam, LPARAM lParam)
{
    BOOL handled = COlePropertyPage::OnCommand(wParam, lParam);
    ListLists.OnCommand(m_hWnd, wParam, ActiveContainer());
    return handled;
}

void CDroskPropPageDataList::DoDataExchange(CDataExchange* pDX)
{
    foundation::BindString(pDX, IDC_DATASOURCELIST, dataSourceList, "DataSourceList");
    foundation::BindString(pDX, IDC_DATAEXPRLIST, dataExprList, "DataExprList");
    foundation::BindString(pDX, IDC_DATATAGLIST, dataTagList, "DataTagList");
}

} // namespace velk::drosk
