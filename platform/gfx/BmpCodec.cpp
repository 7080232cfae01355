// BMP files and the device-independent bitmaps inside them and inside ICO files.
//
// File header (BMP files only), little-endian:
//
// | Offset | Size | Meaning                                        |
// |--------|------|------------------------------------------------|
// | 0      | 2    | "BM"                                           |
// | 2      | 4    | file size (not trusted)                        |
// | 6      | 4    | reserved                                       |
// | 10     | 4    | offset of the pixels from the start of the file |
//
// Bitmap header, from its own start (CORE is the 12-byte OS/2 form, INFO the 40-byte form and
// its longer V4/V5 successors, which add fields after byte 40):
//
// | Offset | Size (CORE/INFO) | Meaning                                                    |
// |--------|------------------|------------------------------------------------------------|
// | 0      | 4                | header size: 12, 40, 52, 56, 108 or 124                    |
// | 4      | 2 / 4            | width                                                      |
// | 6 / 8  | 2 / 4            | height; negative (INFO only) means rows run top-down       |
// | 8 / 12 | 2                | planes, 1                                                  |
// | 10 / 14| 2                | bits per pixel: 1, 4, 8, 16, 24 or 32                       |
// | 16     | 4 (INFO)         | compression: 0 none, 3 bit fields (16 and 32 bits)         |
// | 32     | 4 (INFO)         | palette entries used (0: all 2^bits)                       |
// | 40     | 12 or 16 (INFO)  | red, green, blue (and alpha, V4+) masks for bit fields      |
//
// The palette follows the header (after the masks when a 40-byte header uses bit fields):
// 4 bytes per entry (blue, green, red, unused), 3 bytes for CORE. Pixel rows are padded to 4
// bytes and run bottom-up unless the height is negative. Icon entries (DibLayout::Icon) give
// twice the height and follow the colour rows with a 1-bit AND mask, rows padded to 4 bytes.

#include "base/Endian.h"
#include "platform/gfx/Internal.h"

#include <array>
#include <bit>

namespace velk::gfx {

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t FilePixelOffset = 10;
constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t CompressionNone = 0;
constexpr std::uint32_t CompressionRle8 = 1;
constexpr std::uint32_t CompressionRle4 = 2;
constexpr std::uint32_t CompressionBitFields = 3;

class Reader {
public:
    Reader(Bytes bytes, const std::string& where, std::size_t fileOffset = 0) : data(bytes), location(where), base(fileOffset) { }

    bool Has(std::size_t offset, std::size_t size) const { return offset <= data.size() && size <= data.size() - offset; }
    std::uint32_t U8(std::size_t offset) const { return data[offset]; }
    std::uint32_t U16(std::size_t offset) const { return ReadLittle16(data.data() + offset); }
    std::uint32_t U32(std::size_t offset) const { return ReadLittle32(data.data() + offset); }
    std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    Error At(std::size_t offset, const std::string& reason) const
    {
        return Error { location + ", byte " + std::to_string(base + offset), reason };
    }

    Bytes data;
    std::string location;
    std::size_t base; // where data starts in the file, for error locations
};

// Scales a masked channel to 8 bits.
int Channel(std::uint32_t value, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t width = std::popcount(mask);
    const std::uint32_t raw = (value & mask) >> shift;
    const std::uint32_t maximum = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    return static_cast<int>((std::uint64_t(raw) * 255 + maximum / 2) / maximum);
}

} // namespace

