// The label's General page.

#include "kesto/KestoPages.h"

#include "kesto/KestoCtrl.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace velk::kesto {

using namespace velk::win;
using namespace control;

namespace {

// Unsorted, so that an item's index is its property value.
constexpr DWORD DropDownList = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

void AddItems(HWND combo, std::initializer_list<const char*> names)
{
    // CB_ADDSTRING appends to an unsorted list in call order, so the names have to come in the
    // order of the property's values: "1 - Right" lands at index 1, which is Alignment::Right.
    for (const char* name : names)
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

} // namespace

DialogTemplate GeneralPageTemplate()
{
    DialogTemplate page;
    page.width = 250;
    page.height = 110;
    page.fontFace = "MS Sans Serif";
    page.pointSize = 8;
    // The mnemonic of a static text moves the focus to the next control in the template, so each
    // text has to stand directly before its field.
    page.Add(LText("&Caption", IDC_STATIC, 10, 7, 40, 8));
    page.Add(EditText(IDC_CAPTION, 60, 5, 180, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(LText("&Alignment", IDC_STATIC, 10, 25, 45, 8));
    // The height of a drop-down combo box includes its opened list, hence 60 units although the
    // rows are only 18 apart.
    page.Add(ComboBoxItem(IDC_ALIGNMENT, 60, 23, 90, 60, DropDownList));
    page.Add(LText("&Back Style", IDC_STATIC, 10, 43, 45, 8));
    page.Add(ComboBoxItem(IDC_BACKSTYLE, 60, 41, 90, 60, DropDownList));
    page.Add(AutoCheckBox("&Word Wrap", IDC_WORDWRAP, 60, 62, 60, 10, WS_GROUP | WS_TABSTOP));
    page.Add(AutoCheckBox("&Enabled", IDC_ENABLED, 60, 77, 60, 10));
    return page;
}

CKestoPropPage::CKestoPropPage() : COlePropertyPage(GeneralPageTemplate(), IDS_KESTO_PPG_CAPTION) { }

BOOL CKestoPropPage::OnInitDialog()
{
    // Filled before the exchange loads the values as indexes into the lists.
    AddItems(::GetDlgItem(m_hWnd, IDC_ALIGNMENT), {"0 - Left", "1 - Right", "2 - Center"});
    AddItems(::GetDlgItem(m_hWnd, IDC_BACKSTYLE), {"0 - Transparent", "1 - Opaque"});
    return COlePropertyPage::OnInitDialog();
}

void CKestoPropPage::DoDataExchange(CDataExchange* pDX)
{
    // Each field is tied twice: by DDP to the label's property of that name, and by DDX to the
    // dialog item. DDP comes first so that on loading the property's value is in the field before
    // DDX shows it. The names have to match the label's dispatch map, where Enabled is a stock
    // property and the other four are its own.
    DDP_Text(pDX, IDC_CAPTION, caption, "Caption");
    DDX_Text(pDX, IDC_CAPTION, caption);
    DDP_CBIndex(pDX, IDC_ALIGNMENT, alignment, "Alignment");
    DDX_CBIndex(pDX, IDC_ALIGNMENT, alignment);
    DDP_CBIndex(pDX, IDC_BACKSTYLE, backStyle, "BackStyle");
    DDX_CBIndex(pDX, IDC_BACKSTYLE, backStyle);
    DDP_Check(pDX, IDC_WORDWRAP, wordWrap, "WordWrap");
    DDX_Check(pDX, IDC_WORDWRAP, wordWrap);
    DDP_Check(pDX, IDC_ENABLED, enabled, "Enabled");
    DDX_Check(pDX, IDC_ENABLED, enabled);
}

} // namespace velk::kesto
