// ICO files: a directory of images, each a bitmap with an AND mask or a PNG.
//
// Directory, little-endian:
//
// | Offset | Size | Meaning                        |
// |--------|------|--------------------------------|
// | 0      | 2    | reserved, 0                    |
// | 2      | 2    | type: 1 icon (2 cursor, taken as icon) |
// | 4      | 2    | number of images               |
// | 6      | 16×n | one entry per image (below)    |
//
// Entry:
//
// | Offset | Size | Meaning                                      |
// |--------|------|----------------------------------------------|
// | 0      | 1    | width, 0 meaning 256                         |
// | 1      | 1    | height, 0 meaning 256                        |
// | 2      | 1    | palette colours (informative)                |
// | 3      | 1    | reserved                                     |
// | 4      | 2    | planes (informative)                         |
// | 6      | 2    | bits per pixel (informative, used to choose) |
// | 8      | 4    | size of the image data                       |
// | 12     | 4    | offset of the image data in the file          |
//
// Image data: a PNG file, or a bitmap header with twice the height, palette, colour rows and
// the AND mask rows (BmpCodec.cpp).

#include "base/Endian.h"
#include "platform/gfx/Internal.h"

#include <cstdlib>

namespace velk::gfx {

namespace {

constexpr std::size_t DirectorySize = 6;
constexpr std::size_t EntrySize = 16;
constexpr std::uint8_t PngSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

std::uint32_t U16(Bytes data, std::size_t at) { return ReadLittle16(data.data() + at); }
std::uint32_t U32(Bytes data, std::size_t at) { return ReadLittle32(data.data() + at); }

} // namespace

Result<DecodedImage> DecodeIco(Bytes data, const std::string& name, int preferredSize)
{
    if (data.size() < DirectorySize || U16(data, 0) != 0 || (U16(data, 2) != 1 && U16(data, 2) != 2))
        return Error { name + ", byte 0", "not an ICO file" };
    const std::size_t count = U16(data, 4);
    if (count == 0)
        return Error { name + ", byte 4", "the icon holds no image" };
    if (data.size() - DirectorySize < count * EntrySize)
        return Error { name + ", byte 6", "directory of " + std::to_string(count) + " images truncated" };

    // The entry nearest in width to the preferred size, then the one with most colours.
    std::size_t best = 0;
    int bestDistance = 0, bestBits = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = DirectorySize + i * EntrySize;
        const int width = data[entry] == 0 ? 256 : data[entry];
        const int bits = static_cast<int>(U16(data, entry + 6));
        const int distance = std::abs(width - preferredSize);
        if (bestBits < 0 || distance < bestDistance || (distance == bestDistance && bits > bestBits))
            best = i, bestDistance = distance, bestBits = bits;
    }
    const std::size_t entry = DirectorySize + best * EntrySize;
    const std::size_t size = U32(data, entry + 8);
    const std::size_t offset = U32(data, entry + 12);
    const std::string location = name + ", image " + std::to_string(best + 1);
    if (offset > data.size() || size > data.size() - offset || size == 0)
        return Error { location + ", byte " + std::to_string(entry + 8),
            "image data (" + std::to_string(size) + " bytes at " + std::to_string(offset) + ") lies outside the file" };
    const Bytes image = data.subspan(offset, size);
    if (image.size() >= 8 && std::equal(image.begin(), image.begin() + 8, PngSignature)) {
        auto decoded = DecodePng(image, location);
        if (decoded)
            decoded.Value().format = ImageFormat::Ico;
        return decoded;
    }
    return DecodeDib(image, std::nullopt, location, DibLayout::Icon, offset);
}

} // namespace velk::gfx
