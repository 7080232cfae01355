// Text: faces and stock fonts, metrics, extents, alignment and the current position.

#include "Canvas.h"

#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/GdiObjects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

using namespace velk::gfx::test;

namespace {

// Checks text output through GDI-style calls: which face a font name resolves to, what is
// measured, and where the ink lands. Many expectations come from the same API, either from widths
// and metrics queried first or from a second canvas drawn with plain TextOut, so they do not
// depend on exact glyph shapes. Fonts made through the fixture are kept in its list and deleted in
// TearDown, once the canvases that selected them are gone. The text rendering mode is set without
// a device context, so the last test has to put it back.
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Red = RGB(255, 0, 0);

// A negative height sets the em size, a positive one the height of the whole cell. Italic is fixed
// to off here, so a test that needs it calls CreateFont itself.
HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL, bool underline = false)
{
    return CreateFont(height, 0, 0, 0, weight, FALSE, underline, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

// The smallest rectangle around the painted pixels.
CRect InkBounds(const Canvas& canvas)
{
    // Starts inside out, with left far beyond right, so the first pixel sets all four sides. Right
    // and bottom are exclusive: a single pixel at (3, 4) gives (3, 4)-(4, 5). With nothing painted
    // the rectangle stays inside out.
    CRect bounds(1 << 20, 1 << 20, -(1 << 20), -(1 << 20));
    for (const auto& [x, y] : canvas.Painted())
        bounds = CRect(std::min<int>(bounds.left, x), std::min<int>(bounds.top, y), std::max<int>(bounds.right, x + 1),
            std::max<int>(bounds.bottom, y + 1));
    return bounds;
}

class TextTest : public ::testing::Test {
protected:
    void Use(Canvas& canvas, HFONT chosen)
    {
        SelectObject(canvas.dc, chosen);
        // Leaves the cell behind the glyphs alone, so what a test finds on the canvas is ink.
        SetBkMode(canvas.dc, TRANSPARENT);
    }
    void TearDown() override
    {
        // Every canvas is gone by now; the fonts can go.
        for (HFONT made : fonts)
            DeleteObject(made);
    }
    HFONT Font(const char* face, int height, int weight = FW_NORMAL, bool underline = false)
    {
        // Recording the font lets a test write Font(...) inline as an argument without keeping the
        // handle for deletion.
        fonts.push_back(MakeFont(face, height, weight, underline));
        return fonts.back();
    }
    // Handles that TearDown deletes; a font created elsewhere must be added here or it is not
    // freed.
    std::vector<HFONT> fonts;
};

// An empty or unknown name falls back to the sans face instead of failing, and the lower-case name
// shows that case does not matter in the lookup.
TEST_F(TextTest, DesktopFaceNamesAndStockFontsResolveToLiberationSans)
{
    struct Case {
        const char* face;
        const char* resolved;
    };
    const Case cases[] = {
        { "Arial", "Liberation Sans" },
        { "helvetica", "Liberation Sans" },
        { "MS Sans Serif", "Liberation Sans" },
        { "MS Shell Dlg", "Liberation Sans" },
        { "", "Liberation Sans" },
        { "No Such Face Anywhere", "Liberation Sans" },
        { "Courier New", "Liberation Mono" },
        { "Times New Roman", "Liberation Serif" },
    };
    for (const Case& c : cases) {
        Canvas canvas(4, 4);
        SelectObject(canvas.dc, Font(c.face, -11));
        char name[LF_FACESIZE] = {};
        GetTextFace(canvas.dc, LF_FACESIZE, name);
        EXPECT_STREQ(name, c.resolved) << "face \"" << c.face << "\"";
    }
    // Stock fonts are not added to the fixture's list, as they are not the test's to delete.
    for (int stock : { DEFAULT_GUI_FONT, ANSI_VAR_FONT, SYSTEM_FONT }) {
        Canvas canvas(4, 4);
        SelectObject(canvas.dc, GetStockObject(stock));
        char name[LF_FACESIZE] = {};
        GetTextFace(canvas.dc, LF_FACESIZE, name);
        EXPECT_STREQ(name, "Liberation Sans") << "stock font " << stock;
    }
}

TEST_F(TextTest, BoldAndItalicPickTheirOwnFaces)
{
    // A tiny canvas will do, because measuring draws nothing. The pair holds the width of the word
    // and the weight reported for the selected font.
    auto extent = [&](HFONT chosen) {
        Canvas canvas(4, 4);
        SelectObject(canvas.dc, chosen);
        SIZE size {};
        GetTextExtentPoint32(canvas.dc, "Records", 7, &size);
        TEXTMETRIC metrics {};
        GetTextMetrics(canvas.dc, &metrics);
        return std::pair(size.cx, metrics.tmWeight);
    };
    const auto regular = extent(Font("Arial", -16));
    const auto bold = extent(Font("Arial", -16, FW_BOLD));
    EXPECT_GT(bold.first, regular.first);
    EXPECT_EQ(bold.second, FW_BOLD);

    Canvas upright(60, 30), slanted(60, 30);
    Use(upright, Font("Arial", -16));
    // Made directly because the helper has no italic parameter, then pushed to the list so that
    // TearDown frees it.
    fonts.push_back(CreateFont(-16, 0, 0, 0, FW_NORMAL, TRUE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    Use(slanted, fonts.back());
    TextOut(upright.dc, 2, 2, "l", 1);
    TextOut(slanted.dc, 2, 2, "l", 1);
    // An italic l leans: its ink at the top sits further right than at the bottom.
    auto inkColumns = [](const Canvas& canvas, int row) {
        // Averages the x of the inked pixels in a row, in whole pixels; a row without ink gives
        // -1.
        int sum = 0, count = 0;
        for (int x = 0; x < 60; ++x)
            if (canvas.At(x, row) != RGB(255, 255, 255))
                sum += x, ++count;
        return count ? sum / count : -1;
    };
    const CRect ink = InkBounds(slanted);
    // The rows sampled lie one in from each end of the ink. The bottom is exclusive, so bottom - 2
    // is the last ink row but one.
    EXPECT_GT(inkColumns(slanted, ink.top + 1), inkColumns(slanted, ink.bottom - 2));
    EXPECT_NE(upright.surface, slanted.surface);
}

// At em 11 the ascent is 11 × 1854 / 2048 = 9.96, up to 10, and the descent 2.33, up to 3. The
// cell is then 13 high and the internal leading 13 - 11 = 2. The average width is 11 × 905 / 2048
// = 4.86, rounded to 5.
TEST_F(TextTest, MetricsFollowTheFaceWindowsAscentAndDescent)
{
    // Liberation Sans: 2048 units per em, Windows ascent 1854, descent 434.
    // The average width is the classic letter-frequency average (905 units here), not the
    // OS/2 table's all-glyph average (1176 units).
    struct Case {
        // A positive height fixes the cell instead of the em: 16 × 1854 / 2288 = 12.97 gives
        // ascent 13 and leaves 3 for the descent. The em is then 14.3, so the leading comes to 2
        // and the average width to 14.3 × 905 / 2048 = 6.3, or 6.
        int height;
        LONG ascent, descent, internalLeading, averageWidth;
    };
    const Case cases[] = {
        { -11, 10, 3, 2, 5 }, // em 11: ascent ceil(9.96), descent ceil(2.33); width 4.86
        { -16, 15, 4, 3, 7 }, // em 16: ceil(14.48), ceil(3.39); width 7.07
        { 16, 13, 3, 2, 6 },  // cell 16: ascent round(16 × 1854 / 2288), the rest descent; em 14.3
    };
    for (const Case& c : cases) {
        Canvas canvas(4, 4);
        SelectObject(canvas.dc, Font("Arial", c.height));
        TEXTMETRIC metrics {};
        ASSERT_TRUE(GetTextMetrics(canvas.dc, &metrics));
        EXPECT_EQ(metrics.tmAscent, c.ascent) << c.height;
        EXPECT_EQ(metrics.tmDescent, c.descent) << c.height;
        EXPECT_EQ(metrics.tmHeight, c.ascent + c.descent) << c.height;
        EXPECT_EQ(metrics.tmInternalLeading, c.internalLeading) << c.height;
        EXPECT_EQ(metrics.tmAveCharWidth, c.averageWidth) << c.height;
        EXPECT_GE(metrics.tmMaxCharWidth, metrics.tmAveCharWidth);
    }
}

// The sample has pairs such as AV and AW that kerning would pull together, so a kerned extent
// would come out below the plain sum of the widths.
TEST_F(TextTest, ExtentIsTheSumOfTheCharacterAdvancesWithoutKerning)
{
    Canvas canvas(4, 4);
    SelectObject(canvas.dc, Font("Arial", -11));
    const char* text = "AVAWay 1.";
    int widths[256] = {};
    ASSERT_TRUE(GetCharWidth32(canvas.dc, 0, 255, widths));
    int sum = 0;
    // The cast matters for characters above 127, which would give a negative index where char is
    // signed.
    for (const char* p = text; *p; ++p)
        sum += widths[static_cast<unsigned char>(*p)];
    SIZE extent {};
    ASSERT_TRUE(GetTextExtentPoint32(canvas.dc, text, static_cast<int>(std::strlen(text)), &extent));
    EXPECT_EQ(extent.cx, sum);
    TEXTMETRIC metrics {};
    GetTextMetrics(canvas.dc, &metrics);
    EXPECT_EQ(extent.cy, metrics.tmHeight);
    GetTextExtentPoint32(canvas.dc, "", 0, &extent);
    EXPECT_EQ(extent.cx, 0);

    int fit = 0;
    int prefix[4] = {};
    // The limit is exactly the width of A plus V, so two characters fit: reaching the limit still
    // counts. The prefix array is cumulative, with entry 1 the width up to and including the V.
    GetTextExtentExPoint(canvas.dc, "AVAW", 4, widths['A'] + widths['V'], &fit, prefix, &extent);
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(prefix[1], widths['A'] + widths['V']);
}

// The reference is drawn from its top-left corner at (20, 10). The cases move the anchor to
// another point of that same text box, so the surfaces must match pixel for pixel.
TEST_F(TextTest, AlignmentPlacesTheTextBoxByTheFontMetrics)
{
    HFONT font = Font("Arial", -16);
    Canvas reference(120, 60);
    Use(reference, font);
    const char* text = "Hg Ab";
    const int length = static_cast<int>(std::strlen(text));
    TextOut(reference.dc, 20, 10, text, length);
    TEXTMETRIC metrics {};
    GetTextMetrics(reference.dc, &metrics);
    SIZE extent {};
    GetTextExtentPoint32(reference.dc, text, length, &extent);

    struct Case {
        UINT align;
        int x, y;
    };
    // At this font size the ascent is 15 and the height 19, so the baseline anchor is y = 25 and
    // the bottom anchor y = 29.
    const Case cases[] = {
        { TA_RIGHT | TA_BASELINE, 20 + extent.cx, 10 + metrics.tmAscent },
        { TA_CENTER | TA_BOTTOM, 20 + extent.cx / 2, 10 + metrics.tmHeight },
        { TA_LEFT | TA_BOTTOM, 20, 10 + metrics.tmHeight },
        { TA_RIGHT | TA_TOP, 20 + extent.cx, 10 },
    };
    for (const Case& c : cases) {
        Canvas canvas(120, 60);
        Use(canvas, font);
        SetTextAlign(canvas.dc, c.align);
        TextOut(canvas.dc, c.x, c.y, text, length);
        EXPECT_EQ(canvas.surface, reference.surface) << "align " << c.align << "\n" << canvas.Picture();
    }

    // The capital H stands on the baseline: its last ink row is the row above it.
    Canvas h(40, 40);
    Use(h, font);
    TextOut(h.dc, 5, 5, "H", 1);
    // With the top at 5 and an ascent of 15 the baseline is at 20. The last ink row is 19, and the
    // exclusive bottom of the bounds equals the baseline.
    const CRect ink = InkBounds(h);
    EXPECT_EQ(ink.bottom, 5 + metrics.tmAscent);
    EXPECT_GE(ink.top, 5 + metrics.tmInternalLeading - 1);
}

// With TA_UPDATECP the coordinates passed to TextOut are ignored. Text starts at the current
// position (3, 2), which then moves right by the extent and keeps its y.
TEST_F(TextTest, UpdateCurrentPositionMovesByTheExtent)
{
    Canvas canvas(80, 30);
    Use(canvas, Font("Arial", -11));
    SetTextAlign(canvas.dc, TA_UPDATECP);
    MoveToEx(canvas.dc, 3, 2, nullptr);
    TextOut(canvas.dc, 0, 0, "abc", 3);
    SIZE extent {};
    GetTextExtentPoint32(canvas.dc, "abc", 3, &extent);
    POINT position {};
    GetCurrentPositionEx(canvas.dc, &position);
    EXPECT_EQ(position.x, 3 + extent.cx);
    EXPECT_EQ(position.y, 2);
}

// ETO_OPAQUE fills the rectangle even though the background mode is transparent. The text starts
// at (5, 0), outside the rectangle, so without the clipping flag ink would show beyond its edges.
TEST_F(TextTest, ClippedAndOpaqueOutputStayInsideTheirRectangles)
{
    Canvas canvas(80, 30);
    SelectObject(canvas.dc, Font("Arial", -16));
    SetBkMode(canvas.dc, TRANSPARENT);
    SetBkColor(canvas.dc, Red);
    const RECT clip { 10, 5, 30, 15 };
    ExtTextOut(canvas.dc, 5, 0, ETO_CLIPPED | ETO_OPAQUE, &clip, "WWWWWW", 6, nullptr);
    const Points painted = canvas.Painted();
    EXPECT_EQ(painted, Block(10, 5, 30, 15)) << canvas.Picture();
    // If no glyph had been drawn, red would cover the whole painted set and the counts would be
    // equal.
    EXPECT_LT(canvas.PixelsOf(Red).size(), painted.size()) << "the text shows over the background";

    // Opaque background mode fills exactly the text cell.
    Canvas cell(80, 30);
    SelectObject(cell.dc, Font("Arial", -11));
    SetBkMode(cell.dc, OPAQUE);
    SetBkColor(cell.dc, Red);
    TextOut(cell.dc, 4, 3, "Tip", 3);
    SIZE extent {};
    GetTextExtentPoint32(cell.dc, "Tip", 3, &extent);
    // The cell runs from the point given to TextOut, across by the measured extent and down by the
    // font height, blank parts of the glyphs included.
    EXPECT_EQ(cell.Painted(), Block(4, 3, 4 + extent.cx, 3 + extent.cy)) << cell.Picture();
}

// Ink must take the text colour with no black left over. The underline is recognised as a row of
// unblended red across the advance of both letters.
TEST_F(TextTest, TextColourAndUnderline)
{
    Canvas canvas(60, 30);
    Use(canvas, Font("Arial", -20, FW_BOLD, true));
    SetTextColor(canvas.dc, Red);
    TextOut(canvas.dc, 2, 2, "II", 2);
    EXPECT_FALSE(canvas.PixelsOf(Red).empty());
    EXPECT_TRUE(canvas.PixelsOf(Black).empty());
    SIZE extent {};
    GetTextExtentPoint32(canvas.dc, "II", 2, &extent);
    TEXTMETRIC metrics {};
    GetTextMetrics(canvas.dc, &metrics);
    // The underline runs the whole advance, below the baseline, where "I" has no ink.
    bool found = false;
    // Searches from the baseline to the bottom of the cell and stops at the first full row, so
    // neither the exact position nor the thickness of the underline is fixed.
    for (int y = 2 + metrics.tmAscent; y < 2 + metrics.tmHeight && !found; ++y) {
        bool full = true;
        for (int x = 2; x < 2 + extent.cx; ++x)
            full = full && canvas.At(x, y) == Red;
        found = full;
    }
    EXPECT_TRUE(found) << canvas.Picture();
}

// The expected positions are worked out by hand and drawn with TextOut. The line is 13 high in a
// rectangle 30 high, so it starts at 5 + (30 - 13) / 2 = 13, with the odd pixel falling below.
TEST_F(TextTest, DrawTextAlignsSingleLinesInTheRectangle)
{
    HFONT font = Font("Arial", -11);
    Canvas drawn(100, 40);
    Use(drawn, font);
    RECT rect { 10, 5, 90, 35 };
    DrawText(drawn.dc, "Centre", -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    Canvas expected(100, 40);
    Use(expected, font);
    SIZE extent {};
    GetTextExtentPoint32(expected.dc, "Centre", 6, &extent);
    TextOut(expected.dc, 10 + (80 - extent.cx) / 2, 5 + (30 - extent.cy) / 2, "Centre", 6);
    EXPECT_EQ(drawn.surface, expected.surface);

    Canvas right(100, 40);
    Use(right, font);
    // The rectangle can be used again because DrawText changes it only when DT_CALCRECT is given.
    // Right and bottom alignment put the text box against x = 90 and y = 35, the exclusive edges.
    DrawText(right.dc, "Centre", -1, &rect, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    Canvas rightExpected(100, 40);
    Use(rightExpected, font);
    TextOut(rightExpected.dc, 90 - extent.cx, 35 - extent.cy, "Centre", 6);
    EXPECT_EQ(right.surface, rightExpected.surface);
}

// Measured sizes are compared with plain widths and multiples of the line height. For the tab, the
// average width is 5, so the first stop is at 40 pixels; "ab" ends before it and "c" starts there.
TEST_F(TextTest, DrawTextMeasuresWrapsExpandsTabsAndStripsPrefixes)
{
    Canvas canvas(200, 100);
    Use(canvas, Font("Arial", -11));
    TEXTMETRIC metrics {};
    GetTextMetrics(canvas.dc, &metrics);
    auto measure = [&](const char* text, UINT format, int width = 1000) {
        RECT rect { 0, 0, width, 0 };
        // DT_CALCRECT draws nothing and writes the needed size into the rectangle, which goes in
        // holding the width available for wrapping. The returned height must agree with the new
        // bottom.
        const int height = DrawText(canvas.dc, text, -1, &rect, format | DT_CALCRECT);
        EXPECT_EQ(rect.bottom, height);
        return CSize(rect.right, rect.bottom);
    };
    // The plain width of a string, with no handling of prefixes or tabs, to compare the DrawText
    // results against.
    auto width = [&](const char* text) {
        SIZE size {};
        GetTextExtentPoint32(canvas.dc, text, static_cast<int>(std::strlen(text)), &size);
        return static_cast<int>(size.cx);
    };

    EXPECT_EQ(measure("one two", DT_SINGLELINE), CSize(width("one two"), metrics.tmHeight));
    // Wrapping at spaces: each word on its own line when two do not fit.
    const int narrow = width("three") + 2;
    EXPECT_EQ(measure("one two three", DT_WORDBREAK, narrow), CSize(width("three"), 3 * metrics.tmHeight));
    // A word wider than the rectangle keeps a line of its own.
    EXPECT_EQ(measure("a extraordinarily b", DT_WORDBREAK, width("a b")).cy, 3 * metrics.tmHeight);
    // A carriage return with a line feed is one break, just like a line feed alone, so this is
    // three lines and not four.
    EXPECT_EQ(measure("line1\r\nline2\nx", 0).cy, 3 * metrics.tmHeight);
    // Tabs stop every eight average characters.
    EXPECT_EQ(measure("ab\tc", DT_EXPANDTABS | DT_SINGLELINE).cx, 8 * metrics.tmAveCharWidth + width("c"));
    // '&' marks a mnemonic; "&&" is a literal ampersand.
    EXPECT_EQ(measure("&File", DT_SINGLELINE).cx, width("File"));
    EXPECT_EQ(measure("A&&B", DT_SINGLELINE).cx, width("A&B"));
    // With DT_NOPREFIX the ampersand is an ordinary character and adds its own width.
    EXPECT_EQ(measure("&File", DT_SINGLELINE | DT_NOPREFIX).cx, width("&File"));
}

// The prefix is stripped before layout, so both canvases place "File" alike. Taking the plain ink
// away from the marked ink leaves the mnemonic bar.
TEST_F(TextTest, DrawTextUnderlinesTheMnemonicCharacter)
{
    HFONT font = Font("Arial", -16);
    Canvas plain(80, 30);
    Use(plain, font);
    RECT rect { 0, 0, 80, 30 };
    DrawText(plain.dc, "File", -1, &rect, DT_SINGLELINE);
    Canvas marked(80, 30);
    Use(marked, font);
    DrawText(marked.dc, "&File", -1, &rect, DT_SINGLELINE);
    // The only extra ink is a bar under the F, within its advance.
    int widths[1] = {};
    GetCharWidth32(marked.dc, 'F', 'F', widths);
    Points extra = marked.Painted();
    for (const auto& point : plain.Painted())
        extra.erase(point);
    // Asserted first, because the loop below would pass on an empty set. The text starts at x = 0,
    // so the advance of the F is also the limit for x.
    ASSERT_FALSE(extra.empty());
    for (const auto& [x, y] : extra)
        EXPECT_LT(x, widths[0]);
}

// The drawing is compared with an ordinary TextOut at the same point, (5, 4). Ink may appear only
// where the plain text has it and only on pixels whose distances from that point add up to an even
// number: (5, 4) and (6, 5) may be set, (6, 4) may not.
TEST_F(TextTest, GrayStringPaintsACheckerboardOfTheTextInTheBrushColour)
{
    HFONT font = Font("Arial", -16, FW_BOLD);
    Canvas text(80, 30);
    Use(text, font);
    TextOut(text.dc, 5, 4, "Grey", 4);
    const Points ink = text.Painted();

    Canvas grey(80, 30);
    SelectObject(grey.dc, font);
    SetTextColor(grey.dc, Red); // not used by GrayString
    // An alignment that would shift ordinary text. The result must still start at (5, 4), which
    // shows that GrayString does not use it.
    SetTextAlign(grey.dc, TA_RIGHT | TA_BOTTOM);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // With no output function the data argument is the string itself, and a width and height of 0
    // leave the area to be measured from the text.
    ASSERT_TRUE(GrayString(grey.dc, black, nullptr, reinterpret_cast<LPARAM>("Grey"), 4, 5, 4, 0, 0));
    const Points painted = grey.Painted();
    ASSERT_FALSE(painted.empty());
    EXPECT_TRUE(grey.PixelsOf(Red).empty());
    for (const auto& point : painted) {
        EXPECT_TRUE(ink.count(point)) << point.first << "," << point.second;
        EXPECT_EQ((point.first - 5 + point.second - 4) % 2, 0) << point.first << "," << point.second;
    }
    // Fully inked checkerboard pixels come out black.
    for (const auto& [x, y] : text.PixelsOf(Black)) {
        if ((x - 5 + y - 4) % 2 == 0) {
            EXPECT_EQ(grey.At(x, y), Black);
        }
    }

    // A given area clips the text.
    Canvas clipped(80, 30);
    SelectObject(clipped.dc, font);
    // The area is 10 by 8 from (5, 4), so ink stays within columns 5 to 14 and rows 4 to 11.
    GrayString(clipped.dc, black, nullptr, reinterpret_cast<LPARAM>("Grey"), 4, 5, 4, 10, 8);
    for (const auto& [x, y] : clipped.Painted())
        EXPECT_TRUE(x >= 5 && x < 15 && y >= 4 && y < 12);
}

TEST_F(TextTest, Windows1252CharactersAboveAsciiHaveGlyphs)
{
    Canvas canvas(60, 30);
    Use(canvas, Font("Arial", -16));
    // Euro sign (0x80) and e-acute (0xE9) against the unassigned 0x81 (the missing-glyph box).
    int widths[3] = {};
    // First and last character are both included, so a range of one writes a single width into its
    // slot.
    GetCharWidth32(canvas.dc, 0x80, 0x80, &widths[0]);
    GetCharWidth32(canvas.dc, 0xE9, 0xE9, &widths[1]);
    GetCharWidth32(canvas.dc, 'e', 'e', &widths[2]);
    EXPECT_GT(widths[0], 0);
    // The accent adds no advance, so both letters must measure the same.
    EXPECT_EQ(widths[1], widths[2]);
    TextOut(canvas.dc, 2, 2, "\x80", 1);
    EXPECT_FALSE(canvas.Painted().empty());
}

} // namespace

// The three renderings draw the same text to the same metrics: extents, line heights and the
// place of the ink stay; mono at UI sizes draws only black and white, hinted differs from smooth.
TEST_F(TextTest, RenderingsKeepTheMetricsAndMonoDrawsNoGrey)
{
    const std::string text = "Adams, Ada 49,449.19 Wholesale";
    // What one rendering produced: the measurements, the pixels row by row, the number that are
    // neither black nor white, and the bounds of the ink.
    struct Drawn {
        SIZE extent;
        TEXTMETRIC metrics;
        std::vector<COLORREF> pixels;
        int grey;
        CRect ink;
    };
    auto draw = [&](velk::gfx::TextRendering rendering, int height) {
        // The mode goes first, so that measuring and drawing below both run under it.
        velk::gfx::SetTextRendering(rendering);
        Canvas canvas(320, 40);
        Use(canvas, Font("MS Sans Serif", height));
        Drawn drawn {};
        GetTextExtentPoint32(canvas.dc, text.c_str(), static_cast<int>(text.size()), &drawn.extent);
        GetTextMetrics(canvas.dc, &drawn.metrics);
        TextOut(canvas.dc, 4, 4, text.c_str(), static_cast<int>(text.size()));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 320; ++x) {
                COLORREF pixel = canvas.At(x, y);
                drawn.pixels.push_back(pixel);
                if (pixel != Black && pixel != White)
                    drawn.grey++;
            }
        drawn.ink = InkBounds(canvas);
        return drawn;
    };
    for (int height : { -11, -13, -24 }) {
        SCOPED_TRACE(height);
        Drawn smooth = draw(velk::gfx::TextRendering::Smooth, height);
        Drawn hinted = draw(velk::gfx::TextRendering::Hinted, height);
        Drawn mono = draw(velk::gfx::TextRendering::Mono, height);
        // Back to the default for whatever runs next. The checks that follow work on stored
        // results, so the mode no longer affects them.
        velk::gfx::SetTextRendering(velk::gfx::TextRendering::Smooth);
        // Smooth is the yardstick: extents and metrics must be equal, while the ink may shift
        // slightly, by at most 1 pixel at the left and 2 at the right.
        for (const Drawn* other : { &hinted, &mono }) {
            EXPECT_EQ(other->extent.cx, smooth.extent.cx);
            EXPECT_EQ(other->extent.cy, smooth.extent.cy);
            EXPECT_EQ(other->metrics.tmAscent, smooth.metrics.tmAscent);
            EXPECT_EQ(other->metrics.tmAveCharWidth, smooth.metrics.tmAveCharWidth);
            // The ink stays within a pixel of where the smooth text has it.
            EXPECT_LE(std::abs(other->ink.left - smooth.ink.left), 1);
            EXPECT_LE(std::abs(other->ink.right - smooth.ink.right), 2);
        }
        EXPECT_GT(smooth.grey, 0);
        EXPECT_NE(hinted.pixels, smooth.pixels);
        // Heights here are negative em sizes, so the sign is turned before comparing. Up to the
        // limit mono must give pure black and white; above it, grey must appear.
        if (-height <= velk::gfx::MonoLimit)
            EXPECT_EQ(mono.grey, 0) << "no antialiasing at UI sizes";
        else
            EXPECT_GT(mono.grey, 0) << "large text stays antialiased";
    }
}
