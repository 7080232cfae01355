// Drawing objects: pens, brushes, fonts, bitmaps and regions, as Win32-style handles with their
// free functions, and the MFC-style classes that own them.

#include "platform/gfx/GdiObjects.h"

#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/Internal.h"

#include <array>
#include <cstring>

using velk::gfx::Pixel;
using velk::gfx::PixelFromColor;
using velk::gfx::Surface;

// Creates, counts, inspects and frees drawing objects, each a heap object whose pointer is its
// handle. A creation function checks and normalises its input before allocating, and gives null on
// bad input. Retain and Release count the uses of an object, and DeleteObject puts off the freeing
// while that count is above zero. Stock objects are made on first request and survive both. The
// CGdiObject methods tie a handle to one C++ owner through a pair of pointers, the wrapper's
// m_hObject and the object's owner, which must be set and cleared together.
GdiObject::~GdiObject() = default;
FontObject::~FontObject() = default;

namespace {

// Sets the flag that makes DeleteObject report success without freeing, stops Release from
// deleting, and keeps Attach from recording an owner. The object must not be null, as it is
// dereferenced unchecked.
template<typename Object>
Object* MarkStock(Object* object)
{
    object->stock = true;
    return object;
}

LOGFONT MakeLogFont(int height, int weight, const char* face, BYTE pitchAndFamily)
{
    // Zeroing the whole struct also terminates the face name, since the copy below writes at most
    // LF_FACESIZE - 1 characters.
    LOGFONT font {};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// An 8 by 8 hatch tile: the lines opaque in the colour, the rest alpha 0 (the context's
// background colour is painted there).
std::shared_ptr<const Surface> HatchTile(int hatch, COLORREF color)
{
    auto tile = std::make_shared<Surface>(8, 8, 0x00000000u);
    const Pixel line = PixelFromColor(color);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool on = false;
            switch (hatch) {
            case HS_HORIZONTAL: on = y == 4; break;
            case HS_VERTICAL: on = x == 4; break;
            // The tile repeats without a seam: this diagonal leaves at (7, 7) and enters the next
            // tile at (0, 0). The other one runs from (7, 0) down to (0, 7).
            case HS_FDIAGONAL: on = x == y; break;
            case HS_BDIAGONAL: on = x == 7 - y; break;
            case HS_CROSS: on = x == 4 || y == 4; break;
            case HS_DIAGCROSS: on = x == y || x == 7 - y; break;
            // An unknown hatch would leave the tile wholly transparent, but CreateHatchBrush turns
            // such values away first.
            default: break;
            }
            if (on)
                tile->At(x, y) = line;
        }
    return tile;
}

} // namespace

// --- Creation ------------------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color)
{
    const LOGPEN pen { static_cast<UINT>(style), POINT { width, 0 }, color };
    return CreatePenIndirect(&pen);
}

// Copies the description and brings it into one normal form, so that GetObject later reports the
// values in use and not those passed in. A style number beyond PS_INSIDEFRAME gives null.
HPEN CreatePenIndirect(const LOGPEN* pen)
{
    if (!pen || (pen->lopnStyle & PS_STYLE_MASK) > PS_INSIDEFRAME)
        return nullptr;
    LOGPEN normal = *pen;
    // Drops the flag bits above the style number, so PS_GEOMETRIC | PS_DASH is kept as plain
    // PS_DASH.
    normal.lopnStyle &= PS_STYLE_MASK;
    // A width of 0 or -3 becomes 1, and a huge one stops at MaxPenWidth.
    normal.lopnWidth.x = std::clamp(normal.lopnWidth.x, 1, MaxPenWidth);
    normal.lopnWidth.y = 0;
    normal.lopnColor &= 0x00FFFFFF;
    return new PenObject(normal);
}

HBRUSH CreateSolidBrush(COLORREF color) { return new BrushObject(LOGBRUSH { BS_SOLID, color & 0x00FFFFFF, 0 }); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    // The range test relies on the hatch constants being consecutive from HS_HORIZONTAL to
    // HS_DIAGCROSS.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    auto* brush = new BrushObject(LOGBRUSH { BS_HATCHED, color & 0x00FFFFFF, static_cast<std::uintptr_t>(hatch) });
    brush->pattern = HatchTile(hatch, color);
    return brush;
}

