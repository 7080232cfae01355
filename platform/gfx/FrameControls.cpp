// The classic frame controls: scroll arrows, push buttons, check boxes and radio buttons.

#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/Internal.h"

#include <algorithm>
#include <cmath>

using namespace velk::gfx;

namespace {

// Paints the controls straight onto a device context's surface. DrawFrameControl is the way in: it
// checks its arguments, clamps the rectangle and picks one helper from the type and the state
// bits. The helpers share no state and take their colours from GetSysColor. For arrows, push
// buttons and check boxes DrawEdge draws the border, and it has to run before any mark that lies
// on top of it; the radio button plots its own rings. Coordinates stay logical until the dc's
// Surface functions map them at the moment of painting.
constexpr int CheckBoxSize = 13;
constexpr int RadioSize = 12;

// BF_MIDDLE makes DrawEdge fill the interior as well, so callers of this need no background fill.
// CheckBox builds its own flags without it because it picks the interior colour itself.
UINT EdgeFlags(UINT state)
{
    UINT flags = BF_RECT | BF_MIDDLE;
    if (state & DFCS_FLAT)
        flags |= BF_FLAT;
    if (state & DFCS_MONO)
        flags |= BF_MONO;
    return flags;
}

void FillLogical(HDC dc, const CRect& rect, COLORREF color) { FillSurfaceRect(*dc, dc->SurfaceRect(rect), PixelFromColor(color)); }

// A solid triangle pointing in direction (DFCS_SCROLLUP ... DFCS_SCROLLRIGHT), centred in box.
void Arrow(HDC dc, const CRect& box, UINT direction, int dx, int dy, COLORREF color)
{
    // The size is at least 1, so even a tiny box gets one pixel. A 16 by 16 box gives (16 - 3) / 3
    // = 4 rows, 1, 3, 5 and 7 pixels wide.
    const int size = std::max(1, (std::min(box.Width(), box.Height()) - 3) / 3);
    const bool vertical = direction == DFCS_SCROLLUP || direction == DFCS_SCROLLDOWN;
    // Along the arrow's axis it takes size rows; across, 2 × size − 1 pixels.
    const int start = vertical ? box.top + (box.Height() - size) / 2 : box.left + (box.Width() - size) / 2;
    const int centre = vertical ? box.left + (box.Width() - 1) / 2 : box.top + (box.Height() - 1) / 2;
    for (int i = 0; i < size; ++i) {
        const bool tipFirst = direction == DFCS_SCROLLUP || direction == DFCS_SCROLLLEFT;
        // Up and left arrows start at the tip and widen; down and right arrows start at the wide
        // side and narrow. With size 4, half runs 0, 1, 2, 3 or 3, 2, 1, 0.
        const int half = tipFirst ? i : size - 1 - i;
        if (vertical)
            FillLogical(dc, CRect(centre - half + dx, start + i + dy, centre + half + 1 + dx, start + i + 1 + dy), color);
        else
            FillLogical(dc, CRect(start + i + dx, centre - half + dy, start + i + 1 + dx, centre + half + 1 + dy), color);
    }
}

void ScrollArrow(HDC dc, const CRect& rect, UINT state)
{
    const bool pushed = (state & DFCS_PUSHED) != 0;
    RECT edge = rect;
    // A pushed arrow button gets a flat edge instead of a sunken one; the arrow's one-pixel shift
    // below completes the pressed look.
    DrawEdge(dc, &edge, EDGE_RAISED, EdgeFlags(state) | (pushed ? BF_FLAT : 0));
    UINT direction = state & 0x1F;
    if (direction == DFCS_SCROLLCOMBOBOX)
        direction = DFCS_SCROLLDOWN;
    // Any other direction code leaves just the empty button, and DrawFrameControl still returns
    // TRUE for it.
    if (direction > DFCS_SCROLLRIGHT)
        return;
    const int shift = pushed ? 1 : 0;
    if (state & DFCS_INACTIVE) {
        // The highlight copy, one pixel further down and right, must come first: the shadow arrow
        // then covers all but its rim, which gives the engraved look.
        Arrow(dc, rect, direction, shift + 1, shift + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        Arrow(dc, rect, direction, shift, shift, GetSysColor(COLOR_BTNSHADOW));
    } else {
        Arrow(dc, rect, direction, shift, shift, GetSysColor(COLOR_BTNTEXT));
    }
}

void CheckBox(HDC dc, const CRect& rect, UINT state)
{
    // The box keeps its fixed size and is centred. In a smaller rectangle the offset turns
    // negative, so the box overhangs it.
    const int left = rect.left + (rect.Width() - CheckBoxSize) / 2;
    const int top = rect.top + (rect.Height() - CheckBoxSize) / 2;
    RECT box { left, top, left + CheckBoxSize, top + CheckBoxSize };
    // BF_ADJUST shrinks box to the area inside the edge. The fill and the tick below both rely on
    // that smaller rectangle.
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST | ((state & DFCS_MONO) ? BF_MONO : 0) | ((state & DFCS_FLAT) ? BF_FLAT : 0));
    const bool grey = (state & (DFCS_INACTIVE | DFCS_PUSHED)) != 0 || ((state & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED));
    FillLogical(dc, box, GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    if (!(state & DFCS_CHECKED))
        return;
    // A three-pixel-thick tick: down two steps, then up five.
    const COLORREF mark = GetSysColor((state & (DFCS_INACTIVE | DFCS_BUTTON3STATE)) ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
    const Pixel pixel = PixelFromColor(mark);
    for (int thickness = 0; thickness < 3; ++thickness) {
        // The tick covers columns 1 to 7 and rows 1 to 7 of the interior: each pass draws the same
        // one-pixel line, one row lower than the last.
        const int x0 = box.left + 1, y0 = box.top + 3 + thickness;
        for (int i = 0; i < 2; ++i)
            PlotSurfacePixel(*dc, dc->SurfaceX(x0 + i), dc->SurfaceY(y0 + i), pixel, R2_COPYPEN);
        for (int i = 0; i < 5; ++i)
            PlotSurfacePixel(*dc, dc->SurfaceX(x0 + 2 + i), dc->SurfaceY(y0 + 2 - i), pixel, R2_COPYPEN);
    }
}

void RadioButton(HDC dc, const CRect& rect, UINT state)
{
    const int left = rect.left + (rect.Width() - RadioSize) / 2;
    const int top = rect.top + (rect.Height() - RadioSize) / 2;
    const bool grey = (state & (DFCS_INACTIVE | DFCS_PUSHED)) != 0;
    const double centre = RadioSize / 2.0;
    for (int y = 0; y < RadioSize; ++y)
        for (int x = 0; x < RadioSize; ++x) {
            // Distances run from pixel centre to circle centre, hence the 0.5. Pixel (0, 0) lies
            // about 7.8 away, beyond the radius of 6, so the corners keep whatever was there
            // before.
            const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            if (distance >= centre)
                continue;
            // The anti-diagonal splits both rings into a dark upper-left and a light lower-right
            // half, which makes the button look sunken. Pixel (0, 5) is about 5.5 away with a sum
            // of 5, so it takes the outer shadow colour.
            const bool upperLeft = x + y < RadioSize - 1;
            int index = 0;
            if (distance >= centre - 1)
                index = upperLeft ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
            else if (distance >= centre - 2)
                index = upperLeft ? COLOR_3DDKSHADOW : COLOR_3DLIGHT;
            else if ((state & DFCS_CHECKED) && distance < 2)
                index = (state & DFCS_INACTIVE) ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT;
            else
                index = grey ? COLOR_BTNFACE : COLOR_WINDOW;
            PlotSurfacePixel(*dc, dc->SurfaceX(left + x), dc->SurfaceY(top + y), PixelFromColor(GetSysColor(index)), R2_COPYPEN);
        }
}

} // namespace

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state)
{
    if (!dc || !rect)
        return FALSE;
    const CRect box = ClampRect(*rect);
    switch (type) {
    case DFC_SCROLL:
        ScrollArrow(dc, box, state);
        return TRUE;
    case DFC_BUTTON:
        // The push bit is tested before the radio bit, and a button with neither is drawn as a
        // check box.
        if (state & DFCS_BUTTONPUSH) {
            RECT edge = box;
            DrawEdge(dc, &edge, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, EdgeFlags(state) | BF_ADJUST);
            // The caller's rectangle changes only here, to the area inside the push button's edge.
            if (state & DFCS_ADJUSTRECT)
                *rect = edge;
        } else if (state & DFCS_BUTTONRADIO) {
            RadioButton(dc, box, state);
        } else {
            CheckBox(dc, box, state);
        }
        return TRUE;
    default:
        return FALSE;
    }
}
