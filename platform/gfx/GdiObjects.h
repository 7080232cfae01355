#pragma once

// Drawing objects: pens, brushes, fonts, bitmaps and regions, as Win32-style handles with their
// free functions, and the MFC-style classes that own them.
//
// A handle points at its object. Objects are created by the Create* functions and freed by
// DeleteObject; an object that is still selected into a device context (or into one of its
// saved states) is freed when the last of those lets it go, so deleting a selected object never
// leaves a context pointing at freed memory. Stock objects live for the whole process and are
// never freed. Everything runs on the user-interface thread.
//
// The classes wrap the handles the MFC way: a CPen owns the pen it created or attached and
// deletes it in its destructor; CGdiObject::FromHandle gives a C++ object for any handle (the
// owning one if a class object owns it, else one that lives as long as the handle), which is what
// CDC::SelectObject returns for the previously selected object.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/WinTypes.h"

#include <memory>
#include <optional>
#include <string_view>

class CGdiObject;
namespace velk::gfx {
class FontFace;

// How glyphs are rasterised, for the whole process; chosen before anything is drawn (a glyph is
// rasterised once and kept). Advances, extents and every other metric are the same in all three,
// so layout never changes with it.
//   Smooth: grey antialiasing, hinted vertically only (the default).
//   Hinted: FreeType's full hinting, grey: crisper stems at UI sizes.
//   Mono:   full hinting without antialiasing up to MonoLimit pixels to the em (the classic
//           look of small UI text), Hinted above that.
enum class TextRendering { Smooth, Hinted, Mono };
inline constexpr int MonoLimit = 16;
void SetTextRendering(TextRendering rendering);
TextRendering CurrentTextRendering();
// "smooth", "hinted" or "mono".
std::optional<TextRendering> ParseTextRendering(std::string_view name);
}

// --- Handles -------------------------------------------------------------------------------

enum class GdiObjectKind { Pen, Brush, Font, Bitmap, Region };

struct GdiObject {
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    virtual ~GdiObject();

    const GdiObjectKind kind;
    bool stock = false;          // lives for the process; DeleteObject leaves it alone
    int references = 0;          // selections in device contexts and their saved states
    bool deletePending = false;  // DeleteObject came while references > 0
    CGdiObject* owner = nullptr; // the class object that owns the handle, if any
    std::unique_ptr<CGdiObject> handleWrapper; // FromHandle's object when no owner exists

protected:
    explicit GdiObject(GdiObjectKind objectKind) : kind(objectKind) { }
};

// Pen styles (the low bits of a pen's style).
inline constexpr UINT PS_SOLID = 0;
inline constexpr UINT PS_DASH = 1;
inline constexpr UINT PS_DOT = 2;
inline constexpr UINT PS_DASHDOT = 3;
inline constexpr UINT PS_DASHDOTDOT = 4;
inline constexpr UINT PS_NULL = 5;
inline constexpr UINT PS_INSIDEFRAME = 6;
inline constexpr UINT PS_STYLE_MASK = 0x0000000F;

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth; // x is the width; y is unused
    COLORREF lopnColor;
};

// Brush styles.
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = 1;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr UINT BS_PATTERN = 3;

// Hatch styles of BS_HATCHED brushes.
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    std::uintptr_t lbHatch; // hatch style for BS_HATCHED
};

inline constexpr int LF_FACESIZE = 32;

// Font weights.
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_HEAVY = 900;

// Character sets, precisions, qualities, pitches and families: kept in the LOGFONT and reported
// back; the face is chosen by name, weight and slant alone (text is always Windows-1252).
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE OEM_CHARSET = 255;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;

struct LOGFONT {
    LONG lfHeight; // < 0: character height (em size) in pixels; > 0: cell height; 0: default
    LONG lfWidth;  // 0: the face's own proportions
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE]; // zero-terminated
};

struct TEXTMETRIC {
    LONG tmHeight; // ascent + descent
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading; // tmHeight minus the em size
    LONG tmExternalLeading; // extra space the face asks for between lines
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel; // always 32: every bitmap is a 32-bit surface
    void* bmBits;
};

struct PenObject : GdiObject {
    explicit PenObject(const LOGPEN& pen) : GdiObject(GdiObjectKind::Pen), logPen(pen) { }
    LOGPEN logPen;
};

struct BrushObject : GdiObject {
    explicit BrushObject(const LOGBRUSH& brush) : GdiObject(GdiObjectKind::Brush), logBrush(brush) { }
    LOGBRUSH logBrush;
    // BS_PATTERN and BS_HATCHED: the tile, repeated from the brush origin.
    std::shared_ptr<const velk::gfx::Surface> pattern;
};

struct FontObject : GdiObject {
    explicit FontObject(const LOGFONT& font) : GdiObject(GdiObjectKind::Font), logFont(font) { }
    ~FontObject() override;
    LOGFONT logFont;
    // The face at its pixel size with its glyph cache; resolved at first use and shared by
    // every font object of the same description.
    std::shared_ptr<velk::gfx::FontFace> face;
};

