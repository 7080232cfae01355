#pragma once

// The button's own property pages: General (dialog 505), which edits the caption, tooltip, state
// and picture settings and suggests a tooltip text for a built-in icon set, and Data (dialog
// 506), which offers the data sources of the edited button's form and the record actions.
//
// Both pages list the record actions of ButtonActions.h in sorted combo boxes: the index of an
// item is its DataAction (and DefaultBitmaps) value, so the sorted order of the names must be
// the order of that table.

#include "platform/control/PropertyPage.h"

#include <cstdint>
#include <string>

namespace velk::foundation {
class CVelkControlModule;
}

namespace velk::tolle {

inline constexpr int IDD_PROPPAGE_TOLLE = 505;
inline constexpr int IDD_PROPPAGE_TOLLE_DATA = 506;

// General page controls.
enum GeneralPageControl : int {
    IDC_CAPTION = 358,
    IDC_CAPTION3DTEXT = 359,
    IDC_CAPTIONVISIBLE = 360,
    IDC_DEFAULTBITMAPS = 362,
    IDC_ENABLED = 363,
    IDC_TOOLTIPENABLED = 364,
    IDC_SCALEBUTTON = 365,
    IDC_TOOLTIPTEXT = 366,
    IDC_USEBITMAPS = 367,
    IDC_USEALTBITMAPS = 368,
    IDC_VISIBILITY = 369,
};

// Data page controls.
enum DataPageControl : int {
    IDC_DATAACTION = 357,
    IDC_DATASOURCE = 361,
};

// The string id of the tooltip text suggested for a "Default Bitmaps" index; an index outside
// the list (no selection included) suggests the "<Custom>" text.
UINT SuggestedTipStringId(int defaultBitmaps);
// Puts the suggested tooltip texts into the module's string table.
void AddSuggestedTipStrings(foundation::CVelkControlModule& module);

velk::win::DialogTemplate GeneralPageTemplate();
velk::win::DialogTemplate DataPageTemplate();

class CTollePropPage : public control::COlePropertyPage {
public:
    CTollePropPage();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(control::CDataExchange* pDX) override;
    com::HRESULT Apply() override;

    // In declaration order, with their values before the first load.
    std::string caption;
    int captionVisible = BST_UNCHECKED;
    int defaultBitmaps = -1;
    int scaleButton = BST_UNCHECKED;
    std::string toolTipText;
    int useAltBitmaps = BST_UNCHECKED;
    int useBitmaps = BST_UNCHECKED;
    int toolTipEnabled = BST_UNCHECKED;
    int caption3DText = BST_UNCHECKED;
    int enabled = BST_UNCHECKED;
    int visibility = BST_UNCHECKED;

private:
    void OnUseBitmapsClicked();
    void OnDefaultBitmapsChanged();
    // Sets a check box as a click would, so that Apply writes its property.
    void CheckAsChanged(int id, int state);
};

class CTollePropPageData : public control::COlePropertyPage {
public:
    CTollePropPageData();
    BOOL OnInitDialog() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT controlType) override;
    void DoDataExchange(control::CDataExchange* pDX) override;

    int dataAction = -1;
    std::string dataSource;

private:
    // "<none>" and the data sources of ActiveControl()'s form, with `shown` as the field's text.
    void FillDataSources(const std::string& shown);
};

} // namespace velk::tolle
