// The grid's looks: the classic 3D table. Raised grey header cells with the captions, a column of
// raised indicator cells whose triangle marks the current record (a cross marks a deleted one),
// the cells with grid lines between them, the focus rectangle around the current cell, and the
// cell being edited with its caret and selection. The space no row or column fills is the
// application workspace's grey. At design time the same table is drawn with its captions and no
// rows, inside the sunken border.

#include "foundation/PaintObjects.h"
#include "grid/GridCtrl.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/GdiObjects.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <cstdlib>

namespace velk::grid {

namespace fd = foundation;

namespace {

// In pixels. DrawIndicator places its triangle and cross at fixed offsets from 3 to 11 within this
// width, so a narrower column would run the marks into its raised edge.
constexpr int IndicatorWidth = 14;
// Pixels between a cell's edge and its text. DrawCell and EditTextStart both use it, so a value
// that fits stays where it is when editing begins.
constexpr int TextInset = 3;

// FillRect leaves out the right column and bottom row of the rectangle, so cells that share an
// edge coordinate don't overlap. The brush is made and destroyed on each call.
void Fill(HDC dc, const RECT& area, COLORREF colour)
{
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &area, brush);
    ::DeleteObject(brush);
}

// Width in pixels of the first `count` bytes, in whatever font is selected into `dc`, so the
// grid's font must be selected before the call. A count past the end means the whole text, and a
// failed measurement gives 0.
int TextWidth(HDC dc, const std::string& shownText, std::size_t count)
{
    SIZE size {};
    ::GetTextExtentPoint32(dc, shownText.c_str(), static_cast<int>(std::min(count, shownText.size())), &size);
    return size.cx;
}

} // namespace

// Derives the row and header heights from the font and stores them in `metrics`, which ColumnLeft,
// ColumnAt, BorderAt and the drawing read, so it has to run before they give useful answers. A
// font 16 pixels high gives rows of 20 and a header of 22.
CGridCtrl::Metrics CGridCtrl::Measure()
{
    Metrics measured;
    HWND window = GetSafeHwnd();
    // Without a window, as can happen at design time, a memory DC does for measuring text. The two
    // kinds are given back differently below: ReleaseDC for the window's, DeleteDC for the created
    // one.
    HDC dc = window ? ::GetDC(window) : ::CreateCompatibleDC(nullptr);
    if (dc) {
        HGDIOBJ previous = ::SelectObject(dc, GetFontHandle());
        TEXTMETRIC textMetrics {};
        // When the font can't be measured, the heights Metrics starts with stay in force.
        if (::GetTextMetrics(dc, &textMetrics) && textMetrics.tmHeight > 0) {
            measured.rowHeight = textMetrics.tmHeight + 4;
            measured.headerHeight = textMetrics.tmHeight + 6;
        }
        ::SelectObject(dc, previous);
        if (window)
            ::ReleaseDC(window, dc);
        else
            ::DeleteDC(dc);
    }
    // Set outside the branch above, so the column positions are right even when no DC was to be
    // had.
    measured.indicatorWidth = IndicatorWidth;
    metrics = measured;
    return measured;
}

// The x of a column's left edge with the scroll applied: `leftColumn` starts right after the
// indicator column. With an indicator of 14, widths 50, 60 and 70 and leftColumn 1, column 2 is at
// 14 + 60 = 74 and column 0 at 14 - 50 = -36. Passing ShownColumnCount() gives the right end of
// the last column, which DrawRows uses. The column must not be negative.
int CGridCtrl::ColumnLeft(std::int32_t column) const
{
    int x = metrics.indicatorWidth;
    if (column >= leftColumn) {
        for (std::int32_t at = leftColumn; at < column && at < ShownColumnCount(); ++at)
            x += shown[static_cast<std::size_t>(at)].definition.Width;
    } else {
        for (std::int32_t at = column; at < leftColumn; ++at)
            x -= shown[static_cast<std::size_t>(at)].definition.Width;
    }
    return x;
}

// The inverse of ColumnLeft for a point: -1 over the indicator column and beyond the last column.
// Columns scrolled off to the left are never returned, since the walk starts at `leftColumn`.
std::int32_t CGridCtrl::ColumnAt(int x) const
{
    if (x < metrics.indicatorWidth)
        return -1;
    int left = metrics.indicatorWidth;
    for (std::int32_t column = leftColumn; column < ShownColumnCount(); ++column) {
        const int right = left + shown[static_cast<std::size_t>(column)].definition.Width;
        // A column's right edge belongs to the next one: with an indicator of 14 and a first width
        // of 50, x = 63 is still the first column and x = 64 the second.
        if (x < right)
            return column;
        left = right;
    }
    return -1;
}

