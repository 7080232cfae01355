// A sample drawing in the looks the controls and widgets compose from the drawing layer, written
// as sample-drawing.png into the test build folder for a person to look at. The test also checks
// the pixels that the button face geometry fixes and that the file reads back unchanged.

#include "Canvas.h"

#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/ImageIO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace velk::gfx;
using namespace velk::gfx::test;

namespace {

// The bevel colours are fixed here so that the drawing code and the pixel checks compare against
// the same values.
constexpr COLORREF Highlight = RGB(255, 255, 255);
constexpr COLORREF Shadow = RGB(128, 128, 128);
constexpr COLORREF Face = RGB(192, 192, 192);

// Down and Focus get a two-pixel frame and a dotted box around the caption, Up a one-pixel frame
// and no box. Down also shifts the caption by a pixel.
enum class Look { Down, Focus, Up };

// Draws connected lines through the points. The last point is not painted, so a closed shape has
// to repeat its first point, and callers choose end points one step beyond the last pixel they
// want. The list needs at least one point, since the first is read straight away.
void Path(CDC& dc, std::initializer_list<POINT> points)
{
    auto point = points.begin();
    dc.MoveTo(*point);
    for (++point; point != points.end(); ++point)
        dc.LineTo(*point);
}

// A record-action button face: inside-frame border, bevel lines, centred caption.
void DrawButton(CDC& dc, CRect r, Look look, const char* caption, CFont& font, bool disabled = false)
{
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    CPen highlight(PS_SOLID, 1, Highlight), shadow(PS_SOLID, 1, Shadow);
    // An inside-frame pen keeps the two-pixel border within r, so the bevel offsets below can
    // count inward from the edges. R and B are exclusive: the frame's last column is R - 1.
    CPen frame(PS_INSIDEFRAME, look == Look::Up ? 1 : 2, GetSysColor(COLOR_WINDOWFRAME));
    CBrush back(Face);
    CPen* oldPen = dc.SelectObject(&frame);
    CBrush* oldBrush = dc.SelectObject(&back);
    dc.Rectangle(L, T, R, B);
    switch (look) {
    case Look::Down:
        dc.SelectObject(&shadow);
        Path(dc, { { L + 2, B - 3 }, { L + 2, T + 2 }, { R - 2, T + 2 } });
        break;
    case Look::Focus:
        // The highlight and shadow paths interlock without overlapping. The first highlight row
        // ends at R - 3, and the shadow column at R - 3 climbs only to T + 3, one row below it.
        // Changing an end point by one leaves a gap or recolours a corner.
        dc.SelectObject(&highlight);
        Path(dc, { { L + 2, B - 3 }, { L + 2, T + 2 }, { R - 2, T + 2 } });
        Path(dc, { { L + 3, B - 4 }, { L + 3, T + 3 }, { R - 3, T + 3 } });
        dc.SelectObject(&shadow);
        Path(dc, { { L + 3, B - 3 }, { R - 3, B - 3 }, { R - 3, T + 2 } });
        Path(dc, { { L + 4, B - 4 }, { R - 4, B - 4 }, { R - 4, T + 3 } });
        break;
    case Look::Up:
        dc.SelectObject(&highlight);
        Path(dc, { { L + 1, B - 2 }, { L + 1, T + 1 }, { R - 1, T + 1 } });
        Path(dc, { { L + 2, B - 3 }, { L + 2, T + 2 }, { R - 2, T + 2 } });
        dc.SelectObject(&shadow);
        Path(dc, { { L + 2, B - 2 }, { R - 2, B - 2 }, { R - 2, T + 1 } });
        Path(dc, { { L + 3, B - 3 }, { R - 3, B - 3 }, { R - 3, T + 2 } });
        break;
    }

    CFont* oldFont = dc.SelectObject(&font);
    CPen dotted(PS_DOT, 1, GetSysColor(COLOR_WINDOWFRAME));
    dc.SelectObject(&dotted);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    // With centred alignment the x given to the text call is the middle of the caption. Alignment,
    // text colour and background mode are not put back at the end, so later drawing has to set its
    // own.
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    TEXTMETRIC metrics {};
    dc.GetTextMetrics(&metrics);
    const CSize extent = dc.GetTextExtent(caption);
    int x = (L + R) / 2, y = (T + B) / 2;
    if (look == Look::Down)
        ++x, ++y;
    // The box is the caption plus a margin of two, held at least two pixels inside the button. For
    // the button (10, 10, 85, 40) the centre is (47, 25); a caption of 30 by 13 would give (30,
    // 17, 64, 33). Longer captions are cut at the limits.
    const CRect box(std::max(x - extent.cx / 2 - 2, L + 2), std::max(y - extent.cy / 2 - 2, T + 2),
        std::min(x + extent.cx / 2 + 2, R - 2), std::min(y + extent.cy / 2 + 2, B - 2));
    if (disabled) {
        CBrush black(RGB(0, 0, 0));
        // With no output function, GrayString takes the LPARAM as a pointer to the text itself.
        // Moving in by two and reducing the size by four removes the margin added to the box.
        dc.GrayString(&black, nullptr, reinterpret_cast<LPARAM>(caption), static_cast<int>(std::strlen(caption)), box.left + 2,
            box.top + 2, box.Width() - 4, box.Height() - 4);
    } else {
        dc.ExtTextOut(x, y - metrics.tmHeight / 2, ETO_CLIPPED, &box, caption);
    }
    if (look != Look::Up)
        Path(dc, { { box.left, box.top }, { box.right, box.top }, { box.right, box.bottom }, { box.left, box.bottom }, { box.left, box.top } });
    // The pens and brush selected above are locals, so the caller's objects go back in before the
    // destructors run.
    dc.SelectObject(oldFont);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// Draws a two-pixel sunken border inside r, grey over black at the top left and white over face
// colour at the bottom right. The highlight path aims at t - 1, one row above r, because the end
// point is left out and row t should still be painted.
void Sunken(CDC& dc, CRect r)
{
    CPen black(PS_SOLID, 1, RGB(0, 0, 0)), shadow(PS_SOLID, 1, Shadow), highlight(PS_SOLID, 1, Highlight), face(PS_SOLID, 1, Face);
    const int l = r.left, t = r.top, rr = r.right, b = r.bottom;
    CPen* old = dc.SelectObject(&black);
    Path(dc, { { l + 1, b - 3 }, { l + 1, t + 1 }, { rr - 2, t + 1 } });
    dc.SelectObject(&shadow);
    Path(dc, { { l, b - 2 }, { l, t }, { rr - 1, t } });
    dc.SelectObject(&highlight);
    Path(dc, { { l, b - 1 }, { rr - 1, b - 1 }, { rr - 1, t - 1 } });
    dc.SelectObject(&face);
    Path(dc, { { l + 1, b - 2 }, { rr - 2, b - 2 }, { rr - 2, t } });
    dc.SelectObject(old);
}

void DrawSample(CDC& dc)
{
    // A negative height asks for the character height rather than the cell height, which is why
    // rows and boxes below are sized from measured text.
    CFont font;
    font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
    dc.FillSolidRect(CRect(0, 0, 320, 200), Face);

    // The test reads fixed pixels of the first and third buttons, so moving or resizing them means
    // changing those checks too.
    DrawButton(dc, CRect(10, 10, 85, 40), Look::Up, "Next", font);
    DrawButton(dc, CRect(95, 10, 170, 40), Look::Focus, "Previous", font);
    DrawButton(dc, CRect(180, 10, 255, 40), Look::Down, "Append", font);
    DrawButton(dc, CRect(10, 50, 85, 80), Look::Up, "Disabled", font, true);

    // A combo imitation: white text box with a sunken border and a button with an arrow.
    CRect combo(95, 50, 255, 71);
    CBrush white(RGB(255, 255, 255));
    CPen whitePen(PS_SOLID, 1, RGB(255, 255, 255));
    CBrush* oldBrush = dc.SelectObject(&white);
    CPen* oldPen = dc.SelectObject(&whitePen);
    // The white pen matters here: it makes the outline part of the fill. The two pixels left free
    // on each side are what Sunken paints next.
    dc.Rectangle(combo.left + 2, combo.top + 2, combo.right - 2, combo.bottom - 2);
    Sunken(dc, combo);
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetBkMode(OPAQUE);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    const CRect text(combo.left + 3, combo.top + 3, combo.right - 3, combo.bottom - 2);
    dc.ExtTextOut(text.left, text.top, ETO_CLIPPED, &text, "Smith & Jones, Ltd.");
    // The button is drawn after the text and covers the right end of the box, hiding any caption
    // that runs that far.
    RECT button { combo.right - 19, combo.top + 2, combo.right - 2, combo.bottom - 2 };
    dc.DrawEdge(&button, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    dc.SelectStockObject(BLACK_PEN);
    const int arrowY = button.top + (button.bottom - button.top - 4) / 2;
    // The button is 17 pixels wide, so the rows of the arrow are 7, 5, 3 and 1 pixels long, each
    // starting one column further right.
    for (int i = 0; i < 4; ++i) {
        dc.MoveTo(button.left + 5 + i, arrowY + i);
        dc.LineTo(button.right - 5 - i, arrowY + i);
    }

    // A tooltip box.
    CBrush tipFill(RGB(255, 255, 128));
    dc.SelectObject(&tipFill);
    dc.SelectStockObject(BLACK_PEN);
    CFont tipFont;
    tipFont.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        DEFAULT_PITCH | FF_SWISS, "Arial");
    dc.SelectObject(&tipFont);
    const CSize tipText = dc.GetTextExtent("Go to the next record");
    const CRect tip(10, 90, 10 + tipText.cx + 10, 90 + tipText.cy + 7);
    dc.Rectangle(&tip);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(tip.left + 3, tip.top + 1, "Go to the next record");

    // Frame controls: check box, radio button and scroll arrows in their states.
    RECT control { 10, 112, 23, 125 };
    dc.DrawFrameControl(&control, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    control = RECT { 28, 112, 40, 124 };
    dc.DrawFrameControl(&control, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
    const UINT arrows[] = { DFCS_SCROLLUP, DFCS_SCROLLDOWN | DFCS_PUSHED, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT | DFCS_INACTIVE };
    for (int i = 0; i < 4; ++i) {
        control = RECT { 46 + 18 * i, 110, 62 + 18 * i, 126 };
        dc.DrawFrameControl(&control, DFC_SCROLL, arrows[i]);
    }

    // A list: sunken white box with rows and a selected one.
    CRect list(180, 90, 310, 190);
    dc.FillSolidRect(&list, RGB(255, 255, 255));
    // DrawEdge shrinks this copy to the area inside the border, and the rows are laid out in it.
    RECT edge = list;
    dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    dc.SelectObject(&font);
    // A hex escape takes in every hex digit that follows. These names work because the next letter
    // is not one; before a letter from a to f the literal would have to be split.
    const char* rows[] = { "Aalto", "Bj\xF6rk", "C\xE9zanne", "D\xFCrer", "Escher", "Fr\x80nch" };
    TEXTMETRIC metrics {};
    dc.GetTextMetrics(&metrics);
    // The inside of the list is 96 pixels high, so six rows fit while tmHeight is at most 16. A
    // row is clipped to itself, not to the list.
    for (int i = 0; i < 6; ++i) {
        CRect row(edge.left, edge.top + i * metrics.tmHeight, edge.right, edge.top + (i + 1) * metrics.tmHeight);
        const bool selected = i == 2;
        dc.SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        dc.SetBkColor(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        dc.ExtTextOut(row.left + 2, row.top, ETO_OPAQUE | ETO_CLIPPED, &row, rows[i]);
        if (selected)
            dc.DrawFocusRect(&row);
    }

    // Lines in every direction and a filled polygon.
    dc.SelectStockObject(BLACK_PEN);
    // The remainders minus 8 stay between -8 and 8, which keeps the ends within 30 pixels of (60,
    // 160). For i = 1 they are -3 and -5, giving 30 * -3 / 8 = -11 and 20 * -5 / 8 = -12, so the
    // line goes to (49, 148).
    for (int i = 0; i < 16; ++i) {
        dc.MoveTo(60, 160);
        dc.LineTo(60 + (i % 2 ? 30 : 20) * ((i * 73) % 17 - 8) / 8, 160 + (i % 2 ? 20 : 30) * ((i * 37) % 17 - 8) / 8);
    }
    CBrush red(RGB(200, 0, 0));
    dc.SelectObject(&red);
    const POINT star[] = { { 130, 130 }, { 140, 185 }, { 105, 150 }, { 155, 150 }, { 120, 185 } };
    // The star's outline crosses itself and goes round its centre twice. Winding mode fills the
    // centre, alternate mode would leave it empty.
    dc.SetPolyFillMode(WINDING);
    dc.Polygon(star, 5);

    CRect wrapped(10, 130, 50, 195);
    dc.SetTextColor(RGB(0, 0, 128));
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText("Word break for &multi-line labels", &wrapped, DT_WORDBREAK | DT_CENTER);

    // The first saved font, brush and pen go back here, before the local objects selected since
    // then are destroyed.
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

TEST(SampleDrawing, ButtonFacesTextAndShapesAsAPersonSeesThem)
{
    Canvas canvas(320, 200);
    CDC dc;
    dc.Attach(canvas.dc);
    DrawSample(dc);
    dc.Detach();

    // The raised face of the Up button (10, 10, 85, 40): one-pixel black frame, white bevel
    // lines at rows and columns 11 and 12, grey ones at columns 83/82 and rows 38/37.
    EXPECT_EQ(canvas.At(10, 10), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(11, 11), Highlight);
    EXPECT_EQ(canvas.At(12, 37), Highlight); // (L+2, B-3) is the first point of the inner line
    EXPECT_EQ(canvas.At(12, 38), Shadow);    // the outer shadow line along the bottom
    EXPECT_EQ(canvas.At(83, 11), Highlight); // the top highlight line ends just before R-1
    EXPECT_EQ(canvas.At(83, 12), Shadow);    // the right shadow line stops short of T+1
    EXPECT_EQ(canvas.At(84, 11), RGB(0, 0, 0)); // the frame column R-1
    EXPECT_EQ(canvas.At(84, 39), RGB(0, 0, 0));
    // The pressed button's two-pixel frame and its single shadow line.
    EXPECT_EQ(canvas.At(181, 11), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(182, 12), Shadow);
    // The pixel diagonally inside the shadow corner is plain face colour, which shows that the
    // pressed look has one bevel line, not two.
    EXPECT_EQ(canvas.At(183, 13), Face);

    const std::string path = std::string(VELK_GFX_SAMPLE_DIR) + "/sample-drawing.png";
    auto saved = SavePng(canvas.surface, path);
    // A failed save ends the test here, so an older picture in the folder cannot be loaded and
    // compared instead.
    ASSERT_TRUE(saved) << saved.GetError().Text();
    auto loaded = LoadImageFile(path);
    ASSERT_TRUE(loaded) << loaded.GetError().Text();
    EXPECT_EQ(loaded.Value().pixels, canvas.surface);
}

} // namespace
