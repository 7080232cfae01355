// Font objects and the font holder behind the stock Font property.

#include "platform/control/FontHolder.h"

#include <cmath>
#include <cstring>

#include "platform/com/DispatchError.h"
#include "platform/com/DispatchMap.h"

namespace velk::control {
namespace {

// How the holder learns of changes made through the font object's own properties. Not an
// interface of its own: only this file's holder and object meet through it.
constexpr IID IID_FontNotifyTarget = com::GuidLiteral("{2AD9F890-91A2-4087-8C99-4919C9A378D3}");

// A font description with a GDI handle made on demand. The property setters check their value,
// store it and end in Changed, which drops the handle and tells the owning holder; the next
// GetHandle builds a new one from the new description.
class CFontObject final : public com::ComImplements<com::CDispatchTarget, IFont> {
public:
    explicit CFontObject(FONTDESC font) : description(std::move(font)) { }

    FONTDESC description;
    // Set by CFontHolder::Attach and cleared by Detach. It captures the holder, so it must not
    // outlast it; empty for an object without a holder.
    std::function<void()> changed; // the owning holder's notification

    HRESULT GetLogFont(LOGFONT* logFont) override
    {
        if (!logFont)
            return com::E_POINTER;
        *logFont = {};
        // Points to pixels at 72 points per inch: 8.25 points at 96 dpi give 11, stored as -11. A
        // negative height asks for the character height rather than the cell height.
        logFont->lfHeight = -static_cast<LONG>(std::lround(description.cySize * PixelsPerInch / 72.0));
        logFont->lfWeight = description.sWeight;
        logFont->lfItalic = description.fItalic ? 1 : 0;
        logFont->lfUnderline = description.fUnderline ? 1 : 0;
        logFont->lfStrikeOut = description.fStrikethrough ? 1 : 0;
        logFont->lfCharSet = static_cast<BYTE>(description.sCharset);
        // Copies one character less than the field holds; the structure was zeroed above, so the
        // name stays terminated even when cut.
        std::strncpy(logFont->lfFaceName, description.lpstrName.c_str(), LF_FACESIZE - 1);
        return com::S_OK;
    }
    HRESULT GetHandle(HFONT* font) override
    {
        if (!font)
            return com::E_POINTER;
        // Created on first use and kept until a property changes. The object keeps ownership, so
        // callers must not delete the handle.
        if (!handle.GetSafeHandle()) {
            LOGFONT logFont;
            GetLogFont(&logFont);
            handle.CreateFontIndirect(&logFont);
        }
        *font = handle;
        return *font ? com::S_OK : com::E_FAIL;
    }
    HRESULT Clone(IFont** copy) override
    {
        if (!copy)
            return com::E_POINTER;
        // The copy is a separate object with the same description and no `changed` handler, so
        // changes to it do not reach this font's holder. Detach hands its reference to the caller.
        return com::CatchAll([&] {
            *copy = CreateFontObject(description).Detach();
            return com::S_OK;
        });
    }

