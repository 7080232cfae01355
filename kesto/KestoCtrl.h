#pragma once

// VelkLabel: the static text of a form. It shows its Caption in its font and colours, aligned
// left, right or centred, on its BackColor or on whatever lies under it (BackStyle
// transparent), on one line or wrapped. It takes no focus and is no tab stop: it has no window
// of its own at run time either, the form draws it. An "&" in the caption underlines the next
// character, the label's accelerator: the form moves the focus to the control after the label
// in tab order on Alt and that character ("&&" shows one "&").

#include <cstdint>
#include <string>
#include <vector>

#include "platform/control/ControlModule.h"
#include "platform/control/OleControl.h"

namespace velk::kesto {

using com::CLSID;
using com::DISPID;
using com::GUID;
using com::IID;

inline constexpr CLSID CLSID_KestoCtrl = com::GuidLiteral("{6E3B1C84-92A5-4D17-B0E8-3F5C7A9D2B46}");
inline constexpr CLSID CLSID_KestoPropPage = com::GuidLiteral("{B18D4E27-5A3C-4F90-8E61-C2D7A49B3F58}");
inline constexpr GUID LIBID_KestoLib = com::GuidLiteral("{4C9A2F61-D83B-4E05-A7C2-81E6B3D59F0A}");
inline constexpr IID IID_DVelkLabel = com::GuidLiteral("{93E7B25D-1F4C-4A86-9D30-6B8E2C5A71F4}");
inline constexpr IID IID_DVelkLabelEvents = com::GuidLiteral("{D5A84C19-6E2B-4F73-B1D8-0C3F9E7A2645}");

inline constexpr char KestoCtrlProgId[] = "KESTO.VelkLabelCtrl.1";
inline constexpr char KestoPropPageProgId[] = "KESTO.VelkLabelPropPage.1";

// Resources of the module.
inline constexpr UINT IDB_KESTO = 1;           // toolbox bitmap, 16 by 15
inline constexpr UINT IDS_KESTO = 1;           // "VelkLabel Control"
inline constexpr UINT IDS_KESTO_PPG = 2;       // "VelkLabel Property Page"
inline constexpr UINT IDS_KESTO_PPG_CAPTION = 3; // "General"

// Recompose on resize, can't link inside, inside-out, set client site first; it acts like a
// label (the form skips it in tab order and gives its accelerator to the next control).
inline constexpr DWORD KestoMiscStatus = control::OLEMISC_RECOMPOSEONRESIZE | control::OLEMISC_CANTLINKINSIDE
                                         | control::OLEMISC_INSIDEOUT | control::OLEMISC_ACTSLIKELABEL
                                         | control::OLEMISC_SETCLIENTSITEFIRST;

enum KestoDispatchId : DISPID {
    dispidAlignment = 1,
    dispidBackStyle = 2,
    dispidWordWrap = 3,
};

enum class Alignment : std::int16_t { Left = 0, Right = 1, Center = 2 };
enum class BackStyle : std::int16_t { Transparent = 0, Opaque = 1 };

class CKestoCtrl : public control::COleControl {
public:
    CKestoCtrl();

    static const com::DispatchMap& ClassDispatchMap();
    static const com::EventMap& ClassEventMap();
    const com::DispatchMap& GetDispatchMap() const override { return ClassDispatchMap(); }
    const com::EventMap& GetEventMap() const override { return ClassEventMap(); }

    UINT GetUserTypeNameID() const override { return IDS_KESTO; }
    DWORD GetMiscStatus() const override { return KestoMiscStatus; }
    DWORD GetStockPropMask() const override;
    std::vector<CLSID> GetPropPageIDs() const override;
    void DoPropExchange(control::CPropExchange* exchange) override;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    // The form draws the label; it makes no window of its own.
    com::HRESULT InPlaceActivate(const RECT* position) override;

    std::int16_t GetAlignment() const { return static_cast<std::int16_t>(alignment); }
    // 0 left, 1 right, 2 centred; any other value is refused.
    void SetAlignment(std::int16_t value);
    std::int16_t GetBackStyle() const { return static_cast<std::int16_t>(backStyle); }
    // 0 transparent, 1 opaque; any other value is refused.
    void SetBackStyle(std::int16_t value);
    bool GetWordWrap() const { return wordWrap; }
    void SetWordWrap(bool value);
    std::string GetCaption() const { return caption; }
    void SetCaption(const std::string& value);

protected:
    ~CKestoCtrl() override = default;

private:
    void Changed();

    std::string caption;
    Alignment alignment = Alignment::Left;
    BackStyle backStyle = BackStyle::Opaque;
    bool wordWrap = false;
};

control::COleControlModule& KestoModule();
const com::TypeLibrary& KestoTypeLibrary();

} // namespace velk::kesto
