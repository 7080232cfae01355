// Pictures: a bitmap or an icon, rendered stretched into a rectangle.

#include "platform/gfx/Picture.h"

namespace velk::gfx {

// The image that copies of a Picture share. It owns its raw handles and frees them in the
// destructor, so copying is deleted: two copies would free the same handle twice.
struct Picture::Content {
    Content() = default;
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;
    ~Content()
    {
        if (bitmap)
            DeleteObject(bitmap);
        if (icon)
            DestroyIcon(icon);
    }
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
    // Filled only by FromBytes; a picture made from a handle leaves it empty, which tells Encode
    // to build a PNG.
    std::vector<std::uint8_t> source;
};

HBITMAP CreateBitmapFromImage(const DecodedImage& image)
{
    if (image.pixels.IsEmpty())
        return nullptr;
    return CreateBitmapFromSurface(image.pixels);
}

HICON CreateIconFromImage(const DecodedImage& image)
{
    // With alpha the mask is withheld, and CreateIconFromPixels fills in an all-opaque one of the
    // right size. Otherwise the mask must be empty or hold one byte per pixel, or no icon is made.
    return CreateIconFromPixels(image.pixels, image.hasAlpha ? std::vector<BYTE> {} : image.mask, image.hasAlpha);
}

Picture Picture::FromBitmap(HBITMAP bitmap)
{
    Picture picture;
    if (!bitmap || bitmap->surface.IsEmpty())
        return picture;
    auto content = std::make_shared<Content>();
    // The picture gets its own bitmap, so the caller keeps ownership of the handle passed in and
    // may delete it.
    content->bitmap = CreateBitmapFromSurface(bitmap->surface);
    picture.content = std::move(content);
    return picture;
}

Picture Picture::FromIcon(HICON icon)
{
    Picture picture;
    if (!icon)
        return picture;
    auto content = std::make_shared<Content>();
    content->icon = CopyIcon(icon);
    picture.content = std::move(content);
    return picture;
}

Result<Picture> Picture::FromBytes(Bytes data, const std::string& name)
{
    // No icon size is given, so an ICO file yields the entry nearest to the default width of 32.
    auto decoded = DecodeImage(data, name);
    if (!decoded)
        return decoded.GetError();
    auto content = std::make_shared<Content>();
    if (decoded.Value().format == ImageFormat::Ico)
        content->icon = CreateIconFromImage(decoded.Value());
    else
        content->bitmap = CreateBitmapFromImage(decoded.Value());
    // The whole input is kept, not just the decoded entry, so an ICO file with several images
    // keeps them all when saved again.
    content->source.assign(data.begin(), data.end());
    Picture picture;
    picture.content = std::move(content);
    return picture;
}

Result<Picture> Picture::FromFile(const std::string& path)
{
    auto bytes = ReadFileBytes(path);
    if (!bytes)
        return bytes.GetError();
    return FromBytes(bytes.Value(), path);
}

short Picture::Type() const
{
    if (!content)
        return PICTYPE_NONE;
    return content->icon ? PICTYPE_ICON : PICTYPE_BITMAP;
}

CSize Picture::Size() const
{
    if (!content)
        return CSize();
    if (content->icon)
        return CSize(content->icon->Width(), content->icon->Height());
    return CSize(content->bitmap->surface.Width(), content->bitmap->surface.Height());
}

void Picture::Render(HDC dc, const RECT& bounds) const
{
    if (!content || !dc)
        return;
    CRect target(bounds);
    // Swaps reversed edges, so bounds with right before left draw unmirrored instead of counting
    // as empty.
    target.NormalizeRect();
    if (target.IsRectEmpty())
        return;
    if (content->icon)
        DrawIconEx(dc, target.left, target.top, content->icon, target.Width(), target.Height());
    else
        DrawSurfaceStretched(dc, content->bitmap->surface, target);
}

HBITMAP Picture::Bitmap() const { return content ? content->bitmap : nullptr; }
HICON Picture::Icon() const { return content ? content->icon : nullptr; }

const std::vector<std::uint8_t>& Picture::SourceBytes() const
{
    // A static vector gives the empty picture something to return by reference that outlives the
    // call.
    static const std::vector<std::uint8_t> none;
    return content ? content->source : none;
}

Result<std::vector<std::uint8_t>> Picture::Encode() const
{
    if (!content)
        return Error { "", "the picture is empty" };
    if (!content->source.empty())
        return content->source;
    // Only a picture made from a handle gets here. For an icon, the colour image is written and
    // the mask is not part of the PNG.
    return EncodePng(content->icon ? content->icon->color : content->bitmap->surface);
}

} // namespace velk::gfx
