// The button's General and Data pages.

#include "tolle/TollePages.h"

#include "foundation/MasterInterface.h"
#include "foundation/PageParts.h"
#include "foundation/VelkControl.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "tolle/ButtonActions.h"
#include "tolle/TolleCtrl.h"

#include <array>

namespace velk::tolle {

using namespace velk::win;
using namespace control;

namespace {

using foundation::PageFrame;

constexpr DWORD DropDownListStyle = foundation::PageDropDownListStyle;
constexpr DWORD SimpleComboStyle = foundation::PageSimpleComboStyle;

struct SuggestedTip {
    UINT stringId;
    const char* text;
};

// By "Default Bitmaps" index, that is by DataAction.
constexpr std::array<SuggestedTip, std::size(ButtonActions)> kSuggestedTips {{
    {714, "Custom"},
    {700, "Add Record"},
    {701, "Move To Bottom of Data File"},
    {718, "Flush Changes To Disk"},
    {728, "Skip Forward One Page"},
    {727, "Skip Forward One Record"},
    {729, "Pack Data File"},
    {731, "Skip Back One Page"},
    {730, "Skip Back One Record"},
    {733, "Reload Record From Disk"},
    {734, "Reindex Data File"},
    {735, "Invoke Search Dialog"},
    {717, "Toggle Deletion Flag"},
    {738, "Move To Top Of Data File"},
    {739, "Undo Changes"},
}};

// A master hands out names one per call and ends with position 0. A position that never comes
// back 0 (a master fault) must not hang the page: no form publishes more names than this.
constexpr int MaxDataSources = 65536;

void AddActionNames(HWND combo)
{
    for (const ButtonAction& action : ButtonActions)
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(action.name));
}

} // namespace

UINT SuggestedTipStringId(int defaultBitmaps)
{
    if (defaultBitmaps < 0 || defaultBitmaps >= static_cast<int>(kSuggestedTips.size()))
        return kSuggestedTips[DataActionCustom].stringId;
    return kSuggestedTips[static_cast<std::size_t>(defaultBitmaps)].stringId;
}

void AddSuggestedTipStrings(foundation::CVelkControlModule& module)
{
    for (const SuggestedTip& tip : kSuggestedTips)
        module.AddString(tip.stringId, tip.text);
}