// Builds the brush from its own Surface, copy-constructed from the bitmap's, and keeps no handle
// to the bitmap. A null or empty bitmap gives null, as there would be nothing to tile.
HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    if (!bitmap || bitmap->surface.IsEmpty())
        return nullptr;
    auto* brush = new BrushObject(LOGBRUSH { BS_PATTERN, 0, 0 });
    auto tile = std::make_shared<Surface>(bitmap->surface);
    // Alpha 0 in a brush tile means that the background colour shows, as in HatchTile. Forcing
    // alpha to 255 makes each pixel of the pattern count as paint.
    for (Pixel& pixel : tile->Pixels())
        pixel |= 0xFF000000u;
    brush->pattern = std::move(tile);
    return brush;
}

// Passes solid and hatched descriptions to the functions above, so their checks and colour masking
// apply here too. A null brush drops the colour and hatch it was given. Other styles, BS_PATTERN
// among them, give null.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush)
        return nullptr;
    switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_NULL: return new BrushObject(LOGBRUSH { BS_NULL, 0, 0 });
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    default: return nullptr;
    }
}

// Stores only the description. No font file is looked up here: FaceOf does that through
// FontFace::ForLogFont the first time a context needs the face, so an unknown face name does not
// make creation fail.
HFONT CreateFontIndirect(const LOGFONT* font)
{
    if (!font)
        return nullptr;
    LOGFONT copy = *font;
    // The caller's array may be filled to its last byte, so the copy is cut to LF_FACESIZE - 1
    // characters and a terminator.
    copy.lfFaceName[LF_FACESIZE - 1] = '\0';
    return new FontObject(copy);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
    DWORD strikeOut, DWORD charSet, DWORD outputPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
    const char* faceName)
{
    LOGFONT font {};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    // Compared with zero before narrowing, because a plain cast to BYTE would turn a true value
    // such as 0x100 into 0.
    font.lfItalic = static_cast<BYTE>(italic != 0);
    font.lfUnderline = static_cast<BYTE>(underline != 0);
    font.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    font.lfCharSet = static_cast<BYTE>(charSet);
    font.lfOutPrecision = static_cast<BYTE>(outputPrecision);
    font.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    font.lfQuality = static_cast<BYTE>(quality);
    font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // Without a name the field stays empty, and RequestedFace then chooses a face from the pitch
    // and family.
    if (faceName)
        std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&font);
}

// Converts packed rows, the first row at the top, into opaque 32-bit pixels. Sizes outside 0 to
// Surface::MaxDimension give null. The depth matters only when bits are given: it must then be 1,
// 24 or 32, while without bits planes and bitsPerPixel are ignored.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width < 0 || height < 0 || width > Surface::MaxDimension || height > Surface::MaxDimension)
        return nullptr;
    Surface surface(width, height);
    if (bits) {
        const UINT depth = planes * bitsPerPixel;
        const auto* bytes = static_cast<const BYTE*>(bits);
        if (depth != 1 && depth != 24 && depth != 32)
            return nullptr;
        // Rows are padded to a multiple of 16 bits.
        const std::size_t stride = ((static_cast<std::size_t>(width) * depth + 15) / 16) * 2;
        // The stride above is in bytes: 10 pixels at depth 1 give (10 + 15) / 16 = 1 word, or 2
        // bytes, and 3 pixels at depth 24 give (72 + 15) / 16 = 5 words, or 10 bytes. The caller's
        // buffer must hold height times that many.
        for (int y = 0; y < height; ++y) {
            const BYTE* row = bytes + stride * static_cast<std::size_t>(y);
            for (int x = 0; x < width; ++x) {
                Pixel pixel = 0xFF000000u;
                // The leftmost pixel is the high bit: x = 10 reads byte 1 with mask 0x80 >> 2 =
                // 0x20. A set bit is white and a clear one black.
                if (depth == 1)
                    pixel = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u;
                else {
                    // Bytes come in the order blue, green, red. At depth 32 the fourth byte is
                    // skipped, so alpha in the source has no effect.
                    const BYTE* p = row + static_cast<std::size_t>(x) * (depth / 8);
                    pixel = 0xFF000000u | (Pixel(p[2]) << 16) | (Pixel(p[1]) << 8) | p[0];
                }
                surface.At(x, y) = pixel;
            }
        }
    }
    return new BitmapObject(std::move(surface));
}

HBITMAP CreateBitmapFromSurface(Surface surface) { return new BitmapObject(std::move(surface)); }

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    // Corners may come in either order: (10, 10, 0, 0) describes the same region as (0, 0, 10,
    // 10).
    CRect rect(left, top, right, bottom);
    rect.NormalizeRect();
    return new RegionObject(velk::gfx::Region(rect));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

// --- Lifetime ------------------------------------------------------------------------------

