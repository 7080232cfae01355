// The tolle module: its resources, type library and class factories, and the standard exports.

#include "platform/gfx/GdiObjects.h"
#include "platform/gfx/Surface.h"
#include "tolle/TolleCtrl.h"
#include "tolle/TollePages.h"
#include "tolle/icons/ButtonIcons.h"

namespace velk::tolle {

using namespace control;

namespace {

// A small picture of one colour with a dark frame; the resources that have no artwork of their
// own (the toolbox bitmap, the placeholder) are made this way.
gfx::Picture FramedBitmap(int width, int height, std::uint32_t fill)
{
    // The whole surface starts dark and the fill leaves a one-pixel border: for 16 by 15 the
    // rectangle runs from 1,1 to 15,14, which covers 14 by 13 pixels.
    gfx::Surface surface(width, height, 0xFF000000u);
    surface.FillRect(RECT {1, 1, width - 1, height - 1}, fill);
    HBITMAP bitmap = ::CreateBitmapFromSurface(std::move(surface));
    gfx::Picture picture = gfx::Picture::FromBitmap(bitmap);
    ::DeleteObject(bitmap);
    return picture;
}

class CTolleModule final : public foundation::CVelkControlModule {
public:
    // Runs inside the first call of TolleModule, so nothing called from here may call TolleModule
    // again: its static object is still being built.
    CTolleModule()
    {
        AddString(IDS_TOLLE, "VelkButton Control");
        AddString(IDS_TOLLE_PPG, "VelkButton Property Page");
        AddString(IDS_TOLLE_PPG_CAPTION, "General");
        AddString(IDS_TOLLE_PPG_DATA, "VelkButton Data Property Page");
        AddString(IDS_TOLLE_PPG_DATA_CAPTION, "Data");
        // The General page loads these by id when the user picks a built-in icon set.
        AddSuggestedTipStrings(*this);
        AddBitmap(IDB_TOLLE, FramedBitmap(16, 15, 0xFFC0C0C0u));
        AddBitmap(IDB_PLACEHOLDER, FramedBitmap(32, 32, 0xFFC0C0C0u));
        icons::AddButtonIcons(*this);
        SetTypeLibrary(&TolleTypeLibrary());
    }
};

const ControlClassInfo tolleControlInfo {IDB_TOLLE, true, foundation::VelkMiscStatus, LIBID_TolleLib, 1, 0};

foundation::ControlFactory<CTolleCtrl> controlFactory(TolleModule(), CLSID_TolleCtrl, TolleCtrlProgId, IDS_TOLLE,
                                                      tolleControlInfo);
foundation::PageFactory<CTollePropPage> generalPageFactory(TolleModule(), CLSID_TollePropPage, TollePropPageProgId,
                                                           IDS_TOLLE_PPG);
foundation::PageFactory<CTollePropPageData> dataPageFactory(TolleModule(), CLSID_TollePropPageData,
                                                            TollePropPageDataProgId, IDS_TOLLE_PPG_DATA);

} // namespace

// Only a live button of this module can be its PagesControl.
CTolleCtrl* ActiveControl() { return TolleModule().PagesControlAs<CTolleCtrl>(); }

// A local static is built on first use, so the factories can rely on it whatever the
// initialisation order between files. It is also finished before they are, and so destroyed after
// them.
foundation::CVelkControlModule& TolleModule()
{
    static CTolleModule module;
    return module;
}

const com::TypeLibrary& TolleTypeLibrary()
{
    static const com::TypeLibrary library = foundation::ControlTypeLibrary<CTolleCtrl>(
        "TolleLib", LIBID_TolleLib, "VelkButton ActiveX Control module", "VelkButton", CLSID_TolleCtrl);
    return library;
}

} // namespace velk::tolle
