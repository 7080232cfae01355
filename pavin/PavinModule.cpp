// The pavin module: its string table, toolbox bitmap, type library and the factories of the
// list control and its property pages.

#include "pavin/PavinCtrl.h"
#include "pavin/PavinPages.h"
#include "format/FormatPages.h"

#include "platform/gfx/GdiObjects.h"
#include "platform/gfx/Surface.h"

namespace velk::pavin {

using namespace control;

namespace {

// A property page uses two of these strings: its factory is given the long one, such as
// IDS_PPG_DATA_NAME, and its constructor passes the short one, such as IDS_PPG_DATA, to the base
// page.
constexpr foundation::ModuleString moduleStrings[] = {
    {IDS_VELKLIST, "VelkList Control"},
    {IDS_VELKLIST_PPG, "VelkList Property Page"},
    {foundation::IDS_PPG_GENERAL, "General"},
    {foundation::IDS_PPG_FORMATTING_NAME, "VelkList Formatting Property Page"},
    {foundation::IDS_PPG_FORMATTING, "Formatting"},
    {foundation::IDS_PPG_NUMERIC_NAME, "VelkList Numeric Property Page"},
    {foundation::IDS_PPG_NUMERIC, "Numeric Formatting"},
    {IDS_FORMAT_HELP_DATE, format::DatePicturesHelpText},
    {IDS_FORMAT_HELP_MASK, format::MaskCharactersHelpText},
    {IDS_PPG_DATA_NAME, "VelkList Data Property Page"},
    {IDS_PPG_DATA, "Data"},
};

class CPavinModule final : public foundation::CVelkControlModule {
public:
    // Runs while the static in PavinModule() is still being constructed, so nothing called from
    // here may call PavinModule() again: re-entering that initialisation is undefined.
    CPavinModule() { AddModuleResources(moduleStrings, IDB_VELKLIST, PavinTypeLibrary()); }
};

using foundation::PageFactory;

// The factories are namespace-scope objects, built in the order written when the module loads.
// Each takes PavinModule(), so the first of them brings the module object into being.
foundation::ControlFactory<CPavinCtrl> listFactory(PavinModule(), CLSID_PavinCtrl, PavinCtrlProgId, IDS_VELKLIST,
                                                   foundation::VelkControlClassInfo(LIBID_PavinLib));
PageFactory<CPavinPropPage> generalPageFactory(PavinModule(), CLSID_PavinPropPage, "PAVIN.VelkListPropPage.1",
                                               IDS_VELKLIST_PPG);
PageFactory<CPavinPropPageData> dataPageFactory(PavinModule(), CLSID_PavinPropPageData,
                                                "CPavinPropPageData0.CPavinPropPageData", IDS_PPG_DATA_NAME);
com::IDispatch* ActiveListDispatch() { return ActiveControl(); }
format::FormatPagesModule& ListFormatPages()
{
    // Only the address of ActiveListDispatch is handed over, so the open list is looked up when
    // the pages ask, not at load time, when there is none.
    static format::FormatPagesModule pages = format::ListFormatPages(&ActiveListDispatch);
    return pages;
}
foundation::FormatPageFactories formatPageFactories(PavinModule(), ListFormatPages(), CLSID_PavinPropPageFormatting,
    "CPavinPropPageFormatting0.CPavinPropPageFormatting", CLSID_PavinPropPageNumeric,
    "CPavinPropPageNumeric0.CPavinPropPageNumeric");

} // namespace

// Only a live list of this module can be its PagesControl.
CPavinCtrl* ActiveControl() { return PavinModule().PagesControlAs<CPavinCtrl>(); }

foundation::CVelkControlModule& PavinModule()
{
    // A local static, so the module exists at the first call, whichever file's initialisers run
    // first.
    static CPavinModule module;
    return module;
}

const com::TypeLibrary& PavinTypeLibrary()
{
    // Built once, at the first call, which the module's constructor makes.
    static const com::TypeLibrary library = foundation::ControlTypeLibrary<CPavinCtrl>(
        "PavinLib", LIBID_PavinLib, "VelkList ActiveX Control module", "VelkList", CLSID_PavinCtrl);
    return library;
}

} // namespace velk::pavin
