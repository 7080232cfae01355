// The sarvel control module: its string table, toolbox bitmap, type library, the factory of
// VelkMaster and the standard exports.

#include "sarvel/VelkMasterCtrl.h"

namespace velk::sarvel {
namespace {

using velk::control::COleControlModule;
using velk::control::COleObjectFactory;
using velk::control::ControlClassInfo;

// The ids given here are the ones masterInfo and masterFactory refer to, so a string or bitmap
// added under another id would not be the one they name.
class CSarvelModule final : public COleControlModule {
public:
    CSarvelModule()
    {
        AddString(IDS_VELKMASTER, "VelkMaster Control");
        // A grey tile: the toolbox picture of the master.
        HBITMAP toolbox = ::CreateBitmapFromSurface(velk::gfx::Surface(16, 15, 0xFFC0C0C0u));
        AddBitmap(IDB_VELKMASTER, velk::gfx::Picture::FromBitmap(toolbox));
        ::DeleteObject(toolbox);
        SetTypeLibrary(&SarvelTypeLibrary());
    }
};

const ControlClassInfo masterInfo {IDB_VELKMASTER, true, VelkMasterMiscStatus, LIBID_SarvelLib, 1, 0};

// Constructing this object at load time calls SarvelModule(), whose local static is built on that
// first call, so the factory never meets an unbuilt module. masterInfo stands above it because
// objects in one file are initialized in order of definition.
COleObjectFactory masterFactory(SarvelModule(), CLSID_VelkMasterCtrl, VelkMasterProgId, IDS_VELKMASTER, masterInfo,
                                velk::control::CreatorFor<CVelkMasterCtrl>(SarvelModule()));

} // namespace

COleControlModule& SarvelModule()
{
    static CSarvelModule module;
    return module;
}

const velk::com::TypeLibrary& SarvelTypeLibrary()
{
    static const velk::com::TypeLibrary library = [] {
        velk::com::TypeLibrary built;
        built.name = "SarvelLib";
        built.libid = LIBID_SarvelLib;
        built.helpString = "VelkMaster control module";
        built.interfaces = {CVelkMasterCtrl::ClassDispatchMap().Description(), CVelkMasterCtrl::ClassEventMap().Description()};
        // The class names its two interfaces by string; these have to stay equal to the names
        // given to the builders in ClassDispatchMap and ClassEventMap.
        built.classes = {{"VelkMaster", CLSID_VelkMasterCtrl, "VelkMaster Control", "_DVelkMaster", "_DVelkMasterEvents", true}};
        return built;
    }();
    return library;
}

} // namespace velk::sarvel

VELK_CONTROL_MODULE_EXPORTS(velk::sarvel::SarvelModule())
