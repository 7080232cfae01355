// Device contexts: creation, drawing state, coordinates and clipping, and CDC.

#include "platform/gfx/DC.h"

#include "platform/gfx/Internal.h"

#include <algorithm>

using velk::gfx::Region;
using velk::gfx::Surface;

namespace {

// Builds and frees drawing contexts, holds the drawing state they draw with, and turns logical
// coordinates into device and surface ones. Each context counts references on the objects in its
// live state and in its saved states, so selecting, saving, restoring and deleting must keep those
// counts balanced. The clip is worked out lazily from surface, visible region and selected region,
// so code that changes one of these inputs invalidates the cached result before it is read again.
// CDC is a thin layer over the free functions; the context's owner link decides whether a CDC
// deletes its handle.
DcState InitialState(bool memory)
{
    DcState state;
    state.pen = velk::gfx::StockPen(BLACK_PEN);
    state.brush = velk::gfx::StockBrush(WHITE_BRUSH);
    state.font = velk::gfx::StockFont(SYSTEM_FONT);
    // A surface context has no bitmap of its own, so the slot stays null; Exchange and
    // GetCurrentObject pass that null on.
    state.bitmap = memory ? DefaultBitmap() : nullptr;
    return state;
}

HDC NewContext(Surface* target, bool memory)
{
    auto* dc = new DeviceContext;
    dc->target = target;
    dc->memory = memory;
    dc->state = InitialState(memory);
    // InitialState only copies handles. The references are taken here, once the state sits in the
    // context, and the destructor gives them back.
    velk::gfx::RetainState(dc->state);
    return dc;
}

// Replaces one selected object in the live state, keeping the reference counts right.
template<typename Handle>
Handle Exchange(Handle& slot, Handle object)
{
    // Retaining the new object before releasing the old one matters when both are the same:
    // releasing first could drop the last reference and free the object about to be stored.
    Handle previous = slot;
    velk::gfx::Retain(object);
    slot = object;
    // A pending deletion of the previous object completes here when this was its last use;
    // the caller then gets no handle back rather than one to freed memory.
    const bool freed = previous && previous->deletePending && !previous->stock && previous->references == 1;
    // The count has to be read before this call, since previous may no longer exist after it.
    velk::gfx::Release(previous);
    return freed ? nullptr : previous;
}

} // namespace

DeviceContext::~DeviceContext()
{
    // The wrapper is a member and is destroyed after this body. With its handle cleared, its
    // destructor does not look into a context that is already going away.
    if (handleWrapper)
        handleWrapper->m_hDC = nullptr;
    // Every saved state holds references of its own, so states never restored must be released as
    // well as the live one.
    velk::gfx::ReleaseState(state);
    for (const DcState& savedState : saved)
        velk::gfx::ReleaseState(savedState);
}

const Region& DeviceContext::Clip()
{
    // A surface can change size under a context (the window system resizes the screen); the
    // clip must never reach past the pixels that exist now.
    const velk::gfx::Surface& surface = Surface();
    if (clipValid && (clipWidth != surface.Width() || clipHeight != surface.Height() || clipSurface != &surface))
        clipValid = false;
    if (!clipValid) {
        // The size and the surface are remembered as the key of the cache; the next call compares
        // them to notice a resize or a newly selected bitmap.
        clipWidth = surface.Width();
        clipHeight = surface.Height();
        clipSurface = &surface;
        // Start from the whole surface and narrow it. The visible region is already in surface
        // coordinates and is intersected as it stands.
        clipCache = Region(Surface().Bounds());
        if (visible)
            clipCache.Intersect(*visible);
        // The selected region is relative to the context's origin, so a copy is shifted first; the
        // stored one must stay unshifted because this runs again after each invalidation. With the
        // origin at (100, 50), a region starting at (0, 0) clips from surface pixel (100, 50).
        if (state.clip) {
            Region selected = *state.clip;
            selected.Offset(origin.x, origin.y);
            clipCache.Intersect(selected);
        }
        clipValid = true;
    }
    return clipCache;
}