namespace velk::gfx {

void Retain(GdiObject* object)
{
    if (object)
        ++object->references;
}

// Gives back one use taken by Retain. The last one frees the object only if DeleteObject was
// called in the meantime; otherwise it stays alive for whoever holds the handle. The object may be
// gone on return, so the caller must not touch it afterwards.
void Release(GdiObject* object)
{
    if (!object)
        return;
    assert(object->references > 0);
    --object->references;
    if (object->references == 0 && object->deletePending && !object->stock)
        delete object;
}

// Counts one use of each object a context state refers to, so that DeleteObject cannot free them
// under it. ReleaseState must later see the same four handles, or the counts drift. Null handles
// are skipped by Retain.
void RetainState(const DcState& state)
{
    Retain(state.pen);
    Retain(state.brush);
    Retain(state.font);
    Retain(state.bitmap);
}

void ReleaseState(const DcState& state)
{
    Release(state.pen);
    Release(state.brush);
    Release(state.font);
    Release(state.bitmap);
}

// These casts are unchecked: the index must name a stock object of the matching kind.
HPEN StockPen(int index) { return static_cast<HPEN>(GetStockObject(index)); }
HBRUSH StockBrush(int index) { return static_cast<HBRUSH>(GetStockObject(index)); }
HFONT StockFont(int index) { return static_cast<HFONT>(GetStockObject(index)); }

} // namespace velk::gfx

// Frees an object now, or marks it for the last Release if it is still in use. For a pen with one
// use, the call returns TRUE, the pen goes on drawing, and the Release that takes the count to 0
// deletes it.
BOOL DeleteObject(HGDIOBJ object)
{
    if (!object)
        return FALSE;
    if (object->stock)
        return TRUE;
    // The owning C++ object is emptied first, even when the freeing is deferred. Otherwise its
    // destructor would delete the same handle again.
    if (object->owner) {
        object->owner->m_hObject = nullptr;
        object->owner = nullptr;
    }
    if (object->references > 0) {
        object->deletePending = true;
        return TRUE;
    }
    delete object;
    return TRUE;
}

// Copies the description that matches the object's kind and returns its size in bytes. A null
// buffer only asks for that size; a buffer that is too small gets nothing and the result is 0.
int GetObject(HGDIOBJ object, int size, void* buffer)
{
    if (!object)
        return 0;
    auto copy = [&](const auto& value) {
        const int needed = static_cast<int>(sizeof(value));
        if (!buffer)
            return needed;
        if (size < needed)
            return 0;
        std::memcpy(buffer, &value, sizeof(value));
        return needed;
    };
    switch (object->kind) {
    case GdiObjectKind::Pen: return copy(static_cast<PenObject*>(object)->logPen);
    case GdiObjectKind::Brush: return copy(static_cast<BrushObject*>(object)->logBrush);
    case GdiObjectKind::Font: return copy(static_cast<FontObject*>(object)->logFont);
    case GdiObjectKind::Bitmap: {
        auto* bitmap = static_cast<BitmapObject*>(object);
        // Reports the bitmap as stored, one plane of 32 bits with Width * 4 bytes a row, whatever
        // depth CreateBitmap was given. The last field points at the surface's own pixels, not at
        // a copy, so it must not outlive the bitmap.
        const BITMAP info { 0, bitmap->surface.Width(), bitmap->surface.Height(), bitmap->surface.Width() * 4, 1, 32,
            bitmap->surface.Pixels().empty() ? nullptr : bitmap->surface.Pixels().data() };
        return copy(info);
    }
    case GdiObjectKind::Region: return 0;
    }
    return 0;
}

DWORD GetObjectType(HGDIOBJ object)
{
    if (!object)
        return 0;
    switch (object->kind) {
    case GdiObjectKind::Pen: return OBJ_PEN;
    case GdiObjectKind::Brush: return OBJ_BRUSH;
    case GdiObjectKind::Font: return OBJ_FONT;
    case GdiObjectKind::Bitmap: return OBJ_BITMAP;
    case GdiObjectKind::Region: return OBJ_REGION;
    }
    return 0;
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size)
{
    if (!bitmap || !size)
        return FALSE;
    *size = bitmap->dimension;
    return TRUE;
}

BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, SIZE* previous)
{
    if (!bitmap)
        return FALSE;
    if (previous)
        *previous = bitmap->dimension;
    // This size is a note kept beside the bitmap; setting it leaves the surface and its pixel size
    // alone.
    bitmap->dimension = SIZE { width, height };
    return TRUE;
}

// --- Regions -------------------------------------------------------------------------------

