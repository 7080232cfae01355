// Painting the button's face off screen in each of its looks, then copying it in one block.

#include "tolle/ButtonFace.h"

#include <algorithm>
#include <array>

#include "platform/gfx/Color.h"
#include "platform/gfx/GdiObjects.h"
#include "tolle/icons/ButtonIcons.h"

namespace velk::tolle {

namespace {

// A draw starts in DrawButtonFace, which has ComposeFace fill a bitmap as large as the target area
// in device pixels. ComposeFace chooses between a plain face with a caption, a face with a
// built-in icon and the user's own picture, and leaves the parts to DrawFace and DrawCaption. Two
// values travel side by side: the look asked for, and the drawn state that DrawnState derives from
// it. Built-in icons pass through one holder on the button, face.builtinPicture, which
// SelectPicture reloads.
constexpr int MaxGreyCaption = 256;

// A holder can exist without a picture. For an empty one ComposeFace falls back to the plain face,
// and DrawFace leaves the icon out.
bool HoldsPicture(const CPictureHolder& holder)
{
    const short type = holder.GetType();
    return type != PICTYPE_NONE && type != PICTYPE_UNINITIALIZED;
}

struct IconSet {
    UINT base;
    UINT alternateBase; // the vertical navigation icons
};

// By DefaultBitmaps 1..13; every other value but 0 is Undo.
constexpr std::array<IconSet, 13> iconSets {{
    {800, 800}, // Append
    {806, 890}, // Bottom
    {818, 818}, // Flush Changes
    {830, 902}, // Next Page
    {824, 896}, // Next Record
    {836, 836}, // Pack
    {848, 914}, // Previous Page
    {842, 908}, // Previous Record
    {854, 854}, // Refresh Record
    {860, 860}, // Reindex
    {866, 866}, // Search
    {812, 878}, // Toggle Deletion Status
    {872, 920}, // Top
}};
constexpr UINT UndoIconBase = 884;

// Draws connected segments with the pen now selected. LineTo leaves out its end point: with R =
// 64, a path ending at R - 1 stops at pixel 62 and spares the frame in column 63. The path must
// hold at least one point, since the first is read at once.
void Line(CDC* dc, std::initializer_list<POINT> path)
{
    const POINT* point = path.begin();
    dc->MoveTo(point->x, point->y);
    for (++point; point != path.end(); ++point)
        dc->LineTo(point->x, point->y);
}

// Callback for GrayString in DrawCaption, which passes the caption's characters through data. The
// text goes to the origin of the DC handed in; GrayString itself places the result on the face.
BOOL DrawGreyText(HDC dc, LPARAM data, int count)
{
    return ::TextOut(dc, 0, 0, reinterpret_cast<const char*>(data), count);
}

} // namespace

FaceState DrawnState(const CTolleCtrl& button, FaceState look)
{
    return button.GetEnabled() ? look : FaceState::Disabled;
}

UINT IconSetBase(int defaultBitmaps, bool alternate)
{
    // The table starts at value 1, so value 2 reads entry 1: 806, or 890 with alternate. Value 14
    // lies past the end and gives 884 whatever alternate says.
    if (defaultBitmaps < 1 || defaultBitmaps > static_cast<int>(iconSets.size()))
        return UndoIconBase;
    const IconSet& set = iconSets[static_cast<std::size_t>(defaultBitmaps - 1)];
    return alternate ? set.alternateBase : set.base;
}

CPictureHolder* SelectPicture(CTolleCtrl& button, FaceState state, bool large)
{
    if (button.DefaultBitmaps == 0)
        return &button.PictureProperty(state, button.UseAltBitmaps);
    // A set is six consecutive ids: pressed or focused, up and disabled in the small size, then
    // the same three in the large one. DefaultBitmaps 2 with the alternate set, large and
    // disabled, gives 890 + 3 + 2 = 895.
    UINT id = IconSetBase(button.DefaultBitmaps, button.UseAltBitmaps) + (large ? 3 : 0);
    if (state == FaceState::Up)
        id += 1;
    else if (state == FaceState::Disabled)
        id += 2;
    const control::COleControlModule* module = &TolleModule();
    if (button.ScaleButton && button.AmbientUserMode()) {
        // Through the window's module; without a window the previous picture stays.
        if (!button.m_hWnd || !button.face.moduleInstance)
            return &button.face.builtinPicture;
        module = control::COleControlModule::FromInstance(button.face.moduleInstance);
    }
    // Loading replaces the shared holder's picture, so a pointer returned earlier now leads to
    // this icon. CTolleCtrl::SelectPicture hands out the same holder without loading, which is why
    // SizeStepBeforeDraw calls this function when it needs the icon's size.
    button.face.builtinPicture.CreateFromPicture(module->IconResource(id));
    return &button.face.builtinPicture;
}

void DrawButtonFace(CTolleCtrl& button, CDC* dc, const CRect& bounds, FaceState look)
{
    CRect device = bounds;
    // The bitmap is measured in pixels, so the logical bounds are converted first, whatever
    // mapping mode the target uses.
    dc->LPtoDP(&device);
    const int width = device.Width();
    const int height = device.Height();
    if (width <= 0 || height <= 0)
        return;

    CDC offscreen;
    offscreen.CreateCompatibleDC(dc);
    CBitmap bitmap;
    // Made compatible with the target, not with offscreen: a new memory DC holds a monochrome
    // bitmap, and one compatible with it would lose the colours.
    bitmap.CreateCompatibleBitmap(dc, width, height);
    CBitmap* previousBitmap = offscreen.SelectObject(&bitmap);
    // Saved after the bitmap is selected, so that restoring undoes the composing's settings but
    // keeps the bitmap in place for the copy.
    const int saved = offscreen.SaveDC();
    ComposeFace(button, &offscreen, CRect(0, 0, width, height), look);
    offscreen.RestoreDC(saved);

    const int targetSaved = dc->SaveDC();
    // With MM_TEXT and both origins at zero, logical units equal device pixels, which is what the
    // converted rectangle holds. RestoreDC gives the caller its mapping back.
    dc->SetMapMode(MM_TEXT);
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
    dc->BitBlt(device.left, device.top, width, height, &offscreen, 0, 0, SRCCOPY);
    dc->RestoreDC(targetSaved);
    // A bitmap can't be deleted while it is selected into a DC, and bitmap is destroyed before
    // offscreen.
    offscreen.SelectObject(previousBitmap);
}

void ComposeFace(CTolleCtrl& button, CDC* dc, const CRect& bounds, FaceState look)
{
    const FaceState drawn = DrawnState(button, look);
    if (!button.UseBitmaps) {
        DrawFace(button, dc, bounds, drawn, FaceIcon::Without);
        if (button.CaptionVisible)
            DrawCaption(button, dc, bounds, drawn, look);
        return;
    }
    // A built-in icon takes the place of the caption: this branch returns before DrawCaption, even
    // with CaptionVisible set.
    if (button.DefaultBitmaps != 0) {
        DrawFace(button, dc, bounds, drawn, FaceIcon::BuiltIn);
        return;
    }
    CPictureHolder* picture = SelectPicture(button, drawn, false);
    if (HoldsPicture(*picture)) {
        // The user's picture covers the whole bounds, with no frame or bevel drawn around it.
        picture->Render(dc, bounds);
    } else {
        // The plain face of the look itself: a focused disabled button keeps its focus frame.
        DrawFace(button, dc, bounds, look, FaceIcon::Without);
    }
    if (button.CaptionVisible)
        DrawCaption(button, dc, bounds, drawn, look);
}

void DrawFace(CTolleCtrl& button, CDC* dc, const CRect& bounds, FaceState state, FaceIcon icon)
{
    const int L = bounds.left;
    const int T = bounds.top;
    const int R = bounds.right;
    const int B = bounds.bottom;
    CPen highlight(PS_SOLID, 1, CTolleCtrl::TranslateColor(button.HighlightColor));
    CPen shadow(PS_SOLID, 1, CTolleCtrl::TranslateColor(button.ShadowColor));
    CBrush face(CTolleCtrl::TranslateColor(button.BackColor));
    const bool thickFrame = state == FaceState::Down || state == FaceState::Focus;
    // PS_INSIDEFRAME keeps the two-pixel frame wholly within the rectangle; an ordinary wide pen
    // would straddle its edge.
    CPen frame(PS_INSIDEFRAME, thickFrame ? 2 : 1, ::GetSysColor(COLOR_WINDOWFRAME));

    CPen* previousPen = dc->SelectObject(&frame);
    CBrush* previousBrush = dc->SelectObject(&face);
    dc->Rectangle(L, T, R, B);

    CPictureHolder* picture = nullptr;
    CRect iconRect;
    if (icon == FaceIcon::BuiltIn) {
        const int w = R - L;
        const int h = B - T;
        // Both sides must reach 39 pixels for the large icon. A 64 by 32 face at the origin takes
        // the small one at x = 32 - 11 = 21, y = 16 - 10 = 6; at 64 by 48 the large one goes to
        // 16, 8. On a tiny face the position stops at 0.
        const bool large = w >= 39 && h >= 39;
        const int x = large ? std::max(0, L + w / 2 - 16) : std::max(0, L + w / 2 - 11);
        const int y = large ? std::max(0, T + h / 2 - 16) : std::max(0, T + h / 2 - 10);
        iconRect = CRect(x, y, x + icons::ButtonIconSize, y + icons::ButtonIconSize);
        picture = SelectPicture(button, state, large);
    }

    CPoint imageOffset(0, 0);
    switch (state) {
    case FaceState::Down:
        dc->SelectObject(&shadow);
        Line(dc, {{L + 2, B - 3}, {L + 2, T + 2}, {R - 2, T + 2}});
        imageOffset = CPoint(1, 1);
        break;
    case FaceState::Focus:
        dc->SelectObject(&highlight);
        Line(dc, {{L + 2, B - 3}, {L + 2, T + 2}, {R - 2, T + 2}});
        Line(dc, {{L + 3, B - 4}, {L + 3, T + 3}, {R - 3, T + 3}});
        dc->SelectObject(&shadow);
        Line(dc, {{L + 3, B - 3}, {R - 3, B - 3}, {R - 3, T + 2}});
        Line(dc, {{L + 4, B - 4}, {R - 4, B - 4}, {R - 4, T + 3}});
        break;
    case FaceState::Up:
    case FaceState::Disabled:
        dc->SelectObject(&highlight);
        Line(dc, {{L + 1, B - 2}, {L + 1, T + 1}, {R - 1, T + 1}});
        Line(dc, {{L + 2, B - 3}, {L + 2, T + 2}, {R - 2, T + 2}});
        dc->SelectObject(&shadow);
        Line(dc, {{L + 2, B - 2}, {R - 2, B - 2}, {R - 2, T + 1}});
        Line(dc, {{L + 3, B - 3}, {R - 3, B - 3}, {R - 3, T + 2}});
        break;
    }

    if (picture && HoldsPicture(*picture)) {
        CRect moved = iconRect;
        moved.OffsetRect(imageOffset.x, imageOffset.y);
        picture->Render(dc, moved);
        // Gets the unmoved rectangle even for a pressed button: the scan runs one pixel past the
        // icon's size, so it also covers an icon shifted by 1, 1.
        RecolorIcon(button, dc, iconRect);
    }
    // The pens and the brush are locals, so they must leave the DC before they are destroyed on
    // return.
    dc->SelectObject(previousPen);
    dc->SelectObject(previousBrush);
}

void RecolorIcon(const CTolleCtrl& button, CDC* dc, const CRect& iconRect)
{
    constexpr COLORREF standardFace = RGB(192, 192, 192);
    constexpr COLORREF standardShadow = RGB(128, 128, 128);
    constexpr COLORREF standardHighlight = RGB(255, 255, 255);
    const COLORREF back = CTolleCtrl::TranslateColor(button.BackColor);
    const COLORREF highlight = CTolleCtrl::TranslateColor(button.HighlightColor);
    const COLORREF shadow = CTolleCtrl::TranslateColor(button.ShadowColor);
    // With the standard colours each replacement would write back the same value, so the slow
    // pixel-by-pixel pass is skipped.
    if (back == standardFace && highlight == standardHighlight && shadow == standardShadow)
        return;
    // Pixels outside the bitmap read as CLR_INVALID and writes there are dropped, so an icon
    // rectangle that reaches past the face is harmless.
    for (int y = iconRect.top; y <= iconRect.top + icons::ButtonIconSize; ++y) {
        for (int x = iconRect.left; x <= iconRect.left + icons::ButtonIconSize; ++x) {
            const COLORREF pixel = dc->GetPixel(x, y);
            // One read and one chain of tests per pixel: a pixel that has just been given a new
            // colour isn't tested again, even if that colour equals another standard one.
            if (pixel == standardShadow)
                dc->SetPixel(x, y, shadow);
            else if (pixel == standardFace)
                dc->SetPixel(x, y, back);
            else if (pixel == standardHighlight)
                dc->SetPixel(x, y, highlight);
        }
    }
}

void DrawCaption(CTolleCtrl& button, CDC* dc, const CRect& bounds, FaceState state, FaceState look)
{
    const std::string& caption = button.InternalGetText();
    if (caption.empty())
        return;
    const int L = bounds.left;
    const int T = bounds.top;
    const int R = bounds.right;
    const int B = bounds.bottom;

    HGDIOBJ previousFont = ::SelectObject(dc->m_hDC, button.GetFontHandle());
    CPen dotted(PS_DOT, 1, ::GetSysColor(COLOR_WINDOWFRAME));
    CPen* previousPen = dc->SelectObject(&dotted);
    dc->SetTextColor(CTolleCtrl::TranslateColor(button.ForeColor));
    // Transparent mode lets the face show between the letters and in the gaps of the dotted line.
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextAlign(TA_CENTER | TA_TOP);

    TEXTMETRIC metrics {};
    dc->GetTextMetrics(&metrics);
    const int th = metrics.tmHeight;
    const CSize extent = dc->GetTextExtent(caption);

    int x = (L + R) / 2;
    int y = (T + B) / 2;
    // Follows the look, not the state, so a disabled button drawn with the Down look still shifts
    // its grey caption.
    if (look == FaceState::Down) {
        ++x;
        ++y;
    }
    // The text's extent plus two pixels a side, kept two pixels inside the face. For a 64 by 32
    // face and a 30 by 13 text the centre is 32, 16 and the box runs from 15, 8 to 49, 24. It
    // clips the text and is also the dotted box.
    const CRect box(std::max(x - extent.cx / 2 - 2, L + 2), std::max(y - extent.cy / 2 - 2, T + 2),
                    std::min(x + extent.cx / 2 + 2, R - 2), std::min(y + extent.cy / 2 + 2, B - 2));

    if (state == FaceState::Disabled) {
        CBrush black;
        black.CreateSolidBrush(RGB(0, 0, 0));
        const int count = static_cast<int>(std::min<std::size_t>(caption.size(), MaxGreyCaption));
        // Takes the two-pixel margins off again: the box above is 34 wide and leaves 30, the
        // text's own width.
        const int width = box.Width() - 4;
        const int height = box.Height() - 4;
        // A zero area would mean "the text's own extent" to the grey-string drawing; a text
        // box squeezed to nothing must draw nothing instead.
        if (width > 0 && height > 0)
            dc->GrayString(&black, DrawGreyText, reinterpret_cast<LPARAM>(caption.c_str()), count, box.left + 2,
                           box.top + 2, width, height);
    } else {
        if (button.Caption3DText) {
            dc->SetTextColor(CTolleCtrl::TranslateColor(button.HighlightColor));
            // The highlight copy goes one pixel right and down and must come first, so that the
            // real text covers it.
            dc->ExtTextOut(x + 1, y - th / 2 + 1, ETO_CLIPPED, &box, caption);
            dc->SetTextColor(CTolleCtrl::TranslateColor(button.ForeColor));
        }
        dc->ExtTextOut(x, y - th / 2, ETO_CLIPPED, &box, caption);
    }

    if (state == FaceState::Down || state == FaceState::Focus)
        Line(dc, {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom},
                  {box.left, box.top}});
    dc->SelectObject(previousPen);
    ::SelectObject(dc->m_hDC, previousFont);
}

} // namespace velk::tolle