// --- Creation ------------------------------------------------------------------------------

HDC CreateSurfaceDC(Surface* surface)
{
    if (!surface)
        return nullptr;
    return NewContext(surface, false);
}

void SetDCOrigin(HDC dc, int x, int y)
{
    if (!dc)
        return;
    // Clamping on entry keeps later sums of origins and points small. The clip is rebuilt because
    // the selected region moves with the origin while the visible region does not.
    dc->origin = POINT { velk::gfx::ClampCoordinate(x), velk::gfx::ClampCoordinate(y) };
    dc->InvalidateClip();
}

BOOL GetDCOrgEx(HDC dc, POINT* origin)
{
    if (!dc || !origin)
        return FALSE;
    *origin = dc->origin;
    return TRUE;
}

void SetDCVisibleRegion(HDC dc, const Region& visible)
{
    if (!dc)
        return;
    // The region is copied, so the caller may change or drop its own afterwards; a later change
    // there needs another call here.
    dc->visible = visible;
    dc->InvalidateClip();
}

void ResetDCVisibleRegion(HDC dc)
{
    if (!dc)
        return;
    dc->visible.reset();
    dc->InvalidateClip();
}

// The argument is ignored: every memory context starts in the same state, whatever context it is
// meant to match.
HDC CreateCompatibleDC(HDC) { return NewContext(nullptr, true); }

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    // Negative and oversized dimensions are refused before a surface is built; zero passes this
    // check.
    if (width < 0 || height < 0 || width > Surface::MaxDimension || height > Surface::MaxDimension)
        return nullptr;
    return CreateBitmapFromSurface(Surface(width, height));
}

BOOL DeleteDC(HDC dc)
{
    if (!dc)
        return FALSE;
    // The owning CDC forgets the handle first, otherwise its destructor would delete the same
    // context a second time.
    if (dc->owner)
        dc->owner->m_hDC = nullptr;
    delete dc;
    return TRUE;
}

Surface* SurfaceOfDC(HDC dc) { return dc ? &dc->Surface() : nullptr; }

// --- State ---------------------------------------------------------------------------------

int SaveDC(HDC dc)
{
    if (!dc)
        return 0;
    // The copy pushed below is a second holder of the same objects, so it needs its own
    // references; without them, deselecting a deleted pen could free it while a saved state still
    // names it.
    velk::gfx::RetainState(dc->state);
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC dc, int saved)
{
    if (!dc || saved == 0)
        return FALSE;
    const int count = static_cast<int>(dc->saved.size());
    // Negative numbers count back from the newest state: with three saved, -1 gives 3 and -3 gives
    // 1, while -4 gives 0 and is refused below.
    const int target = saved > 0 ? saved : count + 1 + saved;
    if (target < 1 || target > count)
        return FALSE;
    // Releasing the live state first cannot free anything the target state names, because the
    // saved entry still holds its own references.
    velk::gfx::ReleaseState(dc->state);
    dc->state = dc->saved[static_cast<std::size_t>(target - 1)];
    // Only states newer than the target are released. Restoring state 2 of 3 releases the third,
    // moves the second into the live state and leaves one entry, so state 2 cannot be restored
    // twice.
    for (int i = count - 1; i >= target; --i)
        velk::gfx::ReleaseState(dc->saved[static_cast<std::size_t>(i)]);
    // The restored state's own references move from the saved entry to the live state.
    dc->saved.resize(static_cast<std::size_t>(target - 1));
    // The restored state may carry another clip region or another bitmap, and either one changes
    // the drawable area.
    dc->InvalidateClip();
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (!dc || !object)
        return nullptr;
    // The kind stored in the object picks the typed overload, which makes the static casts valid
    // and applies that overload's own checks, such as bitmaps going to memory contexts only.
    switch (object->kind) {
    case GdiObjectKind::Pen: return SelectObject(dc, static_cast<HPEN>(object));
    case GdiObjectKind::Brush: return SelectObject(dc, static_cast<HBRUSH>(object));
    case GdiObjectKind::Font: return SelectObject(dc, static_cast<HFONT>(object));
    case GdiObjectKind::Bitmap: return SelectObject(dc, static_cast<HBITMAP>(object));
    case GdiObjectKind::Region: return nullptr; // use SelectClipRgn
    }
    return nullptr;
}

