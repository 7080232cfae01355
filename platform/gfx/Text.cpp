// Text output and measurement: ExtTextOut, TextOut, DrawText, extents, metrics and GrayString.

#include "platform/gfx/DC.h"
#include "platform/gfx/Internal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace velk::gfx;

namespace {

// Width in the low word, height in the high word, as the tabbed-text functions report them.
DWORD PackExtent(int width, int height)
{
    // Each half saturates instead of spilling into the other: 100 by 16 gives 0x00100064, and a
    // width of 70000 is reported as 65535.
    return static_cast<DWORD>(std::clamp(width, 0, 0xFFFF)) | (static_cast<DWORD>(std::clamp(height, 0, 0xFFFF)) << 16);
}

std::size_t LengthOf(const char* text, int count)
{
    // Null text counts as empty whatever count says, and a negative count asks for the length up
    // to the terminating zero.
    if (!text)
        return 0;
    return count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
}

// The pixel run of a line of text: advances per character and their sum.
struct Run {
    // One entry per byte of the text. PaintGlyphs indexes it with the text's own index, so it must
    // not be shorter than the text painted with it.
    std::vector<int> advances;
    int width = 0;
};

Run MeasureRun(FontFace& face, std::string_view text, const int* dx)
{
    Run run;
    run.advances.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A caller's dx replaces the font's advances and must hold an entry for each character.
        // The cast keeps characters from 0x80 up from turning into negative glyph numbers.
        const int advance = dx ? dx[i] : face.AdvanceOf(static_cast<unsigned char>(text[i]));
        run.advances.push_back(advance);
        run.width += advance;
    }
    return run;
}

bool InClip(const std::vector<CRect>& clip, int x, int y)
{
    for (const CRect& rect : clip)
        if (rect.PtInRect(POINT { x, y }))
            return true;
    return false;
}

// Paints the glyphs of text with the pen starting at (penX, baseline), surface coordinates,
// inside clip. underlineIndex: one character whose underline is drawn (a mnemonic), or npos.
void PaintGlyphs(DeviceContext& dc, FontFace& face, std::string_view text, const Run& run, int penX, int baseline,
    const std::vector<CRect>& clip, Pixel color, std::size_t underlineIndex = std::string_view::npos)
{
    Surface& surface = dc.Surface();
    auto blend = [&](int x, int y, int coverage) {
        // The clip test comes before the pixel access because At only asserts its range, so the
        // clip rectangles must lie within the surface.
        if (coverage <= 0 || !InClip(clip, x, y))
            return;
        Pixel& target = surface.At(x, y);
        if (coverage >= 255) {
            target = color | 0xFF000000u;
            return;
        }
        // Mixes one 8-bit channel by coverage; adding 127 before the division by 255 rounds to the
        // nearest value. Black over white at coverage 128 gives (0 + 255 * 127 + 127) / 255 = 127.
        auto channel = [&](int shift) {
            const int over = static_cast<int>((color >> shift) & 0xFF);
            const int under = static_cast<int>((target >> shift) & 0xFF);
            return static_cast<Pixel>((over * coverage + under * (255 - coverage) + 127) / 255) << shift;
        };
        // The three channels are read from the old pixel before the new one is stored, and the
        // result is made opaque whatever alpha was there.
        target = 0xFF000000u | channel(16) | channel(8) | channel(0);
    };
    auto bar = [&](int left, int right, int top, int thickness) {
        for (int y = top; y < top + thickness; ++y)
            for (int x = left; x < right; ++x)
                blend(x, y, 255);
    };
    int x = penX;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph& glyph = face.GlyphOf(static_cast<unsigned char>(text[i]));
        // The glyph's bitmap is offset from the pen, and its top counts upwards from the baseline:
        // with the baseline at 20 and a top of 9, the first row lands at y 11.
        const int left = x + glyph.left;
        const int top = baseline - glyph.top;
        for (int row = 0; row < glyph.rows; ++row) {
            const std::uint8_t* coverage = glyph.coverage.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(glyph.width);
            for (int column = 0; column < glyph.width; ++column)
                blend(left + column, top + row, coverage[column]);
        }
        // The mnemonic's line spans the character's whole advance, not just its bitmap, so it has
        // the same extent as that character's share of a full underline.
        if (i == underlineIndex)
            bar(x, x + run.advances[i], baseline + face.UnderlinePosition(), face.UnderlineThickness());
        x += run.advances[i];
    }
    // By now x is the pen position after the last character, so the bars run unbroken across the
    // text, spaces included.
    if (face.Underlined())
        bar(penX, x, baseline + face.UnderlinePosition(), face.UnderlineThickness());
    if (face.StruckOut())
        bar(penX, x, baseline - face.StrikeoutPosition(), face.StrikeoutThickness());
}

