// The image loaders on arbitrary bytes: each decoder is tried whatever the signature says, and
// whatever decodes is drawn as a bitmap and as an icon, so that a bad size or mask that got past
// a decoder shows up in the drawing.

#include "platform/gfx/DC.h"
#include "platform/gfx/ImageIO.h"
#include "platform/gfx/Picture.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Draw(const velk::gfx::DecodedImage& image)
{
    if (!image.mask.empty() && image.mask.size() != image.pixels.Pixels().size())
        std::abort(); // a decoder broke its promise
    velk::gfx::Surface target(24, 24);
    HDC dc = CreateSurfaceDC(&target);
    HICON icon = velk::gfx::CreateIconFromImage(image);
    DrawIconEx(dc, 1, 1, icon, 20, 20);
    DestroyIcon(icon);
    DrawSurfaceStretched(dc, image.pixels, RECT { 2, 2, 22, 22 });
    DeleteDC(dc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const velk::gfx::Bytes bytes(data, size);
    if (auto png = velk::gfx::DecodePng(bytes, "fuzz.png"))
        Draw(png.Value());
    if (auto bmp = velk::gfx::DecodeBmp(bytes, "fuzz.bmp"))
        Draw(bmp.Value());
    for (int preferred : { 16, 32 })
        if (auto ico = velk::gfx::DecodeIco(bytes, "fuzz.ico", preferred))
            Draw(ico.Value());
    if (auto picture = velk::gfx::Picture::FromBytes(bytes, "fuzz")) {
        velk::gfx::Surface target(8, 8);
        HDC dc = CreateSurfaceDC(&target);
        picture.Value().Render(dc, RECT { 0, 0, 8, 8 });
        DeleteDC(dc);
    }
    return 0;
}
