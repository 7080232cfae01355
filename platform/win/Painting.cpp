// Invalidation and painting, window device contexts, and the composition of the screen.

#include "platform/win/Painting.h"

#include "platform/gfx/Color.h"
#include "platform/win/Caret.h"
#include "platform/win/Driver.h"
#include "platform/win/Internal.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/NonClient.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace velk::win {

namespace {

// The desktop's colour behind all windows: the classic teal.
constexpr COLORREF DesktopColor = RGB(0, 128, 128);

// Keeps a picture of each window in a surface of its own, tracks which parts need repainting, and
// composes the surfaces into a screen image. Invalidation adds to a window's update region;
// BeginPaint later takes that region and lends a context clipped to it. Lent contexts stay in one
// shared table until ReleaseDC removes them and announces a changed screen. Composition reads the
// surfaces from the bottom window to the top without sending messages, so it shows what was last
// drawn, even while updates are pending.
struct LentContext {
    HWND window;
    std::shared_ptr<Window> keepAlive; // the surface the context draws on lives as long as this
};

struct PaintState {
    std::unordered_map<HDC, LentContext> lent;
    gfx::Surface desktop;
    unsigned long generation = 1;
};

PaintState& Paint()
{
    static PaintState state;
    return state;
}

// The surface follows the driver's screen size. A change of size resets it to the desktop colour,
// which discards anything drawn on the desktop through GetDC.
gfx::Surface& DesktopSurface()
{
    auto& desktop = Paint().desktop;
    SIZE size = CurrentDriver().ScreenSize();
    if (desktop.Width() != size.cx || desktop.Height() != size.cy)
        desktop.Reset(std::max(0, static_cast<int>(size.cx)), std::max(0, static_cast<int>(size.cy)), gfx::PixelFromColor(DesktopColor));
    return desktop;
}

// Brings the surface to the window's size and keeps the picture the two sizes share, measured from
// the top left. Going from 100 by 50 to 80 by 60 keeps 80 by 50 pixels, and the ten new rows are
// white until painted.
void EnsureSurface(Window& window)
{
    int width = window.rect.Width();
    int height = window.rect.Height();
    if (window.surface.Width() == width && window.surface.Height() == height)
        return;
    gfx::Surface resized(width, height, 0xFFFFFFFFu);
    int keepWidth = std::min(width, window.surface.Width());
    int keepHeight = std::min(height, window.surface.Height());
    for (int y = 0; y < keepHeight; ++y)
        std::copy_n(window.surface.Row(y), keepWidth, resized.Row(y));
    window.surface = std::move(resized);
}

CRect ClientArea(const Window& window)
{
    CRect client = ClientRectInWindow(window);
    return CRect(0, 0, client.Width(), client.Height());
}

// A context on the window's surface with its origin at `origin` (window coordinates) and
// drawing limited to `visible` (window coordinates).
HDC Lend(HWND handle, POINT origin, const gfx::Region& visible)
{
    std::shared_ptr<Window> window = Hold(handle);
    if (!window)
        return nullptr;
    // The surface must have its final size before a context is made on it.
    EnsureSurface(*window);
    HDC dc = CreateSurfaceDC(&window->surface);
    if (dc == nullptr)
        return nullptr;
    SetDCOrigin(dc, origin.x, origin.y);
    SetDCVisibleRegion(dc, visible);
    // The table entry shares ownership of the window, so the surface outlives a window destroyed
    // while its context is still lent.
    Paint().lent.emplace(dc, LentContext { handle, std::move(window) });
    return dc;
}

HDC LendClient(HWND handle, const gfx::Region* limit)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return nullptr;
    CRect client = ClientRectInWindow(*window);
    gfx::Region visible(client);
    if (limit != nullptr) {
        gfx::Region part = *limit;
        // The limit comes in client coordinates but the context clips in window coordinates, so it
        // is shifted by the client area's offset. Children are not cut out: they have surfaces of
        // their own, which this context cannot reach.
        part.Offset(client.left, client.top);
        visible.Intersect(part);
    }
    return Lend(handle, POINT { client.left, client.top }, visible);
}

// Takes an area in client coordinates. A request made while redrawing is suspended is dropped, not
// saved. The erase flag is only ever added here: a later call without erase does not cancel an
// earlier one with it.
void Invalidate(Window& window, const gfx::Region& area, bool erase)
{
    if (window.redrawSuspended)
        return;
    gfx::Region clipped = area;
    clipped.Intersect(ClientArea(window));
    if (clipped.IsEmpty())
        return;
    window.update.Unite(clipped);
    if (erase)
        window.erasePending = true;
}

