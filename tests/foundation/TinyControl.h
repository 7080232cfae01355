#pragma once

// A tiny control built on the foundation, of the list's kind (one usability flag, linkOk) with
// its own tip: the in-process tests drive it directly, and its module (TinyModuleExports.cpp)
// runs it in a headless form.

#include "foundation/TipWnd.h"
#include "foundation/VelkControl.h"
#include "platform/control/PropExchange.h"

namespace velk::foundation::test {

inline constexpr com::CLSID CLSID_TinyCtrl = com::GuidLiteral("{5B0C0E39-3C4B-4C3E-9E1A-6B8C2F1D7A11}");
inline constexpr com::GUID LIBID_TinyLib = com::GuidLiteral("{0D6E9B8A-2F3C-4E7D-A1B5-9C4F8E2D6B32}");
inline constexpr com::IID IID_DTiny = com::GuidLiteral("{7A1F3C5E-9B2D-4F6A-8C1E-3D5B7F9A2C43}");
inline constexpr com::IID IID_DTinyEvents = com::GuidLiteral("{9C3E5A7B-1D2F-4A6C-8E9B-5F7D1A3C4E54}");
inline constexpr char TinyProgId[] = "TINY.TinyCtrl.1";

CVelkControlModule& TinyModule();

class CTinyCtrl : public CVelkControlOf<CTinyCtrl> {
public:
    CTinyCtrl();

    static const com::DispatchMap& ClassDispatchMap();
    static const com::EventMap& ClassEventMap();
    UINT GetUserTypeNameID() const override { return VelkUserTypeName; }

    void DoPropExchange(control::CPropExchange* exchange) override;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The scripted error report: ReportError's result.
    bool Report(std::int32_t code, const std::string& argument) { return ReportError(code, argument); }
    bool GetTipShown() const { return tip.hover.tipShown; }
    void SetTipShown(bool) { }

    bool linkOk = true;
    bool* usability[1] = {&linkOk};
    TipSupport tip {m_hWnd, ToolTip()};
};

const com::TypeLibrary& TinyTypeLibrary();

} // namespace velk::foundation::test