// Finds the column whose right border lies near x, or -1. The result is the column to the left of
// the border, the one whose width the border ends.
std::int32_t CGridCtrl::BorderAt(int x) const
{
    int right = metrics.indicatorWidth;
    for (std::int32_t column = leftColumn; column < ShownColumnCount(); ++column) {
        right += shown[static_cast<std::size_t>(column)].definition.Width;
        // Three pixels before the border and two after it count as a hit: a border at 64 answers
        // to 61 through 66. Where narrow columns make these ranges overlap, the leftmost column
        // wins.
        if (x >= right - 3 && x <= right + 2)
            return column;
    }
    return -1;
}

void CGridCtrl::Repaint()
{
    InvalidateControl();
}

// Draws one of two ways. At design time it adds the border and measures anew on each paint. At run
// time it measures and links once, in the first paint for which PaintStarting returns true, and
// later paints use the stored metrics.
void CGridCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&)
{
    // Asked before the check for a null `dc`, so PaintStarting hears of the paint even when
    // nothing can be drawn.
    const bool linkNow = PaintStarting();
    if (!dc)
        return;
    if (!AmbientUserMode()) {
        // The sunken (or flat) border the window's edge gives it at run time.
        CRect inside = bounds;
        if (GetAppearance() == fd::Appearance::Flat) {
            HBRUSH frame = ::CreateSolidBrush(RGB(0, 0, 0));
            ::FrameRect(dc->m_hDC, &inside, frame);
            ::DeleteObject(frame);
            // FrameRect draws a border one pixel thick and leaves `inside` as it was, so the
            // rectangle is shrunk by hand to keep the grid off it. In the other branch BF_ADJUST
            // makes DrawEdge do the shrinking.
            inside.DeflateRect(1, 1);
        } else {
            ::DrawEdge(dc->m_hDC, &inside, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        }
        Measure();
        DrawGrid(dc->m_hDC, inside);
        return;
    }
    if (linkNow && !runStarted) {
        // Set before Link, so that a paint arriving while Link runs finds the run already started
        // and doesn't link a second time.
        runStarted = true;
        Measure();
        Link();
    }
    DrawGrid(dc->m_hDC, bounds);
}

// Draws the grid into `area` of the DC and leaves the DC as it was found. Everything below this
// call works in coordinates whose origin is the area's top left corner.
void CGridCtrl::DrawGrid(HDC dc, const CRect& area)
{
    // Saves the clip region and origin changed in the next lines; RestoreDC at the end brings them
    // back. The clip is set first because its rectangle is in the caller's coordinates, which no
    // longer apply once the origin has moved.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    ::SetViewportOrgEx(dc, area.left, area.top, nullptr);
    // The same area seen from the new origin: an area from (10, 20) to (110, 70) becomes (0, 0) to
    // (100, 50).
    const CRect client(0, 0, area.Width(), area.Height());
    HGDIOBJ previousFont = ::SelectObject(dc, GetFontHandle());
    ::SetBkMode(dc, OPAQUE);
    // Painted first, under everything. Header and rows cover what they need, and what is left to
    // the right and below keeps this colour.
    Fill(dc, client, ::GetSysColor(COLOR_APPWORKSPACE));
    // At design time a grid that names no columns shows two blank ones (its columns are the
    // data file's fields, known once it runs), and every grid shows empty rows under its header.
    const bool placeholders = !AmbientUserMode() && shown.empty();
    // The blanks go into `shown` itself because DrawHeader, DrawEmptyRows and ColumnLeft all read
    // the columns from there.
    if (placeholders)
        shown.resize(2);
    DrawHeader(dc, client, metrics);
    if (AmbientUserMode())
        DrawRows(dc, client, metrics);
    else
        DrawEmptyRows(dc, client, metrics);
    // Takes the blanks out again, so they exist only during this paint. A return added between the
    // resize and this line would leave them in the grid's column list.
    if (placeholders)
        shown.clear();
    ::SelectObject(dc, previousFont);
    ::RestoreDC(dc, saved);
}

// Draws the corner above the indicators, then the captions from `leftColumn` on, up to the first
// column that starts beyond the right edge.
void CGridCtrl::DrawHeader(HDC dc, const CRect& client, const Metrics& measured)
{
    const COLORREF face = TranslateColor(HeadBackColor);
    const COLORREF captionColour = TranslateColor(HeadForeColor);
    RECT corner {0, 0, measured.indicatorWidth, measured.headerHeight};
    Fill(dc, corner, face);
    ::DrawEdge(dc, &corner, EDGE_RAISED, BF_RECT);
    for (std::int32_t column = leftColumn; column < ShownColumnCount(); ++column) {
        const int left = ColumnLeft(column);
        if (left >= client.right)
            break;
        const ShownColumn& shownColumn = shown[static_cast<std::size_t>(column)];
        RECT cell {left, 0, left + shownColumn.definition.Width, measured.headerHeight};
        Fill(dc, cell, face);
        ::DrawEdge(dc, &cell, EDGE_RAISED, BF_RECT);
        // The area within the raised edge, which is two pixels thick. Captions are clipped to it,
        // so a long one is cut off before it paints over the edge. The text starts 3 pixels down,
        // which centres it in a header Measure made 6 pixels higher than the font.
        RECT inside {cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2};
        ::SetTextColor(dc, captionColour);
        ::SetBkColor(dc, face);
        const std::string& caption = shownColumn.definition.ShownCaption();
        ::SetTextAlign(dc, TA_LEFT | TA_TOP);
        ::ExtTextOut(dc, cell.left + TextInset, cell.top + 3, ETO_CLIPPED, &inside, caption.c_str(),
            static_cast<UINT>(caption.size()), nullptr);
    }
}

// The current record's mark takes precedence: a record that is both current and deleted shows the
// triangle, not the cross.
void CGridCtrl::DrawIndicator(HDC dc, const RECT& cell, bool isCurrent, bool deleted)
{
    RECT face = cell;
    Fill(dc, face, TranslateColor(HeadBackColor));
    ::DrawEdge(dc, &face, EDGE_RAISED, BF_RECT);
    // The marks are placed around the middle of the row: a row from 22 to 42 has its middle at 32,
    // and its triangle has corners at heights 28, 32 and 36.
    const int middle = (cell.top + cell.bottom) / 2;
    const COLORREF mark = TranslateColor(HeadForeColor);
    if (isCurrent) {
        // The triangle points at the row: five pixels high, three wide.
        fd::SolidPen penScope(dc, mark);
        fd::SolidBrush brushScope(dc, mark);
        const POINT triangle[3] = {{cell.left + 4, middle - 4}, {cell.left + 8, middle}, {cell.left + 4, middle + 4}};
        ::Polygon(dc, triangle, 3);
    } else if (deleted) {
        // LineTo doesn't draw its end point, so both strokes aim one pixel past where they should
        // stop. The cross then fills a square of seven pixels, from 4 to 10 across and from 3
        // above the middle to 3 below it.
        fd::SolidPen penScope(dc, mark);
        ::MoveToEx(dc, cell.left + 4, middle - 3, nullptr);
        ::LineTo(dc, cell.left + 11, middle + 4);
        ::MoveToEx(dc, cell.left + 10, middle - 3, nullptr);
        ::LineTo(dc, cell.left + 3, middle + 4);
    }
}

// Paints background and text in one call: ETO_OPAQUE fills the whole rectangle, also for an empty
// text, and ETO_CLIPPED cuts a long value at the edge. The text alignment is put back to top left
// at the end, which DrawEditCell counts on because it sets none of its own.
void CGridCtrl::DrawCell(
    HDC dc, const RECT& cell, const std::string& cellText, std::int16_t alignment, COLORREF fore, COLORREF back)
{
    // The last column and row of pixels are left to the grid lines, which DrawRows draws over them
    // afterwards.
    RECT inside {cell.left, cell.top, cell.right - 1, cell.bottom - 1};
    ::SetTextColor(dc, fore);
    ::SetBkColor(dc, back);
    TEXTMETRIC measures {};
    ::GetTextMetrics(dc, &measures);
    // Centres the text vertically: a row of 20 has 19 pixels inside, so a font 16 high starts (19
    // - 16) / 2 = 1 pixel down. The floor of 0 keeps the top of the text in view when the font is
    // higher than the cell.
    const int y = inside.top + std::max(0, (inside.bottom - inside.top - static_cast<int>(measures.tmHeight)) / 2);
    int x = inside.left + TextInset;
    UINT align = TA_LEFT;
    // With TA_RIGHT the x names the text's right end, and with TA_CENTER its middle, so no width
    // has to be measured. Alignments other than Right and Center are drawn from the left.
    if (alignment == ColumnAlignment::Right) {
        x = inside.right - TextInset;
        align = TA_RIGHT;
    } else if (alignment == ColumnAlignment::Center) {
        x = (inside.left + inside.right) / 2;
        align = TA_CENTER;
    }
    ::SetTextAlign(dc, align | TA_TOP);
    ::ExtTextOut(
        dc, x, y, ETO_CLIPPED | ETO_OPAQUE, &inside, cellText.c_str(), static_cast<UINT>(cellText.size()), nullptr);
    ::SetTextAlign(dc, TA_LEFT | TA_TOP);
}

// The x at which the edited text starts, possibly left of the cell. DrawEditCell and PlaceCaretAt
// both ask here, so a click is matched against the text exactly where it is drawn. It needs the
// grid's font selected and uses only the left and right of `inside`.
int CGridCtrl::EditTextStart(HDC dc, const RECT& inside, std::int16_t alignment) const
{
    const std::string& shownText = editFormat.GetDisplay();
    const int full = TextWidth(dc, shownText, shownText.size());
    const int rightmost = inside.right - TextInset;
    // A value wider than its cell scrolls with the caret, as in an edit field: the caret stays
    // inside the cell, and the text runs from the cell's start while the caret lies in its width.
    if (full > rightmost - (inside.left + TextInset)) {
        const int caretOffset = TextWidth(
            dc, shownText, static_cast<std::size_t>(std::clamp(selectionEnd, 0, static_cast<int>(shownText.size()))));
        // With `inside` from 100 to 149 the text has 103 to 146 to itself. For a caret 60 pixels
        // into the text, min(103, 146 - 60) = 86 puts the caret at 146. For one 20 pixels in,
        // min(103, 126) = 103 leaves the text at the cell's start. The column's alignment has no
        // say while the text is too wide.
        return std::min<int>(inside.left + TextInset, rightmost - caretOffset);
    }
    if (alignment == ColumnAlignment::Right)
        return rightmost - full;
    if (alignment == ColumnAlignment::Center)
        return (inside.left + inside.right) / 2 - full / 2;
    return inside.left + TextInset;
}

// Puts the caret at the character boundary nearest to x, given in the window's client coordinates,
// and drops the selection. Does nothing unless a cell is being edited in a column that exists.
void CGridCtrl::PlaceCaretAt(int x)
{
    HWND window = GetSafeHwnd();
    if (!editing || !window || editColumn < 0 || editColumn >= ShownColumnCount())
        return;
    HDC dc = ::GetDC(window);
    if (!dc)
        return;
    // The widths must come from the font the cell is drawn with, or the boundaries found wouldn't
    // match the screen.
    HGDIOBJ previous = ::SelectObject(dc, GetFontHandle());
    const int left = ColumnLeft(editColumn);
    const ShownColumn& column = shown[static_cast<std::size_t>(editColumn)];
    // Horizontally the same rectangle DrawEditCell uses, one pixel short for the grid line. The
    // heights are 0 because EditTextStart doesn't read them.
    const RECT inside {left, 0, left + column.definition.Width - 1, 0};
    // Depends on the present `selectionEnd`, which decides how far a long value is scrolled on
    // screen. The selection may therefore change only after the search below.
    const int start = EditTextStart(dc, inside, column.EffectiveAlignment());
    // The character boundary nearest the click.
    const std::string& shownText = editFormat.GetDisplay();
    int nearest = 0;
    // Boundary 0, before the first character, is the first candidate. With the text at 103 and
    // characters 8 wide, x = 113 is 10, 2 and 6 away from the first three boundaries, so the caret
    // goes to 1. The strict comparison below gives a tie to the earlier boundary.
    int nearestDistance = std::abs(x - start);
    for (std::size_t count = 1; count <= shownText.size(); ++count) {
        const int distance = std::abs(x - (start + TextWidth(dc, shownText, count)));
        if (distance < nearestDistance) {
            nearest = static_cast<int>(count);
            nearestDistance = distance;
        }
    }
    ::SelectObject(dc, previous);
    ::ReleaseDC(window, dc);
    // Equal ends mean an empty selection, which DrawEditCell shows as a caret alone.
    selectionStart = selectionEnd = nearest;
    Repaint();
}

// Paints in three layers: the whole text, then the selected part again in the highlight colours,
// then the caret. Their order matters, since each covers part of the one before.
void CGridCtrl::DrawEditCell(HDC dc, const RECT& cell, std::int16_t alignment)
{
    const std::string& shownText = editFormat.GetDisplay();
    const COLORREF fore = TranslateColor(GetForeColor());
    const COLORREF back = TranslateColor(GetBackColor());
    RECT inside {cell.left, cell.top, cell.right - 1, cell.bottom - 1};
    TEXTMETRIC measures {};
    ::GetTextMetrics(dc, &measures);
    const int y = inside.top + std::max(0, (inside.bottom - inside.top - static_cast<int>(measures.tmHeight)) / 2);
    // May lie left of the cell for a long value; ETO_CLIPPED then cuts off what sticks out.
    const int start = EditTextStart(dc, inside, alignment);
    const int caretOffset = TextWidth(
        dc, shownText, static_cast<std::size_t>(std::clamp(selectionEnd, 0, static_cast<int>(shownText.size()))));
    ::SetTextColor(dc, fore);
    ::SetBkColor(dc, back);
    ::ExtTextOut(dc, start, y, ETO_CLIPPED | ETO_OPAQUE, &inside, shownText.c_str(), static_cast<UINT>(shownText.size()),
                 nullptr);
    // The selection can run either way, as `selectionEnd` is the side with the caret: a start of 5
    // and an end of 2 give low 2 and high 5. Both are held within the text, so `substr` below
    // can't be asked for a position past its end.
    const int low = std::clamp(std::min(selectionStart, selectionEnd), 0, static_cast<int>(shownText.size()));
    const int high = std::clamp(std::max(selectionStart, selectionEnd), 0, static_cast<int>(shownText.size()));
    if (high > low) {
        const int from = start + TextWidth(dc, shownText, static_cast<std::size_t>(low));
        const int to = start + TextWidth(dc, shownText, static_cast<std::size_t>(high));
        // The highlight is limited to the cell, while the text below is still drawn from the
        // unlimited `from`. That keeps the selected characters exactly over the ones already
        // painted, even when the selection begins left of the cell.
        RECT selected {std::max(from, inside.left), inside.top + 1, std::min(to, inside.right), inside.bottom - 1};
        ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_HIGHLIGHT));
        const std::string part = shownText.substr(static_cast<std::size_t>(low), static_cast<std::size_t>(high - low));
        ::ExtTextOut(
            dc, from, y, ETO_CLIPPED | ETO_OPAQUE, &selected, part.c_str(), static_cast<UINT>(part.size()), nullptr);
    }
    // The caret: a line the height of the shownText at the end of the selection.
    const int caretX = start + caretOffset;
    // The caret is drawn with a pen, which the text's clipping doesn't cover, so a caret outside
    // the cell has to be skipped here.
    if (caretX >= inside.left && caretX < inside.right) {
        fd::SolidPen penScope(dc, fore);
        ::MoveToEx(dc, caretX, y, nullptr);
        ::LineTo(dc, caretX, y + static_cast<int>(measures.tmHeight));
    }
}

