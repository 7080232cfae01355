// The grid's General and Columns pages.

#include "grid/GridPages.h"

#include "foundation/PageParts.h"
#include "grid/GridCtrl.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/win/DialogManager.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace velk::grid {

using namespace velk::win;
using namespace control;

using foundation::PageFrame;

namespace {

std::optional<std::int32_t> ActiveContainer() { return foundation::ContainerOf(ActiveControl()); }

// The master's data sources and the chosen source's tags; the grid names its fields per column,
// so the page has no field list.
constexpr foundation::DataPageLists DataLists {IDC_DATASOURCE, 0, IDC_DATATAG};

} // namespace

DialogTemplate GeneralPageTemplate()
{
    DialogTemplate page = PageFrame();
    page.Add(LText("Data &Source:", IDC_STATIC, 5, 7, 50, 8));
    page.Add(ComboBoxItem(IDC_DATASOURCE, 60, 5, 120, 80, foundation::PageDropDownComboStyle));
    page.Add(LText("Data &Tag:", IDC_STATIC, 5, 25, 50, 8));
    page.Add(ComboBoxItem(IDC_DATATAG, 60, 23, 120, 80, foundation::PageDropDownComboStyle));
    page.Add(LText("&Appearance:", IDC_STATIC, 5, 43, 50, 8));
    page.Add(ComboBoxItem(IDC_APPEARANCE, 60, 41, 80, 40, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST));
    page.Add(AutoCheckBox("Allow &Update", IDC_ALLOWUPDATE, 60, 62, 80, 10));
    page.Add(AutoCheckBox("&Enabled", IDC_ENABLED, 60, 77, 80, 10));
    page.Add(GroupBox("Tool Tip", IDC_STATIC, 150, 40, 95, 50));
    page.Add(LText("Te&xt:", IDC_STATIC, 155, 54, 20, 8));
    page.Add(EditText(IDC_TOOLTIPTEXT, 177, 52, 63, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(AutoCheckBox("Enabled", IDC_TOOLTIPENABLED, 155, 72, 80, 10));
    return page;
}

DialogTemplate ColumnsPageTemplate()
{
    DialogTemplate page = PageFrame();
    page.Add(LText(
        "One column a line: DataField=...;Caption=...;Width=...;Alignment=...;ReadOnly=...", IDC_STATIC, 5, 2, 240, 8));
    page.Add(EditText(IDC_COLUMNS, 5, 13, 240, 92,
        WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL));
    return page;
}

DialogTemplate FormattingPageTemplate()
{
    DialogTemplate page = PageFrame();
    page.Add(LText("&Column:", IDC_STATIC, 5, 4, 30, 8));
    page.Add(ComboBoxItem(IDC_FORMAT_COLUMN, 40, 2, 120, 80, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST));
    page.Add(GroupBox("Format Type", IDC_STATIC, 5, 18, 55, 60));
    page.Add(AutoRadioButton("None", IDC_FORMAT_NONE, 10, 28, 45, 10, WS_GROUP | WS_TABSTOP));
    page.Add(AutoRadioButton("Date", IDC_FORMAT_DATE, 10, 40, 45, 10));
    page.Add(AutoRadioButton("Mask", IDC_FORMAT_MASK, 10, 52, 45, 10));
    page.Add(AutoRadioButton("Number", IDC_FORMAT_NUMBER, 10, 64, 45, 10));
    page.Add(LText("&Mask:", IDC_STATIC, 66, 22, 40, 8, WS_GROUP));
    page.Add(EditText(IDC_FORMAT_PICTURE, 110, 20, 90, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(LText("&Decimals:", IDC_STATIC, 66, 37, 40, 8));
    page.Add(EditText(IDC_FORMAT_DECIMALS, 110, 35, 25, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(LText("Decimal c&har:", IDC_STATIC, 140, 37, 50, 8));
    page.Add(EditText(IDC_FORMAT_DECIMALCHAR, 195, 35, 15, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(AutoCheckBox("&Thousands:", IDC_FORMAT_THOUENABLED, 66, 51, 55, 10));
    page.Add(EditText(IDC_FORMAT_THOUCHAR, 125, 50, 15, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(LText("Positive:", IDC_STATIC, 66, 67, 40, 8));
    page.Add(EditText(IDC_FORMAT_POSLEADER, 110, 65, 30, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(EditText(IDC_FORMAT_POSTRAILER, 145, 65, 30, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(LText("Negative:", IDC_STATIC, 66, 82, 40, 8));
    page.Add(EditText(IDC_FORMAT_NEGLEADER, 110, 80, 30, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(EditText(IDC_FORMAT_NEGTRAILER, 145, 80, 30, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(LText("&Stripping:", IDC_STATIC, 5, 97, 40, 8));
    page.Add(ComboBoxItem(IDC_FORMAT_STRIPPING, 50, 95, 110, 60, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST));
    return page;
}

CGridPropPage::CGridPropPage()
    : COlePropertyPage(GeneralPageTemplate(), IDS_PPG_GENERAL)
{ }

BOOL CGridPropPage::OnInitDialog()
{
    // Filled before the exchange loads Appearance as an index into the list.
    foundation::AddItems(m_hWnd, IDC_APPEARANCE, {"0 - Flat", "1 - 3D"});
    BOOL result = COlePropertyPage::OnInitDialog();
    RunWithoutChanges([&] { DataLists.Fill(m_hWnd, ActiveContainer(), dataSource, {}, dataTag); });
    return result;
}

HBRUSH CGridPropPage::OnCtlColor(CDC* dc, CWnd* window, UINT controlType)
{
    HBRUSH brush = COlePropertyPage::OnCtlColor(dc, window, controlType);
    if (GridModule().Controls().TakePagesRefill())
        RunWithoutChanges([&] { DataLists.Refill(m_hWnd, ActiveContainer()); });
    return brush;
}

BOOL CGridPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    BOOL handled = COlePropertyPage::OnCommand(wParam, lParam);
    DataLists.OnCommand(m_hWnd, wParam, ActiveContainer());
    return handled;
}

void CGridPropPage::DoDataExchange(CDataExchange* pDX)
{
    foundation::BindString(pDX, IDC_DATASOURCE, dataSource, "DataSource");
    foundation::BindString(pDX, IDC_DATATAG, dataTag, "DataTag");
    DDP_CBIndex(pDX, IDC_APPEARANCE, appearance, "Appearance");
    DDX_CBIndex(pDX, IDC_APPEARANCE, appearance);
    DDP_Check(pDX, IDC_ALLOWUPDATE, allowUpdate, "AllowUpdate");
    DDX_Check(pDX, IDC_ALLOWUPDATE, allowUpdate);
    DDP_Check(pDX, IDC_ENABLED, enabled, "Enabled");
    DDX_Check(pDX, IDC_ENABLED, enabled);
    foundation::BindText(pDX, IDC_TOOLTIPTEXT, toolTipText, "ToolTipText");
    DDV_MaxChars(pDX, toolTipText, 255);
    foundation::BindCheck(pDX, IDC_TOOLTIPENABLED, toolTipEnabled, "ToolTipEnabled");
}

CGridPropPageColumns::CGridPropPageColumns()
    : COlePropertyPage(ColumnsPageTemplate(), IDS_PPG_COLUMNS)
{ }

void CGridPropPageColumns::DoDataExchange(CDataExchange* pDX)
{
    DDP_Text(pDX, IDC_COLUMNS, columns, "ColumnsText");
    DDX_Text(pDX, IDC_COLUMNS, columns);
}

CGridPropPageFormatting::CGridPropPageFormatting()
    : COlePropertyPage(FormattingPageTemplate(), IDS_PPG_FORMATTING)
{ }

BOOL CGridPropPageFormatting::OnInitDialog()
{
    for (const char* item : {"0 - None", "1 - Data file", "2 - Copied text", "3 - Both"})
        ::SendDlgItemMessage(m_hWnd, IDC_FORMAT_STRIPPING, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return COlePropertyPage::OnInitDialog();
}

void CGridPropPageFormatting::ShowColumn(int index)
{
    shownColumn = index;
    const bool any = index >= 0 && static_cast<std::size_t>(index) < columns.size();
    const format::FormatSettings settings
        = any ? columns[static_cast<std::size_t>(index)].format : DefaultColumnFormat();
    RunWithoutChanges([&] {
        ::SendDlgItemMessage(m_hWnd, IDC_FORMAT_COLUMN, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        const int type = std::clamp<int>(settings.FormatType, 0, 3);
        ::CheckRadioButton(m_hWnd, IDC_FORMAT_NONE, IDC_FORMAT_NUMBER, IDC_FORMAT_NONE + type);
        ::SetDlgItemText(m_hWnd, IDC_FORMAT_PICTURE, settings.Mask.c_str());
        ::SetDlgItemText(m_hWnd, IDC_FORMAT_DECIMALS, std::to_string(settings.Decimals).c_str());
        ::SetDlgItemText(m_hWnd, IDC_FORMAT_DECIMALCHAR, settings.DecimalChar.c_str());
        ::CheckDlgButton(m_hWnd, IDC_FORMAT_THOUENABLED, settings.ThouSeparatorEnabled ? BST_CHECKED : BST_UNCHECKED);
        ::SetDlgItemText(m_hWnd, IDC_FORMAT_THOUCHAR, settings.ThouSeparatorChar.c_str());
        ::SetDlgItemText(m_hWnd, IDC_FORMAT_POSLEADER, settings.PositiveLeader.c_str());
        ::SetDlgItemText(m_hWnd, IDC_FORMAT_POSTRAILER, settings.PositiveTrailer.c_str());
        ::SetDlgItemText(m_hWnd, IDC_FORMAT_NEGLEADER, settings.NegativeLeader.c_str());
        ::SetDlgItemText(m_hWnd, IDC_FORMAT_NEGTRAILER, settings.NegativeTrailer.c_str());
        ::SendDlgItemMessage(m_hWnd, IDC_FORMAT_STRIPPING, CB_SETCURSEL,
            static_cast<WPARAM>(std::clamp<int>(settings.FormatStripping, 0, 3)), 0);
    });
    for (int id = IDC_FORMAT_NONE; id <= IDC_FORMAT_STRIPPING; ++id)
        ::EnableWindow(::GetDlgItem(m_hWnd, id), any ? TRUE : FALSE);
}

void CGridPropPageFormatting::TakeColumn()
{
    if (shownColumn < 0 || static_cast<std::size_t>(shownColumn) >= columns.size())
        return;
    format::FormatSettings& settings = columns[static_cast<std::size_t>(shownColumn)].format;
    for (int type = 0; type <= 3; ++type)
        if (::IsDlgButtonChecked(m_hWnd, IDC_FORMAT_NONE + type) == BST_CHECKED)
            settings.FormatType = static_cast<std::int16_t>(type);
    auto text = [this](int id) { return GetDlgItemText(id); };
    auto character = [&](int id, const char* fallback) {
        const std::string typed = text(id);
        return typed.empty() ? std::string(fallback) : typed.substr(0, 1);
    };
    settings.Mask = text(IDC_FORMAT_PICTURE);
    const int decimals = std::atoi(text(IDC_FORMAT_DECIMALS).c_str());
    settings.Decimals = static_cast<std::int16_t>(std::clamp(decimals, 0, 10));
    settings.DecimalChar = character(IDC_FORMAT_DECIMALCHAR, ".");
    settings.ThouSeparatorEnabled = ::IsDlgButtonChecked(m_hWnd, IDC_FORMAT_THOUENABLED) == BST_CHECKED;
    settings.ThouSeparatorChar = character(IDC_FORMAT_THOUCHAR, ",");
    settings.PositiveLeader = text(IDC_FORMAT_POSLEADER);
    settings.PositiveTrailer = text(IDC_FORMAT_POSTRAILER);
    settings.NegativeLeader = text(IDC_FORMAT_NEGLEADER);
    settings.NegativeTrailer = text(IDC_FORMAT_NEGTRAILER);
    const auto stripping = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_FORMAT_STRIPPING, CB_GETCURSEL, 0, 0));
    if (stripping >= 0)
        settings.FormatStripping = static_cast<std::int16_t>(stripping);
}

BOOL CGridPropPageFormatting::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_FORMAT_COLUMN && HIWORD(wParam) == CBN_SELCHANGE) {
        // Another column: what was typed for the one shown is kept for Apply.
        TakeColumn();
        ShowColumn(static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_FORMAT_COLUMN, CB_GETCURSEL, 0, 0)));
        return TRUE;
    }
    return COlePropertyPage::OnCommand(wParam, lParam);
}

com::HRESULT CGridPropPageFormatting::Show(UINT showCommand)
{
    if (showCommand != SW_HIDE && m_hWnd && !IsModified())
        UpdateData(FALSE);
    return COlePropertyPage::Show(showCommand);
}

void CGridPropPageFormatting::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        Variant text;
        std::optional<std::vector<GridColumn>> parsed;
        if (ReadProperty("ColumnsText", text) && text.Type() == com::VT_BSTR)
            parsed = ParseColumns(text.GetString());
        columns = parsed.value_or(std::vector<GridColumn> {});
        RunWithoutChanges([&] {
            ::SendDlgItemMessage(m_hWnd, IDC_FORMAT_COLUMN, CB_RESETCONTENT, 0, 0);
            for (const GridColumn& column : columns) {
                const std::string shown
                    = column.ShownCaption().empty() ? std::string("(nothing)") : column.ShownCaption();
                ::SendDlgItemMessage(
                    m_hWnd, IDC_FORMAT_COLUMN, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
            }
            if (columns.empty())
                ::SendDlgItemMessage(
                    m_hWnd, IDC_FORMAT_COLUMN, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("(one column per field)"));
        });
        ShowColumn(columns.empty() ? -1 : 0);
        return;
    }
    if (columns.empty())
        return;
    TakeColumn();
    QueueWrite(0, "ColumnsText", [this] { return Variant(ColumnsText(columns)); });
}

} // namespace velk::grid