namespace {

// Names the shape of a region for the functions below: no area, exactly one rectangle, or several.
int KindOf(const velk::gfx::Region& region)
{
    if (region.IsEmpty())
        return NULLREGION;
    return region.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode)
{
    // The second region is needed for every mode but RGN_COPY, which ignores it.
    if (!destination || !first || (mode != RGN_COPY && !second))
        return ERROR;
    // Works on a copy, so the destination may be one of the sources, and an unknown mode returns
    // ERROR with the destination unchanged.
    velk::gfx::Region result = first->region;
    switch (mode) {
    case RGN_AND: result.Intersect(second->region); break;
    case RGN_OR: result.Unite(second->region); break;
    case RGN_XOR: result.Xor(second->region); break;
    case RGN_DIFF: result.Subtract(second->region); break;
    case RGN_COPY: break;
    default: return ERROR;
    }
    destination->region = std::move(result);
    return KindOf(destination->region);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    if (!region)
        return FALSE;
    // Replaces the contents behind the same handle, so whoever holds it sees the new rectangle.
    CRect rect(left, top, right, bottom);
    rect.NormalizeRect();
    region->region = velk::gfx::Region(rect);
    return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    if (!region)
        return ERROR;
    region->region.Offset(dx, dy);
    return KindOf(region->region);
}

int GetRgnBox(HRGN region, RECT* box)
{
    if (!region || !box)
        return ERROR;
    *box = region->region.Bounds();
    return KindOf(region->region);
}

BOOL PtInRegion(HRGN region, int x, int y) { return region && region->region.Contains(x, y); }

BOOL RectInRegion(HRGN region, const RECT* rect) { return region && rect && region->region.Intersects(*rect); }

BOOL EqualRgn(HRGN first, HRGN second) { return first && second && first->region == second->region; }

// --- Stock objects -------------------------------------------------------------------------

HGDIOBJ GetStockObject(int index)
{
    // Made once, on first use, and never freed: handles to them stay valid for the process.
    static const std::array<HGDIOBJ, 18> stock = [] {
        // Slots start as null, and an index that is not filled below returns null just as one out
        // of range does.
        std::array<HGDIOBJ, 18> objects {};
        objects[WHITE_BRUSH] = MarkStock(CreateSolidBrush(RGB(255, 255, 255)));
        objects[LTGRAY_BRUSH] = MarkStock(CreateSolidBrush(RGB(192, 192, 192)));
        objects[GRAY_BRUSH] = MarkStock(CreateSolidBrush(RGB(128, 128, 128)));
        objects[DKGRAY_BRUSH] = MarkStock(CreateSolidBrush(RGB(64, 64, 64)));
        objects[BLACK_BRUSH] = MarkStock(CreateSolidBrush(RGB(0, 0, 0)));
        objects[NULL_BRUSH] = MarkStock(new BrushObject(LOGBRUSH { BS_NULL, 0, 0 }));
        objects[WHITE_PEN] = MarkStock(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
        objects[BLACK_PEN] = MarkStock(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
        objects[NULL_PEN] = MarkStock(CreatePen(PS_NULL, 1, RGB(0, 0, 0)));
        // The faces named here resolve through the platform's font aliases (FontFace.cpp).
        const LOGFONT fixed = MakeLogFont(-13, FW_NORMAL, "Courier New", FIXED_PITCH | FF_MODERN);
        // Each fixed-pitch index gets an object of its own, so their handles differ although the
        // descriptions are equal.
        objects[OEM_FIXED_FONT] = MarkStock(CreateFontIndirect(&fixed));
        objects[ANSI_FIXED_FONT] = MarkStock(CreateFontIndirect(&fixed));
        objects[SYSTEM_FIXED_FONT] = MarkStock(CreateFontIndirect(&fixed));
        const LOGFONT variable = MakeLogFont(-11, FW_NORMAL, "MS Sans Serif", VARIABLE_PITCH | FF_SWISS);
        objects[ANSI_VAR_FONT] = MarkStock(CreateFontIndirect(&variable));
        // Positive, so 16 is the height of the whole cell and the em comes out smaller; the
        // negative heights of the other fonts are em sizes.
        const LOGFONT system = MakeLogFont(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS);
        objects[SYSTEM_FONT] = MarkStock(CreateFontIndirect(&system));
        objects[DEVICE_DEFAULT_FONT] = MarkStock(CreateFontIndirect(&system));
        const LOGFONT gui = MakeLogFont(-11, FW_NORMAL, "MS Shell Dlg", VARIABLE_PITCH | FF_SWISS);
        objects[DEFAULT_GUI_FONT] = MarkStock(CreateFontIndirect(&gui));
        return objects;
    }();
    if (index < 0 || index >= static_cast<int>(stock.size()))
        return nullptr;
    return stock[static_cast<std::size_t>(index)];
}

HBRUSH GetSysColorBrush(int index)
{
    // Colours are read once, on the first call, and these brushes keep them from then on.
    // CBrush::CreateSysColorBrush reads the colour at each call instead and makes a brush that its
    // object owns.
    static const std::array<HBRUSH, COLOR_COUNT> brushes = [] {
        std::array<HBRUSH, COLOR_COUNT> made {};
        for (int i = 0; i < COLOR_COUNT; ++i)
            made[static_cast<std::size_t>(i)] = MarkStock(CreateSolidBrush(GetSysColor(i)));
        return made;
    }();
    if (index < 0 || index >= COLOR_COUNT)
        return nullptr;
    return brushes[static_cast<std::size_t>(index)];
}

HBITMAP DefaultBitmap()
{
    static const HBITMAP bitmap = MarkStock(new BitmapObject(Surface(1, 1)));
    return bitmap;
}

// --- Classes -------------------------------------------------------------------------------

CGdiObject::~CGdiObject()
{
    // A wrapper made by FromHandle belongs to the drawing object and dies with it, so it must not
    // try to delete that object in turn.
    if (!wrapsOnly)
        DeleteObject();
}

// Takes over a handle. It fails if one is already held, which would otherwise be lost, and on
// null, which is how the create methods below pass on a failed creation.
BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (m_hObject || !object || wrapsOnly)
        return FALSE;
    m_hObject = object;
    // A stock object can sit in several wrappers at once, so it records none of them as its owner.
    if (!object->stock)
        object->owner = this;
    return TRUE;
}

// Gives the handle up without freeing it; freeing it is then up to the caller. Both links are cut,
// so the destructor finds nothing to delete.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    if (object && object->owner == this)
        object->owner = nullptr;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject || wrapsOnly)
        return FALSE;
    // Detaching first leaves this object empty and ready for another Attach, even if the drawing
    // object lives on because it is a stock object or still in use.
    return ::DeleteObject(Detach());
}