DialogTemplate GeneralPageTemplate()
{
    DialogTemplate page = PageFrame();
    page.Add(EditText(IDC_CAPTION, 40, 5, 85, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(AutoCheckBox("Caption Visible", IDC_CAPTIONVISIBLE, 10, 20, 58, 8, WS_GROUP | WS_TABSTOP));
    page.Add(AutoCheckBox("3D Caption Text", IDC_CAPTION3DTEXT, 10, 35, 65, 8));
    page.Add(EditText(IDC_TOOLTIPTEXT, 30, 60, 90, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(AutoCheckBox("Tool Tip Enabled", IDC_TOOLTIPENABLED, 10, 75, 70, 10));
    page.Add(AutoCheckBox("Enabled", IDC_ENABLED, 10, 95, 40, 10));
    page.Add(AutoCheckBox("Visibility", IDC_VISIBILITY, 70, 95, 39, 10));
    page.Add(AutoCheckBox("Use Bitmaps", IDC_USEBITMAPS, 135, 15, 51, 8, WS_GROUP | WS_TABSTOP));
    page.Add(AutoCheckBox("Use Alternate Bitmap", IDC_USEALTBITMAPS, 135, 30, 80, 8));
    page.Add(AutoCheckBox("Scale Button To Bitmap", IDC_SCALEBUTTON, 135, 45, 90, 8));
    page.Add(LText("Default Bitmaps", IDC_STATIC, 140, 60, 55, 8));
    page.Add(ComboBoxItem(IDC_DEFAULTBITMAPS, 135, 75, 105, 65, DropDownListStyle));
    page.Add(GroupBox("Tool Tip", IDC_STATIC, 5, 45, 120, 45));
    page.Add(LText("Caption", IDC_STATIC, 10, 5, 25, 8));
    page.Add(GroupBox("Bitmaps", IDC_STATIC, 130, 0, 115, 100));
    page.Add(LText("Text", IDC_STATIC, 10, 60, 15, 8));
    return page;
}

DialogTemplate DataPageTemplate()
{
    DialogTemplate page = PageFrame();
    page.Add(ComboBoxItem(IDC_DATASOURCE, 5, 15, 95, 74, SimpleComboStyle));
    page.Add(LText("Data Source", IDC_STATIC, 5, 5, 42, 8));
    page.Add(LText("Action", IDC_STATIC, 110, 5, 56, 8));
    page.Add(ComboBoxItem(IDC_DATAACTION, 110, 15, 95, 74, SimpleComboStyle));
    return page;
}

// --- General ------------------------------------------------------------------------------------

CTollePropPage::CTollePropPage()
    : COlePropertyPage(GeneralPageTemplate(), IDS_TOLLE_PPG_CAPTION)
{ }

BOOL CTollePropPage::OnInitDialog()
{
    // Filled before the exchange loads DefaultBitmaps as an index into the list.
    AddActionNames(::GetDlgItem(m_hWnd, IDC_DEFAULTBITMAPS));
    return COlePropertyPage::OnInitDialog();
}

void CTollePropPage::DoDataExchange(CDataExchange* pDX)
{
    foundation::BindText(pDX, IDC_CAPTION, caption, "Caption");
    foundation::BindCheck(pDX, IDC_CAPTIONVISIBLE, captionVisible, "CaptionVisible");
    foundation::BindIndex(pDX, IDC_DEFAULTBITMAPS, defaultBitmaps, "DefaultBitmaps");
    foundation::BindCheck(pDX, IDC_SCALEBUTTON, scaleButton, "ScaleButton");
    foundation::BindText(pDX, IDC_TOOLTIPTEXT, toolTipText, "ToolTipText");
    foundation::BindCheck(pDX, IDC_USEALTBITMAPS, useAltBitmaps, "UseAltBitmaps");
    foundation::BindCheck(pDX, IDC_USEBITMAPS, useBitmaps, "UseBitmaps");
    foundation::BindCheck(pDX, IDC_TOOLTIPENABLED, toolTipEnabled, "ToolTipEnabled");
    foundation::BindCheck(pDX, IDC_CAPTION3DTEXT, caption3DText, "Caption3DText");
    foundation::BindCheck(pDX, IDC_ENABLED, enabled, "Enabled");
    foundation::BindCheck(pDX, IDC_VISIBILITY, visibility, "Visibility");
}

// DefaultBitmaps is written after CaptionVisible, and the button switches its caption off when it
// takes a new icon set. A caption the user ticked after choosing the set would be lost, and the
// page would show a check mark the button does not have: it is written again after the set.
com::HRESULT CTollePropPage::Apply()
{
    const bool rewriteCaption = IsControlChanged(IDC_DEFAULTBITMAPS) && IsControlChanged(IDC_CAPTIONVISIBLE)
        && IsDlgButtonChecked(IDC_CAPTIONVISIBLE) == BST_CHECKED;
    com::HRESULT result = COlePropertyPage::Apply();
    if (com::FAILED(result) || !rewriteCaption)
        return result;
    for (const ComPtr<IDispatch>& object : GetObjectArray()) {
        std::string description;
        com::HRESULT written = PutProperty(object.Get(), "CaptionVisible", Variant(true), &description);
        if (com::FAILED(written)) {
            ::MessageBox(m_hWnd, description.c_str(), GetCaption().c_str(), MB_OK | MB_ICONEXCLAMATION);
            return written;
        }
    }
    return result;
}

BOOL CTollePropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    BOOL handled = COlePropertyPage::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == IDC_USEBITMAPS && HIWORD(wParam) == BN_CLICKED)
        OnUseBitmapsClicked();
    else if (LOWORD(wParam) == IDC_DEFAULTBITMAPS && HIWORD(wParam) == CBN_SELCHANGE)
        OnDefaultBitmapsChanged();
    return handled;
}

// Pictures take the face: a caption would only be drawn over them.
void CTollePropPage::OnUseBitmapsClicked()
{
    if (IsDlgButtonChecked(IDC_USEBITMAPS) != BST_CHECKED)
        return;
    CheckAsChanged(IDC_CAPTIONVISIBLE, BST_UNCHECKED);
    captionVisible = BST_UNCHECKED;
}

// A built-in icon set: its tooltip text, pictures on and the caption off, all applied with the
// page (the control itself is untouched until then).
void CTollePropPage::OnDefaultBitmapsChanged()
{
    int index = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_DEFAULTBITMAPS, CB_GETCURSEL, 0, 0));
    std::string tip = TolleModule().LoadString(SuggestedTipStringId(index)).value_or(std::string());
    SetDlgItemText(IDC_TOOLTIPTEXT, tip.c_str()); // notifies a change: Apply writes the text
    CheckAsChanged(IDC_USEBITMAPS, BST_CHECKED);
    useBitmaps = BST_CHECKED;
    CheckAsChanged(IDC_CAPTIONVISIBLE, BST_UNCHECKED);
    captionVisible = BST_UNCHECKED;
}