// Fills the area below the header with blank rows down to the bottom edge; the last one may be cut
// by the clip DrawGrid set. The row height must be above 0, or the loop would never end.
void CGridCtrl::DrawEmptyRows(HDC dc, const CRect& client, const Metrics& measured)
{
    const COLORREF back = TranslateColor(GetBackColor());
    // Stays selected for all the rows. DrawIndicator is called without a mark here, so it selects
    // no pen of its own.
    fd::SolidPen penScope(dc, TranslateColor(GridLineColor));
    for (int top = measured.headerHeight; top < client.bottom; top += measured.rowHeight) {
        const int bottom = top + measured.rowHeight;
        DrawIndicator(dc, RECT {0, top, measured.indicatorWidth, bottom}, false, false);
        for (std::int32_t column = leftColumn; column < ShownColumnCount(); ++column) {
            const int left = ColumnLeft(column);
            if (left >= client.right)
                break;
            // The line at the cell's bottom runs to one pixel left of the cell, because LineTo
            // leaves out its end point; that way the cell's own first pixel is covered.
            const RECT cell {left, top, left + shown[static_cast<std::size_t>(column)].definition.Width, bottom};
            Fill(dc, cell, back);
            ::MoveToEx(dc, cell.right - 1, cell.top, nullptr);
            ::LineTo(dc, cell.right - 1, cell.bottom - 1);
            ::LineTo(dc, cell.left - 1, cell.bottom - 1);
        }
    }
}