// A null area settles everything, internal paint requests included. Otherwise the area is taken
// out of the update region, and the erase request survives until that region is empty.
void Validate(Window& window, const gfx::Region* area)
{
    if (area == nullptr) {
        window.update.Clear();
        window.erasePending = false;
        window.internalPaint = false;
        return;
    }
    window.update.Subtract(*area);
    if (window.update.IsEmpty())
        window.erasePending = false;
}

// The area applies to the first window only, as it is in that window's client coordinates;
// descendants are invalidated whole.
void InvalidateTree(HWND handle, const gfx::Region* area, bool erase, bool frame, bool children)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return;
    gfx::Region whole(ClientArea(*window));
    Invalidate(*window, area ? *area : whole, erase);
    if (frame)
        window->framePending = true;
    if (!children)
        return;
    for (HWND child : std::vector<HWND>(window->children))
        InvalidateTree(child, nullptr, erase, frame, true);
}

// Draws one window and then, recursively, its children. Origin and clip are in the target's
// coordinates, and each level narrows the clip to its client area, so a child cannot show outside
// its parent.
void ComposeInto(gfx::Surface& target, const Window& window, POINT origin, const CRect& clip)
{
    CRect area(origin.x, origin.y, origin.x + window.rect.Width(), origin.y + window.rect.Height());
    CRect visible = area & clip;
    if (visible.IsRectEmpty())
        return;
    if (window.surface.Width() == window.rect.Width() && window.surface.Height() == window.rect.Height()
        && (window.exStyle & WS_EX_TRANSPARENT)) {
        // A see-through window (a group box, a frame) lets what lies below show wherever its
        // picture is fully transparent; everything a context draws is opaque.
        for (int y = visible.top; y < visible.bottom; ++y) {
            // Converts a target position into a surface position: with the origin at x = 50 and
            // the visible part starting at 60, reading starts at column 10.
            const gfx::Pixel* source = window.surface.Row(y - origin.y) + (visible.left - origin.x);
            gfx::Pixel* destination = target.Row(y) + visible.left;
            for (int x = 0; x < visible.Width(); ++x)
                if (gfx::AlphaOf(source[x]) != 0)
                    destination[x] = source[x];
        }
    } else if (window.surface.Width() == window.rect.Width() && window.surface.Height() == window.rect.Height()) {
        for (int y = visible.top; y < visible.bottom; ++y) {
            const gfx::Pixel* source = window.surface.Row(y - origin.y) + (visible.left - origin.x);
            std::copy_n(source, visible.Width(), target.Row(y) + visible.left);
        }
    } else {
        // The surface does not have the window's current size, so white stands in for a picture
        // that would not fit.
        target.FillRect(visible, 0xFFFFFFFFu);
    }
    CRect client = ClientRectInWindow(window);
    client.OffsetRect(origin.x, origin.y);
    HWND caretWindow = nullptr;
    RECT caretRect;
    // The caret is put into the composed image, not into the surface, so it can blink without a
    // repaint. Flipping the colour bits leaves the top byte alone. It comes before the children,
    // which therefore cover it.
    if (ShownCaret(&caretWindow, &caretRect) && caretWindow == window.handle) {
        CRect caret(caretRect);
        caret.OffsetRect(client.left, client.top);
        caret = caret & client & visible;
        for (int y = caret.top; y < caret.bottom; ++y)
            for (int x = caret.left; x < caret.right; ++x)
                target.At(x, y) ^= 0x00FFFFFFu;
    }
    CRect childClip = client & visible;
    if (childClip.IsRectEmpty())
        return;
    // The first child is the topmost, so drawing runs from the last to the first.
    for (auto it = window.children.rbegin(); it != window.children.rend(); ++it) {
        Window* child = Find(*it);
        if (child == nullptr || (child->style & WS_VISIBLE) == 0)
            continue;
        ComposeInto(target, *child, POINT { client.left + child->rect.left, client.top + child->rect.top }, childClip);
    }
}

HBRUSH BrushOf(HANDLE background)
{
    auto value = reinterpret_cast<std::uintptr_t>(background);
    if (value == 0)
        return nullptr;
    // Small values are not handles but a system colour index plus one, which leaves zero free to
    // mean no brush: the value 6 selects colour 5.
    if (value <= static_cast<std::uintptr_t>(COLOR_COUNT))
        return GetSysColorBrush(static_cast<int>(value) - 1);
    return static_cast<HBRUSH>(background);
}

} // namespace

