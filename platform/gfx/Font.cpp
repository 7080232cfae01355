// Fonts: faces found through fontconfig, rendered by FreeType with grey antialiasing.
//
// Face names resolve through one table of aliases that the platform gives fontconfig itself
// (FaceAliases below; Configuration() is the platform's whole fontconfig setup), so that a form
// asking for a desktop face draws with a metric-compatible face on every machine that has
// fonts-liberation2:
//
//   "Arial", "Helvetica", "MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg",
//   "MS Shell Dlg 2", "System", "Tahoma"                               -> Liberation Sans
//   "Courier New", "Courier", "Fixedsys", "Terminal"                  -> Liberation Mono
//   "Times New Roman", "Times", "MS Serif"                            -> Liberation Serif
//
// The stock fonts are "MS Shell Dlg" (DEFAULT_GUI_FONT), "MS Sans Serif" (ANSI_VAR_FONT),
// "System" (SYSTEM_FONT) and "Courier New" (the fixed ones), so they all land on these faces.
// An empty face name picks by pitch and family: fixed pitch or FF_MODERN "Courier New",
// FF_ROMAN "Times New Roman", anything else "MS Sans Serif". A face that is not installed
// falls back to Liberation Sans.
//
// Metrics follow the desktop's rules for outline fonts: a negative height is the em size in
// pixels, a positive one the cell height (ascent + descent); ascent and descent come from the
// face's Windows ascent and descent (OS/2 table); glyph advances are whole pixels and text is
// not kerned, so an extent is the sum of the advances.

#include "base/Ascii.h"
#include "base/Windows1252.h"
#include "platform/gfx/Internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>

namespace velk::gfx {

namespace {

struct FaceAlias {
    const char* name;
    const char* face;
};

constexpr FaceAlias FaceAliases[] = {
    { "Arial", "Liberation Sans" },
    { "Helvetica", "Liberation Sans" },
    { "MS Sans Serif", "Liberation Sans" },
    { "Microsoft Sans Serif", "Liberation Sans" },
    { "MS Shell Dlg", "Liberation Sans" },
    { "MS Shell Dlg 2", "Liberation Sans" },
    { "System", "Liberation Sans" },
    { "Tahoma", "Liberation Sans" },
    { "Courier New", "Liberation Mono" },
    { "Courier", "Liberation Mono" },
    { "Fixedsys", "Liberation Mono" },
    { "Terminal", "Liberation Mono" },
    { "Times New Roman", "Liberation Serif" },
    { "Times", "Liberation Serif" },
    { "MS Serif", "Liberation Serif" },
};

// The platform's whole fontconfig configuration: the system's font folder and caches, the
// aliases, generic families, and Liberation Sans for any face that is not installed. The user's
// and the distribution's own configuration files are not read, so every machine with the same
// fonts installed resolves every name the same way.
std::string Configuration()
{
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                      "  <dir>/usr/share/fonts</dir>\n  <cachedir>/var/cache/fontconfig</cachedir>\n";
    for (const FaceAlias& alias : FaceAliases) {
        xml += "  <match target=\"pattern\"><test name=\"family\" qual=\"any\" ignore-blanks=\"true\"><string>";
        xml += alias.name;
        xml += "</string></test><edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>";
        xml += alias.face;
        xml += "</string></edit></match>\n";
    }
    xml += "  <alias><family>sans-serif</family><prefer><family>Liberation Sans</family></prefer></alias>\n"
           "  <alias><family>serif</family><prefer><family>Liberation Serif</family></prefer></alias>\n"
           "  <alias><family>monospace</family><prefer><family>Liberation Mono</family></prefer></alias>\n"
           "  <match target=\"pattern\"><edit name=\"family\" mode=\"append_last\"><string>Liberation Sans</string></edit></match>\n"
           "</fontconfig>\n";
    return xml;
}

// The process's FreeType library and fontconfig configuration, made on first use.
class FontLibrary {
public:
    // Never destroyed: realised faces (held by stock fonts for the whole process) need the
    // library until the very end.
    static FontLibrary& Get()
    {
        static FontLibrary* library = new FontLibrary;
        return *library;
    }