// The context's clip, cut down to a surface rectangle when one is given.
std::vector<CRect> ClipRects(DeviceContext& dc, const CRect* limit)
{
    // The result is in surface coordinates. A null limit keeps the whole clip, and pieces that the
    // limit empties are dropped, so an empty list means nothing will be painted.
    std::vector<CRect> rects;
    for (const CRect& rect : dc.Clip().Rects()) {
        CRect piece = rect;
        if (limit)
            piece = piece & *limit;
        if (!piece.IsRectEmpty())
            rects.push_back(piece);
    }
    return rects;
}

void FillRects(DeviceContext& dc, const CRect& area, const std::vector<CRect>& clip, Pixel pixel)
{
    // Rows are written through raw pointers with no test for each pixel, so this too relies on
    // clip rectangles that stay within the surface.
    Surface& surface = dc.Surface();
    for (const CRect& rect : clip) {
        const CRect piece = rect & area;
        for (int y = piece.top; y < piece.bottom; ++y)
            std::fill(surface.Row(y) + piece.left, surface.Row(y) + piece.right, pixel);
    }
}

} // namespace

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const int* dx)
{
    // Both options refer to the rectangle, so asking for either without one fails before anything
    // is drawn.
    if (!dc || ((options & (ETO_OPAQUE | ETO_CLIPPED)) && !rect))
        return FALSE;
    if (count > 0 && !text)
        return FALSE;
    x = ClampCoordinate(x), y = ClampCoordinate(y);
    CRect surfaceRect;
    if (rect) {
        surfaceRect = dc->SurfaceRect(ClampRect(*rect));
        surfaceRect.NormalizeRect();
    }
    // This fill depends on the option alone, not on the background mode, and is limited by the
    // context's clip. It comes before the check for empty text, so a call with count 0 can serve
    // as a plain rectangle fill and needs no font.
    if (options & ETO_OPAQUE)
        FillRects(*dc, surfaceRect, ClipRects(*dc, nullptr), PixelFromColor(dc->state.backgroundColor));
    if (count == 0)
        return TRUE;
    FontFace* face = FaceOf(*dc);
    if (!face)
        return FALSE;
    const std::string_view characters(text, count);
    const Run run = MeasureRun(*face, characters, dx);
    const TEXTMETRIC& metrics = face->Metrics();

    const UINT align = dc->state.textAlign;
    // With TA_UPDATECP the current position replaces the x and y arguments altogether.
    if (align & TA_UPDATECP) {
        x = ClampCoordinate(dc->state.position.x);
        y = ClampCoordinate(dc->state.position.y);
    }
    int left = x;
    // The whole masked value is compared, not single bits, because in the Windows definitions
    // TA_CENTER includes the TA_RIGHT bit. For x = 100 and a run 30 wide, left becomes 70 for
    // right, 85 for centre and 100 otherwise.
    switch (align & (TA_LEFT | TA_RIGHT | TA_CENTER)) {
    case TA_RIGHT: left = x - run.width; break;
    case TA_CENTER: left = x - run.width / 2; break;
    default: break;
    }
    // Everything below works from the baseline. With y = 50, ascent 12 and descent 3, top
    // alignment puts it at 62, baseline alignment at 50 and bottom alignment at 47, so that the
    // cell ends at 50.
    int baseline = y + metrics.tmAscent;
    switch (align & (TA_TOP | TA_BOTTOM | TA_BASELINE)) {
    case TA_BASELINE: baseline = y; break;
    case TA_BOTTOM: baseline = y - metrics.tmDescent; break;
    default: break;
    }
    // The current position moves to the end of left-aligned text and to the start of right-aligned
    // text, ready for a neighbouring run; centred text leaves it alone. Its y does not change.
    if (align & TA_UPDATECP) {
        switch (align & (TA_LEFT | TA_RIGHT | TA_CENTER)) {
        case TA_RIGHT: dc->state.position.x = left; break;
        case TA_CENTER: break;
        default: dc->state.position.x = left + run.width; break;
        }
    }

    const std::vector<CRect> clip = ClipRects(*dc, (options & ETO_CLIPPED) ? &surfaceRect : nullptr);
    const int surfaceLeft = dc->SurfaceX(left);
    const int surfaceBaseline = dc->SurfaceY(baseline);
    // The cell runs from ascent to descent and must be filled before the glyphs, whose soft edges
    // blend with what is already on the surface.
    if (dc->state.backgroundMode == OPAQUE) {
        const CRect cell(surfaceLeft, surfaceBaseline - metrics.tmAscent, surfaceLeft + run.width, surfaceBaseline + metrics.tmDescent);
        FillRects(*dc, cell, clip, PixelFromColor(dc->state.backgroundColor));
    }
    PaintGlyphs(*dc, *face, characters, run, surfaceLeft, surfaceBaseline, clip, PixelFromColor(dc->state.textColor));
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int count)
{
    // A negative count is measured here, because ExtTextOut takes an unsigned one. Null text
    // becomes a count of 0, which succeeds on a valid context without drawing.
    return ExtTextOut(dc, x, y, 0, nullptr, text, static_cast<UINT>(LengthOf(text, count)), nullptr);
}

BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size)
{
    // A limit of -1 means no limit. Unlike TextOut, this path refuses a negative count instead of
    // measuring the text.
    return GetTextExtentExPoint(dc, text, count, -1, nullptr, nullptr, size);
}

BOOL GetTextExtentExPoint(HDC dc, const char* text, int count, int maxExtent, int* fit, int* dx, SIZE* size)
{
    if (!dc || count < 0 || (count > 0 && !text))
        return FALSE;
    FontFace* face = FaceOf(*dc);
    if (!face)
        return FALSE;
    int width = 0;
    int fitting = 0;
    // dx receives running totals, not single advances. Advances of 7, 5 and 6 with a limit of 12
    // store 7, 12 and 18 and give a fit of 2, yet the reported width is 18: the size covers the
    // whole text, not the part that fits.
    for (int i = 0; i < count; ++i) {
        width += face->AdvanceOf(static_cast<unsigned char>(text[i]));
        if (dx)
            dx[i] = width;
        if (maxExtent < 0 || width <= maxExtent)
            fitting = i + 1;
    }
    if (fit)
        *fit = fitting;
    if (size)
        *size = SIZE { width, face->Metrics().tmHeight };
    return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics)
{
    if (!dc || !metrics)
        return FALSE;
    FontFace* face = FaceOf(*dc);
    if (!face)
        return FALSE;
    *metrics = face->Metrics();
    return TRUE;
}

