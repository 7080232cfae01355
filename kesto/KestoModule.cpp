// The kesto module: its resources, type library and class factories.

#include "kesto/KestoCtrl.h"
#include "kesto/KestoPages.h"
#include "platform/gfx/GdiObjects.h"
#include "platform/gfx/Surface.h"

namespace velk::kesto {

using namespace control;

namespace {

// The toolbox picture: a grey tile with a dark "A"-like bar, so that it reads as text.
gfx::Picture ToolboxBitmap()
{
    gfx::Surface surface(16, 15, 0xFFC0C0C0u);
    surface.FillRect(RECT {3, 11, 13, 13}, 0xFF000000u);
    surface.FillRect(RECT {7, 2, 9, 11}, 0xFF000000u);
    // The surface is moved into the bitmap, so all drawing on it has to come before this.
    HBITMAP bitmap = ::CreateBitmapFromSurface(std::move(surface));
    gfx::Picture picture = gfx::Picture::FromBitmap(bitmap);
    ::DeleteObject(bitmap);
    return picture;
}

class CKestoModule final : public COleControlModule {
public:
    // The control returns IDS_KESTO as its type name and the page hands IDS_KESTO_PPG_CAPTION to
    // its base, so both numbers need a string here. The bitmap and the first string can share the
    // number 1 because they are added as separate kinds.
    CKestoModule()
    {
        AddString(IDS_KESTO, "VelkLabel Control");
        AddString(IDS_KESTO_PPG, "VelkLabel Property Page");
        AddString(IDS_KESTO_PPG_CAPTION, "General");
        AddBitmap(IDB_KESTO, ToolboxBitmap());
        SetTypeLibrary(&KestoTypeLibrary());
    }
};

const ControlClassInfo kestoControlInfo {IDB_KESTO, true, KestoMiscStatus, LIBID_KestoLib, 1, 0};

// The factories are constructed during static initialisation. Calling KestoModule() makes the
// module on first use, so it exists before a factory is tied to it; kestoControlInfo has to stay
// above, since objects of one file are initialised in the order they are defined.
COleObjectFactory controlFactory(KestoModule(), CLSID_KestoCtrl, KestoCtrlProgId, IDS_KESTO, kestoControlInfo,
                                 CreatorFor<CKestoCtrl>(KestoModule()));
COleObjectFactory generalPageFactory(KestoModule(), FactoryKind::PropertyPage, CLSID_KestoPropPage, KestoPropPageProgId,
                                     IDS_KESTO_PPG, CreatorFor<CKestoPropPage>(KestoModule()));

} // namespace

COleControlModule& KestoModule()
{
    static CKestoModule module;
    return module;
}

const com::TypeLibrary& KestoTypeLibrary()
{
    static const com::TypeLibrary library = [] {
        com::TypeLibrary built;
        built.name = "KestoLib";
        built.libid = LIBID_KestoLib;
        built.majorVersion = 1;
        built.minorVersion = 0;
        built.helpString = "VelkLabel ActiveX Control module";
        built.interfaces = {CKestoCtrl::ClassDispatchMap().Description(), CKestoCtrl::ClassEventMap().Description()};
        // The class names its two interfaces by string, and these must equal the names given to
        // the map builders in ClassDispatchMap and ClassEventMap.
        built.classes = {{"VelkLabel", CLSID_KestoCtrl, "VelkLabel Control", "_DVelkLabel", "_DVelkLabelEvents", true}};
        return built;
    }();
    return library;
}

} // namespace velk::kesto