// Marks the screen image as out of date: the count moves on, so a caller that remembered
// ScreenGeneration can tell, and the driver is told at once.
void ScreenChanged()
{
    Paint().generation++;
    CurrentDriver().ScreenChanged();
}

void WindowResized(Window& window) { EnsureSurface(window); }

unsigned long ScreenGeneration() { return Paint().generation; }

void PaintFrameIfNeeded(HWND handle)
{
    Window* window = Find(handle);
    if (window == nullptr || !window->framePending)
        return;
    // Cleared before the send, so a paint started from within the WM_NCPAINT handler does not draw
    // the frame a second time.
    window->framePending = false;
    // A window whose client area fills it entirely has no frame to draw. The wParam of 1 stands
    // for the whole frame.
    if (ClientRectInWindow(*window) != CRect(0, 0, window->rect.Width(), window->rect.Height()))
        SendMessage(handle, WM_NCPAINT, 1, 0);
}

HDC LendWindowFrame(HWND handle)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return nullptr;
    gfx::Region visible(CRect(0, 0, window->rect.Width(), window->rect.Height()));
    visible.Subtract(ClientRectInWindow(*window));
    return Lend(handle, POINT { 0, 0 }, visible);
}

// Returns 0 when the class has no brush. As the answer to WM_ERASEBKGND, that makes BeginPaint
// report in fErase that the background is still to be erased.
LRESULT EraseWithClassBrush(HWND handle, HDC dc)
{
    Window* window = Find(handle);
    if (window == nullptr || dc == nullptr)
        return 0;
    HBRUSH brush = BrushOf(window->windowClass->background);
    if (brush == nullptr)
        return 0;
    RECT client;
    GetClientRect(handle, &client);
    FillRect(dc, &client, brush);
    return 1;
}

// Lets the window draw itself into a foreign context by message; the update region and the pending
// flags are not touched here.
void PaintWindowInto(HWND window, HDC dc, bool erase)
{
    SendMessage(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | (erase ? PRF_ERASEBKGND : 0));
}

void ComposeScreen(gfx::Surface& screen)
{
    gfx::Surface& desktop = DesktopSurface();
    if (screen.Width() != desktop.Width() || screen.Height() != desktop.Height())
        screen.Reset(desktop.Width(), desktop.Height());
    // Replaces the whole pixel buffer, which is why the sizes were matched first.
    screen.Pixels() = desktop.Pixels();
    const auto& tops = TopLevels();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* window = Find(*it);
        if (window == nullptr || (window->style & WS_VISIBLE) == 0)
            continue;
        ComposeInto(screen, *window, POINT { window->rect.left, window->rect.top }, screen.Bounds());
    }
}

// The picture covers the whole window with its frame, its visible children and the caret if shown.
// An unknown handle gives an empty surface.
gfx::Surface ComposeWindow(HWND handle)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return {};
    gfx::Surface picture(window->rect.Width(), window->rect.Height(), 0xFFFFFFFFu);
    ComposeInto(picture, *window, POINT { 0, 0 }, picture.Bounds());
    return picture;
}

} // namespace velk::win

using namespace velk::win;
namespace gfx = velk::gfx;

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase)
{
    if (handle == nullptr || IsDesktop(handle)) {
        // Goes through a copy of the list. With no window named, every top-level window is
        // invalidated with its frame and children.
        for (HWND top : std::vector<HWND>(TopLevels()))
            InvalidateTree(top, nullptr, erase, true, true);
        return TRUE;
    }
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    if (rect == nullptr) {
        Invalidate(*window, gfx::Region(ClientArea(*window)), erase);
    } else {
        CRect area(*rect);
        // Puts swapped edges in order, so a rectangle given from right to left still covers its
        // area.
        area.NormalizeRect();
        Invalidate(*window, gfx::Region(area), erase);
    }
    return TRUE;
}

BOOL InvalidateRgn(HWND handle, HRGN region, BOOL erase)
{
    if (region == nullptr)
        return InvalidateRect(handle, nullptr, erase);
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    Invalidate(*window, region->region, erase);
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    if (rect == nullptr) {
        Validate(*window, nullptr);
    } else {
        gfx::Region area(*rect);
        Validate(*window, &area);
    }
    return TRUE;
}