int GetTextFace(HDC dc, int size, char* name)
{
    if (!dc)
        return 0;
    FontFace* face = FaceOf(*dc);
    if (!face)
        return 0;
    const std::string& family = face->FamilyName();
    // Without a buffer the answer is the size needed, terminator included; with one it is the
    // number of characters copied, terminator excluded. A five-letter name gives 6 for a null
    // buffer, and 3 for a buffer of 4, which then holds three letters and the zero.
    if (!name)
        return static_cast<int>(family.size()) + 1;
    // This must precede the subtraction below, where size - 1 would become a huge unsigned number
    // for a size of 0.
    if (size <= 0)
        return 0;
    const std::size_t copied = std::min(family.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(name, family.data(), copied);
    name[copied] = '\0';
    return static_cast<int>(copied);
}

BOOL GetCharWidth32(HDC dc, UINT first, UINT last, int* widths)
{
    // Characters are single bytes, so a range past 0xFF is refused. The caller's array needs last
    // - first + 1 entries, since the first width goes to index 0.
    if (!dc || !widths || first > last || last > 0xFF)
        return FALSE;
    FontFace* face = FaceOf(*dc);
    if (!face)
        return FALSE;
    for (UINT character = first; character <= last; ++character)
        widths[character - first] = face->AdvanceOf(static_cast<unsigned char>(character));
    return TRUE;
}

// --- Tabbed text ----------------------------------------------------------------------------

namespace {

// The pen position after a tab at x (relative to the tab origin).
int NextTabStop(int x, int averageWidth, int spaceWidth, int count, const int* positions)
{
    // Default stops lie every eight average widths. With an average of 7 that is 56, so x = 60
    // moves to 112, and x = 56 also moves to 112 because a tab always leaves the stop it stands
    // on.
    if (count <= 0 || !positions)
        return (x / (8 * averageWidth) + 1) * (8 * averageWidth);
    // A single position is an interval that repeats: 40 sends x = 85 to 120. Raising it to at
    // least 1 avoids a division by zero.
    if (count == 1) {
        const int every = std::max(1, positions[0]);
        return (x / every + 1) * every;
    }
    // Several positions are absolute stops and must be in ascending order, as the first one beyond
    // x is taken. With 30 and 80, x = 30 moves to 80; past the last stop a tab is as wide as a
    // space.
    for (int i = 0; i < count; ++i)
        if (positions[i] > x)
            return positions[i];
    return x + spaceWidth;
}

// Draws (when draw is set) and measures tabbed text; returns the width.
int TabbedText(HDC dc, FontFace& face, int x, int y, std::string_view text, int count, const int* positions, int tabOrigin, bool draw)
{
    // NextTabStop divides by this width, so it must not be 0.
    const int averageWidth = std::max(1, static_cast<int>(face.Metrics().tmAveCharWidth));
    const int spaceWidth = face.AdvanceOf(' ');
    int pen = x;
    std::size_t start = 0;
    // Each round handles the text up to the next tab. The <= lets a text that ends in a tab finish
    // with an empty piece. With advances of 7 and default stops every 56, "a", tab, "b" moves the
    // pen from 0 to 7, 56 and 63.
    while (start <= text.size()) {
        std::size_t end = text.find('\t', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        if (draw && !piece.empty())
            ExtTextOut(dc, pen, y, 0, nullptr, piece.data(), static_cast<UINT>(piece.size()), nullptr);
        // These are the same advances ExtTextOut uses when it gets no dx, so measuring without
        // drawing gives the same width.
        for (char character : piece)
            pen += face.AdvanceOf(static_cast<unsigned char>(character));
        if (end == text.size())
            break;
        // Stops count from the tab origin, not from x, so the pen is converted to that base and
        // back.
        pen = tabOrigin + NextTabStop(pen - tabOrigin, averageWidth, spaceWidth, count, positions);
        start = end + 1;
    }
    return pen - x;
}

} // namespace

LONG TabbedTextOut(HDC dc, int x, int y, const char* text, int count, int tabPositionCount, const int* tabPositions, int tabOrigin)
{
    if (!dc || (count > 0 && !text))
        return 0;
    FontFace* face = FaceOf(*dc);
    if (!face)
        return 0;
    x = ClampCoordinate(x), y = ClampCoordinate(y), tabOrigin = ClampCoordinate(tabOrigin);
    // Each piece is placed by the pen, so the alignment must not move it.
    const UINT align = dc->state.textAlign;
    // The mask also removes TA_UPDATECP, with which ExtTextOut would ignore the pen and use the
    // current position. Vertical alignment stays, since all pieces share y.
    dc->state.textAlign = (align & (TA_TOP | TA_BOTTOM | TA_BASELINE));
    const int width = TabbedText(dc, *face, x, y, std::string_view(text ? text : "", LengthOf(text, count)), tabPositionCount,
        tabPositions, tabOrigin, true);
    // The caller's alignment must come back before returning, as it was changed in the context's
    // own state.
    dc->state.textAlign = align;
    return static_cast<LONG>(PackExtent(width, face->Metrics().tmHeight));
}

DWORD GetTabbedTextExtent(HDC dc, const char* text, int count, int tabPositionCount, const int* tabPositions)
{
    if (!dc || (count > 0 && !text))
        return 0;
    FontFace* face = FaceOf(*dc);
    if (!face)
        return 0;
    // Start and tab origin are both 0, so the result matches what TabbedTextOut draws when its tab
    // origin equals its x.
    const int width = TabbedText(dc, *face, 0, 0, std::string_view(text ? text : "", LengthOf(text, count)), tabPositionCount,
        tabPositions, 0, false);
    return PackExtent(width, face->Metrics().tmHeight);
}

// --- DrawText ------------------------------------------------------------------------------

namespace {

// A line ready to be measured and painted: the prefixes are gone, and mnemonic indexes the
// remaining text, not the caller's.
struct Line {
    std::string text;
    std::size_t mnemonic = std::string::npos; // index of the underlined character
};

// Removes the '&' prefixes: "&&" is one '&', "&x" underlines x.
Line StripPrefixes(std::string_view text, bool keepPrefixes)
{
    Line line;
    if (keepPrefixes) {
        line.text = std::string(text);
        return line;
    }
    // The index is noted before the character is appended, so it is that character's place in the
    // output, and a later prefix replaces an earlier one. "&File && E&xit" becomes "File & Exit"
    // with mnemonic 8, the x.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&')
                line.mnemonic = line.text.size();
        } else if (text[i] == '&') {
            // A lone '&' at the very end has nothing to underline and is dropped.
            continue;
        }
        line.text += text[i];
    }
    return line;
}

// Measures and breaks text for one DrawText call. Measuring, wrapping and painting share its tab
// rule, so their widths agree. It holds only a reference to the font face, which must outlive it.
class TextLayout {
public:
    TextLayout(FontFace& fontFace, UINT drawFormat) : face(fontFace), format(drawFormat)
    {
        int tabCharacters = 8;
        // With DT_TABSTOP the second byte of the format holds the characters per tab: 4 with an
        // average width of 7 gives stops every 28. Both limits of 1 keep the width usable as a
        // divisor.
        if (format & DT_TABSTOP)
            tabCharacters = std::max(1, static_cast<int>((format >> 8) & 0xFF));
        tabWidth = std::max(1, tabCharacters * static_cast<int>(face.Metrics().tmAveCharWidth));
    }

    // Where the pen stands after text that starts at x of its line, with tabs expanded when
    // DT_EXPANDTABS is given.
    long long Advance(long long x, std::string_view text) const
    {
        // A tab's width depends on where it starts, so callers pass the position reached so far
        // instead of adding up separately measured parts.
        for (char character : text) {
            if (character == '\t' && (format & DT_EXPANDTABS))
                x = (x / tabWidth + 1) * tabWidth;
            else
                x += face.AdvanceOf(static_cast<unsigned char>(character));
        }
        return x;
    }
    // The sum is kept in 64 bits and capped at 2^30, so the conversion to int cannot overflow.
    int Width(std::string_view text) const { return static_cast<int>(std::min<long long>(Advance(0, text), 1 << 30)); }

    // Each glyph's advance, the tabs taking what reaches the next stop.
    Run Advances(std::string_view text) const
    {
        Run run;
        int x = 0;
        for (char character : text) {
            int advance = 0;
            // The tab's advance is the distance to the next stop: with stops every 56, a tab at x
            // = 60 gets 112 - 60 = 52.
            if (character == '\t' && (format & DT_EXPANDTABS))
                advance = (x / tabWidth + 1) * tabWidth - x;
            else
                advance = face.AdvanceOf(static_cast<unsigned char>(character));
            run.advances.push_back(advance);
            x += advance;
        }
        run.width = x;
        return run;
    }

    // Breaks a paragraph into lines no wider than width, at spaces; a single word wider than
    // that keeps its own line.
    std::vector<std::string> Wrap(const std::string& paragraph, int width) const
    {
        // Widths grow word by word, so a long paragraph costs linear time.
        std::vector<std::string> lines;
        std::string current;
        long long currentWidth = 0;
        std::size_t position = 0;
        // The <= makes an empty paragraph yield one empty line, so blank lines keep their height.
        while (position <= paragraph.size()) {
            std::size_t end = paragraph.find(' ', position);
            if (end == std::string::npos)
                end = paragraph.size();
            const std::string_view word = std::string_view(paragraph).substr(position, end - position);
            const long long candidateWidth = current.empty() ? Advance(0, word) : Advance(Advance(currentWidth, " "), word);
            // Only a line that already has text can be broken, which is how an overlong word gets
            // a line to itself. At 7 per character and a width of 50, "hello world" would need 77,
            // so it becomes two lines of 35.
            if (!current.empty() && candidateWidth > width) {
                lines.push_back(current);
                current = std::string(word);
                currentWidth = Advance(0, word);
            } else {
                // The space is added only between words, so the one at a break disappears and a
                // line never starts with a space.
                if (!current.empty())
                    current += ' ';
                current += word;
                currentWidth = candidateWidth;
            }
            position = end + 1;
        }
        lines.push_back(current);
        return lines;
    }

    FontFace& face;
    UINT format;
    int tabWidth = 8;
};

std::string Ellipsised(const TextLayout& layout, const std::string& text, int width)
{
    if (layout.Width(text) <= width)
        return text;
    // The longest prefix that leaves room for the dots.
    const long long room = width - layout.Width("...");
    // Characters are taken one by one from the running position, so tabs expand as they will on
    // the line. At 7 per character, ten characters in a width of 50 leave 50 - 21 = 29 for text:
    // four are kept and the result is 49 wide. If even the dots do not fit, they are returned
    // alone.
    long long x = 0;
    std::size_t kept = 0;
    while (kept < text.size()) {
        const long long next = layout.Advance(x, std::string_view(text).substr(kept, 1));
        if (next > room)
            break;
        x = next;
        ++kept;
    }
    return text.substr(0, kept) + "...";
}

} // namespace