Result<DecodedImage> DecodeDib(
    Bytes dib, std::optional<std::size_t> pixelOffset, const std::string& location, DibLayout layout, std::size_t fileOffset)
{
    const Reader in(dib, location, fileOffset);
    if (!in.Has(0, 4))
        return in.At(0, "truncated bitmap header");
    const std::uint32_t headerSize = in.U32(0);
    if (headerSize != CoreHeaderSize && (headerSize < InfoHeaderSize || headerSize > 4096))
        return in.At(0, "unknown bitmap header size " + std::to_string(headerSize));
    if (!in.Has(0, headerSize))
        return in.At(0, "truncated bitmap header");
    const bool core = headerSize == CoreHeaderSize;
    // Signed for INFO headers (a negative height means top-down), unsigned 16 bits for CORE.
    std::int64_t width = core ? std::int64_t(in.U16(4)) : std::int64_t(in.I32(4));
    std::int64_t height = core ? std::int64_t(in.U16(6)) : std::int64_t(in.I32(8));
    const std::uint32_t bits = core ? in.U16(10) : in.U16(14);
    const std::uint32_t compression = core ? CompressionNone : in.U32(16);
    bool topDown = false;
    if (height < 0) {
        topDown = true;
        height = -height;
    }
    if (layout == DibLayout::Icon)
        height /= 2;
    if (width <= 0 || height <= 0 || width > Surface::MaxDimension || height > Surface::MaxDimension
        || width * height > Surface::MaxPixels)
        return in.At(4, "image of " + std::to_string(width) + " by " + std::to_string(height) + " pixels is empty or too large");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return in.At(core ? 10 : 14, "unsupported " + std::to_string(bits) + " bits per pixel");
    if (compression == CompressionRle8 || compression == CompressionRle4)
        return in.At(16, "run-length compressed bitmaps are not supported");
    if (compression != CompressionNone && !(compression == CompressionBitFields && (bits == 16 || bits == 32)))
        return in.At(16, "unsupported compression " + std::to_string(compression));

    // Bit field masks.
    std::size_t cursor = headerSize;
    std::uint32_t redMask = 0x00FF0000, greenMask = 0x0000FF00, blueMask = 0x000000FF, alphaMask = 0;
    if (bits == 16)
        redMask = 0x7C00, greenMask = 0x03E0, blueMask = 0x001F;
    if (compression == CompressionBitFields) {
        // A 40-byte header is followed by the three masks; longer ones hold them from byte 40.
        std::size_t masks = InfoHeaderSize;
        if (headerSize == InfoHeaderSize) {
            if (!in.Has(cursor, 12))
                return in.At(cursor, "truncated bit field masks");
            cursor += 12;
        } else if (headerSize < InfoHeaderSize + 12) {
            return in.At(0, "bitmap header of " + std::to_string(headerSize) + " bytes has no room for its bit field masks");
        }
        redMask = in.U32(masks), greenMask = in.U32(masks + 4), blueMask = in.U32(masks + 8);
        if (headerSize >= 56)
            alphaMask = in.U32(masks + 12);
    }

    // Palette.
    std::vector<Pixel> palette;
    if (bits <= 8) {
        const std::uint32_t used = core ? 0 : in.U32(32);
        const std::uint32_t count = used == 0 ? (1u << bits) : std::min(used, 1u << bits);
        const std::size_t entry = core ? 3 : 4;
        if (!in.Has(cursor, count * entry))
            return in.At(cursor, "truncated palette of " + std::to_string(count) + " colours");
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t at = cursor + i * entry;
            palette.push_back(0xFF000000u | (in.U8(at + 2) << 16) | (in.U8(at + 1) << 8) | in.U8(at));
        }
        cursor += count * entry;
    }

    const std::size_t pixels = pixelOffset.value_or(cursor);
    const std::size_t rowSize = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    const std::size_t imageSize = rowSize * static_cast<std::size_t>(height);
    if (!in.Has(pixels, imageSize))
        return in.At(pixels, "pixel data truncated: " + std::to_string(imageSize) + " bytes needed, "
                + std::to_string(pixels <= dib.size() ? dib.size() - pixels : 0) + " present");

    DecodedImage decoded;
    decoded.format = layout == DibLayout::Icon ? ImageFormat::Ico : ImageFormat::Bmp;
    decoded.pixels = Surface(static_cast<int>(width), static_cast<int>(height));
    bool anyAlpha = false;
    for (std::int64_t row = 0; row < height; ++row) {
        const std::size_t rowStart = pixels + rowSize * static_cast<std::size_t>(row);
        const int y = static_cast<int>(topDown ? row : height - 1 - row);
        Pixel* out = decoded.pixels.Row(y);
        for (std::int64_t x = 0; x < width; ++x) {
            Pixel pixel = 0xFF000000u;
            if (bits <= 8) {
                const std::size_t bitIndex = static_cast<std::size_t>(x) * bits;
                const std::uint32_t byte = in.U8(rowStart + bitIndex / 8);
                const std::uint32_t index = (byte >> (8 - bits - bitIndex % 8)) & ((1u << bits) - 1);
                // An index past a short palette reads as black rather than out of bounds.
                pixel = index < palette.size() ? palette[index] : 0xFF000000u;
            } else if (bits == 24) {
                const std::size_t at = rowStart + static_cast<std::size_t>(x) * 3;
                pixel = 0xFF000000u | (in.U8(at + 2) << 16) | (in.U8(at + 1) << 8) | in.U8(at);
            } else {
                const std::uint32_t value = bits == 16 ? in.U16(rowStart + static_cast<std::size_t>(x) * 2)
                                                       : in.U32(rowStart + static_cast<std::size_t>(x) * 4);
                int alpha = 255;
                if (alphaMask)
                    alpha = Channel(value, alphaMask);
                else if (bits == 32 && compression == CompressionNone)
                    alpha = static_cast<int>(value >> 24); // used only if some pixel has it (below)
                if (bits == 32 && compression == CompressionNone && alpha != 0)
                    anyAlpha = true;
                pixel = (Pixel(alpha) << 24) | (Pixel(Channel(value, redMask)) << 16) | (Pixel(Channel(value, greenMask)) << 8)
                    | Pixel(Channel(value, blueMask));
            }
            out[x] = pixel;
        }
    }
    // 32-bit pixels without bit fields carry alpha only when some pixel uses the fourth byte;
    // otherwise the byte is padding and the image is opaque.
    if (bits == 32 && (alphaMask || anyAlpha)) {
        for (Pixel pixel : decoded.pixels.Pixels())
            if (AlphaOf(pixel) != 255) {
                decoded.hasAlpha = true;
                break;
            }
    } else if (bits == 32) {
        for (Pixel& pixel : decoded.pixels.Pixels())
            pixel |= 0xFF000000u;
    }
    if (bits == 16 && !alphaMask)
        for (Pixel& pixel : decoded.pixels.Pixels())
            pixel |= 0xFF000000u;

    if (layout == DibLayout::Icon) {
        const std::size_t maskRow = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
        const std::size_t maskStart = pixels + imageSize;
        const std::size_t maskSize = maskRow * static_cast<std::size_t>(height);
        if (!in.Has(maskStart, maskSize)) {
            // An alpha icon may leave out its mask; any other icon needs it.
            if (!decoded.hasAlpha)
                return in.At(maskStart, "icon mask truncated");
        } else {
            decoded.mask.assign(static_cast<std::size_t>(width * height), 0);
            for (std::int64_t row = 0; row < height; ++row) {
                const int y = static_cast<int>(topDown ? row : height - 1 - row);
                for (std::int64_t x = 0; x < width; ++x) {
                    const std::uint32_t byte = in.U8(maskStart + maskRow * static_cast<std::size_t>(row) + static_cast<std::size_t>(x) / 8);
                    decoded.mask[static_cast<std::size_t>(y * width + x)] = (byte >> (7 - x % 8)) & 1;
                }
            }
        }
    }
    return decoded;
}

Result<DecodedImage> DecodeBmp(Bytes data, const std::string& name)
{
    const Reader in(data, name);
    if (!in.Has(0, FileHeaderSize) || data[0] != 'B' || data[1] != 'M')
        return in.At(0, "not a BMP file (no \"BM\" header)");
    const std::size_t pixelOffset = in.U32(FilePixelOffset);
    if (pixelOffset < FileHeaderSize || pixelOffset > data.size())
        return in.At(FilePixelOffset, "pixel offset " + std::to_string(pixelOffset) + " lies outside the file");
    auto decoded = DecodeDib(data.subspan(FileHeaderSize), pixelOffset - FileHeaderSize, name, DibLayout::Bitmap, FileHeaderSize);
    return decoded;
}

} // namespace velk::gfx
