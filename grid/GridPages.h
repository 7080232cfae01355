#pragma once

// The grid's own property pages: General (the data source, its order, whether the grid takes
// edits, the look) and Columns (the column list, one column a line, as the Columns property
// holds it). The colours are on the stock colour page, which lists every colour property.

#include "platform/control/PropertyPage.h"
#include "platform/win/DialogTemplate.h"

#include <string>

namespace velk::grid {

enum GeneralPageControl : int {
    IDC_DATASOURCE = 201,
    IDC_DATATAG = 202,
    IDC_ALLOWUPDATE = 203,
    IDC_APPEARANCE = 204,
    IDC_ENABLED = 205,
};

enum ColumnsPageControl : int {
    IDC_COLUMNS = 301,
};

velk::win::DialogTemplate GeneralPageTemplate();
velk::win::DialogTemplate ColumnsPageTemplate();

class CGridPropPage : public control::COlePropertyPage {
public:
    CGridPropPage();
    BOOL OnInitDialog() override;
    void DoDataExchange(control::CDataExchange* pDX) override;

    std::string dataSource;
    std::string dataTag;
    int allowUpdate = BST_UNCHECKED;
    int appearance = -1;
    int enabled = BST_UNCHECKED;
};

class CGridPropPageColumns : public control::COlePropertyPage {
public:
    CGridPropPageColumns();
    void DoDataExchange(control::CDataExchange* pDX) override;

    std::string columns;
};

} // namespace velk::grid
