// The label control object: dispatch interface, persistence and drawing.

#include "kesto/KestoCtrl.h"

#include "platform/com/StockMembers.h"
#include "platform/control/PropExchange.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/GdiObjects.h"

namespace velk::kesto {

using namespace control;

// Holds a label's caption, alignment, back style and word wrap, publishes them by name through a
// dispatch map, loads and saves them, and paints the result. A write to one of these four reaches
// a setter that refuses a value out of range, stores the rest and calls Changed, which marks the
// control modified and asks for a repaint; OnDraw then reads the stored fields. Loading goes round
// the setters, as DoPropExchange fills the fields itself. Colours, font and the enabled state are
// kept by the COleControl base.
CKestoCtrl::CKestoCtrl() { SetInitialSize(100, 17); }

const com::DispatchMap& CKestoCtrl::ClassDispatchMap()
{
    using C = CKestoCtrl;
    // Built once, on the first call, and shared by all labels. KestoTypeLibrary takes its
    // interface description from this same map, so a property added here reaches the type library
    // too.
    static const com::DispatchMap map =
        com::DispatchMapBuilder<C>("_DVelkLabel", IID_DVelkLabel, "Dispatch interface for VelkLabel Control")
            .PropertyEx("Alignment", dispidAlignment, &C::GetAlignment, &C::SetAlignment)
            .PropertyEx("BackStyle", dispidBackStyle, &C::GetBackStyle, &C::SetBackStyle)
            .PropertyEx("WordWrap", dispidWordWrap, &C::GetWordWrap, &C::SetWordWrap)
            .PropertyEx("Caption", com::DISPID_CAPTION, &C::GetCaption, &C::SetCaption)
            .StockProperty(com::DISPID_BACKCOLOR, &COleControl::GetBackColor, &COleControl::SetBackColor)
            .StockProperty(com::DISPID_FORECOLOR, &COleControl::GetForeColor, &COleControl::SetForeColor)
            .StockProperty(com::DISPID_FONT, &COleControl::GetFont, &COleControl::SetFont)
            .StockProperty(com::DISPID_ENABLED, &COleControl::GetEnabled, &COleControl::SetEnabled)
            .StockMethod(com::DISPID_REFRESH, &COleControl::Refresh)
            .ErrorSource("VelkLabel")
            .Build();
    return map;
}

const com::EventMap& CKestoCtrl::ClassEventMap()
{
    // A label fires nothing: it takes neither the mouse nor the keyboard.
    static const com::EventMap map =
        com::EventMapBuilder("_DVelkLabelEvents", IID_DVelkLabelEvents, "Event interface for VelkLabel Control").Build();
    return map;
}

DWORD CKestoCtrl::GetStockPropMask() const
{
    // The same four stock properties that ClassDispatchMap publishes; keep the two lists in step.
    return STOCKPROP_BACKCOLOR | STOCKPROP_FORECOLOR | STOCKPROP_FONT | STOCKPROP_ENABLED;
}

std::vector<CLSID> CKestoCtrl::GetPropPageIDs() const
{
    return {CLSID_KestoPropPage, CLSID_CFontPropPage, CLSID_CColorPropPage};
}

void CKestoCtrl::DoPropExchange(CPropExchange* exchange)
{
    ExchangeVersion(exchange, MAKELONG_VERSION(1, 0));
    COleControl::DoPropExchange(exchange);
    // A new label shows its own name until it is given a caption.
    PX_String(exchange, "Caption", caption, AmbientDisplayName());
    // The enum fields travel through 16-bit locals seeded with the current values: saving writes
    // what the label has, and loading overwrites the locals, which become enums again only below.
    std::int16_t alignmentValue = GetAlignment();
    std::int16_t backStyleValue = GetBackStyle();
    PX_Choice(exchange, "Alignment", alignmentValue, 0, 0, 2);
    PX_Choice(exchange, "BackStyle", backStyleValue, 1, 0, 1);
    PX_Bool(exchange, "WordWrap", wordWrap, false);
    if (exchange->IsLoading()) {
        // Out of range was reported; what the label shows for it is its nearest meaning.
        alignment = alignmentValue == 1 ? Alignment::Right : alignmentValue == 2 ? Alignment::Center : Alignment::Left;
        backStyle = backStyleValue == 0 ? BackStyle::Transparent : BackStyle::Opaque;
    }
}

com::HRESULT CKestoCtrl::InPlaceActivate(const RECT* position)
{
    return position ? com::S_OK : com::E_POINTER;
}

void CKestoCtrl::SetAlignment(std::int16_t value)
{
    // Checked before the cast, so that the field holds one of the three named values and nothing
    // is stored or repainted for a refused one.
    if (value < 0 || value > 2)
        ThrowError(com::CTL_E_INVALIDPROPERTYVALUE, "The " + AmbientDisplayName() + " Alignment property must be 0, 1 or 2");
    alignment = static_cast<Alignment>(value);
    Changed();
}

void CKestoCtrl::SetBackStyle(std::int16_t value)
{
    if (value < 0 || value > 1)
        ThrowError(com::CTL_E_INVALIDPROPERTYVALUE, "The " + AmbientDisplayName() + " BackStyle property must be 0 or 1");
    backStyle = static_cast<BackStyle>(value);
    Changed();
}

void CKestoCtrl::SetCaption(const std::string& value)
{
    caption = value;
    Changed();
}

void CKestoCtrl::SetWordWrap(bool value)
{
    wordWrap = value;
    Changed();
}

void CKestoCtrl::Changed()
{
    SetModifiedFlag();
    InvalidateControl();
}

void CKestoCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&)
{
    CRect box = bounds;
    if (backStyle == BackStyle::Opaque) {
        CBrush back(TranslateColor(GetBackColor()));
        dc->FillRect(&box, &back);
    }
    // Otherwise the text would paint its own background cells, which would show on a label whose
    // back style is transparent.
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetEnabled() ? TranslateColor(GetForeColor()) : ::GetSysColor(COLOR_GRAYTEXT));
    UINT format = alignment == Alignment::Right ? DT_RIGHT : alignment == Alignment::Center ? DT_CENTER : DT_LEFT;
    // Wrapped text breaks between words; with DT_SINGLELINE even a line break inside the caption
    // starts no new line. DT_NOPREFIX is left out so that DrawText underlines the character after
    // an "&".
    format |= wordWrap ? DT_WORDBREAK : DT_SINGLELINE;
    HGDIOBJ previous = ::SelectObject(*dc, GetFontHandle());
    ::DrawText(*dc, caption.c_str(), static_cast<int>(caption.size()), &box, format);
    ::SelectObject(*dc, previous);
}

} // namespace velk::kesto
