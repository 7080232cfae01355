#pragma once

// The combo's own property pages: General (dialog 101), Data for Edit (207) and Data for ListBox
// (208). The pages reach the edited control through ActiveControl(), which the Properties verb
// sets. The two Data pages keep the edit portion and the list portion of one combo from being
// given the same data source: each leaves the other portion's data source out of its list.

#include "platform/control/PropertyPage.h"

#include <cstdint>
#include <string>

namespace velk::drosk {

// shownDataPage: which Data page filled its lists last, the caption string of Data for Edit (107)
// or of Data for ListBox (108); 0 until one opened. A page shown after the other one refills
// once. Reached through a function: the module binds its own symbols, so a variable seen from
// outside it could be another copy.
std::int32_t& ShownDataPage();

inline constexpr int IDD_PROPPAGE_VELKCOMBO = 101;
inline constexpr int IDD_PROPPAGE_VELKCOMBO_DATA = 207;
inline constexpr int IDD_PROPPAGE_VELKCOMBO_DATALIST = 208;

// General page controls.
enum GeneralPageControl : int {
    IDC_STYLE = 201,
    IDC_SORTED = 202,
    IDC_TOOLTIPENABLED = 203,
    IDC_APPEARANCE = 204,
    IDC_TOOLTIPTEXT = 205,
    IDC_MAXLENGTH = 208,
    IDC_ENABLED = 209,
    IDC_TEXT = 220,
    IDC_LISTITEMS = 221,
};

// Data for Edit page controls.
enum DataPageControl : int {
    IDC_DATASOURCEEDIT = 208,
    IDC_DATAFIELDEDIT = 219,
};

// Data for ListBox page controls.
enum DataListPageControl : int {
    IDC_DATATAGLIST = 207,
    IDC_DATASOURCELIST = 212,
    IDC_DATAEXPRLIST = 214,
};

velk::win::DialogTemplate GeneralPageTemplate();
velk::win::DialogTemplate DataPageTemplate();
velk::win::DialogTemplate DataListPageTemplate();

class CDroskPropPage : public control::COlePropertyPage {
public:
    CDroskPropPage();
    BOOL OnInitDialog() override;
    void DoDataExchange(control::CDataExchange* pDX) override;

    int sorted = BST_UNCHECKED;
    int style = -1;
    int toolTipEnabled = BST_UNCHECKED;
    int appearance = -1;
    std::int32_t maxLength = 0;
    std::string toolTipText;
    int enabled = BST_UNCHECKED;
    std::string text;
    std::string listItems;
};

class CDroskPropPageData : public control::COlePropertyPage {
public:
    CDroskPropPageData();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT controlType) override;
    void DoDataExchange(control::CDataExchange* pDX) override;

    std::string dataSourceEdit;
    std::string dataFieldEdit;
};

class CDroskPropPageDataList : public control::COlePropertyPage {
public:
    CDroskPropPageDataList();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT controlType) override;
    void DoDataExchange(control::CDataExchange* pDX) override;

    std::string dataSourceList;
    std::string dataExprList;
    std::string dataTagList;
};

} // namespace velk::drosk