BOOL ValidateRgn(HWND handle, HRGN region)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    Validate(*window, region ? &region->region : nullptr);
    return TRUE;
}

BOOL GetUpdateRect(HWND handle, RECT* rect, BOOL erase)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    if (rect != nullptr)
        *rect = window->update.Bounds();
    // Read before the erase message, so the result tells what was pending on entry, whatever the
    // handler does.
    bool any = !window->update.IsEmpty();
    if (any && erase && window->erasePending) {
        // The erase happens now; the paint stays pending.
        window->erasePending = false;
        gfx::Region area = window->update;
        if (HDC dc = LendClient(handle, &area)) {
            SendMessage(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
            ReleaseDC(handle, dc);
        }
    }
    return any ? TRUE : FALSE;
}

int GetUpdateRgn(HWND handle, HRGN region, BOOL /*erase*/)
{
    Window* window = Find(handle);
    if (window == nullptr || region == nullptr)
        return ERROR;
    region->region = window->update;
    if (window->update.IsEmpty())
        return NULLREGION;
    return window->update.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Paints at once by dispatching a WM_PAINT of its own, past the queue. A hidden or suspended
// window keeps its update region for later, and the call still returns TRUE.
BOOL UpdateWindow(HWND handle)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    if (!IsShownOnScreen(*window) || window->redrawSuspended)
        return TRUE;
    if (window->update.IsEmpty() && !window->framePending && !window->internalPaint)
        return TRUE;
    MSG paint {};
    paint.hwnd = handle;
    paint.message = WM_PAINT;
    DispatchMessage(&paint);
    return TRUE;
}

BOOL RedrawWindow(HWND handle, const RECT* rect, HRGN region, UINT flags)
{
    if (handle == nullptr)
        handle = GetDesktopWindow();
    if (IsDesktop(handle)) {
        for (HWND top : std::vector<HWND>(TopLevels()))
            RedrawWindow(top, nullptr, nullptr, flags | RDW_ALLCHILDREN);
        return TRUE;
    }
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    gfx::Region area;
    const gfx::Region* areaPointer = nullptr;
    if (region != nullptr) {
        area = region->region;
        areaPointer = &area;
    } else if (rect != nullptr) {
        area = gfx::Region(*rect);
        areaPointer = &area;
    }
    bool children = (flags & RDW_ALLCHILDREN) != 0;
    // The flags are handled in a fixed order: invalidate, internal paint, validate, then update. A
    // call that combines them therefore paints what is left after validation.
    if (flags & RDW_INVALIDATE)
        InvalidateTree(handle, areaPointer, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0, children);
    if (flags & RDW_INTERNALPAINT)
        window->internalPaint = true;
    if (flags & RDW_VALIDATE) {
        Validate(*window, areaPointer);
        if (flags & RDW_NOFRAME)
            window->framePending = false;
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        UpdateWindow(handle);
        if (children) {
            // Walks the tree with a stack, so a parent is updated before its children. Children
            // are read after the update and through a fresh lookup, because a paint handler may
            // change or destroy windows.
            std::vector<HWND> pending { handle };
            while (!pending.empty()) {
                HWND current = pending.back();
                pending.pop_back();
                if (current != handle)
                    UpdateWindow(current);
                if (Window* w = Find(current))
                    pending.insert(pending.end(), w->children.begin(), w->children.end());
            }
        }
    }
    return TRUE;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint)
{
    if (paint == nullptr)
        return nullptr;
    *paint = PAINTSTRUCT {};
    // Comes before the lookup because the WM_NCPAINT handler may destroy the window.
    PaintFrameIfNeeded(handle);
    Window* window = Find(handle);
    if (window == nullptr)
        return nullptr;
    window->beganPaint = true;
    // The region and flags are taken and cleared before WM_ERASEBKGND goes out. What a handler
    // invalidates from then on counts as new and leads to another WM_PAINT, instead of being wiped
    // out here.
    gfx::Region area = window->update;
    bool erase = window->erasePending;
    window->update.Clear();
    window->erasePending = false;
    window->internalPaint = false;
    HDC dc = LendClient(handle, &area);
    if (dc == nullptr)
        return nullptr;
    paint->hdc = dc;
    paint->rcPaint = area.Bounds();
    // The handler returns non-zero when it erased, so fErase becomes TRUE when the painter still
    // has to do it.
    if (erase)
        paint->fErase = SendMessage(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

// Gives back the context and no more; the update region was already emptied by BeginPaint.
BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint)
{
    if (paint == nullptr)
        return FALSE;
    ReleaseDC(handle, paint->hdc);
    return TRUE;
}

HDC GetDC(HWND handle)
{
    if (handle == nullptr || IsDesktop(handle)) {
        HDC dc = CreateSurfaceDC(&DesktopSurface());
        // Desktop contexts are recorded too, with a null window, because ReleaseDC refuses a
        // context it does not find in the table.
        if (dc != nullptr)
            Paint().lent.emplace(dc, LentContext { nullptr, nullptr });
        return dc;
    }
    return LendClient(handle, nullptr);
}

HDC GetWindowDC(HWND handle)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return GetDC(nullptr);
    // The visible region is the full window rectangle, so this context can draw over frame and
    // client area alike.
    return Lend(handle, POINT { 0, 0 }, gfx::Region(CRect(0, 0, window->rect.Width(), window->rect.Height())));
}