// Works in three stages: split the text into lines, measure them, then paint each one. Returns the
// height of all lines, or 0 when an argument or the font is missing. The caller's rectangle is
// clamped in place even when it is not being calculated.
int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format)
{
    if (!dc || !rect || (count > 0 && !text))
        return 0;
    *rect = ClampRect(*rect);
    FontFace* face = FaceOf(*dc);
    if (!face)
        return 0;
    const std::string_view all(text ? text : "", LengthOf(text, count));
    const TextLayout layout(*face, format);
    const TEXTMETRIC& metrics = face->Metrics();
    // External leading widens the step between lines only; the background of each line is still
    // tmHeight high.
    const int lineHeight = metrics.tmHeight + ((format & DT_EXTERNALLEADING) ? metrics.tmExternalLeading : 0);
    const int width = rect->right - rect->left;

    // Lines.
    std::vector<Line> lines;
    const bool keepPrefixes = (format & DT_NOPREFIX) != 0;
    // Line breaks are removed, not replaced by spaces, so the words around one run together. The
    // ellipsis applies to this branch alone.
    if (format & DT_SINGLELINE) {
        std::string flat;
        for (char character : all)
            if (character != '\r' && character != '\n')
                flat += character;
        lines.push_back(StripPrefixes(flat, keepPrefixes));
        if (format & DT_END_ELLIPSIS)
            if (std::string shortened = Ellipsised(layout, lines.back().text, width); shortened != lines.back().text) {
                // Once the text is shortened, no character is underlined.
                lines.back().text = shortened;
                lines.back().mnemonic = std::string::npos;
            }
    } else {
        std::size_t start = 0;
        while (start <= all.size()) {
            std::size_t end = all.find('\n', start);
            if (end == std::string_view::npos)
                end = all.size();
            std::string_view paragraph = all.substr(start, end - start);
            // Drops the first half of a CR LF pair, which would otherwise be measured and painted
            // as a character.
            if (!paragraph.empty() && paragraph.back() == '\r')
                paragraph.remove_suffix(1);
            // Prefixes go before wrapping, so a hidden '&' takes no room in the widths.
            const Line stripped = StripPrefixes(paragraph, keepPrefixes);
            if (format & DT_WORDBREAK) {
                // A mnemonic survives wrapping when its character stays in a line; find it by offset.
                std::size_t offset = 0;
                for (const std::string& piece : layout.Wrap(stripped.text, width)) {
                    Line line { piece, std::string::npos };
                    // The search starts after the previous piece, so a repeated word is not found
                    // at its first place again. For "Open File" with mnemonic 5, split in two,
                    // "File" is found at 5 and its mnemonic becomes 0.
                    const std::size_t at = stripped.text.find(piece, offset);
                    if (stripped.mnemonic != std::string::npos && at != std::string::npos && stripped.mnemonic >= at
                        && stripped.mnemonic < at + piece.size())
                        line.mnemonic = stripped.mnemonic - at;
                    if (at != std::string::npos)
                        offset = at + piece.size();
                    lines.push_back(line);
                }
            } else {
                lines.push_back(stripped);
            }
            if (end == all.size())
                break;
            start = end + 1;
        }
    }

    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, layout.Width(line.text));
    const int totalHeight = lineHeight * static_cast<int>(lines.size());

    // Nothing is painted in this mode. The left and top edges stay, and right and bottom are set
    // to the widest line and the total height.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + totalHeight;
        return totalHeight;
    }

    int top = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }

    CRect clipRect = dc->SurfaceRect(*rect);
    clipRect.NormalizeRect();
    // DT_NOCLIP lifts only the limit of the rectangle; the context's own clip still holds.
    const std::vector<CRect> clip = ClipRects(*dc, (format & DT_NOCLIP) ? nullptr : &clipRect);
    const bool hidePrefix = (format & DT_HIDEPREFIX) != 0;
    for (const Line& line : lines) {
        const Run run = layout.Advances(line.text);
        int left = rect->left;
        if (format & DT_CENTER)
            left = rect->left + (width - run.width) / 2;
        else if (format & DT_RIGHT)
            left = rect->right - run.width;
        const int surfaceLeft = dc->SurfaceX(left);
        const int surfaceTop = dc->SurfaceY(top);
        if (dc->state.backgroundMode == OPAQUE)
            FillRects(*dc, CRect(surfaceLeft, surfaceTop, surfaceLeft + run.width, surfaceTop + metrics.tmHeight), clip,
                PixelFromColor(dc->state.backgroundColor));
        // Tabs are space: their glyphs are not painted.
        std::string painted = line.text;
        // The replacement keeps the length, so the advances still match character by character and
        // the space moves the pen by the tab's width.
        if (format & DT_EXPANDTABS)
            std::replace(painted.begin(), painted.end(), '\t', ' ');
        PaintGlyphs(*dc, *face, painted, run, surfaceLeft, surfaceTop + metrics.tmAscent, clip, PixelFromColor(dc->state.textColor),
            hidePrefix ? std::string::npos : line.mnemonic);
        top += lineHeight;
    }
    return totalHeight;
}

