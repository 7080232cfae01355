// The button's icon sets, built from the glyph art into icons the module registers, and the
// sheet of all of them.

#include "tolle/icons/ButtonIcons.h"

#include <array>
#include <cassert>
#include <cstring>

#include "platform/gfx/Icon.h"

namespace velk::tolle::icons {

namespace {

using gfx::Pixel;
using gfx::Surface;

constexpr Pixel LightGrey = 0xFFC0C0C0u;
constexpr Pixel DarkGrey = 0xFF808080u;
constexpr Pixel White = 0xFFFFFFFFu;
constexpr Pixel Black = 0xFF000000u;

// The first three values are the id offsets within a half set, and BuildIcon passes offset %
// LARGE_OFFSET straight on as the look. Renumbering them would therefore change which id gets
// which picture. Offset 5, for example, is large, and 5 % 3 = 2 makes it embossed.
enum LookOffset : UINT { LOOK_FRAMED = 0, LOOK_PLAIN = 1, LOOK_EMBOSSED = 2, LARGE_OFFSET = 3 };

constexpr Pixel TransparentPixel = 0; // alpha 0: no palette colour has it

// A glyph decoded from its grid.
struct GlyphImage {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels; // rows top to bottom
    // No bounds check: x and y must lie within width and height, as they do in the loops of
    // MakeIcon.
    Pixel At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    bool Opaque(int x, int y) const { return At(x, y) != TransparentPixel; }
};

// One cursor walks the whole grid, so the text must match the size exactly: a leading line break,
// then width letters and a line break for each row, then the terminator. A small grid is 1 + 20 *
// 23 = 461 characters long. The asserts check this shape.
GlyphImage Decode(const GlyphArt& art)
{
    GlyphImage image;
    image.width = art.size == GlyphSize::Small ? SmallGlyphWidth : ButtonIconSize;
    image.height = art.size == GlyphSize::Small ? SmallGlyphHeight : ButtonIconSize;
    image.pixels.assign(static_cast<std::size_t>(image.width * image.height), TransparentPixel);
    const char* cursor = art.grid;
    assert(*cursor == '\n');
    ++cursor;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const char letter = *cursor++;
            Pixel color = 0;
            if (letter != '.') {
                // The lookup stays outside the assert because it also fills in color; in a build
                // without asserts only the check disappears.
                [[maybe_unused]] const bool known = GlyphPalette(letter, color);
                assert(known);
                image.pixels[static_cast<std::size_t>(y * image.width + x)] = color;
            }
        }
        assert(*cursor == '\n');
        ++cursor;
    }
    assert(*cursor == '\0');
    return image;
}

const GlyphArt* FindGlyph(UINT base, GlyphSize size)
{
    // Iterating by reference matters, since the address returned must point into the table and not
    // at a loop copy. The first match wins.
    for (const GlyphArt& art : Glyphs())
        if (art.base == base && art.size == size)
            return &art;
    return nullptr;
}

// A glyph pixel that the embossed look keeps: the dark ones. Light fills (white cells, a
// yellow label) drop out, as on any greyed-out picture.
bool IsInk(Pixel color)
{
    // The threshold is a channel average of 160, a sum of 480. Dark grey (384) and pure red (255)
    // count as ink; light grey (576) and yellow (510) do not.
    const int sum = static_cast<int>(((color >> 16) & 0xFF) + ((color >> 8) & 0xFF) + (color & 0xFF));
    return sum < 3 * 160;
}

HICON MakeIcon(const GlyphImage& glyph, UINT look)
{
    Surface color(ButtonIconSize, ButtonIconSize, Black);
    // A mask value of 1 means transparent. The icon starts fully transparent, and put clears the
    // mask for each pixel it draws.
    std::vector<BYTE> mask(static_cast<std::size_t>(ButtonIconSize * ButtonIconSize), 1);
    // Clips to the glyph's area, not the icon's. In a small glyph, the white offset of a pixel in
    // column 21 would land in column 22 and is dropped.
    auto put = [&](int x, int y, Pixel pixel) {
        if (x < 0 || y < 0 || x >= glyph.width || y >= glyph.height)
            return;
        color.At(x, y) = pixel;
        mask[static_cast<std::size_t>(y * ButtonIconSize + x)] = 0;
    };
    if (look == LOOK_EMBOSSED) {
        // White one pixel right and below first, so the dark grey lies over it like a stamp.
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                if (glyph.Opaque(x, y) && IsInk(glyph.At(x, y)))
                    put(x + 1, y + 1, White);
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                if (glyph.Opaque(x, y) && IsInk(glyph.At(x, y)))
                    put(x, y, DarkGrey);
        return CreateIconFromPixels(std::move(color), std::move(mask), false);
    }
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.Opaque(x, y))
                put(x, y, glyph.At(x, y));
    // Drawn after the glyph, so the dots replace glyph pixels on the border. A border pixel is
    // black when x + y is even, which keeps adjoining edges in agreement at their shared corner:
    // the small glyph's corner (21, 19) sums to 40 and is set by both.
    if (look == LOOK_FRAMED) {
        // Every other pixel of the glyph area's border, starting at the corner.
        for (int x = 0; x < glyph.width; ++x) {
            if (x % 2 == 0)
                put(x, 0, Black);
            if ((x + glyph.height - 1) % 2 == 0)
                put(x, glyph.height - 1, Black);
        }
        for (int y = 0; y < glyph.height; ++y) {
            if (y % 2 == 0)
                put(0, y, Black);
            if ((y + glyph.width - 1) % 2 == 0)
                put(glyph.width - 1, y, Black);
        }
    }
    return CreateIconFromPixels(std::move(color), std::move(mask), false);
}

} // namespace

