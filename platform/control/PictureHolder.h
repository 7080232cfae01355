#pragma once

// Picture objects and the picture holder behind a control's picture properties.
//
// A picture object wraps an immutable image (none, bitmap or icon) and answers IPicture (type,
// HIMETRIC size, stretched rendering) and IDispatch (Type, Width, Height, for scripts). A
// CPictureHolder keeps at most one picture object; a holder that never got one reports
// PICTYPE_UNINITIALIZED, one made empty PICTYPE_NONE.

#include <string_view>

#include "platform/com/ComPtr.h"
#include "platform/com/VariantTraits.h"
#include "platform/control/ControlInterfaces.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/Picture.h"

namespace velk::control {

// A new picture object over the image (an empty image makes a PICTYPE_NONE picture).
ComPtr<IPicture> CreatePictureObject(gfx::Picture image);
// The image behind a dispatch object, if it is a picture; false for any other object.
bool PictureOf(IDispatch* object, gfx::Picture& image);

class CPictureHolder {
public:
    CPictureHolder() = default;
    CPictureHolder(const CPictureHolder&) = delete;
    CPictureHolder& operator=(const CPictureHolder&) = delete;
    ~CPictureHolder() = default;

    BOOL CreateEmpty();
    // Copies the image of the handle; with transferOwnership the handle is freed afterwards.
    // A null handle makes an empty picture.
    BOOL CreateFromBitmap(HBITMAP bitmap, bool transferOwnership = false);
    BOOL CreateFromIcon(HICON icon, bool transferOwnership = false);
    BOOL CreateFromPicture(gfx::Picture image);

    // The held picture with a reference for the caller; null while uninitialised.
    ComPtr<IDispatch> GetPictureDispatch() const;
    // Takes another reference to `picture`; null makes the holder empty. FALSE (and the holder
    // unchanged) for an object that is not a picture.
    BOOL SetPictureDispatch(IDispatch* picture);

    short GetType() const;
    bool IsUninitialised() const { return !picture; }
    // HIMETRIC size; 0 by 0 when there is no image.
    SIZE GetSizeHimetric() const;
    gfx::Picture GetImage() const;

    // Stretches the picture over `bounds`; nothing for an empty or uninitialised holder.
    void Render(CDC* dc, const RECT& bounds) const;
    void Render(HDC dc, const RECT& bounds) const;

    // Drops the picture: the holder is uninitialised again.
    void Release() { picture.Reset(); }

private:
    ComPtr<IPicture> picture;
};

// Dispatch values that must be picture or font objects: a property declared with one of these
// types refuses any other object (DISP_E_TYPEMISMATCH) and shows its interface name in the
// type library. Empty and null values mean "no object".
struct PictureDispatch {
    ComPtr<IDispatch> object;
};

} // namespace velk::control

template<>
struct velk::com::VariantTraits<velk::control::PictureDispatch> {
    static constexpr VARTYPE type = VT_DISPATCH;
    static constexpr std::string_view typeName = "IPictureDisp*";
    static HRESULT FromVariant(const Variant& value, velk::control::PictureDispatch& result)
    {
        Variant plain = value.Value();
        if (plain.Type() == VT_EMPTY || plain.Type() == VT_NULL) {
            result.object.Reset();
            return S_OK;
        }
        if (plain.Type() != VT_DISPATCH)
            return DISP_E_TYPEMISMATCH;
        velk::gfx::Picture image;
        if (plain.GetDispatch() && !velk::control::PictureOf(plain.GetDispatch().Get(), image))
            return DISP_E_TYPEMISMATCH;
        result.object = plain.GetDispatch();
        return S_OK;
    }
    static Variant ToVariant(const velk::control::PictureDispatch& value) { return Variant(value.object); }
};
