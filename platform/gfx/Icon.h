#pragma once

// Icons: a colour image and a transparency mask, drawn the classic way: every pixel of the
// destination is first ANDed with the mask (white keeps the destination, black clears it) and
// then XORed with the colour image. So black-masked pixels show the colour, white-masked pixels
// over a black colour pixel are transparent, and white-masked pixels over a coloured one invert
// the destination by that colour. An icon whose colour image carries alpha (32-bit icons and
// PNG icons) is alpha-blended instead, with the mask ignored.

#include "platform/gfx/GdiObjects.h"
#include "platform/gfx/Surface.h"

#include <vector>

struct IconObject {
    velk::gfx::Surface color;
    std::vector<BYTE> mask; // one byte per pixel, rows top to bottom: 1 transparent (keep), 0 opaque
    bool hasAlpha = false;  // colour alpha decides, mask ignored
    int Width() const { return color.Width(); }
    int Height() const { return color.Height(); }
};
using HICON = IconObject*;

struct ICONINFO {
    BOOL fIcon;      // TRUE for an icon
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask; // same size as hbmColor: white pixels transparent, black opaque
    HBITMAP hbmColor;
};

// Copies the bitmaps; nullptr when the colour bitmap is missing or the mask's size differs.
// A missing mask makes every pixel opaque.
HICON CreateIconIndirect(const ICONINFO* info);
// Takes the colour pixels and a mask of width × height bytes (1 transparent, 0 opaque); an
// empty mask makes every pixel opaque. hasAlpha: blend by the colour pixels' alpha instead.
HICON CreateIconFromPixels(velk::gfx::Surface color, std::vector<BYTE> mask, bool hasAlpha);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
// Fills info with new bitmaps (the caller deletes them).
BOOL GetIconInfo(HICON icon, ICONINFO* info);