// Finds the C++ object for a handle: its owner if it has one, otherwise a wrapper made on the
// first call and kept in the drawing object. Later calls return that same wrapper, which stays
// valid only as long as the drawing object does.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    if (!object)
        return nullptr;
    if (object->owner)
        return object->owner;
    if (!object->handleWrapper) {
        std::unique_ptr<CGdiObject> wrapper;
        // The wrapper's class follows the object's kind, so a caller may cast the result to CPen,
        // CBrush and so on.
        switch (object->kind) {
        case GdiObjectKind::Pen: wrapper = std::make_unique<CPen>(); break;
        case GdiObjectKind::Brush: wrapper = std::make_unique<CBrush>(); break;
        case GdiObjectKind::Font: wrapper = std::make_unique<CFont>(); break;
        case GdiObjectKind::Bitmap: wrapper = std::make_unique<CBitmap>(); break;
        case GdiObjectKind::Region: wrapper = std::make_unique<CRgn>(); break;
        }
        if (!wrapper)
            return nullptr;
        // Set directly and not through Attach, which would record the wrapper as owner. With
        // wrapsOnly set, the wrapper refuses Attach and DeleteObject.
        wrapper->m_hObject = object;
        wrapper->wrapsOnly = true;
        object->handleWrapper = std::move(wrapper);
    }
    return object->handleWrapper.get();
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    return bitmap && Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject)));
}

BOOL CBrush::CreateSysColorBrush(int index)
{
    if (index < 0 || index >= COLOR_COUNT)
        return FALSE;
    return CreateSolidBrush(GetSysColor(index));
}

BOOL CFont::CreatePointFont(int pointSize, const char* faceName)
{
    // Tenths of a point to pixels at 96 per inch, rounded; negative: character height.
    const int pixels = (pointSize * ScreenPixelsPerInch + 360) / 720;
    // A size of 80 gives (80 * 96 + 360) / 720 = 11 pixels, passed as -11, the height of the stock
    // GUI font. Sizes from 0 to 3 round to 0, for which FontFace::ForLogFont uses an em of 12
    // pixels.
    return CreateFont(-pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, faceName);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

CSize CBitmap::GetBitmapDimension() const
{
    // Stays 0 by 0 when no bitmap is attached, since the call below then fails without writing to
    // it.
    SIZE size { 0, 0 };
    ::GetBitmapDimensionEx(*this, &size);
    return size;
}

CSize CBitmap::SetBitmapDimension(int width, int height)
{
    SIZE previous { 0, 0 };
    ::SetBitmapDimensionEx(*this, width, height, &previous);
    return previous;
}
