#pragma once

// Pictures: a bitmap or an icon, rendered stretched into a rectangle. This is what picture
// properties hold; the control layer's picture holder keeps one.
//
// A Picture is a value: copies share the same immutable image. One made from file bytes keeps
// those bytes, so that saving it again writes the original file unchanged.

#include "base/Result.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/GdiObjects.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/ImageIO.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr short PICTYPE_UNINITIALIZED = -1;
inline constexpr short PICTYPE_NONE = 0;
inline constexpr short PICTYPE_BITMAP = 1;
inline constexpr short PICTYPE_METAFILE = 2;
inline constexpr short PICTYPE_ICON = 3;

namespace velk::gfx {

// New objects from a decoded image (the caller owns them). An image without a mask becomes an
// opaque icon; a bitmap drops the mask.
HBITMAP CreateBitmapFromImage(const DecodedImage& image);
HICON CreateIconFromImage(const DecodedImage& image);

class Picture {
public:
    Picture() = default; // PICTYPE_NONE

    // Copies of the handle's image; a null handle gives an empty picture.
    static Picture FromBitmap(HBITMAP bitmap);
    static Picture FromIcon(HICON icon);
    // ICO data becomes an icon picture, PNG and BMP a bitmap picture.
    static Result<Picture> FromBytes(Bytes data, const std::string& name);
    static Result<Picture> FromFile(const std::string& path);

    short Type() const;
    bool IsEmpty() const { return Type() == PICTYPE_NONE; }
    CSize Size() const; // in pixels; 0 by 0 when empty

    // Stretches the picture over bounds (logical coordinates of dc): a bitmap blends by its alpha,
    // an icon draws through its mask. An empty picture draws nothing.
    void Render(HDC dc, const RECT& bounds) const;

    // Owned by the picture; valid while a copy of it lives. nullptr when of the other type.
    HBITMAP Bitmap() const;
    HICON Icon() const;

    // The file data it was made from; empty when made from a handle.
    const std::vector<std::uint8_t>& SourceBytes() const;
    // The source bytes, or a PNG of the image; an error for an empty picture.
    Result<std::vector<std::uint8_t>> Encode() const;

    // The same image (not just equal pixels).
    bool operator==(const Picture& other) const { return content == other.content; }

private:
    struct Content;
    std::shared_ptr<const Content> content;
};

} // namespace velk::gfx
