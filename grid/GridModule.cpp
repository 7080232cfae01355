// The grid module: its string table, toolbox bitmap, type library and the factories of the grid
// control and its property pages.

#include "grid/GridColumnObject.h"
#include "grid/GridCtrl.h"
#include "grid/GridPages.h"
#include "platform/gfx/GdiObjects.h"
#include "platform/gfx/Surface.h"

namespace velk::grid {

using namespace control;

namespace {

constexpr foundation::ModuleString moduleStrings[] = {
    {IDS_VELKGRID, "VelkGrid Control"},
    {IDS_VELKGRID_PPG, "VelkGrid Property Page"},
    {IDS_PPG_GENERAL, "General"},
    {IDS_PPG_COLUMNS_NAME, "VelkGrid Columns Property Page"},
    {IDS_PPG_COLUMNS, "Columns"},
    {IDS_PPG_FORMATTING_NAME, "VelkGrid Formatting Property Page"},
    {IDS_PPG_FORMATTING, "Formatting"},
};

// The toolbox picture: a white table with a grey header row and grid lines.
gfx::Picture ToolboxBitmap()
{
    gfx::Surface surface(16, 15, 0xFFFFFFFFu);
    surface.FillRect(RECT {0, 0, 16, 4}, 0xFFC0C0C0u);
    for (int y : {0, 4, 8, 12, 14})
        surface.FillRect(RECT {0, y, 16, y + 1}, 0xFF808080u);
    for (int x : {0, 5, 10, 15})
        surface.FillRect(RECT {x, 0, x + 1, 15}, 0xFF808080u);
    HBITMAP bitmap = ::CreateBitmapFromSurface(std::move(surface));
    gfx::Picture picture = gfx::Picture::FromBitmap(bitmap);
    ::DeleteObject(bitmap);
    return picture;
}

class CGridModule final : public foundation::CVelkControlModule {
public:
    CGridModule()
    {
        foundation::AddStrings(*this, moduleStrings);
        AddBitmap(IDB_VELKGRID, ToolboxBitmap());
        SetTypeLibrary(&GridTypeLibrary());
    }
};

const ControlClassInfo gridInfo = foundation::VelkControlClassInfo(LIBID_GridLib);

COleObjectFactory gridFactory(
    GridModule(), CLSID_GridCtrl, GridCtrlProgId, IDS_VELKGRID, gridInfo, CreatorFor<CGridCtrl>(GridModule()));
COleObjectFactory generalPageFactory(GridModule(), FactoryKind::PropertyPage, CLSID_GridPropPage,
    "VELK.VelkGridPropPage.1", IDS_VELKGRID_PPG, CreatorFor<CGridPropPage>(GridModule()));
COleObjectFactory columnsPageFactory(GridModule(), FactoryKind::PropertyPage, CLSID_GridPropPageColumns,
    "VELK.VelkGridColumnsPage.1", IDS_PPG_COLUMNS_NAME, CreatorFor<CGridPropPageColumns>(GridModule()));
COleObjectFactory formattingPageFactory(GridModule(), FactoryKind::PropertyPage, CLSID_GridPropPageFormatting,
    "VELK.VelkGridFormattingPage.1", IDS_PPG_FORMATTING_NAME, CreatorFor<CGridPropPageFormatting>(GridModule()));

} // namespace

// Only a live grid of this module can be its PagesControl.
CGridCtrl* ActiveControl()
{
    return static_cast<CGridCtrl*>(GridModule().Controls().PagesControl());
}

foundation::CVelkControlModule& GridModule()
{
    static CGridModule module;
    return module;
}

const com::TypeLibrary& GridTypeLibrary()
{
    static const com::TypeLibrary library = [] {
        com::TypeLibrary built;
        built.name = "VelkGridLib";
        built.libid = LIBID_GridLib;
        built.majorVersion = 1;
        built.minorVersion = 0;
        built.helpString = "VelkGrid ActiveX Control module";
        built.interfaces = {CGridCtrl::ClassDispatchMap().Description(), CGridCtrl::ClassEventMap().Description(),
            CGridColumn::ClassDispatchMap().Description()};
        built.classes = {{"VelkGrid", CLSID_GridCtrl, "VelkGrid Control", "_DVelkGrid", "_DVelkGridEvents", true}};
        return built;
    }();
    return library;
}

} // namespace velk::grid