int ReleaseDC(HWND /*window*/, HDC dc)
{
    auto& lent = Paint().lent;
    auto found = lent.find(dc);
    if (found == lent.end())
        return 0;
    // The context goes before its entry: erasing the entry may free the last hold on the window,
    // and with it the surface the context points to.
    DeleteDC(dc);
    lent.erase(found);
    // Drawing made through a context is announced here, on release, and not call by call.
    ScreenChanged();
    return 1;
}

HWND WindowFromDC(HDC dc)
{
    auto& lent = Paint().lent;
    auto found = lent.find(dc);
    return found == lent.end() ? nullptr : found->second.window;
}

BOOL ScrollWindow(HWND handle, int dx, int dy, const RECT* scrollRect, const RECT* clipRect)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    EnsureSurface(*window);
    CRect client = ClientRectInWindow(*window);
    CRect area = scrollRect ? CRect(*scrollRect) : CRect(0, 0, client.Width(), client.Height());
    area = area & CRect(0, 0, client.Width(), client.Height());
    if (clipRect != nullptr)
        area = area & CRect(*clipRect);
    if (area.IsRectEmpty())
        return TRUE;
    // Source and target overlap, so the pixels are read from a copy; otherwise rows already moved
    // would be read again.
    gfx::Surface copy = window->surface.Copy(CRect(area.left + client.left, area.top + client.top, area.right + client.left,
        area.bottom + client.top));
    for (int y = 0; y < copy.Height(); ++y) {
        int targetY = area.top + y + dy;
        // Pixels that would land outside the area are dropped, so nothing beyond it is
        // overwritten.
        if (targetY < area.top || targetY >= area.bottom)
            continue;
        for (int x = 0; x < copy.Width(); ++x) {
            int targetX = area.left + x + dx;
            if (targetX < area.left || targetX >= area.right)
                continue;
            window->surface.At(targetX + client.left, targetY + client.top) = copy.At(x, y);
        }
    }
    // What the moved picture no longer covers must be repainted: in an area 100 high with dy =
    // -10, the picture now ends at 90 and the rows 90 to 100 are left.
    gfx::Region uncovered(area);
    CRect moved = area;
    moved.OffsetRect(dx, dy);
    uncovered.Subtract(moved & area);
    // What was waiting to be painted moves with the picture.
    window->update.Offset(dx, dy);
    // Added after the pending region was shifted, so that the newly uncovered strip is not moved
    // along with it.
    Invalidate(*window, uncovered, true);
    // Children move along only when the whole client area scrolls. Their surfaces need no change,
    // since composition places them by their rectangles.
    if (scrollRect == nullptr)
        for (HWND child : window->children)
            if (Window* c = Find(child))
                c->rect.OffsetRect(dx, dy);
    ScreenChanged();
    return TRUE;
}

CClientDC::CClientDC(HWND target) : window(target) { Attach(::GetDC(target)); }
// Detach takes the handle out of the object, and ReleaseDC then deletes the context and removes
// its table entry.
CClientDC::~CClientDC() { ::ReleaseDC(window, Detach()); }

CWindowDC::CWindowDC(HWND target) : window(target) { Attach(::GetWindowDC(target)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(window, Detach()); }

CPaintDC::CPaintDC(HWND target) : window(target) { Attach(::BeginPaint(target, &m_ps)); }
CPaintDC::~CPaintDC()
{
    // The handle is also kept in m_ps, from where EndPaint releases it, so the result of Detach is
    // not needed.
    Detach();
    ::EndPaint(window, &m_ps);
}