// --- GrayString ----------------------------------------------------------------------------

BOOL GrayString(HDC dc, HBRUSH brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width, int height)
{
    if (!dc)
        return FALSE;
    // data is text only when there is no callback; otherwise it is handed to the callback
    // untouched and must not be read here.
    const char* text = reinterpret_cast<const char*>(data);
    if (!output && !text)
        return FALSE;
    // Without a callback, a count of 0 or less means text that ends in a zero. With one, count is
    // passed on as given.
    const int length = output ? count : static_cast<int>(LengthOf(text, count <= 0 ? -1 : count));
    if (width <= 0 || height <= 0) {
        if (output)
            return FALSE; // the extent of drawing done by a callback is unknown
        SIZE extent { 0, 0 };
        if (!GetTextExtentPoint32(dc, text, length, &extent))
            return FALSE;
        width = width > 0 ? width : extent.cx;
        height = height > 0 ? height : extent.cy;
    }
    x = ClampCoordinate(x), y = ClampCoordinate(y), width = ClampCoordinate(width), height = ClampCoordinate(height);
    // The mask covers only the part of the area that the context can show.
    RECT clipBox {};
    // Limiting the mask to the clip box keeps a huge requested size from allocating a bitmap just
    // as large. With x = -10 and a box starting at 0, skipX is 10.
    GetClipBox(dc, &clipBox);
    const CRect visible = CRect(x, y, x + width, y + height) & clipBox;
    if (visible.IsRectEmpty())
        return TRUE;
    const int skipX = visible.left - x, skipY = visible.top - y;

    // The text, black on white, in a mask context with the same font, placed so that the
    // area's (0, 0) falls at (-skipX, -skipY).
    HDC mask = CreateCompatibleDC(dc);
    HBITMAP maskBitmap = CreateCompatibleBitmap(dc, visible.Width(), visible.Height());
    SelectObject(mask, maskBitmap);
    // White stands for no coverage, so the mask must be filled before anything is drawn into it.
    maskBitmap->surface.Fill(0xFFFFFFFFu);
    SelectObject(mask, dc->state.font);
    SetTextColor(mask, RGB(0, 0, 0));
    SetBkMode(mask, TRANSPARENT);
    SetTextAlign(mask, TA_LEFT | TA_TOP);
    SetViewportOrgEx(mask, -skipX, -skipY, nullptr);
    BOOL drawn = TRUE;
    // A callback that returns FALSE suppresses the painting below, and its result becomes the
    // function's own.
    if (output)
        drawn = output(mask, data, length);
    else
        TextOut(mask, 0, 0, text, length);

    if (drawn) {
        HBRUSH paint = brush ? brush : dc->state.brush;
        // A pattern brush has no single colour, so it is drawn as black, as is a missing brush.
        const Pixel color = (paint && !paint->pattern) ? PixelFromColor(paint->logBrush.lbColor) : 0xFF000000u;
        const Surface& coverage = maskBitmap->surface;
        // Every second pixel is painted, which gives the grey look. Adding the skipped distances
        // ties the pattern to the area's own corner, so it does not shift when part is clipped
        // away: with skipX = 1, row 0 starts at column 1, which is area column 2.
        for (int row = 0; row < coverage.Height(); ++row)
            for (int column = (row + skipX + skipY) % 2; column < coverage.Width(); column += 2) {
                // Coverage is how dark the mask pixel came out (its green channel).
                const int amount = 255 - static_cast<int>((coverage.At(column, row) >> 8) & 0xFF);
                if (amount > 0)
                    BlendSurfacePixel(*dc, dc->SurfaceX(visible.left + column), dc->SurfaceY(visible.top + row), color, amount);
            }
    }
    // The context goes first, because GDI does not delete a bitmap that is still selected into
    // one.
    DeleteDC(mask);
    DeleteObject(maskBitmap);
    return drawn;
}