HPEN SelectObject(HDC dc, HPEN pen)
{
    // An object already marked for deletion is refused, so it cannot gain new users while it waits
    // for its last one to let go.
    if (!dc || !pen || pen->deletePending)
        return nullptr;
    return Exchange(dc->state.pen, pen);
}

HBRUSH SelectObject(HDC dc, HBRUSH brush)
{
    if (!dc || !brush || brush->deletePending)
        return nullptr;
    return Exchange(dc->state.brush, brush);
}

HFONT SelectObject(HDC dc, HFONT font)
{
    if (!dc || !font || font->deletePending)
        return nullptr;
    return Exchange(dc->state.font, font);
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap)
{
    if (!dc || !bitmap || !dc->memory || bitmap->deletePending)
        return nullptr;
    HBITMAP previous = Exchange(dc->state.bitmap, bitmap);
    // The selected bitmap is what a memory context draws on, so the clip worked out for the old
    // one no longer applies.
    dc->InvalidateClip();
    return previous;
}

int SelectClipRgn(HDC dc, HRGN region)
{
    if (!dc)
        return ERROR;
    // The region is copied into the state, so the caller keeps the handle and may delete it. The
    // clip region takes no reference, unlike the selected objects.
    if (region)
        dc->state.clip = region->region;
    else
        dc->state.clip.reset();
    dc->InvalidateClip();
    // The kind describes the effective clip after surface and visible region have cut it: a plain
    // rectangle lying wholly off the surface gives NULLREGION.
    return dc->Clip().IsEmpty() ? NULLREGION : (dc->Clip().Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

HGDIOBJ GetCurrentObject(HDC dc, UINT objectType)
{
    if (!dc)
        return nullptr;
    switch (objectType) {
    case OBJ_PEN: return dc->state.pen;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_FONT: return dc->state.font;
    case OBJ_BITMAP: return dc->state.bitmap;
    default: return nullptr;
    }
}

// Defines a setter and getter pair for a plain state field. The setter stores the value unchecked
// and returns the old one; a null context yields the failure value from both.
#define VELK_DC_SETTER(Name, Type, field, failure)                                                                     \
    Type Set##Name(HDC dc, Type value)                                                                                 \
    {                                                                                                                  \
        if (!dc)                                                                                                       \
            return failure;                                                                                            \
        Type previous = dc->state.field;                                                                               \
        dc->state.field = value;                                                                                       \
        return previous;                                                                                               \
    }                                                                                                                  \
    Type Get##Name(HDC dc) { return dc ? dc->state.field : failure; }

// The failure value is GDI_ERROR for text alignment because 0 is a valid alignment there (TA_LEFT
// with TA_TOP).
VELK_DC_SETTER(BkMode, int, backgroundMode, 0)
VELK_DC_SETTER(TextAlign, UINT, textAlign, GDI_ERROR)
VELK_DC_SETTER(PolyFillMode, int, polyFillMode, 0)
VELK_DC_SETTER(StretchBltMode, int, stretchMode, 0)
VELK_DC_SETTER(MapMode, int, mapMode, 0)
#undef VELK_DC_SETTER

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    if (!dc)
        return CLR_INVALID;
    const COLORREF previous = dc->state.textColor;
    // Only the 24 colour bits are kept, so 0x02FF0000 is stored as 0x00FF0000 and a stored colour
    // cannot be confused with CLR_INVALID.
    dc->state.textColor = color & 0x00FFFFFF;
    return previous;
}
COLORREF GetTextColor(HDC dc) { return dc ? dc->state.textColor : CLR_INVALID; }

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    if (!dc)
        return CLR_INVALID;
    const COLORREF previous = dc->state.backgroundColor;
    dc->state.backgroundColor = color & 0x00FFFFFF;
    return previous;
}
COLORREF GetBkColor(HDC dc) { return dc ? dc->state.backgroundColor : CLR_INVALID; }

