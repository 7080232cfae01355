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
    CPavinModule() { AddModuleResources(moduleStrings, IDB_VELKLIST, PavinTypeLibrary()); }
};

const ControlClassInfo listInfo = foundation::VelkControlClassInfo(LIBID_PavinLib);

COleObjectFactory listFactory(PavinModule(), CLSID_PavinCtrl, PavinCtrlProgId, IDS_VELKLIST, listInfo,
                              CreatorFor<CPavinCtrl>(PavinModule()));
COleObjectFactory generalPageFactory(PavinModule(), FactoryKind::PropertyPage, CLSID_PavinPropPage,
                                     "PAVIN.VelkListPropPage.1", IDS_VELKLIST_PPG,
                                     CreatorFor<CPavinPropPage>(PavinModule()));
COleObjectFactory dataPageFactory(PavinModule(), FactoryKind::PropertyPage, CLSID_PavinPropPageData,
                                  "CPavinPropPageData0.CPavinPropPageData", IDS_PPG_DATA_NAME,
                                  CreatorFor<CPavinPropPageData>(PavinModule()));
com::IDispatch* ActiveListDispatch() { return ActiveControl(); }
format::FormatPagesModule& ListFormatPages()
{
    static format::FormatPagesModule pages = format::ListFormatPages(&ActiveListDispatch);
    return pages;
}
COleObjectFactory formattingPageFactory(PavinModule(), FactoryKind::PropertyPage, CLSID_PavinPropPageFormatting,
    "CPavinPropPageFormatting0.CPavinPropPageFormatting", foundation::IDS_PPG_FORMATTING_NAME,
    format::FormattingPageCreator(PavinModule(), ListFormatPages()));
COleObjectFactory numericPageFactory(PavinModule(), FactoryKind::PropertyPage, CLSID_PavinPropPageNumeric,
                                     "CPavinPropPageNumeric0.CPavinPropPageNumeric", foundation::IDS_PPG_NUMERIC_NAME,
                                     format::NumericPageCreator(PavinModule(), ListFormatPages()));

} // namespace

// Only a live list of this module can be its PagesControl.
CPavinCtrl* ActiveControl() { return static_cast<CPavinCtrl*>(PavinModule().Controls().PagesControl()); }

foundation::CVelkControlModule& PavinModule()
{
    static CPavinModule module;
    return module;
}

const com::TypeLibrary& PavinTypeLibrary()
{
    static const com::TypeLibrary library = foundation::ControlTypeLibrary("PavinLib", LIBID_PavinLib,
        "VelkList ActiveX Control module", CPavinCtrl::ClassDispatchMap(), CPavinCtrl::ClassEventMap(),
        {"VelkList", CLSID_PavinCtrl, "VelkList Control", "_DVelkList", "_DVelkListEvents", true});
    return library;
}

} // namespace velk::pavin