struct BitmapObject : GdiObject {
    explicit BitmapObject(velk::gfx::Surface pixels) : GdiObject(GdiObjectKind::Bitmap), surface(std::move(pixels)) { }
    velk::gfx::Surface surface;
    SIZE dimension { 0, 0 }; // SetBitmapDimensionEx
};

struct RegionObject : GdiObject {
    explicit RegionObject(velk::gfx::Region area) : GdiObject(GdiObjectKind::Region), region(std::move(area)) { }
    velk::gfx::Region region;
};

using HGDIOBJ = GdiObject*;
using HPEN = PenObject*;
using HBRUSH = BrushObject*;
using HFONT = FontObject*;
using HBITMAP = BitmapObject*;
using HRGN = RegionObject*;

// --- Creating, inspecting and deleting -----------------------------------------------------

// A width of 0 means 1 pixel; widths are limited to MaxPenWidth. Any style but PS_NULL and
// PS_INSIDEFRAME with a width above 1 draws solid.
inline constexpr int MaxPenWidth = 1024;
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// The bitmap's pixels, copied, become the brush's tile (the bitmap may be deleted after).
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
    DWORD strikeOut, DWORD charSet, DWORD outputPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
    const char* faceName);
// A 32-bit bitmap, opaque black. planes and bitsPerPixel describe bits when it is given:
// 1 (rows padded to 16 bits, set bits white), 24 or 32 (rows padded to 16 bits, BGR(A)).
// Returns nullptr for sizes below 0 or above Surface::MaxDimension.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapFromSurface(velk::gfx::Surface surface);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);

// Frees the object (later, if it is still selected). FALSE for a null handle; TRUE and no effect
// for a stock object.
BOOL DeleteObject(HGDIOBJ object);
// Copies the object's LOGPEN, LOGBRUSH, LOGFONT or BITMAP into buffer; returns the bytes copied,
// or the size needed when buffer is null; 0 for a bad call.
int GetObject(HGDIOBJ object, int size, void* buffer);
DWORD GetObjectType(HGDIOBJ object);
inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_REGION = 8;
inline constexpr DWORD OBJ_MEMDC = 10;

BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size);
BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, SIZE* previous);

// Region combination.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* box);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN first, HRGN second);

// --- Stock objects -------------------------------------------------------------------------

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;

// nullptr for an index that names no stock object.
HGDIOBJ GetStockObject(int index);
// The stock brush of a system colour (never deleted); nullptr outside 0..30.
HBRUSH GetSysColorBrush(int index);
// The 1 by 1 bitmap a new memory device context starts with.
HBITMAP DefaultBitmap();

// --- MFC-style classes ---------------------------------------------------------------------

class CGdiObject {
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject();

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    // Takes ownership of object; FALSE when this already owns one or object is null.
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    // Deletes the owned object; FALSE when there is none.
    BOOL DeleteObject();
    int GetObject(int size, void* buffer) const { return ::GetObject(m_hObject, size, buffer); }

    // The owning class object of the handle, or one that lives as long as the handle; nullptr
    // for a null handle.
    static CGdiObject* FromHandle(HGDIOBJ object);

private:
    bool wrapsOnly = false; // made by FromHandle: names the handle but does not own it
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
    BOOL CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN pen) { return static_cast<CPen*>(CGdiObject::FromHandle(pen)); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
    BOOL CreatePatternBrush(class CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
    BOOL CreateSysColorBrush(int index);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH brush) { return static_cast<CBrush*>(CGdiObject::FromHandle(brush)); }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirect(font)); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
        BYTE strikeOut, BYTE charSet, BYTE outputPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
        const char* faceName)
    {
        return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
            outputPrecision, clipPrecision, quality, pitchAndFamily, faceName));
    }
    // pointSize in tenths of a point, at 96 pixels per inch.
    BOOL CreatePointFont(int pointSize, const char* faceName);
    int GetLogFont(LOGFONT* font) const { return ::GetObject(m_hObject, sizeof(LOGFONT), font); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT font) { return static_cast<CFont*>(CGdiObject::FromHandle(font)); }
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
    {
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    int GetBitmap(BITMAP* bitmap) const { return ::GetObject(m_hObject, sizeof(BITMAP), bitmap); }
    CSize GetBitmapDimension() const;
    CSize SetBitmapDimension(int width, int height);
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP bitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)); }
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom) { return Attach(::CreateRectRgn(left, top, right, bottom)); }
    BOOL CreateRectRgnIndirect(const RECT* rect) { return Attach(::CreateRectRgnIndirect(rect)); }
    int CombineRgn(const CRgn* first, const CRgn* second, int mode)
    {
        return ::CombineRgn(*this, static_cast<HRGN>(first->m_hObject), static_cast<HRGN>(second->m_hObject), mode);
    }
    void SetRectRgn(int left, int top, int right, int bottom) { ::SetRectRgn(*this, left, top, right, bottom); }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
    int GetRgnBox(RECT* box) const { return ::GetRgnBox(*this, box); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN region) { return static_cast<CRgn*>(CGdiObject::FromHandle(region)); }
};