int SetROP2(HDC dc, int mode)
{
    // The operation is range-checked, unlike the modes above; a refused code leaves the current
    // one in place, and 0 is free to mean failure because the codes run from 1 to 16.
    if (!dc || mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    const int previous = dc->state.rop2;
    dc->state.rop2 = mode;
    return previous;
}
int GetROP2(HDC dc) { return dc ? dc->state.rop2 : 0; }

namespace {

// Shared by the viewport, window and brush origins; the member pointer selects which one. The clip
// needs no invalidation, as it is kept in surface coordinates that these origins do not affect.
BOOL SetOrigin(HDC dc, POINT DcState::*field, int x, int y, POINT* previous)
{
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.*field;
    dc->state.*field = POINT { velk::gfx::ClampCoordinate(x), velk::gfx::ClampCoordinate(y) };
    return TRUE;
}

BOOL GetOrigin(HDC dc, POINT DcState::*field, POINT* origin)
{
    if (!dc || !origin)
        return FALSE;
    *origin = dc->state.*field;
    return TRUE;
}

} // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) { return SetOrigin(dc, &DcState::viewportOrigin, x, y, previous); }
BOOL GetViewportOrgEx(HDC dc, POINT* origin) { return GetOrigin(dc, &DcState::viewportOrigin, origin); }
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous)
{
    if (!dc)
        return FALSE;
    // The sums are made in long long so that a large offset cannot overflow int before it is
    // clamped.
    const POINT now = dc->state.viewportOrigin;
    return SetViewportOrgEx(dc, velk::gfx::ClampCoordinate(static_cast<long long>(now.x) + dx),
        velk::gfx::ClampCoordinate(static_cast<long long>(now.y) + dy), previous);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) { return SetOrigin(dc, &DcState::windowOrigin, x, y, previous); }
BOOL GetWindowOrgEx(HDC dc, POINT* origin) { return GetOrigin(dc, &DcState::windowOrigin, origin); }
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) { return SetOrigin(dc, &DcState::brushOrigin, x, y, previous); }

BOOL LPtoDP(HDC dc, POINT* points, int count)
{
    if (!dc || !points || count < 0)
        return FALSE;
    for (int i = 0; i < count; ++i) {
        // The inner clamp keeps the sum within range, the outer one bounds the result. With window
        // origin 10 and viewport origin 30, logical 5 becomes device 25. The context's place on
        // its surface is not added.
        points[i].x = velk::gfx::ClampCoordinate(velk::gfx::ClampCoordinate(points[i].x) + dc->state.viewportOrigin.x - dc->state.windowOrigin.x);
        points[i].y = velk::gfx::ClampCoordinate(velk::gfx::ClampCoordinate(points[i].y) + dc->state.viewportOrigin.y - dc->state.windowOrigin.y);
    }
    return TRUE;
}

BOOL DPtoLP(HDC dc, POINT* points, int count)
{
    if (!dc || !points || count < 0)
        return FALSE;
    for (int i = 0; i < count; ++i) {
        // The reverse of LPtoDP: device 25 returns to logical 5 with the same origins. A point
        // that was clamped on the way does not come back to its first value.
        points[i].x = velk::gfx::ClampCoordinate(velk::gfx::ClampCoordinate(points[i].x) - dc->state.viewportOrigin.x + dc->state.windowOrigin.x);
        points[i].y = velk::gfx::ClampCoordinate(velk::gfx::ClampCoordinate(points[i].y) - dc->state.viewportOrigin.y + dc->state.windowOrigin.y);
    }
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    // The fixed answers need no context, so a null one still gets the resolution and colour depth;
    // only the size of the surface depends on it.
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return ScreenPixelsPerInch;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case HORZRES: return dc ? dc->Surface().Width() : 0;
    case VERTRES: return dc ? dc->Surface().Height() : 0;
    case RASTERCAPS: return 0x0001 | 0x0008 | 0x0800; // RC_BITBLT | RC_BITMAP64 | RC_STRETCHBLT
    default: return 0;
    }
}

