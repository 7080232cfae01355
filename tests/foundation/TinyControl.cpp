// The tiny foundation control: its maps, persistence, drawing, mouse and tip, and its module.

#include "tests/foundation/TinyControl.h"

namespace velk::foundation::test {

// Implements a small scriptable control, from its property and event maps to painting and mouse
// handling, and registers it with a module of its own. The two maps are static locals built on
// first call, and the type library takes its interface descriptions from them, so both share one
// definition. Mouse moves and the tip's timer messages are routed to the tip member, and a left
// button press cancels it. The constructor and the object factory both reach the module through
// TinyModule(), which creates it on demand.
CTinyCtrl::CTinyCtrl() : CVelkControlOf(VelkListKind, usability, TinyModule().Controls()) { SetInitialSize(100, 30); }

const com::DispatchMap& CTinyCtrl::ClassDispatchMap()
{
    static const com::DispatchMap map = [] {
        com::DispatchMapBuilder<CTinyCtrl> builder("_DTiny", IID_DTiny, "Dispatch interface for Tiny Control");
        AddStockMembers(builder)
            .PropertyEx("Visibility", 1, &CTinyCtrl::GetVisibility, &CTinyCtrl::SetVisibility)
            .PropertyEx("ToolTipEnabled", 2, &CTinyCtrl::GetToolTipEnabled, &CTinyCtrl::SetToolTipEnabled)
            .PropertyEx("ToolTipText", 3, &CTinyCtrl::GetToolTipText, &CTinyCtrl::SetToolTipText)
            .PropertyEx("TipShown", 4, &CTinyCtrl::GetTipShown, &CTinyCtrl::SetTipShown)
            .Method("ReportError", 5, &CTinyCtrl::Report, {"code", "argument"})
            .ErrorSource("Tiny");
        return builder.Build();
    }();
    return map;
}

const com::EventMap& CTinyCtrl::ClassEventMap()
{
    static const com::EventMap map =
        com::EventMapBuilder("_DTinyEvents", IID_DTinyEvents, "Event interface for Tiny Control")
            .Event("Error", com::DISPID_ERROREVENT,
                   {{"ErrorCode", com::VT_I4, ""}, {"Description", com::VT_BSTR, ""}, {"Response", com::VT_I2 | com::VT_BYREF, ""}})
            .Build();
    return map;
}

void CTinyCtrl::DoPropExchange(control::CPropExchange* exchange)
{
    BeginPropExchange();
    ExchangeStockProps(exchange);
    ExchangeVisibility(exchange);
    // The exchange calls sit between BeginPropExchange and EndPropExchange, so a further property
    // belongs inside that pair.
    ExchangeToolTip(exchange, DisplayName());
    ExchangeContainerID(exchange);
    EndPropExchange();
}

void CTinyCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&)
{
    PaintStarting();
    dc->FillSolidRect(&bounds, RGB(255, 255, 255));
}

void CTinyCtrl::OnMouseMove(UINT flags, CPoint point)
{
    tip.OnMouseMove(flags, point);
    CVelkControl::OnMouseMove(flags, point);
}

void CTinyCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    tip.Cancel(HideShownTip::Yes);
    CVelkControl::OnLButtonDown(flags, point);
}

LRESULT CTinyCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The timer is matched by id as well as message, so timers with other ids still reach the base
    // class. Returning 0 ends the handling of the tip's own tick here.
    if (message == WM_TIMER && wParam == TipTimerId) {
        tip.OnTimer();
        return 0;
    }
    return CVelkControl::WindowProc(message, wParam, lParam);
}

namespace {

class CTinyModule final : public CVelkControlModule {
public:
    CTinyModule()
    {
        static constexpr ModuleString table[] = {{VelkUserTypeName, "Tiny Control"}};
        AddStrings(*this, table);
        // This builds the type library, and with it both maps, while the module itself is still
        // under construction. Code reached from here must not call TinyModule(), because
        // re-entering a static local during its initialisation is undefined.
        SetTypeLibrary(&TinyTypeLibrary());
    }
};

control::COleObjectFactory tinyFactory(TinyModule(), CLSID_TinyCtrl, TinyProgId, VelkUserTypeName,
    VelkControlClassInfo(LIBID_TinyLib), control::CreatorFor<CTinyCtrl>(TinyModule()));

} // namespace

CVelkControlModule& TinyModule()
{
    static CTinyModule module;
    return module;
}

const com::TypeLibrary& TinyTypeLibrary()
{
    static const com::TypeLibrary library = [] {
        com::TypeLibrary built;
        built.name = "TinyLib";
        built.libid = LIBID_TinyLib;
        // The descriptions are taken from the maps, but the class entry below refers to the
        // interfaces by name, so its strings have to match those given to the two map builders.
        built.interfaces = {CTinyCtrl::ClassDispatchMap().Description(), CTinyCtrl::ClassEventMap().Description()};
        built.classes = {{"Tiny", CLSID_TinyCtrl, "Tiny Control", "_DTiny", "_DTinyEvents", true}};
        return built;
    }();
    return library;
}

} // namespace velk::foundation::test
