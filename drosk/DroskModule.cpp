// The drosk control module: its string table, toolbox bitmap, type library, the factories of
// VelkCombo and its property pages, the live controls and the standard exports.

#include "drosk/DroskCtrl.h"
#include "format/FormatPages.h"
#include "drosk/DroskPages.h"

namespace velk::drosk {
namespace {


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

using foundation::PageFactory;

foundation::ControlFactory<CDroskCtrl> comboFactory(DroskModule(), CLSID_DroskCtrl, VelkComboProgId, IDS_VELKCOMBO,
                                                    foundation::VelkControlClassInfo(LIBID_DroskLib));
PageFactory<CDroskPropPage> generalPageFactory(DroskModule(), CLSID_DroskPropPage, "DROSK.VelkComboPropPage.1",
                                               IDS_VELKCOMBO_PPG);
PageFactory<CDroskPropPageData> dataPageFactory(DroskModule(), CLSID_DroskPropPageData, "Drosk.CDroskPropPageData",
                                                IDS_PPG_DATA_NAME);
PageFactory<CDroskPropPageDataList> dataListPageFactory(DroskModule(), CLSID_DroskPropPageDataList,
    "CDroskPropPageDataList0.CDroskPropPageDataList", IDS_PPG_DATALIST_NAME);
// The formatting pages are the shared ones, over this module's state and active control.
com::IDispatch* ActiveComboDispatch() { return ActiveControl(); }
format::FormatPagesModule& ComboFormatPages()
{
    static format::FormatPagesModule pages = format::ComboFormatPages(&ActiveComboDispatch);
    return pages;
}
foundation::FormatPageFactories formatPageFactories(DroskModule(), ComboFormatPages(), CLSID_DroskPropPageFormatting,
    "CDroskPropPageFormatting0.CDroskPropPageFormatting", CLSID_DroskPropPageNumeric,
    "CDroskPropPageNumeric0.CDroskPropPageNumeric");

} // namespace

// A function-local static, so the module exists as soon as the first factory asks for it, and
// later calls return the same object.
foundation::CVelkControlModule& DroskModule()
{
    static CDroskModule module;
    return module;
}

const com::TypeLibrary& DroskTypeLibrary()
{
    static const com::TypeLibrary library = foundation::ControlTypeLibrary<CDroskCtrl>(
        "DroskLib", LIBID_DroskLib, "VelkCombo control module", "VelkCombo", CLSID_DroskCtrl);
    return library;
}

// Only a live combo of this module can be its PagesControl.
CDroskCtrl* ActiveControl() { return DroskModule().PagesControlAs<CDroskCtrl>(); }

} // namespace velk::drosk

// Stands outside the namespace, hence the qualified name.
VELK_CONTROL_MODULE_EXPORTS(velk::drosk::DroskModule())