// --- Clipping ------------------------------------------------------------------------------

namespace {

int KindOfClip(HDC dc)
{
    // Clip() rebuilds the cache when needed, so callers that changed the selected region must
    // invalidate before asking.
    const Region& clip = dc->Clip();
    return clip.IsEmpty() ? NULLREGION : (clip.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

// A logical rectangle in device coordinates (relative to the origin), normalised.
CRect DeviceRect(HDC dc, int left, int top, int right, int bottom)
{
    // Clamped before any arithmetic, then normalised so that swapped edges still describe the same
    // area; the shift by the two origins comes last.
    CRect rect = velk::gfx::ClampRect(CRect(left, top, right, bottom));
    rect.NormalizeRect();
    rect.OffsetRect(dc->state.viewportOrigin.x - dc->state.windowOrigin.x, dc->state.viewportOrigin.y - dc->state.windowOrigin.y);
    return rect;
}

// With no clip region selected, the starting area is everything the context can reach.
Region& SelectedClip(HDC dc)
{
    // Intersecting or excluding needs a region to start from, so the reachable area is moved from
    // surface to device coordinates and stored. With the origin at (100, 50), surface pixel (0, 0)
    // becomes (-100, -50). From then on a clip region counts as selected, and widening the visible
    // region later does not widen it.
    if (!dc->state.clip) {
        Region everything(dc->Surface().Bounds());
        everything.Offset(-dc->origin.x, -dc->origin.y);
        if (dc->visible) {
            Region visible = *dc->visible;
            visible.Offset(-dc->origin.x, -dc->origin.y);
            everything.Intersect(visible);
        }
        dc->state.clip = everything;
    }
    return *dc->state.clip;
}

} // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    if (!dc)
        return ERROR;
    // SelectedClip returns the region inside the live state, so this edits it in place; the cached
    // clip is stale until the next line.
    SelectedClip(dc).Intersect(DeviceRect(dc, left, top, right, bottom));
    dc->InvalidateClip();
    return KindOfClip(dc);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    if (!dc)
        return ERROR;
    SelectedClip(dc).Subtract(DeviceRect(dc, left, top, right, bottom));
    dc->InvalidateClip();
    return KindOfClip(dc);
}

int OffsetClipRgn(HDC dc, int dx, int dy)
{
    if (!dc)
        return ERROR;
    // With no clip region selected there is nothing to move, and the surface and visible region
    // stay put. The offset is in device units, which in this mapping equal logical ones.
    if (dc->state.clip)
        dc->state.clip->Offset(dx, dy);
    dc->InvalidateClip();
    return KindOfClip(dc);
}

int GetClipBox(HDC dc, RECT* box)
{
    if (!dc || !box)
        return ERROR;
    CRect bounds = dc->Clip().Bounds();
    // The clip is in surface coordinates, so all three origins are undone: with context origin 100
    // and viewport origin 10, surface column 110 is logical 0. An empty box is passed on
    // unshifted.
    if (!bounds.IsRectEmpty())
        bounds.OffsetRect(-(dc->origin.x + dc->state.viewportOrigin.x - dc->state.windowOrigin.x),
            -(dc->origin.y + dc->state.viewportOrigin.y - dc->state.windowOrigin.y));
    *box = bounds;
    return KindOfClip(dc);
}

int GetClipRgn(HDC dc, HRGN region)
{
    if (!dc || !region)
        return -1;
    // Only the selected region is reported, in device coordinates and without the surface or
    // visible limits applied. When none is selected, the caller's region is left untouched.
    if (!dc->state.clip)
        return 0;
    region->region = *dc->state.clip;
    return 1;
}

BOOL PtVisible(HDC dc, int x, int y) { return dc && dc->Clip().Contains(dc->SurfaceX(x), dc->SurfaceY(y)); }

BOOL RectVisible(HDC dc, const RECT* rect)
{
    if (!dc || !rect)
        return FALSE;
    CRect surfaceRect = dc->SurfaceRect(*rect);
    // Without this, a rectangle given with swapped edges would count as empty and never be
    // visible.
    surfaceRect.NormalizeRect();
    return dc->Clip().Intersects(surfaceRect);
}

// --- CDC -----------------------------------------------------------------------------------

CDC::~CDC()
{
    // A CDC that merely names a context, as the FromHandle wrapper does, is not its owner and
    // leaves it alone.
    if (m_hDC && m_hDC->owner == this)
        DeleteDC();
}

BOOL CDC::Attach(HDC dc)
{
    // Refusing a second handle keeps the first from being lost. Becoming the owner is what makes
    // the destructor delete the context.
    if (m_hDC || !dc)
        return FALSE;
    m_hDC = dc;
    dc->owner = this;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    // Ownership goes back to the caller, who must now delete the context. A link to a different
    // owner is left as it is.
    if (dc && dc->owner == this)
        dc->owner = nullptr;
    m_hDC = nullptr;
    return dc;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // Detaching first clears the links between this object and the context. For a FromHandle
    // wrapper the deletion also destroys this object, so no member may be used after the call.
    return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

CDC* CDC::FromHandle(HDC dc)
{
    if (!dc)
        return nullptr;
    // The owner is preferred, so code going through the handle gets the same CDC that its creator
    // holds. Otherwise one wrapper is made on first use and reused, and the pointer is valid only
    // until the context is deleted.
    if (dc->owner)
        return dc->owner;
    if (!dc->handleWrapper) {
        // The wrapper names the context without owning it: it never becomes the owner, so its
        // destructor (run when the context is deleted) does not delete the context again.
        dc->handleWrapper = std::make_unique<CDC>();
        dc->handleWrapper->m_hDC = dc;
    }
    return dc->handleWrapper.get();
}

// The casts in these overloads trust the wrapper class for the object's kind; only the CGdiObject
// overload looks at the kind stored in the object.
CPen* CDC::SelectObject(CPen* pen) { return pen ? CPen::FromHandle(::SelectObject(m_hDC, static_cast<HPEN>(pen->m_hObject))) : nullptr; }
CBrush* CDC::SelectObject(CBrush* brush)
{
    return brush ? CBrush::FromHandle(::SelectObject(m_hDC, static_cast<HBRUSH>(brush->m_hObject))) : nullptr;
}
CFont* CDC::SelectObject(CFont* font)
{
    return font ? CFont::FromHandle(::SelectObject(m_hDC, static_cast<HFONT>(font->m_hObject))) : nullptr;
}
CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return bitmap ? CBitmap::FromHandle(::SelectObject(m_hDC, static_cast<HBITMAP>(bitmap->m_hObject))) : nullptr;
}
CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    return object ? CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject)) : nullptr;
}
CGdiObject* CDC::SelectStockObject(int index)
{
    HGDIOBJ stock = GetStockObject(index);
    // A stock index without an object gives null and leaves the current selection unchanged.
    return stock ? CGdiObject::FromHandle(::SelectObject(m_hDC, stock)) : nullptr;
}
CPen* CDC::GetCurrentPen() const { return m_hDC ? CPen::FromHandle(m_hDC->state.pen) : nullptr; }
CBrush* CDC::GetCurrentBrush() const { return m_hDC ? CBrush::FromHandle(m_hDC->state.brush) : nullptr; }
CFont* CDC::GetCurrentFont() const { return m_hDC ? CFont::FromHandle(m_hDC->state.font) : nullptr; }
CBitmap* CDC::GetCurrentBitmap() const { return m_hDC ? CBitmap::FromHandle(m_hDC->state.bitmap) : nullptr; }

