#pragma once

// Image files: PNG in and out (libpng), BMP and ICO in. Every decoder checks every size and
// offset against the bytes it was given, so a bad or truncated file is an Error naming the file
// and the place, never a crash or a read out of bounds; no image may exceed
// Surface::MaxDimension on a side or Surface::MaxPixels in all.

#include "base/Result.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/WinTypes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velk::gfx {

using Bytes = std::span<const std::uint8_t>;

enum class ImageFormat { Unknown, Png, Bmp, Ico };

// By the file's signature.
ImageFormat DetectImageFormat(Bytes data);

struct DecodedImage {
    Surface pixels;
    std::vector<BYTE> mask; // icons: width × height bytes, 1 transparent; empty for plain images
    bool hasAlpha = false;  // some pixel has alpha below 255 (PNG, 32-bit BMP/ICO with alpha)
    ImageFormat format = ImageFormat::Unknown;
};

// name is the file name used in error locations.
Result<DecodedImage> DecodePng(Bytes data, const std::string& name);
Result<DecodedImage> DecodeBmp(Bytes data, const std::string& name);
// Picks the entry whose width is nearest to preferredSize (then the deepest colours).
Result<DecodedImage> DecodeIco(Bytes data, const std::string& name, int preferredSize = 32);
// Any of the three, by signature.
Result<DecodedImage> DecodeImage(Bytes data, const std::string& name, int preferredIconSize = 32);

Result<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);
Result<DecodedImage> LoadImageFile(const std::string& path, int preferredIconSize = 32);

// PNG of the surface, or of the part of region that lies on it. Opaque surfaces are written as
// RGB, others as RGBA.
Result<std::vector<std::uint8_t>> EncodePng(const Surface& surface, std::optional<RECT> region = std::nullopt);
Result<void> SavePng(const Surface& surface, const std::string& path, std::optional<RECT> region = std::nullopt);

} // namespace velk::gfx
