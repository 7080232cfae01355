#pragma once

// The grid's own property pages: General (the data source, its order, whether the grid takes
// edits, the look), Columns (the column list, one column a line, as the Columns property holds
// it) and Formatting (the formatter's settings of one column at a time). The colours are on the
// stock colour page, which lists every colour property.

#include "grid/GridColumns.h"
#include "platform/control/PropertyPage.h"
#include "platform/win/DialogTemplate.h"

#include <string>
#include <vector>

namespace velk::grid {

enum GeneralPageControl : int {
    IDC_DATASOURCE = 201,
    IDC_DATATAG = 202,
    IDC_ALLOWUPDATE = 203,
    IDC_APPEARANCE = 204,
    IDC_ENABLED = 205,
    IDC_TOOLTIPTEXT = 206,
    IDC_TOOLTIPENABLED = 207,
};

enum ColumnsPageControl : int {
    IDC_COLUMNS = 301,
};

enum FormattingPageControl : int {
    IDC_FORMAT_COLUMN = 401,
    IDC_FORMAT_NONE = 402, // the four format types' radio buttons, in FormatType order
    IDC_FORMAT_DATE = 403,
    IDC_FORMAT_MASK = 404,
    IDC_FORMAT_NUMBER = 405,
    IDC_FORMAT_PICTURE = 406,
    IDC_FORMAT_DECIMALS = 407,
    IDC_FORMAT_DECIMALCHAR = 408,
    IDC_FORMAT_THOUENABLED = 409,
    IDC_FORMAT_THOUCHAR = 410,
    IDC_FORMAT_POSLEADER = 411,
    IDC_FORMAT_POSTRAILER = 412,
    IDC_FORMAT_NEGLEADER = 413,
    IDC_FORMAT_NEGTRAILER = 414,
    IDC_FORMAT_STRIPPING = 415,
};

velk::win::DialogTemplate GeneralPageTemplate();
velk::win::DialogTemplate ColumnsPageTemplate();
velk::win::DialogTemplate FormattingPageTemplate();

class CGridPropPage : public control::COlePropertyPage {
public:
    CGridPropPage();
    BOOL OnInitDialog() override;
    // The lists are filled again once after each Properties verb: the form may have gained or
    // renamed a data source since the page was made.
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT controlType) override;
    // Choosing a data source fills the tag list with that source's tags.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(control::CDataExchange* pDX) override;

    std::string dataSource;
    std::string dataTag;
    int allowUpdate = BST_UNCHECKED;
    int appearance = -1;
    int enabled = BST_UNCHECKED;
    std::string toolTipText;
    int toolTipEnabled = BST_UNCHECKED;
};

class CGridPropPageColumns : public control::COlePropertyPage {
public:
    CGridPropPageColumns();
    void DoDataExchange(control::CDataExchange* pDX) override;

    std::string columns;
};

// The page reads the column list once (the ColumnsText property), shows the settings of the
// column chosen in its list, keeps what was changed per column while another is chosen, and
// writes the whole list back on Apply. A grid that shows one column per field has no columns
// of its own to format: the page says so and changes nothing.
class CGridPropPageFormatting : public control::COlePropertyPage {
public:
    CGridPropPageFormatting();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(control::CDataExchange* pDX) override;
    // Shown again with nothing changed on it, the page reads the column list afresh: the
    // Columns page may have applied another one meanwhile.
    com::HRESULT Show(UINT showCommand) override;

    std::vector<GridColumn> columns;
    int shownColumn = -1;

private:
    void ShowColumn(int index);
    // The page's controls into columns[shownColumn].
    void TakeColumn();
};

} // namespace velk::grid
