// The system icons of message boxes and dialogs, drawn by the platform at 32 by 32 pixels in the
// classic shapes: the red stop circle with a white cross, the blue question and information
// balloons, and the yellow warning triangle with a black exclamation mark.

#include "platform/widgets/SystemIcons.h"

#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"

#include <array>
#include <cstdint>
#include <memory>

namespace {

// Draws the system icons with ordinary drawing calls on first request and keeps them for later
// ones. LoadIcon checks the resource number, picks a slot in a static array and has Draw fill it
// if it is empty. Draw paints the chosen shape into a surface and turns that into an icon. The
// shapes use fixed coordinates, so they fit no other IconSize.
constexpr int IconSize = 32;

// The shape is a plain function pointer, so a lambda passed here cannot capture anything. The old
// pen and brush are selected back before the new ones are deleted, since an object still in use by
// a context must not be deleted.
void WithPenAndBrush(HDC dc, COLORREF outline, int width, COLORREF fill, void (*shape)(HDC))
{
    HPEN pen = CreatePen(PS_SOLID, width, outline);
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN previousPen = SelectObject(dc, pen);
    HBRUSH previousBrush = SelectObject(dc, brush);
    shape(dc);
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void Glyph(HDC dc, const char* text, COLORREF color, const RECT& box)
{
    HFONT font = CreateFont(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        DEFAULT_QUALITY, VARIABLE_PITCH | FF_ROMAN, "Times New Roman");
    HFONT previous = SelectObject(dc, font);
    // Keeps the fill of the shape visible around the letter.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    RECT rect = box;
    // DT_VCENTER works just together with DT_SINGLELINE.
    DrawText(dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    DeleteObject(font);
}

// The tail is drawn second and covers the ellipse's outline where they meet: its points (8, 22)
// and (14, 24) lie inside the ellipse, and the tip (6, 30) hangs below it.
void Balloon(HDC dc)
{
    Ellipse(dc, 1, 1, 30, 26);
    POINT tail[] = { { 8, 22 }, { 6, 30 }, { 14, 24 } };
    Polygon(dc, tail, 3);
}

// The caller owns the icon returned; null means no context could be made.
HICON Draw(unsigned which)
{
    velk::gfx::Surface picture(IconSize, IconSize, 0x00000000u);
    HDC dc = CreateSurfaceDC(&picture);
    if (dc == nullptr)
        return nullptr;
    switch (which) {
    case IconHand: {
        WithPenAndBrush(dc, RGB(128, 0, 0), 1, RGB(255, 0, 0), [](HDC context) { Ellipse(context, 1, 1, 31, 31); });
        HPEN cross = CreatePen(PS_SOLID, 4, RGB(255, 255, 255));
        HPEN previous = SelectObject(dc, cross);
        MoveToEx(dc, 10, 10, nullptr);
        LineTo(dc, 22, 22);
        MoveToEx(dc, 22, 10, nullptr);
        LineTo(dc, 10, 22);
        SelectObject(dc, previous);
        DeleteObject(cross);
        break;
    }
    case IconQuestion:
        WithPenAndBrush(dc, RGB(0, 0, 0), 1, RGB(255, 255, 255), Balloon);
        Glyph(dc, "?", RGB(0, 0, 255), RECT { 1, 0, 30, 26 });
        break;
    case IconAsterisk:
        WithPenAndBrush(dc, RGB(0, 0, 0), 1, RGB(255, 255, 255), Balloon);
        Glyph(dc, "i", RGB(0, 0, 255), RECT { 1, 0, 30, 26 });
        break;
    case IconExclamation:
        WithPenAndBrush(dc, RGB(0, 0, 0), 1, RGB(255, 255, 0), [](HDC context) {
            POINT triangle[] = { { 15, 1 }, { 30, 29 }, { 1, 29 } };
            Polygon(context, triangle, 3);
        });
        Glyph(dc, "!", RGB(0, 0, 0), RECT { 0, 6, 31, 30 });
        break;
    default: // the application: a small window
        WithPenAndBrush(dc, RGB(0, 0, 0), 1, RGB(255, 255, 255), [](HDC context) { Rectangle(context, 2, 4, 30, 28); });
        {
            RECT title { 3, 5, 29, 10 };
            FillRect(dc, &title, GetSysColorBrush(COLOR_ACTIVECAPTION));
        }
        break;
    }
    // The context draws into the surface, so it has to go before the surface is moved into the
    // icon.
    DeleteDC(dc);
    return CreateIconFromPixels(std::move(picture), {}, true);
}

} // namespace

HICON LoadIcon(HINSTANCE instance, const char* name)
{
    // A true string pointer is refused here; past this point the pointer is just a small number.
    if (instance != nullptr || name == nullptr || !IS_INTRESOURCE(name))
        return nullptr;
    auto number = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
    // Both bounds protect the array index: 32515 - 32512 gives slot 3, and the largest is 4.
    if (number < IconApplication || number > IconAsterisk)
        return nullptr;
    static std::array<std::unique_ptr<IconObject>, 5> icons;
    // The array keeps ownership and callers share the pointer. If drawing failed, the slot stays
    // null and the next call tries again.
    auto& slot = icons[number - IconApplication];
    if (!slot)
        slot.reset(Draw(number));
    return slot.get();
}
