// Picture objects and the picture holder behind a control's picture properties.

#include "platform/control/PictureHolder.h"

#include "platform/com/DispatchMap.h"

namespace velk::control {

// With 96 pixels and 2540 units to the inch, 1 pixel is (2540 + 48) / 96 = 26 units, and
// PixelsFromHimetric(26) gives (2496 + 1270) / 2540 = 1 again. The product is formed in long long
// because it can exceed a 32-bit LONG.
LONG HimetricFromPixels(LONG pixels)
{
    // Rounded to the nearest unit, halves away from zero, so that pixels survive a round trip.
    long long scaled = static_cast<long long>(pixels) * HimetricPerInch;
    // Integer division drops the fraction towards zero, so a negative value is negated, rounded
    // and negated back. This makes -3 pixels the exact mirror of 3: -79 and 79.
    return static_cast<LONG>(scaled >= 0 ? (scaled + PixelsPerInch / 2) / PixelsPerInch
                                         : -((-scaled + PixelsPerInch / 2) / PixelsPerInch));
}

// The round trip holds only when it starts from pixels: 30 units become 1 pixel, which converts
// back to 26.
LONG PixelsFromHimetric(LONG himetric)
{
    long long scaled = static_cast<long long>(himetric) * PixelsPerInch;
    return static_cast<LONG>(scaled >= 0 ? (scaled + HimetricPerInch / 2) / HimetricPerInch
                                         : -((-scaled + HimetricPerInch / 2) / HimetricPerInch));
}

namespace {

// The image is set at construction and no method here replaces it, so holders can share one object
// without seeing its picture change.
class CPictureObject final : public com::ComImplements<com::CDispatchTarget, IPicture> {
public:
    explicit CPictureObject(gfx::Picture picture) : image(std::move(picture)) { }

    HRESULT GetType(short* type) override
    {
        if (!type)
            return com::E_POINTER;
        *type = image.Type();
        return com::S_OK;
    }
    HRESULT GetWidth(LONG* himetric) override
    {
        if (!himetric)
            return com::E_POINTER;
        *himetric = HimetricFromPixels(image.Size().cx);
        return com::S_OK;
    }
    HRESULT GetHeight(LONG* himetric) override
    {
        if (!himetric)
            return com::E_POINTER;
        *himetric = HimetricFromPixels(image.Size().cy);
        return com::S_OK;
    }
    HRESULT Render(HDC dc, const RECT* bounds) override
    {
        if (!dc || !bounds)
            return com::E_POINTER;
        image.Render(dc, *bounds);
        return com::S_OK;
    }
    HRESULT GetImage(gfx::Picture* result) override
    {
        if (!result)
            return com::E_POINTER;
        *result = image;
        return com::S_OK;
    }

    // These repeat the IPicture getters in the form the dispatch map binds to, returning the value
    // directly instead of an HRESULT with an out pointer.
    short Type() const { return image.Type(); }
    std::int32_t Width() const { return HimetricFromPixels(image.Size().cx); }
    std::int32_t Height() const { return HimetricFromPixels(image.Size().cy); }

