// The test control's two property pages.

#include "tests/control/TestPages.h"

#include "platform/com/StockMembers.h"
#include "platform/widgets/ComboBox.h"
#include "tests/control/TestControl.h"

namespace velk::control::test {

using namespace velk::win;

// The control ids tie this layout to CTestPropPage: DoDataExchange and OnEditProperty look the
// controls up by them. The captions share IDC_STATIC because no code addresses them.
DialogTemplate GeneralPageTemplate()
{
    DialogTemplate page;
    page.width = 200;
    page.height = 80;
    page.Add(LText("Label:", IDC_STATIC, 0, 2, 40, 8));
    page.Add(EditText(idcLabel, 45, 0, 80, 12));
    page.Add(LText("Count:", IDC_STATIC, 0, 18, 40, 8));
    page.Add(EditText(idcCount, 45, 16, 40, 12));
    page.Add(AutoCheckBox("Enabled", idcEnabled, 0, 34, 60, 10));
    // The height of 60 includes the dropped-down list, not just the closed box.
    page.Add(ComboBoxItem(idcStyle, 45, 48, 80, 60, WS_TABSTOP | CBS_DROPDOWNLIST));
    return page;
}

DialogTemplate ExtraPageTemplate()
{
    DialogTemplate page;
    page.width = 180;
    page.height = 90;
    page.Add(GroupBox("Count", IDC_STATIC, 0, 0, 60, 50));
    // WS_GROUP opens the radio group here, and the one on the ratio field closes it. DDX_Radio
    // counts buttons from the first, so their order gives 0, 1 and 2.
    page.Add(AutoRadioButton("None", idcCountNone, 5, 10, 50, 10, WS_GROUP | WS_TABSTOP));
    page.Add(AutoRadioButton("One", idcCountOne, 5, 22, 50, 10));
    page.Add(AutoRadioButton("Two", idcCountTwo, 5, 34, 50, 10));
    page.Add(EditText(idcRatio, 70, 0, 60, 12, WS_TABSTOP | WS_GROUP));
    page.Add(ComboBoxItem(idcCaption, 70, 20, 100, 60, WS_TABSTOP | CBS_DROPDOWN));
    return page;
}

CTestPropPage::CTestPropPage() : COlePropertyPage(GeneralPageTemplate(), IDS_GENERAL_CAPTION) { }

BOOL CTestPropPage::OnInitDialog()
{
    // Filled before the base runs, so that an exchange it starts can select by index. The position
    // is the Style value: "1 - Bold" stands for 1.
    for (const char* item : {"0 - Plain", "1 - Bold", "2 - Framed"})
        ::SendDlgItemMessage(m_hWnd, idcStyle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return COlePropertyPage::OnInitDialog();
}

// For each field, DDP names the control's property and DDX moves the text or state; a DDV check
// must directly follow the DDX of its own field.
void CTestPropPage::DoDataExchange(CDataExchange* pDX)
{
    DDP_Text(pDX, idcLabel, label, "Label");
    DDX_Text(pDX, idcLabel, label);
    DDV_MaxChars(pDX, label, 10);
    DDP_Text(pDX, idcCount, count, "Count");
    DDX_Text(pDX, idcCount, count);
    // Values from -5 to -1 pass here but are refused by CTestCtrl::SetCount.
    DDV_MinMaxInt(pDX, count, -5, 100);
    DDP_Check(pDX, idcEnabled, enabled, "Enabled");
    DDX_Check(pDX, idcEnabled, enabled);
    DDP_CBIndex(pDX, idcStyle, style, "Style");
    DDX_CBIndex(pDX, idcStyle, style);
}

BOOL CTestPropPage::OnEditProperty(DISPID id)
{
    // Only Label and Count have a field to jump to; 0 marks all other ids, which return FALSE.
    int control = id == dispidLabel ? idcLabel : id == dispidCount ? idcCount : 0;
    if (control == 0)
        return FALSE;
    GotoDlgCtrl(GetDlgItem(control));
    return TRUE;
}

CTestPropPage2::CTestPropPage2() : COlePropertyPage(ExtraPageTemplate(), IDS_EXTRA_CAPTION) { }

BOOL CTestPropPage2::OnInitDialog()
{
    for (const char* item : {"Alpha", "Beta"})
        ::SendDlgItemMessage(m_hWnd, idcCaption, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return COlePropertyPage::OnInitDialog();
}

void CTestPropPage2::DoDataExchange(CDataExchange* pDX)
{
    DDP_Radio(pDX, idcCountNone, countChoice, "Count");
    DDX_Radio(pDX, idcCountNone, countChoice);
    DDP_Text(pDX, idcRatio, ratio, "Ratio");
    DDX_Text(pDX, idcRatio, ratio);
    // Exchanged as text, since this combo box also accepts typed entries outside its list.
    DDP_CBString(pDX, idcCaption, caption, "Caption");
    DDX_CBString(pDX, idcCaption, caption);
}

} // namespace velk::control::test