// Draws the loaded rows from the top, each with its indicator, cells and grid lines. The cell
// being edited goes to DrawEditCell, the others to DrawCell.
void CGridCtrl::DrawRows(HDC dc, const CRect& client, const Metrics& measured)
{
    const COLORREF back = TranslateColor(GetBackColor());
    const COLORREF fore = TranslateColor(GetForeColor());
    const COLORREF lines = TranslateColor(GridLineColor);
    const COLORREF greyed = ::GetSysColor(COLOR_GRAYTEXT);
    // GetFocus returns null when no window of the thread has the focus. Without the first test a
    // grid that has no window would then compare equal and count as focused.
    const bool focused = GetSafeHwnd() && ::GetFocus() == GetSafeHwnd();
    const std::size_t rowCount = AmbientUserMode() ? rows.size() : 0;
    for (std::size_t row = 0; row < rowCount; ++row) {
        // With a header of 22 and rows of 20, row 2 starts at 22 + 2 * 20 = 62.
        const int top = measured.headerHeight + static_cast<int>(row) * measured.rowHeight;
        if (top >= client.bottom)
            break;
        const int bottom = top + measured.rowHeight;
        const GridRow& shownRow = rows[row];
        // With `noEntries` set the row holds a message and no record, so it gets no triangle.
        const bool isCurrent = !noEntries && static_cast<std::int32_t>(row) == currentRow;
        DrawIndicator(dc, RECT {0, top, measured.indicatorWidth, bottom}, isCurrent, shownRow.deleted);
        if (noEntries) {
            // The row's first text is drawn across the full width of the columns, and at least 120
            // pixels wide so that it can be read with few or no columns. With no columns and an
            // indicator of 14 the cell runs from 14 to 134.
            const int right = std::max<int>(ColumnLeft(ShownColumnCount()), measured.indicatorWidth + 120);
            RECT cell {measured.indicatorWidth, top, right, bottom};
            DrawCell(dc, cell, shownRow.cells.empty() ? std::string() : shownRow.cells.front(), ColumnAlignment::Left,
                fore, back);
            continue;
        }
        for (std::int32_t column = leftColumn; column < ShownColumnCount(); ++column) {
            const int left = ColumnLeft(column);
            if (left >= client.right)
                break;
            const ShownColumn& shownColumn = shown[static_cast<std::size_t>(column)];
            const RECT cell {left, top, left + shownColumn.definition.Width, bottom};
            const bool currentCell = isCurrent && column == currentColumn;
            if (currentCell && editing && column == editColumn) {
                DrawEditCell(dc, cell, shownColumn.EffectiveAlignment());
            } else {
                // A row may hold fewer cells than there are columns; the missing ones are drawn
                // blank. The conditional makes a temporary string, which the reference keeps alive
                // to the end of the block.
                const std::string& cellText = static_cast<std::size_t>(column) < shownRow.cells.size()
                    ? shownRow.cells[static_cast<std::size_t>(column)]
                    : std::string();
                // Deleted records are told apart by grey text as well as by the cross, so a
                // deleted record that is current, and shows the triangle, can still be recognised.
                DrawCell(dc, cell, cellText, shownColumn.EffectiveAlignment(), shownRow.deleted ? greyed : fore, back);
            }
            // The grid lines: the right and bottom edge of every cell.
            fd::SolidPen penScope(dc, lines);
            ::MoveToEx(dc, cell.right - 1, cell.top, nullptr);
            ::LineTo(dc, cell.right - 1, cell.bottom - 1);
            ::LineTo(dc, cell.left - 1, cell.bottom - 1);
            // Comes after the cell and its lines because DrawFocusRect inverts the pixels it
            // finds, and anything painted later would break the pattern. While editing, the caret
            // marks the place instead.
            if (currentCell && focused && !editing) {
                RECT focus {cell.left, cell.top, cell.right - 1, cell.bottom - 1};
                ::SetTextColor(dc, fore);
                ::SetBkColor(dc, back);
                ::DrawFocusRect(dc, &focus);
            }
        }
    }
}

} // namespace velk::grid
