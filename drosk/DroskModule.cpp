// The drosk control module: its string table, toolbox bitmap, type library, the factories of
// VelkCombo and its property pages, the live controls and the standard exports.

#include "drosk/DroskCtrl.h"
#include "format/FormatPages.h"
#include "drosk/DroskPages.h"

namespace velk::drosk {
namespace {

using control::COleObjectFactory;
using control::ControlClassInfo;
using control::FactoryKind;

constexpr foundation::ModuleString comboStrings[] = {
    {IDS_VELKCOMBO, "VelkCombo Control"},
    {IDS_VELKCOMBO_PPG, "VelkCombo Property Page"},
    {foundation::IDS_PPG_GENERAL, "General"},
    {foundation::IDS_PPG_FORMATTING_NAME, "VelkCombo Formatting Property Page"},
    {foundation::IDS_PPG_FORMATTING, "Formatting"},
    {foundation::IDS_PPG_NUMERIC_NAME, "VelkCombo Numeric Property Page"},
    {foundation::IDS_PPG_NUMERIC, "Numeric Formatting"},
    {IDS_PPG_DATA_NAME, "VelkCombo Data For Edit Property Page"},
    {IDS_PPG_DATA, "Data for Edit"},
    {IDS_PPG_DATALIST, "Data for ListBox"},
    {IDS_PPG_DATALIST_NAME, "VelkCombo Data For ListBox Property Page"},
    {110, format::DatePicturesHelpText},
    {111, format::MaskCharactersHelpText},
};

class CDroskModule final : public foundation::CVelkControlModule {
public:
    CDroskModule() { AddModuleResources(comboStrings, IDB_VELKCOMBO, DroskTypeLibrary()); }
};

const ControlClassInfo comboInfo = foundation::VelkControlClassInfo(LIBID_DroskLib);

COleObjectFactory comboFactory(DroskModule(), CLSID_DroskCtrl, VelkComboProgId, IDS_VELKCOMBO, comboInfo,
                               control::CreatorFor<CDroskCtrl>(DroskModule()));
COleObjectFactory generalPageFactory(DroskModule(), FactoryKind::PropertyPage, CLSID_DroskPropPage,
                                     "DROSK.VelkComboPropPage.1", IDS_VELKCOMBO_PPG,
                                     control::CreatorFor<CDroskPropPage>(DroskModule()));
COleObjectFactory dataPageFactory(DroskModule(), FactoryKind::PropertyPage, CLSID_DroskPropPageData,
                                  "Drosk.CDroskPropPageData", IDS_PPG_DATA_NAME,
                                  control::CreatorFor<CDroskPropPageData>(DroskModule()));
COleObjectFactory dataListPageFactory(DroskModule(), FactoryKind::PropertyPage, CLSID_DroskPropPageDataList,
                                      "CDroskPropPageDataList0.CDroskPropPageDataList", IDS_PPG_DATALIST_NAME,
                                      control::CreatorFor<CDroskPropPageDataList>(DroskModule()));
// The formatting pages are the shared ones, over this module's state and active control.
com::IDispatch* ActiveComboDispatch() { return ActiveControl(); }
format::FormatPagesModule& ComboFormatPages()
{
    static format::FormatPagesModule pages = format::ComboFormatPages(&ActiveComboDispatch);
    return pages;
}
COleObjectFactory formattingPageFactory(DroskModule(), FactoryKind::PropertyPage, CLSID_DroskPropPageFormatting,
    "CDroskPropPageFormatting0.CDroskPropPageFormatting", foundation::IDS_PPG_FORMATTING_NAME,
    format::FormattingPageCreator(DroskModule(), ComboFormatPages()));
COleObjectFactory numericPageFactory(DroskModule(), FactoryKind::PropertyPage, CLSID_DroskPropPageNumeric,
                                     "CDroskPropPageNumeric0.CDroskPropPageNumeric", foundation::IDS_PPG_NUMERIC_NAME,
                                     format::NumericPageCreator(DroskModule(), ComboFormatPages()));

} // namespace

foundation::CVelkControlModule& DroskModule()
{
    static CDroskModule module;
    return module;
}

const com::TypeLibrary& DroskTypeLibrary()
{
    static const com::TypeLibrary library = foundation::ControlTypeLibrary("DroskLib", LIBID_DroskLib,
        "VelkCombo control module", CDroskCtrl::ClassDispatchMap(), CDroskCtrl::ClassEventMap(),
        {"VelkCombo", CLSID_DroskCtrl, "VelkCombo Control", "_DVelkCombo", "_DVelkComboEvents", true});
    return library;
}

// Only a live combo of this module can be its PagesControl.
CDroskCtrl* ActiveControl() { return static_cast<CDroskCtrl*>(DroskModule().Controls().PagesControl()); }

} // namespace velk::drosk

VELK_CONTROL_MODULE_EXPORTS(velk::drosk::DroskModule())
