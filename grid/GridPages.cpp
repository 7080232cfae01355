// The grid's General and Columns pages.

#include "grid/GridPages.h"

#include "grid/GridCtrl.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/win/Window.h"

namespace velk::grid {

using namespace velk::win;
using namespace control;

namespace {

DialogTemplate PageFrame()
{
    DialogTemplate page;
    page.width = 250;
    page.height = 110;
    page.fontFace = "MS Sans Serif";
    page.pointSize = 8;
    return page;
}

} // namespace

DialogTemplate GeneralPageTemplate()
{
    DialogTemplate page = PageFrame();
    page.Add(LText("Data &Source:", IDC_STATIC, 5, 7, 50, 8));
    page.Add(EditText(IDC_DATASOURCE, 60, 5, 120, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(LText("Data &Tag:", IDC_STATIC, 5, 25, 50, 8));
    page.Add(EditText(IDC_DATATAG, 60, 23, 120, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(LText("&Appearance:", IDC_STATIC, 5, 43, 50, 8));
    page.Add(ComboBoxItem(IDC_APPEARANCE, 60, 41, 80, 40, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST));
    page.Add(AutoCheckBox("Allow &Update", IDC_ALLOWUPDATE, 60, 62, 80, 10));
    page.Add(AutoCheckBox("&Enabled", IDC_ENABLED, 60, 77, 80, 10));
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

CGridPropPage::CGridPropPage()
    : COlePropertyPage(GeneralPageTemplate(), IDS_PPG_GENERAL)
{ }

BOOL CGridPropPage::OnInitDialog()
{
    // Filled before the exchange loads Appearance as an index into the list.
    for (const char* item : {"0 - Flat", "1 - 3D"})
        ::SendDlgItemMessage(m_hWnd, IDC_APPEARANCE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return COlePropertyPage::OnInitDialog();
}

void CGridPropPage::DoDataExchange(CDataExchange* pDX)
{
    DDP_Text(pDX, IDC_DATASOURCE, dataSource, "DataSource");
    DDX_Text(pDX, IDC_DATASOURCE, dataSource);
    DDP_Text(pDX, IDC_DATATAG, dataTag, "DataTag");
    DDX_Text(pDX, IDC_DATATAG, dataTag);
    DDP_CBIndex(pDX, IDC_APPEARANCE, appearance, "Appearance");
    DDX_CBIndex(pDX, IDC_APPEARANCE, appearance);
    DDP_Check(pDX, IDC_ALLOWUPDATE, allowUpdate, "AllowUpdate");
    DDX_Check(pDX, IDC_ALLOWUPDATE, allowUpdate);
    DDP_Check(pDX, IDC_ENABLED, enabled, "Enabled");
    DDX_Check(pDX, IDC_ENABLED, enabled);
}

CGridPropPageColumns::CGridPropPageColumns()
    : COlePropertyPage(ColumnsPageTemplate(), IDS_PPG_COLUMNS)
{ }

void CGridPropPageColumns::DoDataExchange(CDataExchange* pDX)
{
    DDP_Text(pDX, IDC_COLUMNS, columns, "ColumnsText");
    DDX_Text(pDX, IDC_COLUMNS, columns);
}

} // namespace velk::grid