    FT_Library freetype = nullptr;
    FcConfig* config = nullptr;

private:
    FontLibrary()
    {
        if (FT_Init_FreeType(&freetype) != 0)
            freetype = nullptr;
        config = FcConfigCreate();
        const std::string configuration = Configuration();
        if (config
            && (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(configuration.c_str()), FcTrue)
                || !FcConfigBuildFonts(config))) {
            FcConfigDestroy(config);
            config = nullptr;
        }
    }
};

std::string RequestedFace(const LOGFONT& font)
{
    std::string face(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    if (!face.empty())
        return face;
    const int pitch = font.lfPitchAndFamily & 0x03;
    const int family = font.lfPitchAndFamily & 0xF0;
    if (pitch == FIXED_PITCH || family == FF_MODERN)
        return "Courier New";
    if (family == FF_ROMAN)
        return "Times New Roman";
    return "MS Sans Serif";
}

std::string CacheKey(const LOGFONT& font)
{
    std::string key = AsciiLower(RequestedFace(font));
    key += '|' + std::to_string(font.lfHeight) + '|' + std::to_string(font.lfWidth) + '|' + std::to_string(font.lfWeight) + '|'
        + std::to_string(font.lfItalic != 0) + std::to_string(font.lfUnderline != 0) + std::to_string(font.lfStrikeOut != 0);
    return key;
}

int CeilPixels(double value) { return static_cast<int>(std::ceil(value - 1.0 / 64)); }

// The average character width in font units by the classic definition: the lowercase letters
// and the space weighted by their frequency in English text (per thousand). Newer faces put an
// average over all their glyphs into the OS/2 table instead, which for Liberation Sans would
// make text boxes and dialog units a fifth wider than with the face it stands in for; these
// weights give the same width as that face's own table value.
double AverageWidthUnits(FT_Face face, const TT_OS2* os2, double unitsPerEm)
{
    static constexpr int Weights[27] = { 64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56, 56, 17, 4, 49, 56, 71, 31, 10,
        18, 3, 18, 2, 166 };
    double total = 0;
    for (int i = 0; i < 27; ++i) {
        const FT_ULong character = i < 26 ? static_cast<FT_ULong>('a' + i) : ' ';
        const FT_UInt index = FT_Get_Char_Index(face, character);
        FT_Fixed advance = 0;
        if (index == 0 || FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) != 0) {
            total = -1;
            break;
        }
        total += Weights[i] * static_cast<double>(advance);
    }
    if (total > 0)
        return total / 1000;
    return os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : unitsPerEm / 2;
}

} // namespace

namespace {
TextRendering textRendering = TextRendering::Smooth;
} // namespace

void SetTextRendering(TextRendering rendering) { textRendering = rendering; }
TextRendering CurrentTextRendering() { return textRendering; }

std::optional<TextRendering> ParseTextRendering(std::string_view name)
{
    if (name == "smooth")
        return TextRendering::Smooth;
    if (name == "hinted")
        return TextRendering::Hinted;
    if (name == "mono")
        return TextRendering::Mono;
    return std::nullopt;
}

struct FontFace::Impl {
    FT_Face face = nullptr;
    bool embolden = false;
    double em = 0; // pixels
    ~Impl()
    {
        if (face)
            FT_Done_Face(face);
    }
};

FontFace::~FontFace() = default;