    std::string GetName() const { return description.lpstrName; }
    void SetName(const std::string& name)
    {
        // The name must fit LF_FACESIZE with its terminating null, so a name of exactly that
        // length is refused too.
        if (name.empty() || name.size() >= LF_FACESIZE)
            com::ThrowError(com::CTL_E_INVALIDPROPERTYVALUE);
        description.lpstrName = name;
        Changed();
    }
    double GetSize() const { return description.cySize; }
    void SetSize(double size)
    {
        // The negated form also refuses a NaN, which a plain "size <= 0 || size > 1000" would let
        // through.
        if (!(size > 0 && size <= 1000))
            com::ThrowError(com::CTL_E_INVALIDPROPERTYVALUE);
        description.cySize = size;
        Changed();
    }
    // Bold is a view of the weight, not a field of its own. A weight of 600 reads as bold, and
    // writing Bold replaces the weight with 700 or 400, so a weight of 900 becomes 700 when Bold
    // is set to true.
    bool GetBold() const { return description.sWeight >= 600; }
    void SetBold(bool bold)
    {
        description.sWeight = bold ? 700 : 400;
        Changed();
    }
    bool GetItalic() const { return description.fItalic; }
    void SetItalic(bool italic)
    {
        description.fItalic = italic;
        Changed();
    }
    bool GetUnderline() const { return description.fUnderline; }
    void SetUnderline(bool underline)
    {
        description.fUnderline = underline;
        Changed();
    }
    bool GetStrikethrough() const { return description.fStrikethrough; }
    void SetStrikethrough(bool strikethrough)
    {
        description.fStrikethrough = strikethrough;
        Changed();
    }
    std::int16_t GetWeight() const { return description.sWeight; }
    void SetWeight(std::int16_t weight)
    {
        if (weight < 0 || weight > 1000)
            com::ThrowError(com::CTL_E_INVALIDPROPERTYVALUE);
        description.sWeight = weight;
        Changed();
    }
    std::int16_t GetCharset() const { return description.sCharset; }
    void SetCharset(std::int16_t charset)
    {
        // This range fits the BYTE that GetLogFont casts the character set to.
        if (charset < 0 || charset > 255)
            com::ThrowError(com::CTL_E_INVALIDPROPERTYVALUE);
        description.sCharset = charset;
        Changed();
    }

    const com::DispatchMap& GetDispatchMap() const override
    {
        // Built on the first call and shared by all font objects. Name has ID 0, the default
        // member in Automation, so a script can read the name from the object itself.
        static const com::DispatchMap map =
            com::DispatchMapBuilder<CFontObject>("IFontDisp", IID_IFontDisp, "Font object")
                .PropertyEx("Name", 0, &CFontObject::GetName, &CFontObject::SetName)
                .PropertyEx("Size", 2, &CFontObject::GetSize, &CFontObject::SetSize)
                .PropertyEx("Bold", 3, &CFontObject::GetBold, &CFontObject::SetBold)
                .PropertyEx("Italic", 4, &CFontObject::GetItalic, &CFontObject::SetItalic)
                .PropertyEx("Underline", 5, &CFontObject::GetUnderline, &CFontObject::SetUnderline)
                .PropertyEx("Strikethrough", 6, &CFontObject::GetStrikethrough, &CFontObject::SetStrikethrough)
                .PropertyEx("Weight", 7, &CFontObject::GetWeight, &CFontObject::SetWeight)
                .PropertyEx("Charset", 8, &CFontObject::GetCharset, &CFontObject::SetCharset)
                .ErrorSource("Font")
                .Build();
        return map;
    }

protected:
    void* FindInterface(REFIID iid) override
    {
        if (iid == IID_IFontDisp)
            return static_cast<IDispatch*>(this);
        // Must be the CFontObject pointer itself, since OwnFontObject casts the void pointer
        // straight back to that type.
        if (iid == IID_FontNotifyTarget)
            return this;
        return ComImplements::FindInterface(iid);
    }

private:
    void Changed()
    {
        // The old handle goes before the handler runs, so a handler that asks for the font gets
        // one with the new values.
        handle.DeleteObject();
        if (changed) {
            // Replacing the font makes the holder clear `changed`, which would destroy the
            // function while it runs; the copy on the stack survives that. Nothing after the call
            // may touch this object, since the holder may have dropped its last reference.
            std::function<void()> copy = changed; // the handler may replace the font
            copy();
        }
    }

