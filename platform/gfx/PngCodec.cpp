// PNG through libpng's simplified interface, which reports every problem of the file in the
// image's message instead of jumping out of our code.

#include "platform/gfx/ImageIO.h"

#include <png.h>

#include <fstream>

namespace velk::gfx {

namespace {

// Upper bound on how far deflate can expand data; DecodePng uses it to reject impossible
// dimensions.
constexpr std::uint64_t MaxDeflateRatio = 1032;

} // namespace

Result<DecodedImage> DecodePng(Bytes data, const std::string& name)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header, so the dimensions can be checked before any pixel memory is
    // allocated. On failure libpng releases its own state, so this path needs no png_image_free.
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
        return Error { name, std::string("not a readable PNG file: ") + image.message };
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(Surface::MaxDimension)
        || image.height > static_cast<png_uint_32>(Surface::MaxDimension)
        || std::int64_t(image.width) * image.height > Surface::MaxPixels) {
        // The read has begun but will not be finished, so libpng's state must be freed here.
        png_image_free(&image);
        return Error { name, "PNG image of " + std::to_string(image.width) + " by " + std::to_string(image.height)
                + " pixels is empty or too large" };
    }
    // Deflate packs at most 1032 bytes into one, and a row is at least a filter byte and one bit
    // per pixel: a file too small to hold its rows is refused before the pixels are allocated.
    const std::uint64_t leastRowBytes = 1 + (std::uint64_t(image.width) + 7) / 8;
    // For 1000 by 1000 pixels a row takes at least 1 + 1007 / 8 = 126 bytes, 126000 in all. 122
    // bytes of data could expand to at most 125904 and are refused; 123 bytes pass on to the real
    // decoding.
    if (leastRowBytes * image.height > std::uint64_t(data.size()) * MaxDeflateRatio) {
        png_image_free(&image);
        return Error { name, "PNG data of " + std::to_string(data.size()) + " bytes cannot hold " + std::to_string(image.width)
                + " by " + std::to_string(image.height) + " pixels" };
    }
    // Asks libpng to convert whatever the file holds to four 8-bit channels; images without
    // transparency get alpha 255. It must be set before PNG_IMAGE_SIZE, which computes the buffer
    // size from it.
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint8_t> buffer(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first, which the copy loop below relies
    // on. This call frees libpng's state whether it succeeds or fails.
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr))
        return Error { name, std::string("damaged PNG data: ") + image.message };

    DecodedImage decoded;
    decoded.format = ImageFormat::Png;
    decoded.pixels = Surface(static_cast<int>(image.width), static_cast<int>(image.height));
    const std::uint8_t* in = buffer.data();
    for (Pixel& pixel : decoded.pixels.Pixels()) {
        // Packs alpha into the top byte and blue into the lowest: the bytes 10 20 30 FF (hex)
        // become 0xFF302010.
        pixel = (Pixel(in[3]) << 24) | (Pixel(in[2]) << 16) | (Pixel(in[1]) << 8) | in[0];
        if (in[3] != 255)
            decoded.hasAlpha = true;
        in += 4;
    }
    return decoded;
}

Result<std::vector<std::uint8_t>> EncodePng(const Surface& surface, std::optional<RECT> region)
{
    const Surface part = region ? surface.Copy(*region) : surface;
    if (part.IsEmpty())
        return Error { "", "nothing to write: the region holds no pixel of the surface" };
    // One pixel with alpha below 255 is enough to need the fourth channel, so the scan stops at
    // the first.
    bool opaque = true;
    for (Pixel pixel : part.Pixels())
        if (AlphaOf(pixel) != 255) {
            opaque = false;
            break;
        }
    const int channels = opaque ? 3 : 4;
    std::vector<std::uint8_t> buffer;
    buffer.reserve(part.Pixels().size() * static_cast<std::size_t>(channels));
    for (Pixel pixel : part.Pixels()) {
        // Bytes go out in red, green, blue order, the reverse of the BGRA that DecodePng reads:
        // 0x80112233 becomes 11 22 33 80. The order must match the format chosen below.
        buffer.push_back(static_cast<std::uint8_t>(pixel >> 16));
        buffer.push_back(static_cast<std::uint8_t>(pixel >> 8));
        buffer.push_back(static_cast<std::uint8_t>(pixel));
        if (!opaque)
            buffer.push_back(static_cast<std::uint8_t>(pixel >> 24));
    }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(part.Width());
    image.height = static_cast<png_uint_32>(part.Height());
    image.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no output buffer this call only reports the size needed in size; the second call writes
    // the data.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, buffer.data(), 0, nullptr))
        return Error { "", std::string("cannot encode PNG: ") + image.message };
    std::vector<std::uint8_t> encoded(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, buffer.data(), 0, nullptr))
        return Error { "", std::string("cannot encode PNG: ") + image.message };
    // The second call sets size to the bytes actually written, so any excess is cut off.
    encoded.resize(size);
    return encoded;
}

Result<void> SavePng(const Surface& surface, const std::string& path, std::optional<RECT> region)
{
    // Encoding comes before the file is opened, because opening truncates it: a failed encode
    // leaves an existing file untouched.
    auto encoded = EncodePng(surface, region);
    if (!encoded)
        return Error { path, encoded.GetError().reason };
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(encoded.Value().data()), static_cast<std::streamsize>(encoded.Value().size()));
    // Closing flushes buffered data, so the check after it also catches errors that appear only
    // then, as well as a failed open or write.
    file.close();
    if (!file)
        return Error { path, "cannot write the file" };
    return {};
}

} // namespace velk::gfx