// Case matters: 'r' is the dark red and 'R' the bright one. For an unknown letter, color is left
// unchanged.
bool GlyphPalette(char letter, Pixel& color)
{
    // The sixteen colours of the classic icon palette.
    static constexpr std::array<std::pair<char, Pixel>, 16> palette {{
        {'K', Black},
        {'r', 0xFF800000u},
        {'g', 0xFF008000u},
        {'y', 0xFF808000u},
        {'b', 0xFF000080u},
        {'m', 0xFF800080u},
        {'c', 0xFF008080u},
        {'S', LightGrey},
        {'D', DarkGrey},
        {'R', 0xFFFF0000u},
        {'G', 0xFF00FF00u},
        {'Y', 0xFFFFFF00u},
        {'B', 0xFF0000FFu},
        {'M', 0xFFFF00FFu},
        {'C', 0xFF00FFFFu},
        {'W', White},
    }};
    for (const auto& [known, value] : palette)
        if (known == letter) {
            color = value;
            return true;
        }
    return false;
}

gfx::Picture BuildIcon(UINT id)
{
    if (id < FirstIconId || id > LastIconId)
        return {};
    // Splits the id into set and look. Id 810 gives 10 % 6 = 4, so its base is 806, its glyph the
    // large one and its look 4 % 3 = 1, plain. The range check above must come first, because the
    // unsigned subtraction would wrap for ids below 800.
    const UINT offset = (id - FirstIconId) % 6;
    const UINT base = id - offset;
    const GlyphArt* art = FindGlyph(base, offset >= LARGE_OFFSET ? GlyphSize::Large : GlyphSize::Small);
    assert(art);
    if (!art)
        return {};
    HICON icon = MakeIcon(Decode(*art), offset % LARGE_OFFSET);
    // The picture has to be made before the handle is destroyed, as FromIcon needs a live icon.
    gfx::Picture picture = gfx::Picture::FromIcon(icon);
    ::DestroyIcon(icon);
    return picture;
}

void AddButtonIcons(control::COleControlModule& module)
{
    for (UINT id = FirstIconId; id <= LastIconId; ++id)
        module.AddIcon(id, BuildIcon(id));
}

Surface IconSheet(int scale)
{
    assert(scale >= 1);
    constexpr int sets = (LastIconId - FirstIconId + 1) / 6;
    constexpr int gap = 4;
    // gap serves twice: as padding inside a tile on each side and as the space between tiles. At
    // scale 1 a tile is 40 pixels, and the sheet is 6 * 40 + 7 * 4 = 268 wide and 21 * 40 + 22 * 4
    // = 928 high.
    const int tile = ButtonIconSize * scale + 2 * gap;
    Surface sheet(6 * tile + 7 * gap, sets * tile + (sets + 1) * gap, White);
    for (int set = 0; set < sets; ++set) {
        for (int look = 0; look < 6; ++look) {
            const int left = gap + look * (tile + gap);
            const int top = gap + set * (tile + gap);
            sheet.FillRect(RECT {left, top, left + tile, top + tile}, LightGrey);
            gfx::Picture icon = BuildIcon(FirstIconId + static_cast<UINT>(set * 6 + look));
            const HICON image = icon.Icon();
            // An empty picture leaves its tile plain grey, so the later icons keep their places.
            if (!image)
                continue;
            for (int y = 0; y < ButtonIconSize; ++y)
                for (int x = 0; x < ButtonIconSize; ++x) {
                    // Masked pixels are skipped so that the tile's grey shows through.
                    if (image->mask[static_cast<std::size_t>(y * ButtonIconSize + x)] != 0)
                        continue;
                    const int cellX = left + gap + x * scale;
                    const int cellY = top + gap + y * scale;
                    sheet.FillRect(RECT {cellX, cellY, cellX + scale, cellY + scale}, image->color.At(x, y));
                }
        }
    }
    return sheet;
}

} // namespace velk::tolle::icons