    CFont handle;
};

// The font object behind an interface of this file's objects, without a reference; null for
// foreign objects.
CFontObject* OwnFontObject(IUnknown* object)
{
    if (!object)
        return nullptr;
    void* found = nullptr;
    if (com::FAILED(object->QueryInterface(IID_FontNotifyTarget, &found)) || !found)
        return nullptr;
    auto* font = static_cast<CFontObject*>(found);
    // Gives back the reference from QueryInterface, so the result lives only as long as the
    // caller's own reference to the object.
    font->Release();
    return font;
}

} // namespace

// The values come from FONTDESC's member initializers. The object is made on the first call and
// lasts for the program, so callers may keep the reference.
const FONTDESC& DefaultFontDescription()
{
    static const FONTDESC description;
    return description;
}

ComPtr<IFont> CreateFontObject(const FONTDESC& description)
{
    ComPtr<CFontObject> object = com::MakeComObject<CFontObject>(description);
    return ComPtr<IFont>(object.Get());
}

// Recognizes the font objects of this file and leaves `description` untouched for others, null
// included.
bool FontDescriptionOf(IDispatch* object, FONTDESC& description)
{
    CFontObject* font = OwnFontObject(object);
    if (!font)
        return false;
    description = font->description;
    return true;
}

CFontHolder::CFontHolder(std::function<void()> notifyChange) : notify(std::move(notifyChange)) { }

CFontHolder::~CFontHolder()
{
    // A script may still hold the font from GetFontDispatch after the holder is gone, so the
    // callback into the holder has to be removed here.
    Detach();
}

// Detaches first, so that the previous font, which others may still hold, no longer notifies this
// holder. Attaching does not itself run the notification.
void CFontHolder::Attach(ComPtr<IFont> newFont)
{
    Detach();
    font = std::move(newFont);
    if (CFontObject* own = OwnFontObject(font.Get()))
        own->changed = [this] {
            if (notify)
                notify();
        };
}

void CFontHolder::Detach()
{
    if (CFontObject* own = OwnFontObject(font.Get()))
        own->changed = nullptr;
    font.Reset();
}

// An ambient font wins over `description`. Its values are copied into a new object, so later
// changes on either side do not affect the other.
void CFontHolder::InitializeFont(const FONTDESC* description, IDispatch* ambient)
{
    FONTDESC ambientDescription;
    if (ambient && FontDescriptionOf(ambient, ambientDescription))
        Attach(CreateFontObject(ambientDescription));
    else
        Attach(CreateFontObject(description ? *description : DefaultFontDescription()));
}

BOOL CFontHolder::SetFontDispatch(IDispatch* given)
{
    if (!given) {
        Attach(CreateFontObject(DefaultFontDescription()));
        return TRUE;
    }
    // The values are copied out before Attach releases the held font, so passing the holder's own
    // font works and yields a new object with equal values.
    FONTDESC description;
    if (!FontDescriptionOf(given, description))
        return FALSE;
    Attach(CreateFontObject(description));
    return TRUE;
}

ComPtr<IDispatch> CFontHolder::GetFontDispatch()
{
    // A holder without a font makes the default one here, so a caller can ask before
    // InitializeFont or after ReleaseFont.
    if (!font)
        InitializeFont();
    ComPtr<IDispatch> dispatch;
    font->QueryInterface(com::IID_IDispatch, dispatch.ReceiveVoid());
    return dispatch;
}

FONTDESC CFontHolder::GetDescription() const
{
    CFontObject* own = OwnFontObject(font.Get());
    // Being const, this creates no font; it reports the defaults, the same values a later
    // GetFontHandle would start from.
    return own ? own->description : DefaultFontDescription();
}

HFONT CFontHolder::GetFontHandle()
{
    if (!font)
        InitializeFont();
    HFONT handle = nullptr;
    font->GetHandle(&handle);
    return handle;
}

// Returns null if there is no device context or no handle. Put the returned font back before
// changing a property, because that deletes the handle selected here.
CFont* CFontHolder::Select(CDC* dc)
{
    HFONT handle = GetFontHandle();
    return dc && handle ? dc->SelectObject(CFont::FromHandle(handle)) : nullptr;
}

// The description is lost with the object: the next GetFontHandle or GetFontDispatch starts from
// the default font, not from the one released.
void CFontHolder::ReleaseFont()
{
    Detach();
}

} // namespace velk::control