void CTollePropPage::CheckAsChanged(int id, int state)
{
    HWND box = ::GetDlgItem(m_hWnd, id);
    ::SendMessage(box, BM_SETCHECK, static_cast<WPARAM>(state), 0);
    // The page counts a click's notification as the user's change; a check mark set by the
    // page is one too.
    ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(box));
}

// --- Data ---------------------------------------------------------------------------------------

CTollePropPageData::CTollePropPageData()
    : COlePropertyPage(DataPageTemplate(), IDS_TOLLE_PPG_DATA_CAPTION)
{ }

BOOL CTollePropPageData::OnInitDialog()
{
    // The actions are there before the exchange loads DataAction as an index into them.
    AddActionNames(::GetDlgItem(m_hWnd, IDC_DATAACTION));
    BOOL result = COlePropertyPage::OnInitDialog();
    // Emptying a combo box empties its field too: the loaded name is shown again over the list.
    RunWithoutChanges([&] { FillDataSources(dataSource); });
    return result;
}

HBRUSH CTollePropPageData::OnCtlColor(CDC* dc, CWnd* window, UINT controlType)
{
    HBRUSH brush = COlePropertyPage::OnCtlColor(dc, window, controlType);
    // A page kept alive between sheets refills once after each new sheet, so that it offers the
    // data sources of the form of the button now edited, whatever name is typed in its field.
    if (TolleModule().Controls().TakePagesRefill()) {
        std::string shown = GetDlgItemText(IDC_DATASOURCE);
        RunWithoutChanges([&] { FillDataSources(shown); });
    }
    return brush;
}

void CTollePropPageData::FillDataSources(const std::string& shown)
{
    HWND combo = ::GetDlgItem(m_hWnd, IDC_DATASOURCE);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(NoDataSource));
    if (const CTolleCtrl* edited = ActiveControl()) {
        const std::int32_t container = edited->ContainerID();
        std::int32_t position = 0;
        for (int count = 0; count < MaxDataSources; ++count) {
            std::string name;
            foundation::EnumDataSources(name, container, position);
            if (!name.empty())
                ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
            if (position == 0)
                break;
        }
    }
    LRESULT row = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(shown.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    ::SetWindowText(combo, shown.c_str());
}

void CTollePropPageData::DoDataExchange(CDataExchange* pDX)
{
    foundation::BindIndex(pDX, IDC_DATAACTION, dataAction, "DataAction");
    if (pDX->m_bSaveAndValidate && dataAction < 0) {
        // A name typed into the field counts when it is one of the actions; anything else would
        // store an action the button does not have.
        std::string typed = GetDlgItemText(IDC_DATAACTION);
        LRESULT row = ::SendDlgItemMessage(
            m_hWnd, IDC_DATAACTION, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed.c_str()));
        dataAction = static_cast<int>(row);
        if (dataAction < 0 && IsControlChanged(IDC_DATAACTION))
            pDX->Fail("Please choose an action from the list.");
    }
    foundation::BindString(pDX, IDC_DATASOURCE, dataSource, "DataSource");
}

} // namespace velk::tolle
