// Image files: PNG round trips, BMP depths, ICO sizes and masks, and malformed files refused.

#include "Canvas.h"

#include "platform/gfx/DC.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/ImageIO.h"
#include "platform/gfx/Picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include <unistd.h>

using namespace velk::gfx;
using namespace velk::gfx::test;

namespace {

// Tests decoding, encoding and drawing of images, mostly with files built in memory by the helpers
// at the top. Dib writes a header, palette and padded rows; BmpFile puts a file header in front of
// that, and IconEntry adds a mask that IcoFile then lists in a directory. Because pixels come from
// small functions of x and y, a test can compute the expected colour at a position instead of
// storing it. The later tests turn decoded images into icons and pictures and check what they
// paint on a Canvas.
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // Low byte first, as the file formats require: 0x7C00 is written as 00 7C. Bits above the low
    // sixteen are dropped.
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A bitmap header, palette and rows (bottom-up unless topDown). value(x, y) gives a palette
// index for 1 to 8 bits, else the raw little-endian pixel value.
std::vector<std::uint8_t> Dib(int width, int height, int bits, const std::vector<COLORREF>& palette,
    const std::function<std::uint32_t(int, int)>& value, bool topDown = false, int headerHeight = 0)
{
    std::vector<std::uint8_t> out;
    // 40 is the size of the plain bitmap info header, which the fields written below have to fill
    // exactly.
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    // A negative height marks rows stored from the top down. A nonzero headerHeight overrides the
    // value, which icons need because their header counts the colour and mask rows together.
    Put32(out, static_cast<std::uint32_t>(headerHeight ? headerHeight : (topDown ? -height : height)));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bits));
    // Six 32-bit fields complete the header. Only the fifth, the number of palette colours, is
    // set; a zero in the first means uncompressed pixels.
    for (int i = 0; i < 6; ++i)
        Put32(out, i == 4 ? static_cast<std::uint32_t>(palette.size()) : 0);
    // Palette entries are stored as blue, green, red and a zero byte, the reverse of COLORREF
    // order.
    for (COLORREF color : palette) {
        out.push_back(GetBValue(color));
        out.push_back(GetGValue(color));
        out.push_back(GetRValue(color));
        out.push_back(0);
    }
    // Rows are padded to a multiple of four bytes. Five pixels of 24 bits make 120 bits, and (120
    // + 31) / 32 gives 4 units, so 16 bytes instead of 15.
    const int rowSize = ((width * bits + 31) / 32) * 4;
    for (int row = 0; row < height; ++row) {
        // Bottom-up files begin with the last row, so stored row 0 holds y = height - 1.
        const int y = topDown ? row : height - 1 - row;
        std::vector<std::uint8_t> line(static_cast<std::size_t>(rowSize), 0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = value(x, y);
            if (bits <= 8) {
                const int bit = x * bits;
                // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 0 is
                // shifted left by 4 and x = 1 by 0, so both share byte 0. The value must fit in
                // the given bits, or it would spill into its neighbour.
                line[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(v << (8 - bits - bit % 8));
            } else {
                for (int b = 0; b < bits / 8; ++b)
                    line[static_cast<std::size_t>(x * bits / 8 + b)] = static_cast<std::uint8_t>(v >> (8 * b));
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

std::vector<std::uint8_t> BmpFile(const std::vector<std::uint8_t>& dib, std::size_t paletteBytes)
{
    std::vector<std::uint8_t> out { 'B', 'M' };
    Put32(out, static_cast<std::uint32_t>(14 + dib.size()));
    Put32(out, 0);
    // The pixel offset counts the 14-byte file header, the 40-byte info header and the palette.
    // paletteBytes therefore has to be four times the number of colours passed to Dib, or a reader
    // would start at the wrong byte.
    Put32(out, static_cast<std::uint32_t>(14 + 40 + paletteBytes));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

std::vector<std::uint8_t> IcoFile(const std::vector<std::pair<int, std::vector<std::uint8_t>>>& images)
{
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(images.size()));
    // The images follow a 6-byte header and one 16-byte directory entry each, so with two images
    // the first starts at 6 + 32 = 38.
    std::size_t offset = 6 + 16 * images.size();
    for (const auto& [size, data] : images) {
        // Width and height have one byte each in the directory, so this helper suits square images
        // of up to 255 pixels.
        out.push_back(static_cast<std::uint8_t>(size));
        out.push_back(static_cast<std::uint8_t>(size));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 4);
        Put32(out, static_cast<std::uint32_t>(data.size()));
        Put32(out, static_cast<std::uint32_t>(offset));
        // Offsets advance in list order, and the loop below must append the data in that same
        // order.
        offset += data.size();
    }
    for (const auto& image : images)
        out.insert(out.end(), image.second.begin(), image.second.end());
    return out;
}

// An icon entry: 4-bit colours from the palette and an AND mask, both by function.
std::vector<std::uint8_t> IconEntry(int size, const std::vector<COLORREF>& palette,
    const std::function<std::uint32_t(int, int)>& index, const std::function<bool(int, int)>& transparent)
{
    // The header announces twice the height, although only size rows of colour follow; the mask
    // rows appended below make up the other half.
    std::vector<std::uint8_t> out = Dib(size, size, 4, palette, index, false, size * 2);
    // The mask has one bit per pixel and the same four-byte padding, so rows of 16 and of 32
    // pixels both take 4 bytes.
    const int maskRow = ((size + 31) / 32) * 4;
    for (int row = 0; row < size; ++row) {
        // Mask rows run bottom-up like the colour rows, with the leftmost pixel in the highest
        // bit. A set bit means transparent.
        const int y = size - 1 - row;
        std::vector<std::uint8_t> line(static_cast<std::size_t>(maskRow), 0);
        for (int x = 0; x < size; ++x)
            if (transparent(x, y))
                line[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

std::vector<COLORREF> Palette(int count)
{
    std::vector<COLORREF> palette;
    // The green part falls by one per entry, so up to 256 entries stay distinct and a wrong index
    // shows up as a wrong colour. Entry 3 is RGB(21, 252, 93).
    for (int i = 0; i < count; ++i)
        palette.push_back(RGB(i * 7 % 256, 255 - i % 256, i * 31 % 256));
    return palette;
}

TEST(Png, RoundTripKeepsEveryPixelAndAlpha)
{
    Surface surface(7, 5);
    // Each channel stays within its byte: red reaches 6 * 30 = 180 and green 4 * 50 = 200. Alpha
    // is fully opaque.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            surface.At(x, y) = 0xFF000000u | static_cast<Pixel>(x * 30 << 16 | y * 50 << 8 | (x ^ y));
    auto encoded = EncodePng(surface);
    ASSERT_TRUE(encoded) << encoded.GetError().Text();
    auto decoded = DecodePng(encoded.Value(), "memory");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.Value().pixels, surface);
    EXPECT_FALSE(decoded.Value().hasAlpha);

    // One pixel below full alpha is enough to turn hasAlpha on, and its colour has to come back
    // unchanged as well.
    surface.At(3, 2) = 0x40102030u;
    auto translucent = DecodePng(EncodePng(surface).Value(), "memory");
    EXPECT_EQ(translucent.Value().pixels, surface);
    EXPECT_TRUE(translucent.Value().hasAlpha);

    // A region: only its part of the surface.
    auto part = DecodePng(EncodePng(surface, RECT { 5, 3, 20, 20 }).Value(), "memory");
    // The region reaches past the 7 by 5 surface and is clipped to it, which leaves 2 by 2 pixels.
    // A region wholly outside has nothing to encode and is refused.
    EXPECT_EQ(part.Value().pixels, surface.Copy(RECT { 5, 3, 7, 5 }));
    EXPECT_FALSE(EncodePng(surface, RECT { 10, 10, 20, 20 }));
}

TEST(Png, SaveAndLoadThroughAFile)
{
    Surface surface(3, 2, 0xFF112233u);
    // A name of its own per process, so that builds testing side by side do not collide.
    const std::string path = (std::filesystem::temp_directory_path() / ("velk-gfx-roundtrip-" + std::to_string(getpid()) + ".png")).string();
    auto saved = SavePng(surface, path);
    ASSERT_TRUE(saved) << saved.GetError().Text();
    auto loaded = LoadImageFile(path);
    ASSERT_TRUE(loaded) << loaded.GetError().Text();
    EXPECT_EQ(loaded.Value().pixels, surface);
    std::filesystem::remove(path);

    auto missing = LoadImageFile("/nonexistent/velk.png");
    ASSERT_FALSE(missing);
    // The error text must contain the path, so that a user can tell which file failed.
    EXPECT_NE(missing.GetError().Text().find("/nonexistent/velk.png"), std::string::npos);
    EXPECT_FALSE(SavePng(surface, "/nonexistent/folder/out.png"));
}

TEST(Bmp, PalettedAndTrueColourDepthsDecodeToTheSamePixels)
{
    const int width = 5, height = 3; // odd width: rows are padded
    for (int bits : { 1, 4, 8 }) {
        const std::vector<COLORREF> palette = Palette(1 << bits);
        // Indices count along the rows and wrap at the palette size. With 1 bit they alternate 0
        // and 1; with 8 bits they run from 0 to 14.
        auto index = [&](int x, int y) { return static_cast<std::uint32_t>((x + y * width) % (1 << bits)); };
        const auto file = BmpFile(Dib(width, height, bits, palette, index), palette.size() * 4);
        auto decoded = DecodeBmp(file, "test.bmp");
        ASSERT_TRUE(decoded) << bits << ": " << decoded.GetError().Text();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(ColorFromPixel(decoded.Value().pixels.At(x, y)), palette[index(x, y)]) << bits << " bits at " << x << "," << y;
    }
    auto color = [](int x, int y) { return static_cast<std::uint32_t>(RGB(x * 40, y * 70, 200)); };
    for (int bits : { 24, 32 }) {
        for (bool topDown : { false, true }) {
            // Raw pixels are blue, green, red (and a zero fourth byte): COLORREF order reversed.
            auto raw = [&](int x, int y) {
                // The first byte in the file is the lowest byte of the value, so blue goes into
                // the low bits and red into the third byte.
                const COLORREF c = color(x, y);
                return static_cast<std::uint32_t>(GetBValue(c) | GetGValue(c) << 8 | GetRValue(c) << 16);
            };
            auto decoded = DecodeBmp(BmpFile(Dib(width, height, bits, {}, raw, topDown), 0), "test.bmp");
            ASSERT_TRUE(decoded) << decoded.GetError().Text();
            // The 32-bit rows carry a fourth byte of zero throughout, which has to be read as no
            // alpha rather than as fully transparent.
            EXPECT_FALSE(decoded.Value().hasAlpha);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    EXPECT_EQ(decoded.Value().pixels.At(x, y), PixelFromColor(color(x, y))) << bits << " " << topDown;
        }
    }
    // 16 bits, 5-5-5: pure red is 0x7C00.
    auto red16 = DecodeBmp(BmpFile(Dib(2, 1, 16, {}, [](int, int) { return 0x7C00u; }), 0), "test.bmp");
    ASSERT_TRUE(red16);
    // Each channel has five bits, and the full value 31 must widen to 255, not to 248.
    EXPECT_EQ(ColorFromPixel(red16.Value().pixels.At(1, 0)), Red);
}

TEST(Bmp, ThirtyTwoBitsWithAFourthByteCarryAlpha)
{
    // Nonzero fourth bytes make the image an alpha one. The raw value 0x800000FF then equals the
    // decoded pixel, with alpha on top and blue at the bottom.
    auto decoded = DecodeBmp(BmpFile(Dib(2, 1, 32, {}, [](int x, int) { return x ? 0x800000FFu : 0xFF00FF00u; }), 0), "a.bmp");
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded.Value().hasAlpha);
    EXPECT_EQ(decoded.Value().pixels.At(1, 0), 0x800000FFu);
}

TEST(Ico, PicksTheNearestSizeAndKeepsTheMask)
{
    const std::vector<COLORREF> palette = Palette(16);
    auto entry = [&](int size) {
        // The colour depends on the column and the mask on the diagonal, so the two can be checked
        // independently of each other.
        return IconEntry(size, palette, [&](int x, int) { return static_cast<std::uint32_t>(x % 16); },
            [](int x, int y) { return x == y; });
    };
    const auto file = IcoFile({ { 16, entry(16) }, { 32, entry(32) } });
    for (int preferred : { 16, 32 }) {
        auto decoded = DecodeIco(file, "two.ico", preferred);
        ASSERT_TRUE(decoded) << decoded.GetError().Text();
        const DecodedImage& image = decoded.Value();
        ASSERT_EQ(image.pixels.Width(), preferred);
        ASSERT_EQ(image.mask.size(), static_cast<std::size_t>(preferred * preferred));
        // The mask holds one value per pixel, row by row from the top. Index 5 * preferred + 5 is
        // the pixel (5, 5) on the transparent diagonal, and the next one is its opaque neighbour.
        EXPECT_EQ(image.mask[static_cast<std::size_t>(5 * preferred + 5)], 1);
        EXPECT_EQ(image.mask[static_cast<std::size_t>(5 * preferred + 6)], 0);
        EXPECT_EQ(ColorFromPixel(image.pixels.At(3, 7)), palette[3]);
    }

    // A PNG entry is an alpha icon.
    Surface translucent(4, 4, 0x80FF0000u);
    auto png = EncodePng(translucent);
    // The entry holds a complete PNG file in place of a bitmap, yet the reported format stays that
    // of the enclosing icon file.
    auto decoded = DecodeImage(IcoFile({ { 4, png.Value() } }), "png.ico");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.Value().format, ImageFormat::Ico);
    EXPECT_TRUE(decoded.Value().hasAlpha);
}

TEST(Images, MalformedFilesAreRefusedWithAnErrorNamingTheFile)
{
    int checked = 0;
    // The path is relative, so the test has to run from the directory that contains the malformed
    // folder.
    for (const auto& entry : std::filesystem::directory_iterator("malformed")) {
        const std::string name = entry.path().filename().string();
        if (name == "README.md" || name == "make_fixtures.py")
            continue;
        ++checked;
        auto loaded = LoadImageFile(entry.path().string());
        ASSERT_FALSE(loaded) << name;
        // Searching backwards from position 0 can only match at the start, so the location must
        // begin with the file's path; more text may follow it.
        EXPECT_EQ(loaded.GetError().location.rfind(entry.path().string(), 0), 0u) << loaded.GetError().Text();
        EXPECT_FALSE(loaded.GetError().reason.empty()) << name;
        auto picture = Picture::FromFile(entry.path().string());
        EXPECT_FALSE(picture) << name;
    }
    // The exact count keeps the test from passing on an empty or incomplete folder. It has to
    // change whenever a fixture is added or removed.
    EXPECT_EQ(checked, 17);
}

TEST(Icons, AndMaskThenXorColour)
{
    // Mask 1 keeps the destination, then the colour is XORed: black over a set mask is
    // transparent, a colour over it inverts, a clear mask shows the colour.
    Surface color(2, 2);
    color.At(0, 0) = 0xFF000000u;
    color.At(1, 0) = PixelFromColor(Red);
    color.At(0, 1) = 0xFF000000u;
    color.At(1, 1) = PixelFromColor(Blue);
    // The mask runs row by row, so it is set at (0, 0) and (1, 1) and clear at the other two
    // pixels. The four pixels thus cover each pairing of mask and colour.
    HICON icon = CreateIconFromPixels(color, { 1, 0, 0, 1 }, false);
    ASSERT_NE(icon, nullptr);
    Canvas canvas(4, 4);
    DrawIcon(canvas.dc, 1, 1, icon);
    EXPECT_EQ(canvas.At(1, 1), White);
    EXPECT_EQ(canvas.At(2, 1), Red);
    EXPECT_EQ(canvas.At(1, 2), RGB(0, 0, 0));
    // Blue over a set mask inverts the white below it: 0xFFFFFF XOR 0x0000FF leaves red and green,
    // which is yellow.
    EXPECT_EQ(canvas.At(2, 2), RGB(255, 255, 0));
    EXPECT_EQ(canvas.Painted(), (Points { { 2, 1 }, { 1, 2 }, { 2, 2 } }));
    DestroyIcon(icon);
    // Two mask values cannot cover four pixels, so no icon is made.
    EXPECT_EQ(CreateIconFromPixels(color, { 1, 0 }, false), nullptr) << "mask of the wrong size";
}

TEST(Icons, FileIconsDrawAtTheirOwnSizeThroughTheirMasks)
{
    const std::vector<COLORREF> palette = Palette(16);
    for (int size : { 16, 32 }) {
        // Every pixel has colour 3, so any difference between the halves comes from the mask
        // alone.
        const auto file = IcoFile({ { size, IconEntry(size, palette, [](int, int) { return 3u; }, [size](int x, int) { return x >= size / 2; }) } });
        auto decoded = DecodeIco(file, "icon.ico", size);
        ASSERT_TRUE(decoded);
        HICON icon = CreateIconFromImage(decoded.Value());
        Canvas canvas(40, 40);
        DrawIcon(canvas.dc, 2, 3, icon);
        // The opaque left half shows palette colour 3; the masked right half XORs that colour
        // onto white. Outside the icon nothing changes.
        EXPECT_EQ(canvas.PixelsOf(palette[3]), Block(2, 3, 2 + size / 2, 3 + size));
        // XOR with 255 gives what white becomes under that colour: RGB(21, 252, 93) turns into
        // RGB(234, 3, 162).
        const COLORREF inverted = RGB(255 ^ GetRValue(palette[3]), 255 ^ GetGValue(palette[3]), 255 ^ GetBValue(palette[3]));
        EXPECT_EQ(canvas.PixelsOf(inverted), Block(2 + size / 2, 3, 2 + size, 3 + size));
        DestroyIcon(icon);
    }
}

TEST(Pictures, BitmapAndIconPicturesRenderStretched)
{
    const auto bmp = BmpFile(Dib(2, 2, 24, {}, [](int x, int y) { return x == y ? 0xFF0000u : 0x0000FFu; }), 0);
    auto picture = Picture::FromBytes(bmp, "two.bmp");
    ASSERT_TRUE(picture) << picture.GetError().Text();
    EXPECT_EQ(picture.Value().Type(), PICTYPE_BITMAP);
    EXPECT_EQ(picture.Value().Size(), CSize(2, 2));
    Canvas canvas(10, 10);
    // The target is 6 wide and 4 high, so the 2 by 2 picture grows by different factors in each
    // direction.
    picture.Value().Render(canvas.dc, RECT { 1, 1, 7, 5 });
    // Red on the diagonal (raw 0xFF0000 is blue 0, green 0, red 255), each pixel 3 by 2.
    EXPECT_EQ(canvas.PixelsOf(Red), Unite(Block(1, 1, 4, 3), Block(4, 3, 7, 5)));
    EXPECT_EQ(canvas.PixelsOf(Blue), Unite(Block(4, 1, 7, 3), Block(1, 3, 4, 5)));
    EXPECT_EQ(picture.Value().Encode().Value(), bmp) << "saved as it was loaded";

    Surface color(2, 1);
    color.At(0, 0) = PixelFromColor(Red);
    // Only the left pixel is opaque, so of the 8 by 4 area drawn below just the left 4 by 4 half
    // is painted.
    HICON icon = CreateIconFromPixels(color, { 0, 1 }, false);
    const Picture iconPicture = Picture::FromIcon(icon);
    DestroyIcon(icon); // the picture holds its own copy
    EXPECT_EQ(iconPicture.Type(), PICTYPE_ICON);
    Canvas iconCanvas(8, 8);
    iconPicture.Render(iconCanvas.dc, RECT { 0, 0, 8, 4 });
    EXPECT_EQ(iconCanvas.Painted(), Block(0, 0, 4, 4));

    // An empty picture has to accept a Render call, while Encode reports failure because there is
    // nothing to save.
    const Picture none;
    EXPECT_EQ(none.Type(), PICTYPE_NONE);
    none.Render(iconCanvas.dc, RECT { 0, 0, 8, 8 });
    EXPECT_FALSE(none.Encode());
}

TEST(Pictures, TranslucentPixelsBlendOverTheDestination)
{
    Surface half(1, 1, 0x80000000u); // black at alpha 128
    Canvas canvas(2, 2);
    HBITMAP bitmap = CreateBitmapFromSurface(half);
    const Picture picture = Picture::FromBitmap(bitmap);
    // The bitmap is deleted before drawing, so the picture must not depend on the caller's handle.
    DeleteObject(bitmap);
    picture.Render(canvas.dc, RECT { 0, 0, 1, 1 });
    // Black at alpha 128 leaves 255 - 128 = 127 of the white background in each channel.
    EXPECT_EQ(canvas.At(0, 0), RGB(127, 127, 127));
}

} // namespace
