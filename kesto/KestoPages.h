#pragma once

// The label's General page: its caption, alignment, background style, word wrap and whether it
// is enabled. Font and colours are on the stock pages.

#include <string>

#include "platform/control/PropertyPage.h"
#include "platform/win/DialogTemplate.h"

namespace velk::kesto {

enum GeneralPageControl : int {
    IDC_CAPTION = 100,
    IDC_ALIGNMENT = 101,
    IDC_BACKSTYLE = 102,
    IDC_WORDWRAP = 103,
    IDC_ENABLED = 104,
};

velk::win::DialogTemplate GeneralPageTemplate();

class CKestoPropPage : public control::COlePropertyPage {
public:
    CKestoPropPage();
    BOOL OnInitDialog() override;
    void DoDataExchange(control::CDataExchange* pDX) override;

    std::string caption;
    int alignment = -1; // the index in the list is the property's value
    int backStyle = -1;
    int wordWrap = BST_UNCHECKED;
    int enabled = BST_UNCHECKED;
};

} // namespace velk::kesto
