#pragma once

// The test control's two property pages: every exchange kind and both checks, over the test
// control's properties.

#include <string>

#include "platform/control/PropertyPage.h"

namespace velk::control::test {

inline constexpr UINT IDS_GENERAL_CAPTION = 4; // "General"
inline constexpr UINT IDS_EXTRA_CAPTION = 5;   // "Extra"

enum TestPageControl : int {
    idcLabel = 201,      // edit: Label, at most 10 characters
    idcCount = 202,      // edit: Count, an integer from -5 to 100 (the control refuses below 0)
    idcEnabled = 203,    // check box: Enabled
    idcStyle = 204,      // drop-down list: Style by index
    idcCountNone = 301,  // radio group: Count 0, 1, 2
    idcCountOne = 302,
    idcCountTwo = 303,
    idcRatio = 304,      // edit: Ratio as a number
    idcCaption = 305,    // drop-down combo: Caption as text
};

velk::win::DialogTemplate GeneralPageTemplate();
velk::win::DialogTemplate ExtraPageTemplate();

class CTestPropPage : public COlePropertyPage {
public:
    CTestPropPage();
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnObjectsChanged() override { ++objectsChanged; }
    BOOL OnEditProperty(DISPID id) override;

    std::string label;
    std::int16_t count = 0;
    int enabled = BST_UNCHECKED;
    int style = 0;
    int objectsChanged = 0;
};

class CTestPropPage2 : public COlePropertyPage {
public:
    CTestPropPage2();
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    int countChoice = -1;
    double ratio = 0;
    std::string caption;
};

} // namespace velk::control::test