    const com::DispatchMap& GetDispatchMap() const override
    {
        // Built on the first call and shared by every instance; it holds member pointers, not data
        // of one object. The properties are given no setter.
        static const com::DispatchMap map =
            com::DispatchMapBuilder<CPictureObject>("IPictureDisp", IID_IPictureDisp, "Picture object")
                .PropertyEx("Type", 1, &CPictureObject::Type, nullptr)
                .PropertyEx("Width", 2, &CPictureObject::Width, nullptr)
                .PropertyEx("Height", 3, &CPictureObject::Height, nullptr)
                .ErrorSource("Picture")
                .Build();
        return map;
    }

protected:
    void* FindInterface(REFIID iid) override
    {
        // IPictureDisp is a dispatch-only interface with no functions beyond IDispatch, so the
        // IDispatch pointer serves for it. Other ids go to the base class.
        if (iid == IID_IPictureDisp)
            return static_cast<IDispatch*>(this);
        return ComImplements::FindInterface(iid);
    }

private:
    gfx::Picture image;
};

} // namespace

ComPtr<IPicture> CreatePictureObject(gfx::Picture image)
{
    ComPtr<CPictureObject> object = com::MakeComObject<CPictureObject>(std::move(image));
    return ComPtr<IPicture>(object.Get());
}

// Returns false for a null object, one without IPicture, or a failed GetImage. In the first two
// cases image is left untouched.
bool PictureOf(IDispatch* object, gfx::Picture& image)
{
    if (!object)
        return false;
    ComPtr<IPicture> picture;
    if (com::FAILED(object->QueryInterface(IPicture::Iid, picture.ReceiveVoid())) || !picture)
        return false;
    return com::SUCCEEDED(picture->GetImage(&image));
}

// The holder then has an object with a default image, so GetPictureDispatch has something to
// query, unlike in a holder with no object at all.
BOOL CPictureHolder::CreateEmpty()
{
    picture = CreatePictureObject(gfx::Picture());
    return TRUE;
}

BOOL CPictureHolder::CreateFromBitmap(HBITMAP bitmap, bool transferOwnership)
{
    picture = CreatePictureObject(gfx::Picture::FromBitmap(bitmap));
    // The handle is deleted only after the picture was made from it, so the picture must not need
    // it any longer. Without the flag the caller still owns the bitmap.
    if (transferOwnership && bitmap)
        ::DeleteObject(bitmap);
    return TRUE;
}

BOOL CPictureHolder::CreateFromIcon(HICON icon, bool transferOwnership)
{
    picture = CreatePictureObject(gfx::Picture::FromIcon(icon));
    // Icons are released with DestroyIcon, not DeleteObject. Ownership follows the same rule as
    // for bitmaps.
    if (transferOwnership && icon)
        ::DestroyIcon(icon);
    return TRUE;
}

BOOL CPictureHolder::CreateFromPicture(gfx::Picture image)
{
    picture = CreatePictureObject(std::move(image));
    return TRUE;
}

ComPtr<IDispatch> CPictureHolder::GetPictureDispatch() const
{
    if (!picture)
        return {};
    ComPtr<IDispatch> dispatch;
    // The result is not checked: if the query fails, the pointer stays null and the caller gets
    // the same answer as for no picture.
    picture->QueryInterface(com::IID_IDispatch, dispatch.ReceiveVoid());
    return dispatch;
}

// Null is accepted and gives an empty picture. An object without IPicture is refused with FALSE,
// and the current picture stays, because the member is assigned only after the query succeeded.
BOOL CPictureHolder::SetPictureDispatch(IDispatch* object)
{
    if (!object)
        return CreateEmpty();
    ComPtr<IPicture> given;
    if (com::FAILED(object->QueryInterface(IPicture::Iid, given.ReceiveVoid())) || !given)
        return FALSE;
    picture = given;
    return TRUE;
}

short CPictureHolder::GetType() const
{
    // Preset so that a holder without an object reports an uninitialised picture.
    short type = PICTYPE_UNINITIALIZED;
    if (picture)
        picture->GetType(&type);
    return type;
}

SIZE CPictureHolder::GetSizeHimetric() const
{
    // Stays 0 by 0 when there is no object.
    SIZE size {0, 0};
    if (picture) {
        picture->GetWidth(&size.cx);
        picture->GetHeight(&size.cy);
    }
    return size;
}

gfx::Picture CPictureHolder::GetImage() const
{
    gfx::Picture image;
    if (picture)
        picture->GetImage(&image);
    return image;
}

void CPictureHolder::Render(CDC* dc, const RECT& bounds) const
{
    if (dc)
        Render(dc->GetSafeHdc(), bounds);
}

void CPictureHolder::Render(HDC dc, const RECT& bounds) const
{
    if (picture && dc)
        picture->Render(dc, &bounds);
}

} // namespace velk::control