CPoint CDC::SetViewportOrg(int x, int y)
{
    // Starts at zero because the free function writes nothing for a null context; the caller then
    // gets (0, 0).
    POINT previous { 0, 0 };
    ::SetViewportOrgEx(m_hDC, x, y, &previous);
    return previous;
}
CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    POINT previous { 0, 0 };
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &previous);
    return previous;
}
CPoint CDC::GetViewportOrg() const
{
    POINT origin { 0, 0 };
    ::GetViewportOrgEx(m_hDC, &origin);
    return origin;
}
CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT previous { 0, 0 };
    ::SetWindowOrgEx(m_hDC, x, y, &previous);
    return previous;
}
CPoint CDC::GetWindowOrg() const
{
    POINT origin { 0, 0 };
    ::GetWindowOrgEx(m_hDC, &origin);
    return origin;
}
CPoint CDC::SetBrushOrg(int x, int y)
{
    POINT previous { 0, 0 };
    ::SetBrushOrgEx(m_hDC, x, y, &previous);
    return previous;
}
CPoint CDC::MoveTo(int x, int y)
{
    POINT previous { 0, 0 };
    ::MoveToEx(m_hDC, x, y, &previous);
    return previous;
}
CPoint CDC::GetCurrentPosition() const
{
    POINT position { 0, 0 };
    ::GetCurrentPositionEx(m_hDC, &position);
    return position;
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color)
{
    // With no text and a count of 0, ExtTextOut has only the opaque background to paint. The
    // caller's background colour is put back afterwards.
    if (!m_hDC || !rect)
        return;
    // As the desktop does it: through the background colour and an opaque ExtTextOut.
    const COLORREF previous = ::SetBkColor(m_hDC, color);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, previous);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF color)
{
    using velk::gfx::ClampCoordinate;
    // Each operand is clamped and the sum is made in long long, so huge sizes cannot overflow.
    // With x 10 and width 5 the right edge is 15, and the columns are 10 to 14.
    const RECT rect { ClampCoordinate(x), ClampCoordinate(y), ClampCoordinate(static_cast<long long>(ClampCoordinate(x)) + ClampCoordinate(width)),
        ClampCoordinate(static_cast<long long>(ClampCoordinate(y)) + ClampCoordinate(height)) };
    FillSolidRect(&rect, color);
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight)
{
    // The rectangle must not be null here. Clamping comes before Width() and Height(), whose
    // subtractions could overflow on extreme edges.
    const CRect box = velk::gfx::ClampRect(*rect);
    Draw3dRect(box.left, box.top, box.Width(), box.Height(), topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight)
{
    using velk::gfx::ClampCoordinate;
    x = ClampCoordinate(x), y = ClampCoordinate(y), width = ClampCoordinate(width), height = ClampCoordinate(height);
    // The top and left strips stop one pixel short, leaving the top-right and bottom-left corners
    // to the bottomRight colour.
    FillSolidRect(x, y, width - 1, 1, topLeft);
    FillSolidRect(x, y, 1, height - 1, topLeft);
    // A width of -1 reaches back from the outer edge: with x 10 and width 5 the rectangle runs
    // from 15 to 14, meaning column 14. The bottom strip does the same with its height.
    FillSolidRect(x + width, y, -1, height, bottomRight);
    FillSolidRect(x, y + height, width, -1, bottomRight);
}

CSize CDC::GetTextExtent(const char* text, int count) const
{
    // The size starts at zero, so a measurement that fails without writing it reports an empty
    // extent.
    SIZE size { 0, 0 };
    ::GetTextExtentPoint32(m_hDC, text, count, &size);
    return size;
}
