#pragma once

// Font objects and the font holder behind the stock Font property.
//
// A font object describes a font (face name, size in points, weight, italic, underline,
// strikethrough, character set), answers IFont (the LOGFONT at 96 dpi and a font handle it owns)
// and IDispatch (Name, Size, Bold, Italic, Underline, Strikethrough, Weight, Charset). Changing a
// property through dispatch tells the holder that owns the object, so a script that writes
// `Ctrl.Font.Bold = True` reaches the control's OnFontChanged.

#include <functional>
#include <string>
#include <string_view>

#include "platform/com/ComPtr.h"
#include "platform/com/VariantTraits.h"
#include "platform/control/ControlInterfaces.h"
#include "platform/gfx/DC.h"

namespace velk::control {

struct FONTDESC {
    std::string lpstrName = "MS Sans Serif";
    double cySize = 8.25; // points
    short sWeight = 400;  // FW_NORMAL; 700 is bold
    short sCharset = 0;   // ANSI_CHARSET
    bool fItalic = false;
    bool fUnderline = false;
    bool fStrikethrough = false;

    friend bool operator==(const FONTDESC&, const FONTDESC&) = default;
};

// The font the framework gives a control whose container offers no ambient font.
const FONTDESC& DefaultFontDescription();

ComPtr<IFont> CreateFontObject(const FONTDESC& description);
// The description behind a dispatch object, if it is a font; false for any other object.
bool FontDescriptionOf(IDispatch* object, FONTDESC& description);

class CFontHolder {
public:
    // notify runs when the held font changes through its own properties.
    explicit CFontHolder(std::function<void()> notify = {});
    CFontHolder(const CFontHolder&) = delete;
    CFontHolder& operator=(const CFontHolder&) = delete;
    ~CFontHolder();

    // A font of its own, copied from `ambient` when that is a font object, else from
    // `description` (the framework's default font when null).
    void InitializeFont(const FONTDESC* description = nullptr, IDispatch* ambient = nullptr);
    // A copy of `font` becomes the held font; FALSE (and no change) for an object that is not a
    // font. Null resets to the default font.
    BOOL SetFontDispatch(IDispatch* font);
    // The held font itself with a reference for the caller; changes made through it reach the
    // holder's notification.
    ComPtr<IDispatch> GetFontDispatch();

    FONTDESC GetDescription() const;
    // A font handle owned by the holder's font object; valid until the font changes.
    HFONT GetFontHandle();
    // Selects the font into dc; returns the font that was selected before.
    CFont* Select(CDC* dc);

    void ReleaseFont();

private:
    void Attach(ComPtr<IFont> font);
    void Detach();

    ComPtr<IFont> font;
    std::function<void()> notify;
};

struct FontDispatch {
    ComPtr<IDispatch> object;
};

} // namespace velk::control

template<>
struct velk::com::VariantTraits<velk::control::FontDispatch> {
    static constexpr VARTYPE type = VT_DISPATCH;
    static constexpr std::string_view typeName = "IFontDisp*";
    static HRESULT FromVariant(const Variant& value, velk::control::FontDispatch& result)
    {
        Variant plain = value.Value();
        if (plain.Type() == VT_EMPTY || plain.Type() == VT_NULL) {
            result.object.Reset();
            return S_OK;
        }
        if (plain.Type() != VT_DISPATCH)
            return DISP_E_TYPEMISMATCH;
        velk::control::FONTDESC description;
        if (plain.GetDispatch() && !velk::control::FontDescriptionOf(plain.GetDispatch().Get(), description))
            return DISP_E_TYPEMISMATCH;
        result.object = plain.GetDispatch();
        return S_OK;
    }
    static Variant ToVariant(const velk::control::FontDispatch& value) { return Variant(value.object); }
};
