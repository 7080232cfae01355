// Icons: a colour image and a transparency mask, drawn the classic way: every pixel of the
// destination is first ANDed with the mask (white keeps the destination, black clears it) and then
// XORed with the colour image.

#include "platform/gfx/Icon.h"

using velk::gfx::Pixel;
using velk::gfx::Surface;

HICON CreateIconFromPixels(Surface color, std::vector<BYTE> mask, bool hasAlpha)
{
    if (color.IsEmpty())
        return nullptr;
    // Widened before multiplying, so the product is not computed in int.
    const std::size_t count = static_cast<std::size_t>(color.Width()) * static_cast<std::size_t>(color.Height());
    if (!mask.empty() && mask.size() != count)
        return nullptr;
    auto* icon = new IconObject;
    icon->color = std::move(color);
    icon->mask = mask.empty() ? std::vector<BYTE>(count, 0) : std::move(mask);
    icon->hasAlpha = hasAlpha;
    return icon;
}

HICON CreateIconIndirect(const ICONINFO* info)
{
    if (!info || !info->hbmColor || info->hbmColor->surface.IsEmpty())
        return nullptr;
    const Surface& color = info->hbmColor->surface;
    std::vector<BYTE> mask;
    if (info->hbmMask) {
        const Surface& maskSurface = info->hbmMask->surface;
        // Mask bytes are matched to colour pixels by index alone, so both dimensions must agree,
        // not just the pixel count.
        if (maskSurface.Width() != color.Width() || maskSurface.Height() != color.Height())
            return nullptr;
        mask.reserve(maskSurface.Pixels().size());
        // Any non-black mask pixel counts as white, so that a grey-scaled mask still works.
        for (Pixel pixel : maskSurface.Pixels())
            mask.push_back((pixel & 0x00FFFFFF) != 0 ? 1 : 0);
    }
    // The mask alone decides transparency here, so every alpha byte is set to 255: 0x00123456
    // becomes 0xFF123456.
    Surface opaque = color;
    for (Pixel& pixel : opaque.Pixels())
        pixel |= 0xFF000000u;
    return CreateIconFromPixels(std::move(opaque), std::move(mask), false);
}

HICON CopyIcon(HICON icon)
{
    if (!icon)
        return nullptr;
    return new IconObject(*icon);
}

BOOL DestroyIcon(HICON icon)
{
    if (!icon)
        return FALSE;
    delete icon;
    return TRUE;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info)
{
    if (!icon || !info)
        return FALSE;
    Surface mask(icon->Width(), icon->Height());
    // White for 1 and black for 0 is what CreateIconIndirect reads back into the same bytes.
    for (std::size_t i = 0; i < icon->mask.size(); ++i)
        mask.Pixels()[i] = icon->mask[i] ? 0xFFFFFFFFu : 0xFF000000u;
    info->fIcon = TRUE;
    // The hotspot reported is the centre: 16 for a width of 32.
    info->xHotspot = static_cast<DWORD>(icon->Width() / 2);
    info->yHotspot = static_cast<DWORD>(icon->Height() / 2);
    info->hbmMask = CreateBitmapFromSurface(std::move(mask));
    info->hbmColor = CreateBitmapFromSurface(icon->color);
    return TRUE;
}
