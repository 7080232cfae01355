#pragma once

// The list's own property pages, General (dialog 101) and Data (dialog 209). They edit the
// module's ActiveControl(); the Data page refills its lists once after each Properties verb.

#include "platform/control/PropertyPage.h"

#include <string>

namespace velk::pavin {

inline constexpr int IDD_PROPPAGE_VELKLIST = 101;
inline constexpr int IDD_PROPPAGE_VELKLIST_DATA = 209;

// General page controls.
enum GeneralPageControl : int {
    IDC_APPEARANCE = 201,
    IDC_COLUMNS = 202,
    IDC_MULTISELECT = 203,
    IDC_SORTED = 205,
    IDC_TOOLTIPENABLED = 207,
    IDC_TOOLTIPTEXT = 208,
    IDC_LISTITEMS = 216,
    IDC_ENABLED = 223,
    IDC_MAXLENGTH = 230,
};

// Data page controls.
enum DataPageControl : int {
    IDC_DATASOURCE = 208,
    IDC_DATATAG = 214,
    IDC_DATAACTION_NONE = 215,
    IDC_DATAACTION_RECORD = 216,
    IDC_DATAACTION_FIELD = 217,
    IDC_DATAEXPR = 219,
};

velk::win::DialogTemplate GeneralPageTemplate();
velk::win::DialogTemplate DataPageTemplate();

class CPavinPropPage : public control::COlePropertyPage {
public:
    CPavinPropPage();
    BOOL OnInitDialog() override;
    void DoDataExchange(control::CDataExchange* pDX) override;

    int appearance = -1;
    std::int32_t columns = 0;
    int multiSelect = -1;
    int sorted = BST_UNCHECKED;
    int toolTipEnabled = BST_UNCHECKED;
    std::string toolTipText;
    std::string listItems;
    int enabled = BST_UNCHECKED;
    std::int32_t maxLength = 0;
};

class CPavinPropPageData : public control::COlePropertyPage {
public:
    CPavinPropPageData();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT controlType) override;
    void DoDataExchange(control::CDataExchange* pDX) override;

    std::string dataSource;
    std::string dataTag;
    int dataAction = -1;
    std::string dataExpr;
};

} // namespace velk::pavin
