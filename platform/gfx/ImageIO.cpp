// Image files: PNG in and out (libpng), BMP and ICO in.

#include "platform/gfx/ImageIO.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace velk::gfx {

namespace {

// No picture file is near this; a larger one is refused before it is read.
constexpr std::uintmax_t MaxImageFileSize = 256ull * 1024 * 1024;

} // namespace

// The length is tested before any byte is read, so empty or very short data falls through to
// Unknown. Types 1 and 2 both count as ICO, matching what DecodeIco accepts.
ImageFormat DetectImageFormat(Bytes data)
{
    static constexpr std::uint8_t Png[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    if (data.size() >= 8 && std::equal(data.begin(), data.begin() + 8, Png))
        return ImageFormat::Png;
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
        return ImageFormat::Bmp;
    if (data.size() >= 4 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2) && data[3] == 0)
        return ImageFormat::Ico;
    return ImageFormat::Unknown;
}

// The size preference reaches only DecodeIco, since PNG and BMP hold a single image. Detection
// looks at the signature alone, so damage further in is reported by the chosen decoder.
Result<DecodedImage> DecodeImage(Bytes data, const std::string& name, int preferredIconSize)
{
    switch (DetectImageFormat(data)) {
    case ImageFormat::Png: return DecodePng(data, name);
    case ImageFormat::Bmp: return DecodeBmp(data, name);
    case ImageFormat::Ico: return DecodeIco(data, name, preferredIconSize);
    case ImageFormat::Unknown: break;
    }
    return Error { name, "not a PNG, BMP or ICO image" };
}

Result<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path)
{
    // Opening at the end lets tellg give the size, which is checked before the buffer is
    // allocated.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return Error { path, std::string("cannot open the file: ") + std::strerror(errno) };
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<std::uintmax_t>(size) > MaxImageFileSize)
        return Error { path, "the file is too large for an image" };
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // The position is still at the end from the size query, so without this seek the read would
    // get nothing.
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    // A short read sets the stream's fail state, so a partly filled buffer is never returned. An
    // empty file passes here and is refused by DecodeImage as an unknown format.
    if (!file)
        return Error { path, "cannot read the file" };
    return bytes;
}

Result<DecodedImage> LoadImageFile(const std::string& path, int preferredIconSize)
{
    auto bytes = ReadFileBytes(path);
    if (!bytes)
        return bytes.GetError();
    return DecodeImage(bytes.Value(), path, preferredIconSize);
}

} // namespace velk::gfx