std::shared_ptr<FontFace> FontFace::ForLogFont(const LOGFONT& font)
{
    // Lives as long as the library (see FontLibrary::Get).
    static auto& cache = *new std::map<std::string, std::shared_ptr<FontFace>>;
    // A face keeps the glyphs it rasterised: one rendering's face never serves another.
    const std::string key = CacheKey(font) + '/' + static_cast<char>('0' + static_cast<int>(textRendering));
    if (auto found = cache.find(key); found != cache.end())
        return found->second;

    FontLibrary& library = FontLibrary::Get();
    if (!library.freetype || !library.config)
        return nullptr;

    // Find the file.
    FcPattern* pattern = FcPatternCreate();
    const std::string face = RequestedFace(font);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    const int weight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp(static_cast<int>(font.lfWeight), 1, 1000);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, font.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(library.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(library.config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return nullptr;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0;
    FcBool embolden = FcFalse;
    std::string path;
    std::string familyName;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
        familyName = reinterpret_cast<const char*>(family);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    FcPatternDestroy(match);
    if (path.empty())
        return nullptr;

    std::shared_ptr<FontFace> realised(new FontFace);
    realised->impl = std::make_unique<Impl>();
    realised->impl->embolden = embolden == FcTrue;
    if (FT_New_Face(library.freetype, path.c_str(), index, &realised->impl->face) != 0)
        return nullptr;
    FT_Face ft = realised->impl->face;
    realised->filePath = path;
    realised->familyName = familyName;
    realised->underline = font.lfUnderline != 0;
    realised->strikeOut = font.lfStrikeOut != 0;

    const double unitsPerEm = ft->units_per_EM ? ft->units_per_EM : 2048;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const double winAscent = os2 && os2->usWinAscent ? os2->usWinAscent : std::max<double>(ft->ascender, 1);
    const double winDescent = os2 && (os2->usWinAscent || os2->usWinDescent) ? os2->usWinDescent : std::abs(ft->descender);
    const double cellUnits = std::max(1.0, winAscent + winDescent);

    // The em size in pixels.
    double em = 0;
    if (font.lfHeight < 0)
        em = -static_cast<double>(font.lfHeight);
    else if (font.lfHeight > 0)
        em = font.lfHeight * unitsPerEm / cellUnits;
    else
        em = 12;
    em = std::clamp(em, 1.0, 1000.0);

    TEXTMETRIC& metrics = realised->metrics;
    if (font.lfHeight > 0) {
        metrics.tmHeight = font.lfHeight;
        metrics.tmAscent = static_cast<LONG>(std::lround(font.lfHeight * winAscent / cellUnits));
        metrics.tmDescent = metrics.tmHeight - metrics.tmAscent;
    } else {
        metrics.tmAscent = CeilPixels(em * winAscent / unitsPerEm);
        metrics.tmDescent = CeilPixels(em * winDescent / unitsPerEm);
        metrics.tmHeight = metrics.tmAscent + metrics.tmDescent;
    }
    metrics.tmInternalLeading = std::max<LONG>(0, metrics.tmHeight - static_cast<LONG>(std::lround(em)));
    const double hheaSpan = ft->ascender - ft->descender;
    const double lineGap = ft->height - hheaSpan;
    metrics.tmExternalLeading =
        std::max<LONG>(0, static_cast<LONG>(std::lround(em * (lineGap - (cellUnits - hheaSpan)) / unitsPerEm)));
    const double averageUnits = AverageWidthUnits(ft, os2, unitsPerEm);
    double emWidth = em;
    if (font.lfWidth > 0)
        emWidth = std::clamp(font.lfWidth * unitsPerEm / averageUnits, 1.0, 1000.0);
    metrics.tmAveCharWidth = std::max<LONG>(1, static_cast<LONG>(std::lround(emWidth * averageUnits / unitsPerEm)));
    metrics.tmMaxCharWidth =
        std::max<LONG>(1, static_cast<LONG>(std::lround(emWidth * (ft->bbox.xMax - ft->bbox.xMin) / unitsPerEm)));
    metrics.tmWeight = weight;
    metrics.tmDigitizedAspectX = ScreenPixelsPerInch;
    metrics.tmDigitizedAspectY = ScreenPixelsPerInch;
    metrics.tmFirstChar = 0x20;
    metrics.tmLastChar = 0xFF;
    metrics.tmDefaultChar = 0x1F;
    metrics.tmBreakChar = 0x20;
    metrics.tmItalic = font.lfItalic ? 1 : 0;
    metrics.tmUnderlined = font.lfUnderline ? 1 : 0;
    metrics.tmStruckOut = font.lfStrikeOut ? 1 : 0;
    // The desktop's odd convention: the low bit is set for variable pitch.
    const bool fixedPitch = FT_IS_FIXED_WIDTH(ft);
    metrics.tmPitchAndFamily = static_cast<BYTE>((fixedPitch ? 0 : 1) | 0x04 /* TMPF_TRUETYPE */ | (font.lfPitchAndFamily & 0xF0));
    metrics.tmCharSet = font.lfCharSet;

    const double scale = em / unitsPerEm;
    realised->underlinePosition = std::max(1, static_cast<int>(std::lround(-ft->underline_position * scale)));
    realised->underlineThickness = std::max(1, static_cast<int>(std::lround(ft->underline_thickness * scale)));
    if (os2 && os2->yStrikeoutSize > 0) {
        realised->strikeoutPosition = static_cast<int>(std::lround(os2->yStrikeoutPosition * scale));
        realised->strikeoutThickness = std::max(1, static_cast<int>(std::lround(os2->yStrikeoutSize * scale)));
    } else {
        realised->strikeoutPosition = metrics.tmAscent / 3;
    }

    FT_Set_Char_Size(ft, static_cast<FT_F26Dot6>(std::lround(emWidth * 64)), static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
    realised->impl->em = em;
    // The cache keeps faces that no font uses any more for the next paint that asks again (each
    // paint creates its fonts anew); once it holds CacheLimit faces, the unused ones go, so a
    // script stepping through sizes cannot make it grow without bound.
    constexpr std::size_t CacheLimit = 64;
    if (cache.size() >= CacheLimit)
        std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() == 1; });
    cache.emplace(key, realised);
    return realised;
}

const Glyph& FontFace::GlyphOf(unsigned char character)
{
    std::optional<Glyph>& slot = glyphs[character];
    if (slot)
        return *slot;
    slot.emplace();
    Glyph& glyph = *slot;
    FT_Face ft = impl->face;
    // The five bytes Windows-1252 leaves unassigned have no glyph.
    const char32_t code = IsAssignedInWindows1252(character) ? CharacterOfWindows1252(character) : 0;
    const FT_UInt index = code ? FT_Get_Char_Index(ft, code) : 0;
    if (FT_Load_Glyph(ft, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0)
        return glyph;
    if (impl->embolden)
        FT_GlyphSlot_Embolden(ft->glyph);
    // The advance is always the light-hinted one, whatever draws the glyph: metrics and layout
    // stay the same in every rendering.
    const FT_Pos lightAdvance = ft->glyph->advance.x;
    glyph.advance = static_cast<int>((lightAdvance + 32) >> 6);
    const bool mono = textRendering == TextRendering::Mono && impl->em <= MonoLimit;
    FT_Pos shift = 0; // 26.6 pixels
    if (textRendering != TextRendering::Smooth) {
        // The auto-hinter in its normal mode snaps stems in both directions (the fonts' own
        // instructions are run for the vertical only). The hinted glyph sits centred in the
        // advance it keeps from the light hinting, so that spacing stays even.
        const FT_Int32 target = (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL) | FT_LOAD_FORCE_AUTOHINT;
        if (FT_Load_Glyph(ft, index, target | FT_LOAD_NO_BITMAP) != 0)
            return glyph;
        if (impl->embolden)
            FT_GlyphSlot_Embolden(ft->glyph);
        shift = (lightAdvance - ft->glyph->advance.x) / 2;
    }
    const FT_Render_Mode mode = textRendering == TextRendering::Smooth ? FT_RENDER_MODE_LIGHT
                              : mono                                    ? FT_RENDER_MODE_MONO
                                                                        : FT_RENDER_MODE_NORMAL;
    if (FT_Render_Glyph(ft->glyph, mode) != 0)
        return glyph;
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.left = ft->glyph->bitmap_left + static_cast<int>((shift + 32) >> 6);
    glyph.top = ft->glyph->bitmap_top;
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows));
    for (int row = 0; row < glyph.rows; ++row) {
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        unsigned char* target = glyph.coverage.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(glyph.width);
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            // One bit a pixel, the leftmost in the high bit.
            for (int x = 0; x < glyph.width; ++x)
                target[x] = (source[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else {
            std::memcpy(target, source, static_cast<std::size_t>(glyph.width));
        }
    }
    return glyph;
}

FontFace* FaceOf(DeviceContext& dc)
{
    HFONT font = dc.state.font;
    if (!font->face)
        font->face = FontFace::ForLogFont(font->logFont);
    return font->face.get();
}

} // namespace velk::gfx
