// The list's General and Data pages.

#include "pavin/PavinPages.h"

#include "foundation/PageParts.h"
#include "pavin/PavinCtrl.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

#include <optional>

namespace velk::pavin {

using namespace velk::win;
using namespace control;

namespace {

using foundation::AddItems;
using foundation::PageFrame;

constexpr DWORD DropDownListStyle = foundation::PageDropDownListStyle;
constexpr DWORD DropDownComboStyle = foundation::PageDropDownComboStyle;

// Looked up at each use and not kept, since the list whose pages are open can change.
std::optional<std::int32_t> ActiveContainer() { return foundation::ContainerOf(ActiveControl()); }

// The page shows its values as text only, without selecting their items.
constexpr foundation::DataPageLists DataLists {IDC_DATASOURCE, IDC_DATAEXPR, IDC_DATATAG, false};

} // namespace

// The dialog manager tabs through controls in template order, so moving a line here also moves its
// tab stop.
DialogTemplate GeneralPageTemplate()
{
    DialogTemplate page = PageFrame();
    page.Add(LText("Appearance:", IDC_STATIC, 0, 5, 43, 9));
    // The height of 39 is that of the opened list; the closed field takes one line, which leaves
    // room for the Columns row at 20.
    page.Add(ComboBoxItem(IDC_APPEARANCE, 45, 5, 72, 39, DropDownListStyle));
    page.Add(LText("Columns:", 212, 0, 20, 28, 11));
    page.Add(EditText(IDC_COLUMNS, 45, 20, 39, 11, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(LText("MultiSelect:", 211, 0, 35, 40, 9));
    page.Add(ComboBoxItem(IDC_MULTISELECT, 45, 35, 72, 39, DropDownListStyle));
    page.Add(AutoCheckBox("Sorted", IDC_SORTED, 0, 54, 36, 8));
    page.Add(AutoCheckBox("Enabled", IDC_ENABLED, 45, 54, 46, 8));
    page.Add(GroupBox("Tool Tip", IDC_STATIC, 0, 65, 125, 38));
    page.Add(LText("Text:", IDC_STATIC, 5, 75, 18, 10));
    page.Add(EditText(IDC_TOOLTIPTEXT, 25, 75, 96, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(AutoCheckBox("Enabled", IDC_TOOLTIPENABLED, 7, 88, 63, 12));
    page.Add(LText("MaxLength:", IDC_STATIC, 122, 6, 39, 10));
    page.Add(EditText(IDC_MAXLENGTH, 162, 5, 45, 13, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(LText("List Items:", IDC_STATIC, 122, 22, 32, 8));
    // ES_WANTRETURN makes Enter start a new line in the items; without it the key would go to the
    // dialog's default button.
    page.Add(EditText(IDC_LISTITEMS, 155, 21, 92, 83,
        WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL));
    return page;
}

DialogTemplate DataPageTemplate()
{
    DialogTemplate page = PageFrame();
    page.Add(LText("Data Source:", IDC_STATIC, 5, 0, 48, 8));
    // The height again counts the opened list: 10 + 95 reaches 105, past the Data Tag combo at 45,
    // which the closed field does not touch.
    page.Add(ComboBoxItem(IDC_DATASOURCE, 5, 10, 110, 95, DropDownComboStyle));
    page.Add(LText("Data Expr:", IDC_STATIC, 125, 0, 37, 8));
    page.Add(ComboBoxItem(IDC_DATAEXPR, 125, 10, 115, 95, DropDownComboStyle | CBS_AUTOHSCROLL));
    page.Add(LText("Data Tag:", IDC_STATIC, 5, 35, 48, 8));
    page.Add(ComboBoxItem(IDC_DATATAG, 5, 45, 110, 80, DropDownComboStyle));
    page.Add(GroupBox("Data Action", IDC_STATIC, 125, 45, 110, 45));
    // WS_GROUP opens the radio group, and the two buttons after it belong to it because they lack
    // the style. Their order is that of the DataAction numbers 0, 1 and 2, so a new button has to
    // go at the place of its number.
    page.Add(AutoRadioButton("0 - None", IDC_DATAACTION_NONE, 130, 55, 40, 8, WS_GROUP | WS_TABSTOP));
    page.Add(AutoRadioButton("1 - Record Position", IDC_DATAACTION_RECORD, 130, 65, 75, 8));
    page.Add(AutoRadioButton("2 - Field Value", IDC_DATAACTION_FIELD, 130, 75, 60, 8));
    return page;
}

// --- General ------------------------------------------------------------------------------------

CPavinPropPage::CPavinPropPage()
    : COlePropertyPage(GeneralPageTemplate(), foundation::IDS_PPG_GENERAL)
{ }

BOOL CPavinPropPage::OnInitDialog()
{
    // The rows go in before the base call, so that an exchange run from there finds the row an
    // index selects. A row's position is the property's value: "2 - Extended" is row 2, and
    // MultiSelect 2 is what gives the window its extended selection style.
    AddItems(m_hWnd, IDC_APPEARANCE, {"0 - Flat", "1 - 3D"});
    AddItems(m_hWnd, IDC_MULTISELECT, {"0 - Default", "1 - Simple", "2 - Extended"});
    return COlePropertyPage::OnInitDialog();
}

void CPavinPropPage::DoDataExchange(CDataExchange* pDX)
{
    foundation::BindIndex(pDX, IDC_APPEARANCE, appearance, "Appearance");
    foundation::BindText(pDX, IDC_COLUMNS, columns, "Columns");
    // A range check belongs directly after the exchange of its own control, as it reports on the
    // control exchanged last. 0 is a valid entry: an unbound list then has one column and a
    // vertical scroll bar, while 4 columns in a client area 200 pixels wide are 50 pixels each.
    DDV_MinMaxInt(pDX, columns, 0, 255);
    foundation::BindIndex(pDX, IDC_MULTISELECT, multiSelect, "MultiSelect");
    foundation::BindCheck(pDX, IDC_SORTED, sorted, "Sorted");
    foundation::BindCheck(pDX, IDC_TOOLTIPENABLED, toolTipEnabled, "ToolTipEnabled");
    foundation::BindText(pDX, IDC_TOOLTIPTEXT, toolTipText, "ToolTipText");
    DDV_MaxChars(pDX, toolTipText, 255);
    foundation::BindText(pDX, IDC_LISTITEMS, listItems, "ListItems");
    foundation::BindCheck(pDX, IDC_ENABLED, enabled, "Enabled");
    foundation::BindText(pDX, IDC_MAXLENGTH, maxLength, "MaxLength");
}

// --- Data ---------------------------------------------------------------------------------------

CPavinPropPageData::CPavinPropPageData()
    : COlePropertyPage(DataPageTemplate(), IDS_PPG_DATA)
{ }

BOOL CPavinPropPageData::OnInitDialog()
{
    // The reverse of the General page's order: the base call comes first, because Fill is given
    // dataSource, dataExpr and dataTag and needs them as the exchange loaded them.
    BOOL result = COlePropertyPage::OnInitDialog();
    RunWithoutChanges([&] { DataLists.Fill(m_hWnd, ActiveContainer(), dataSource, dataExpr, dataTag); });
    return result;
}

HBRUSH CPavinPropPageData::OnCtlColor(CDC* dc, CWnd* window, UINT controlType)
{
    HBRUSH brush = COlePropertyPage::OnCtlColor(dc, window, controlType);
    // Colour requests come with every paint of the page's controls, which makes this a regular
    // point to look for a pending refill. The request is taken before the refill runs, since
    // changing the lists makes the controls paint and ask for colours again.
    if (PavinModule().Controls().TakePagesRefill())
        RunWithoutChanges([&] { DataLists.Refill(m_hWnd, ActiveContainer()); });
    return brush;
}

BOOL CPavinPropPageData::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The page handles the command first and its answer alone is returned; DataLists then reacts
    // to the same command, whether or not the page handled it.
    BOOL handled = COlePropertyPage::OnCommand(wParam, lParam);
    DataLists.OnCommand(m_hWnd, wParam, ActiveContainer());
    return handled;
}

void CPavinPropPageData::DoDataExchange(CDataExchange* pDX)
{
    // DataSource is exchanged first and DataExpr last, so the expression follows the source, tag
    // and action that give it its meaning. Keep that order when adding a property.
    foundation::BindString(pDX, IDC_DATASOURCE, dataSource, "DataSource");
    foundation::BindString(pDX, IDC_DATATAG, dataTag, "DataTag");
    // Only the group's first button is named; the index counted from it is the DataAction number,
    // so "1 - Record Position" gives 1. The member's initial -1 stands for no button chosen.
    foundation::BindRadio(pDX, IDC_DATAACTION_NONE, dataAction, "DataAction");
    foundation::BindString(pDX, IDC_DATAEXPR, dataExpr, "DataExpr");
}

} // namespace velk::pavin
