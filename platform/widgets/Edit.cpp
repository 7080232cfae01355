// The system edit field, class "Edit": single- or multi-line text with a caret and a selection,
// keyboard and mouse editing, the clipboard, and EN_* notifications to its parent.

#include "platform/widgets/Edit.h"

#include "platform/gfx/Color.h"
#include "platform/widgets/Internal.h"
#include "platform/win/Caret.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velk::widgets {

namespace {

// Horizontal room between the client edge and the text.
constexpr int FieldMargin = 2;
constexpr int ComboFieldMargin = 1;
constexpr int TopMargin = 1;

// One row of text as a byte range into EditState::text. LinesOf rebuilds these ranges on demand,
// so they hold until the text next changes and are not stored in the state.
struct Line {
    std::size_t start;
    std::size_t length; // without its break
};

// Everything one field remembers between messages. WM_NCCREATE allocates it and attaches it to the
// window, and WM_NCDESTROY detaches and deletes it. Style bits are not copied here: the accessors
// read them from the window, so a style changed at run time takes effect at once.
struct EditState {
    HWND self = nullptr;
    std::string text;
    // The fixed end of the selection; caret is the moving end. The anchor may lie after the caret
    // when the user selects backwards, so code that needs an ordered range goes through
    // SelectionStart and SelectionEnd. Equal values mean no selection.
    std::size_t anchor = 0;
    std::size_t caret = 0;
    // Counted in bytes of text, so a line break uses two. It restrains ReplaceSelection; text set
    // through WM_SETTEXT or at creation is not measured against it.
    std::size_t limit = EditDefaultLimit;
    HFONT font = nullptr;
    FontMetrics metrics;
    // LineOrigin subtracts this from each row that it does not centre or right-align, so in a
    // multi-line field the rows shift sideways together, though the amount comes from the caret's
    // row.
    int scrollX = 0;       // pixels of the caret's line scrolled out at the left
    std::size_t firstLine = 0; // multi-line: the top visible line
    bool focused = false;
    bool modified = false;
    // Set once at creation from the parent's class. It narrows the margin, hands some keys to the
    // parent and reports focus changes to it.
    bool inCombo = false;
    bool mouseSelecting = false;
    // One level of undo, as the classic field keeps it.
    bool canUndo = false;
    // The text as it stood before the last change, with its selection in the two fields below.
    // Undo swaps them with the live values, and they mean something just while canUndo is true.
    std::string undoText;
    std::size_t undoAnchor = 0;
    std::size_t undoCaret = 0;

    DWORD Style() const { return static_cast<DWORD>(GetWindowLong(self, GWL_STYLE)); }
    bool Multiline() const { return (Style() & ES_MULTILINE) != 0; }
    bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
    std::size_t SelectionStart() const { return std::min(anchor, caret); }
    std::size_t SelectionEnd() const { return std::max(anchor, caret); }
    bool HasSelection() const { return anchor != caret; }
};

// The result can be null, before WM_NCCREATE has attached a state or after WM_NCDESTROY has
// detached it. Code that has just notified the parent calls this again rather than trusting an
// older pointer.
EditState* Of(HWND window) { return StateOf<EditState>(window); }

// Splits at "\r\n" or a lone "\n"; a lone "\r" stays inside its line. The result has at least one
// entry, which callers rely on when they index it. "ab\r\ncd" gives {0, 2} and {4, 2}, and a text
// that ends in a break gets an empty last line. A single-line field is one line whatever it
// contains.
std::vector<Line> LinesOf(const std::string& text, bool multiline)
{
    std::vector<Line> lines;
    if (!multiline) {
        lines.push_back(Line { 0, text.size() });
        return lines;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines.push_back(Line { start, i - start });
            start = i + 2;
            ++i;
        } else if (text[i] == '\n') {
            lines.push_back(Line { start, i - start });
            start = i + 1;
        }
    }
    lines.push_back(Line { start, text.size() - start });
    return lines;
}

std::size_t LineOfPosition(const std::vector<Line>& lines, std::size_t position)
{
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (position < lines[i + 1].start)
            return i;
    return lines.size() - 1;
}

// A position never splits "\r\n".
std::size_t Normalized(const std::string& text, std::size_t position)
{
    // Clamping comes first so that the two index reads below stay within the text. In "ab\r\ncd"
    // position 3, between the break's two bytes, becomes 2.
    position = std::min(position, text.size());
    if (position > 0 && position < text.size() && text[position - 1] == '\r' && text[position] == '\n')
        --position;
    return position;
}

// Steps over "\r\n" as one unit, so Left and Backspace treat a line break as a single character.
// At 0 it stays at 0.
std::size_t PreviousPosition(const std::string& text, std::size_t position)
{
    if (position == 0)
        return 0;
    if (position >= 2 && text[position - 1] == '\n' && text[position - 2] == '\r')
        return position - 2;
    return position - 1;
}

// The mirror of PreviousPosition: from the "\r" of a break it goes to the start of the next line,
// and at the end of the text it stays there.
std::size_t NextPosition(const std::string& text, std::size_t position)
{
    if (position >= text.size())
        return text.size();
    if (text[position] == '\r' && position + 1 < text.size() && text[position + 1] == '\n')
        return position + 2;
    return position + 1;
}

bool IsWordCharacter(char character)
{
    // The cast matters where char is signed: bytes of 0x80 and above would otherwise be negative
    // and count as blanks. Punctuation counts as part of a word, so "a,b" is one word.
    auto code = static_cast<unsigned char>(character);
    return code > ' ' && code != '\r' && code != '\n';
}

// Goes back over blanks, then over the word before them, and so lands on a word's first character.
// In "foo bar" it goes from 7 to 4 and from 4 to 0. Line breaks count as blanks here.
std::size_t WordLeft(const std::string& text, std::size_t position)
{
    while (position > 0 && !IsWordCharacter(text[position - 1]))
        --position;
    while (position > 0 && IsWordCharacter(text[position - 1]))
        --position;
    return position;
}

// Leaves the current word, then skips the blanks after it, so "foo bar" goes from 0 to 4. Unlike
// WordLeft it stops in front of a line break.
std::size_t WordRight(const std::string& text, std::size_t position)
{
    while (position < text.size() && IsWordCharacter(text[position]))
        ++position;
    while (position < text.size() && !IsWordCharacter(text[position]) && text[position] != '\r' && text[position] != '\n')
        ++position;
    return position;
}

// The area that text is laid out in and clipped to, in client coordinates. Layout, hit testing,
// scrolling and painting share it, so a change to the margins moves them together.
CRect FormatRect(const EditState& state)
{
    CRect client;
    GetClientRect(state.self, &client);
    const int margin = state.inCombo ? ComboFieldMargin : FieldMargin;
    CRect format(client.left + margin, client.top + TopMargin, client.right - margin, client.bottom);
    // In a window narrower than its two margins the right edge would pass the left one; an empty
    // rectangle keeps the width from going negative.
    if (format.right < format.left)
        format.right = format.left;
    if (format.bottom < format.top)
        format.bottom = format.top;
    return format;
}

// Counts whole rows: a height of 50 with 16-pixel rows gives 3. The minimum of 1 keeps paging and
// scrolling moving in a field lower than one row.
int VisibleLines(const EditState& state)
{
    return std::max(1, FormatRect(state).Height() / state.metrics.height);
}

// The x of the line's first character in client coordinates, alignment and scrolling applied.
int LineOrigin(const EditState& state, const Line& line)
{
    const CRect format = FormatRect(state);
    const int width = state.metrics.WidthOf(std::string_view(state.text).substr(line.start, line.length));
    const DWORD align = state.Style() & (ES_CENTER | ES_RIGHT);
    // Alignment applies just while the line is narrower than the field; a wider line is placed
    // from the left and scrolled. A 40-pixel line centred in 100 pixels starts 30 in. Right
    // alignment leaves one pixel free, where the caret stands after the last character.
    if (width < format.Width() && align != ES_LEFT) {
        if (align == ES_RIGHT)
            return format.right - width - 1;
        return format.left + (format.Width() - width) / 2;
    }
    return format.left - state.scrollX;
}

// Gives the top left corner of the character cell in client coordinates. Rows above firstLine come
// out with a y above the format rectangle, so the result may lie outside the window.
POINT PointOfPosition(const EditState& state, std::size_t position)
{
    const auto lines = LinesOf(state.text, state.Multiline());
    const std::size_t index = LineOfPosition(lines, position);
    const Line& line = lines[index];
    // A position inside a break would give a column beyond the line's text; it is drawn at the
    // line's end instead.
    const std::size_t column = std::min(position - line.start, line.length);
    const int x = LineOrigin(state, line) + state.metrics.WidthOf(std::string_view(state.text).substr(line.start, column));
    const int row = static_cast<int>(index) - static_cast<int>(state.firstLine);
    return POINT { x, FormatRect(state).top + row * state.metrics.height };
}

// Finds the gap between characters nearest to x. For an 8-pixel character, offsets 0 to 3 choose
// the position before it and 4 onwards the one after. An x beyond the text gives the end of the
// line, in front of its break.
std::size_t PositionInLine(const EditState& state, const Line& line, int x)
{
    int left = LineOrigin(state, line);
    for (std::size_t i = 0; i < line.length; ++i) {
        const int width = state.metrics.widths[static_cast<unsigned char>(state.text[line.start + i])];
        if (x < left + width / 2)
            return line.start + i;
        left += width;
    }
    return line.start + line.length;
}

std::size_t PositionOfPoint(const EditState& state, POINT point)
{
    const auto lines = LinesOf(state.text, state.Multiline());
    const CRect format = FormatRect(state);
    long row = static_cast<long>(state.firstLine);
    if (state.Multiline()) {
        int offset = point.y - format.top;
        // Rounds towards minus infinity, since plain division would round a point just above the
        // field to row 0. With 16-pixel rows, offset -1 gives -1 and offset -17 gives -2. Dragging
        // above or below the field therefore reaches hidden lines, and ShowCaretPosition then
        // scrolls to them.
        int rows = offset >= 0 ? offset / state.metrics.height : -((-offset + state.metrics.height - 1) / state.metrics.height);
        row += rows;
    }
    row = std::clamp<long>(row, 0, static_cast<long>(lines.size()) - 1);
    return PositionInLine(state, lines[static_cast<std::size_t>(row)], point.x);
}

// The system caret belongs to the focused window, so a field without focus leaves it alone.
// WM_SETFOCUS calls this again after creating the caret.
void PlaceCaret(EditState& state)
{
    if (!state.focused)
        return;
    POINT point = PointOfPosition(state, state.caret);
    SetCaretPos(point.x, point.y);
}

// Scrolls so that the caret shows, by a quarter of the field at a time sideways.
void ShowCaretPosition(EditState& state)
{
    const CRect format = FormatRect(state);
    const auto lines = LinesOf(state.text, state.Multiline());
    const std::size_t index = LineOfPosition(lines, state.caret);
    const Line& line = lines[index];
    if (state.Multiline()) {
        const auto visible = static_cast<std::size_t>(VisibleLines(state));
        if (index < state.firstLine)
            state.firstLine = index;
        else if (index >= state.firstLine + visible)
            state.firstLine = index - visible + 1;
    }
    const std::string_view text(state.text);
    const int lineWidth = state.metrics.WidthOf(text.substr(line.start, line.length));
    const int caretX = state.metrics.WidthOf(text.substr(line.start, state.caret - line.start));
    const int width = std::max(1, format.Width());
    // The extra quarter keeps the caret off the edge, so typing on does not scroll at each
    // character. In a 100-pixel field a caret at 110 in a long line sets scrollX to 35 and shows
    // at 75; moving back to 30 sets it to 5.
    const int step = std::max(1, width / 4);
    if (lineWidth < width && (state.Style() & (ES_CENTER | ES_RIGHT)) != ES_LEFT) {
        state.scrollX = 0;
    } else if (caretX < state.scrollX) {
        state.scrollX = std::max(0, caretX - step);
    } else if (caretX >= state.scrollX + width) {
        state.scrollX = caretX - width + step;
    }
    // Text that shrank does not stay scrolled past its end.
    state.scrollX = std::clamp(state.scrollX, 0, std::max(0, std::min(caretX, lineWidth - width + 1)));
    // A line that fits is shown from its start. For a longer line the clamp above leaves one pixel
    // for the caret: at the end of a 110-pixel line in a 100-pixel field scrollX is 11 and the
    // caret stands at 99.
    if (lineWidth < width)
        state.scrollX = 0;
    PlaceCaret(state);
}

void Redraw(EditState& state) { InvalidateRect(state.self, nullptr, TRUE); }

// The way in for moves that leave the text alone. The order of the arguments matters: the second
// becomes the caret, which is the end scrolled into view. Both are clamped and kept out of the
// middle of a break.
void SetSelection(EditState& state, std::size_t anchor, std::size_t caret)
{
    state.anchor = Normalized(state.text, anchor);
    state.caret = Normalized(state.text, caret);
    ShowCaretPosition(state);
    Redraw(state);
}

// Sends EN_UPDATE before EN_CHANGE. The parent may act on the field while handling either, even
// destroy it, so callers should finish their own work on the state before calling this.
void SendChange(EditState& state)
{
    HWND parent = GetParent(state.self);
    Notify(state.self, parent, EN_UPDATE);
    if (IsWindow(state.self))
        Notify(state.self, parent, EN_CHANGE);
}

// Tells typed, pasted or cut text from text sent by EM_REPLACESEL. It decides whether
// ReplaceSelection reports a shortened insertion with EN_MAXTEXT, which is sent for User alone.
enum class Origin { User, Program };

// Fits text to the field's styles before it is measured against the limit. Multi-line fields get
// "\r\n" for a lone "\n", so "a\nb" grows from 3 bytes to 4. If both case styles are set, upper
// case wins, and it changes the letters a to z and no others.
std::string Shaped(const EditState& state, std::string_view insert)
{
    std::string result;
    result.reserve(insert.size());
    const DWORD style = state.Style();
    for (std::size_t i = 0; i < insert.size(); ++i) {
        char character = insert[i];
        if (!state.Multiline() && (character == '\r' || character == '\n'))
            break; // a single-line field takes the first line of what is pasted
        if (state.Multiline() && character == '\n' && (i == 0 || insert[i - 1] != '\r')) {
            result += "\r\n";
            continue;
        }
        auto code = static_cast<unsigned char>(character);
        if (style & ES_UPPERCASE)
            character = static_cast<char>(code >= 'a' && code <= 'z' ? code - 32 : code);
        else if (style & ES_LOWERCASE)
            character = static_cast<char>(FoldCase(code));
        result += character;
    }
    return result;
}

// Replaces the selection; returns whether the text changed. The limit and, for a field without
// ES_AUTOHSCROLL, its width cut the insertion short (EN_MAXTEXT).
bool ReplaceSelection(EditState& state, std::string_view insertText, Origin origin)
{
    // Shaping comes before the limit check because it can change the length.
    std::string insert = Shaped(state, insertText);
    const std::size_t start = state.SelectionStart();
    const std::size_t end = state.SelectionEnd();
    // The selected bytes are going away, so they do not count against the limit. With limit 10, 9
    // bytes of text and 3 selected, 6 are kept and an insertion of 6 is cut to 4. If the text
    // already fills the limit, nothing is inserted, yet the selection is still removed.
    const std::size_t kept = state.text.size() - (end - start);
    bool cut = false;
    if (kept >= state.limit) {
        cut = !insert.empty();
        insert.clear();
    } else if (insert.size() > state.limit - kept) {
        insert.resize(state.limit - kept);
        cut = true;
    }
    // Cutting at the limit can fall between the two bytes of a break; the leftover "\r" is dropped
    // so that no half break enters the text.
    if (insert.size() >= 1 && insert.back() == '\r')
        insert.pop_back();
    std::string candidate = state.text.substr(0, start) + insert + state.text.substr(end);
    if (!state.Multiline() && (state.Style() & ES_AUTOHSCROLL) == 0) {
        const int room = FormatRect(state).Width();
        // Takes characters off the end of the insertion, not off the text already there. If that
        // text is too wide by itself, the loop ends when the insertion is empty.
        while (!insert.empty() && state.metrics.WidthOf(candidate) > room) {
            insert.pop_back();
            candidate = state.text.substr(0, start) + insert + state.text.substr(end);
            cut = true;
        }
    }
    const bool changed = candidate != state.text;
    // The undo copy must be taken before the text is moved over. Replacing a selection with
    // identical text is no change: it keeps the older undo step and sends no EN_UPDATE or
    // EN_CHANGE, though the caret still moves to the end of the insertion.
    if (changed) {
        state.undoText = state.text;
        state.undoAnchor = state.anchor;
        state.undoCaret = state.caret;
        state.canUndo = true;
        state.text = std::move(candidate);
        state.modified = true;
    }
    state.anchor = state.caret = start + insert.size();
    ShowCaretPosition(state);
    Redraw(state);
    // Copied because a parent that destroys the field while handling EN_CHANGE causes WM_NCDESTROY
    // to delete the state; after SendChange the code below uses the copy alone.
    HWND self = state.self;
    if (changed)
        SendChange(state);
    if (cut && IsWindow(self) && origin == Origin::User)
        Notify(self, GetParent(self), EN_MAXTEXT);
    return changed;
}

void Copy(EditState& state)
{
    // Password fields do not give their text to the clipboard. Leaving before OpenClipboard also
    // keeps the clipboard's present contents when nothing is selected.
    if (!state.HasSelection() || (state.Style() & ES_PASSWORD))
        return;
    const std::string part = state.text.substr(state.SelectionStart(), state.SelectionEnd() - state.SelectionStart());
    if (!OpenClipboard(state.self))
        return;
    EmptyClipboard();
    // The additional zeroed byte is the terminator that CF_TEXT requires.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, part.size() + 1)) {
        if (void* bytes = GlobalLock(block)) {
            std::memcpy(bytes, part.data(), part.size());
            GlobalUnlock(block);
            // Once SetClipboardData succeeds the system owns the block and it must not be freed
            // here; when it fails the block is still ours.
            if (SetClipboardData(CF_TEXT, block) == nullptr)
                GlobalFree(block);
        } else {
            GlobalFree(block);
        }
    }
    CloseClipboard();
}

void Paste(EditState& state)
{
    if (state.ReadOnly() || !OpenClipboard(state.self))
        return;
    std::string pasted;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const auto* bytes = static_cast<const char*>(GlobalLock(block))) {
            // The block's size bounds the search for the terminator, so data without one is not
            // read past its end. The block belongs to the clipboard: it is copied and unlocked,
            // not freed.
            pasted.assign(bytes, strnlen(bytes, GlobalSize(block)));
            GlobalUnlock(block);
        }
    }
    // Closed before the replacement, which notifies the parent; a handler that wants the clipboard
    // can then open it.
    CloseClipboard();
    ReplaceSelection(state, pasted, Origin::User);
}

void Clear(EditState& state)
{
    if (!state.ReadOnly() && state.HasSelection())
        ReplaceSelection(state, "", Origin::User);
}

void Undo(EditState& state)
{
    if (!state.canUndo)
        return;
    // Swapping instead of copying makes the undone text the next undo step, so a second undo
    // brings the change back. canUndo stays true for that reason.
    std::swap(state.text, state.undoText);
    std::swap(state.anchor, state.undoAnchor);
    std::swap(state.caret, state.undoCaret);
    state.anchor = Normalized(state.text, state.anchor);
    state.caret = Normalized(state.text, state.caret);
    state.modified = true;
    ShowCaretPosition(state);
    Redraw(state);
    SendChange(state);
}

// Moves the caret; with Shift the anchor stays, without it the selection collapses there.
void MoveCaret(EditState& state, std::size_t position, bool extend)
{
    if (extend)
        SetSelection(state, state.anchor, position);
    else
        SetSelection(state, position, position);
}

// The keys that a combo box's field leaves to the combo box.
bool ComboKey(int key)
{
    switch (key) {
    case VK_F4:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_UP:
    case VK_DOWN:
        return true;
    default:
        return false;
    }
}

void KeyDown(EditState& state, int key, LPARAM flags)
{
    if (state.inCombo && ComboKey(key)) {
        // The combo box gets the key as its own WM_KEYDOWN with the original flags, and the field
        // does nothing more with it.
        SendMessage(GetParent(state.self), WM_KEYDOWN, static_cast<WPARAM>(key), flags);
        return;
    }
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const auto lines = LinesOf(state.text, state.Multiline());
    const std::size_t lineIndex = LineOfPosition(lines, state.caret);
    const Line& line = lines[lineIndex];
    // Keeps the caret's horizontal place in pixels, not its column, since characters differ in
    // width. The target line is clamped, so paging beyond either end stops on the first or last
    // line. The line list stays valid because moving the caret does not alter the text.
    auto verticalMove = [&](long rows) {
        long target = std::clamp<long>(static_cast<long>(lineIndex) + rows, 0, static_cast<long>(lines.size()) - 1);
        POINT point = PointOfPosition(state, state.caret);
        MoveCaret(state, PositionInLine(state, lines[static_cast<std::size_t>(target)], point.x), shift);
    };
    switch (key) {
    case VK_LEFT:
        // Control is tested first, then a selection without Shift, which collapses to its left
        // edge instead of stepping. With 2 to 5 selected, Left goes to 2 wherever the caret is.
        if (control)
            MoveCaret(state, WordLeft(state.text, state.caret), shift);
        else if (state.HasSelection() && !shift)
            MoveCaret(state, state.SelectionStart(), false);
        else
            MoveCaret(state, PreviousPosition(state.text, state.caret), shift);
        break;
    case VK_RIGHT:
        if (control)
            MoveCaret(state, WordRight(state.text, state.caret), shift);
        else if (state.HasSelection() && !shift)
            MoveCaret(state, state.SelectionEnd(), false);
        else
            MoveCaret(state, NextPosition(state.text, state.caret), shift);
        break;
    case VK_UP:
        if (state.Multiline())
            verticalMove(-1);
        else
            MoveCaret(state, PreviousPosition(state.text, state.caret), shift);
        break;
    case VK_DOWN:
        if (state.Multiline())
            verticalMove(1);
        else
            MoveCaret(state, NextPosition(state.text, state.caret), shift);
        break;
    case VK_PRIOR:
        if (state.Multiline())
            verticalMove(-VisibleLines(state));
        break;
    case VK_NEXT:
        if (state.Multiline())
            verticalMove(VisibleLines(state));
        break;
    case VK_HOME:
        MoveCaret(state, control ? 0 : line.start, shift);
        break;
    case VK_END:
        MoveCaret(state, control ? state.text.size() : line.start + line.length, shift);
        break;
    case VK_DELETE:
        if (state.ReadOnly())
            break;
        if (shift) {
            Copy(state);
            Clear(state);
        } else if (state.HasSelection()) {
            Clear(state);
        } else if (state.caret < state.text.size()) {
            // Selects the character after the caret, or a whole "\r\n", and lets ReplaceSelection
            // remove it. Backspace does the same in the other direction, so deletions share the
            // undo and notification path.
            state.anchor = NextPosition(state.text, state.caret);
            ReplaceSelection(state, "", Origin::User);
        }
        break;
    case VK_INSERT:
        if (control)
            Copy(state);
        else if (shift)
            Paste(state);
        break;
    default:
        break;
    }
}

void Character(EditState& state, unsigned char character, int repeat)
{
    switch (character) {
    case 1: // Ctrl+A
        SetSelection(state, 0, state.text.size());
        return;
    case 3: // Ctrl+C
        Copy(state);
        return;
    case 22: // Ctrl+V
        Paste(state);
        return;
    case 24: // Ctrl+X
        if (!state.ReadOnly()) {
            Copy(state);
            Clear(state);
        }
        return;
    case 26: // Ctrl+Z
        if (!state.ReadOnly())
            Undo(state);
        return;
    case 8: // Backspace
        if (state.ReadOnly())
            return;
        // A held key can arrive as one message with a repeat count. An existing selection uses up
        // the first pass; further passes remove one character each and end at the start of the
        // text.
        for (int i = 0; i < repeat && IsWindow(state.self); ++i) {
            if (!state.HasSelection()) {
                if (state.caret == 0)
                    break;
                state.anchor = PreviousPosition(state.text, state.caret);
            }
            ReplaceSelection(state, "", Origin::User);
        }
        return;
    case '\r':
        if (state.Multiline() && !state.ReadOnly())
            ReplaceSelection(state, "\r\n", Origin::User);
        return;
    case '\t':
        if (state.Multiline() && !state.ReadOnly())
            ReplaceSelection(state, "\t", Origin::User);
        return;
    default:
        break;
    }
    // Control codes without a case above are dropped, among them 127, which Ctrl+Backspace
    // produces. The ES_NUMBER test below applies to typing; Paste does not go through it.
    if (character < ' ' || character == 127 || state.ReadOnly())
        return;
    if ((state.Style() & ES_NUMBER) && (character < '0' || character > '9'))
        return;
    // Repeated characters go in as one replacement: a count of 3 for "x" inserts "xxx" with one
    // undo step and one EN_CHANGE.
    ReplaceSelection(state, std::string(static_cast<std::size_t>(std::max(1, repeat)), static_cast<char>(character)), Origin::User);
}

void Paint(EditState& state, HDC dc)
{
    CRect client;
    GetClientRect(state.self, &client);
    const bool enabled = IsWindowEnabled(state.self) != FALSE;
    // A disabled or read-only field asks its parent for static colours, so it can look different
    // from one that accepts typing.
    const UINT request = (!enabled || state.ReadOnly()) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    SelectScope<HFONT> font(dc, FontOrDefault(state.font));
    HBRUSH brush = RequestColors(state.self, GetParent(state.self), request, dc);
    if (brush != nullptr)
        FillRect(dc, &client, brush);
    // Read after RequestColors, which lets the parent set the colour in the device context, and
    // before the loop, which overwrites it with the highlight colour.
    const COLORREF textColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    const CRect format = FormatRect(state);
    const bool showSelection = state.HasSelection() && (state.focused || (state.Style() & ES_NOHIDESEL));
    const std::size_t selectionStart = state.SelectionStart();
    const std::size_t selectionEnd = state.SelectionEnd();
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    const auto lines = LinesOf(state.text, state.Multiline());
    const std::string_view text(state.text);
    // One asterisk for each byte keeps the mask as long as the text, so line and selection offsets
    // fit both. An empty text gives an empty mask, and the fallback to the text then draws nothing
    // either.
    const std::string masked = (state.Style() & ES_PASSWORD) ? std::string(state.text.size(), '*') : std::string();
    const std::string_view shown = masked.empty() ? text : std::string_view(masked);
    for (std::size_t index = state.firstLine; index < lines.size(); ++index) {
        const int y = format.top + static_cast<int>(index - state.firstLine) * state.metrics.height;
        if (y >= client.bottom)
            break;
        const Line& line = lines[index];
        int x = LineOrigin(state, line);
        // Three runs: before, inside and after the selection.
        const std::size_t cuts[4] = { line.start, std::clamp(selectionStart, line.start, line.start + line.length),
            std::clamp(selectionEnd, line.start, line.start + line.length), line.start + line.length };
        // The cuts are clamped to the line, which makes unused runs empty. For a line from 4 to 10
        // and a selection from 6 to 20 they are 4, 6, 10 and 10: the first run is plain, the
        // second highlighted and the third empty.
        for (int run = 0; run < 3; ++run) {
            const std::string_view part = shown.substr(cuts[run], cuts[run + 1] - cuts[run]);
            const int width = state.metrics.WidthOf(part);
            const bool selected = run == 1 && showSelection;
            if (selected) {
                CRect box(x, y, x + width, y + state.metrics.height);
                // Limits the highlight to the format rectangle, as ETO_CLIPPED does for the text,
                // so neither spills into the margins when the line is scrolled.
                box.IntersectRect(&box, &format);
                FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(dc, textColor);
            }
            if (!part.empty())
                ExtTextOut(dc, x, y, ETO_CLIPPED, &format, part.data(), static_cast<UINT>(part.size()), nullptr);
            x += width;
        }
    }
}

void TakeFont(EditState& state, HFONT font)
{
    state.font = font;
    // Must come before the caret is created and the scrolling worked out, since both use the new
    // sizes.
    state.metrics = MeasureFont(font);
    if (state.focused) {
        // The caret is as tall as a row, so a focused field needs a new one. A newly created caret
        // is hidden until ShowCaret.
        CreateCaret(state.self, nullptr, 1, state.metrics.height);
        ShowCaret(state.self);
    }
    ShowCaretPosition(state);
}

// Takes the low 32 bits as a signed number, so -1 is recognised whether the sender passed
// 0xFFFFFFFF or a value sign-extended to 64 bits.
int SignedParameter(std::uintptr_t value) { return static_cast<int>(static_cast<std::int32_t>(value & 0xFFFFFFFFu)); }

// Negative values mean the end of the text. Together with EM_SETSEL this makes 0 and -1 select
// everything.
std::size_t PositionParameter(const EditState& state, int value)
{
    if (value < 0)
        return state.text.size();
    return std::min(static_cast<std::size_t>(value), state.text.size());
}

LRESULT CALLBACK_EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    EditState* state = Of(window);
    // The state has to exist before DefWindowProc and later messages run. The initial text is
    // stored directly, without notifications, limit or case conversion.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        auto* fresh = new EditState;
        fresh->self = window;
        if (create != nullptr && create->lpszName != nullptr)
            fresh->text = create->lpszName;
        HWND parent = GetParent(window);
        fresh->inCombo = parent != nullptr && CompareWithoutCase(velk::win::ClassNameOf(parent), "ComboBox") == 0;
        fresh->metrics = MeasureFont(nullptr);
        AttachState(window, fresh);
        return DefWindowProc(window, message, wParam, lParam);
    }
    // Messages can arrive before the state is attached or after it is gone; they get the default
    // treatment, and the code below may rely on state not being null.
    if (state == nullptr)
        return DefWindowProc(window, message, wParam, lParam);

    switch (message) {
    case WM_NCDESTROY:
        // Detached before it is deleted, so a message that arrives during the rest of the
        // destruction finds no state instead of a dangling pointer.
        AttachState<EditState>(window, nullptr);
        delete state;
        return DefWindowProc(window, message, wParam, lParam);
    // Replaces the text without ReplaceSelection: the limit and the case styles do not apply, the
    // undo step is discarded and the field counts as unmodified. A multi-line field sends no
    // change notifications here.
    case WM_SETTEXT: {
        state->text = TextOf(lParam);
        state->anchor = state->caret = 0;
        state->scrollX = 0;
        state->firstLine = 0;
        state->modified = false;
        state->canUndo = false;
        ShowCaretPosition(*state);
        Redraw(*state);
        if (!state->Multiline())
            SendChange(*state);
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyOut(state->text, BufferOf(lParam), wParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(state->text.size());
    case WM_SETFONT:
        TakeFont(*state, reinterpret_cast<HFONT>(wParam));
        if (LOWORD(static_cast<DWORD_PTR>(lParam)))
            Redraw(*state);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case EM_GETSEL: {
        const auto start = static_cast<DWORD>(state->SelectionStart());
        const auto end = static_cast<DWORD>(state->SelectionEnd());
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = end;
        // The return value has 16 bits for each end, so a larger position gives -1; the two output
        // pointers still receive the full values.
        if (start > 0xFFFF || end > 0xFFFF)
            return -1;
        return static_cast<LRESULT>(MAKELONG(start, end));
    }
    case EM_SETSEL: {
        const int start = SignedParameter(wParam);
        const int end = SignedParameter(static_cast<std::uintptr_t>(lParam));
        // A start of -1 drops the selection and leaves the caret in place. Otherwise the start
        // becomes the anchor and the end the caret, so 5 and 2 select the same text as 2 and 5 but
        // put the caret at 2.
        if (start == -1) {
            SetSelection(*state, state->caret, state->caret);
            return 0;
        }
        SetSelection(*state, PositionParameter(*state, start), PositionParameter(*state, end));
        return 0;
    }
    case EM_REPLACESEL:
        ReplaceSelection(*state, TextOf(lParam), Origin::Program);
        // The state is fetched again because the notifications may have destroyed the field. A
        // zero wParam asks for a replacement that cannot be undone.
        if (Of(window) != nullptr && wParam == 0)
            Of(window)->canUndo = false;
        return 0;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit. Lowering the limit does not shorten the present text;
        // it just stops further insertions.
        state->limit = wParam == 0 ? EditMaximumLimit : std::min<std::size_t>(wParam, EditMaximumLimit);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(state->limit);
    case EM_GETMODIFY:
        return state->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        state->modified = wParam != 0;
        return 0;
    case EM_CANUNDO:
        return state->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        state->canUndo = false;
        return 0;
    case EM_UNDO:
    case WM_UNDO: {
        const bool could = state->canUndo;
        Undo(*state);
        return could ? TRUE : FALSE;
    }
    case EM_SETREADONLY: {
        LONG style = GetWindowLong(window, GWL_STYLE);
        style = wParam ? (style | static_cast<LONG>(ES_READONLY)) : (style & ~static_cast<LONG>(ES_READONLY));
        // The style bit is the sole record of read-only mode, which ReadOnly reads back. The
        // redraw is needed because Paint picks its colours by it.
        SetWindowLong(window, GWL_STYLE, style);
        Redraw(*state);
        return TRUE;
    }
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(LinesOf(state->text, state->Multiline()).size());
    case EM_LINEINDEX: {
        const auto lines = LinesOf(state->text, state->Multiline());
        const int line = SignedParameter(wParam);
        // A negative number means the line with the caret; a number past the last line returns -1.
        std::size_t index = line < 0 ? LineOfPosition(lines, state->caret) : static_cast<std::size_t>(line);
        if (index >= lines.size())
            return -1;
        return static_cast<LRESULT>(lines[index].start);
    }
    case EM_LINEFROMCHAR: {
        const auto lines = LinesOf(state->text, state->Multiline());
        const int position = SignedParameter(wParam);
        return static_cast<LRESULT>(
            LineOfPosition(lines, position < 0 ? state->caret : std::min<std::size_t>(static_cast<std::size_t>(position), state->text.size())));
    }
    case EM_LINELENGTH: {
        const auto lines = LinesOf(state->text, state->Multiline());
        const int position = SignedParameter(wParam);
        if (position < 0)
            return 0;
        return static_cast<LRESULT>(lines[LineOfPosition(lines, std::min<std::size_t>(static_cast<std::size_t>(position), state->text.size()))].length);
    }
    case EM_GETLINE: {
        const auto lines = LinesOf(state->text, state->Multiline());
        auto* buffer = BufferOf(lParam);
        if (buffer == nullptr || wParam >= lines.size())
            return 0;
        WORD room = 0;
        // The caller puts the buffer's size in its first two bytes, so it must be read before the
        // text overwrites it. memcpy makes no demand on the buffer's alignment.
        std::memcpy(&room, buffer, sizeof room);
        const Line& line = lines[wParam];
        const std::size_t count = std::min<std::size_t>(room, line.length);
        std::memcpy(buffer, state->text.data() + line.start, count);
        return static_cast<LRESULT>(count); // not terminated, as on the classic platform
    }
    case EM_GETFIRSTVISIBLELINE:
        return static_cast<LRESULT>(state->firstLine);
    case EM_SCROLLCARET:
        ShowCaretPosition(*state);
        Redraw(*state);
        return TRUE;
    case EM_GETRECT:
        if (lParam != 0)
            *reinterpret_cast<RECT*>(lParam) = FormatRect(*state);
        return 0;
    case EM_POSFROMCHAR: {
        // A position equal to the text's length is accepted and gives the place after the last
        // character.
        if (wParam > state->text.size())
            return -1;
        POINT point = PointOfPosition(*state, wParam);
        return MAKELRESULT(point.x, point.y);
    }
    case EM_CHARFROMPOS: {
        const std::size_t position = PositionOfPoint(*state, MAKEPOINT(lParam));
        const auto lines = LinesOf(state->text, state->Multiline());
        return MAKELRESULT(static_cast<int>(position), static_cast<int>(LineOfPosition(lines, position)));
    }
    case WM_CUT:
        if (!state->ReadOnly()) {
            Copy(*state);
            Clear(*state);
        }
        return 0;
    case WM_COPY:
        Copy(*state);
        return 0;
    case WM_PASTE:
        Paste(*state);
        return 0;
    case WM_CLEAR:
        Clear(*state);
        return 0;
    case WM_KEYDOWN:
        KeyDown(*state, static_cast<int>(wParam), lParam);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+Up and Alt+Down arrive as system keys, not as WM_KEYDOWN, so they need their own way
        // to the combo box.
        if (state->inCombo && (wParam == VK_UP || wParam == VK_DOWN)) {
            SendMessage(GetParent(window), message, wParam, lParam);
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    case WM_CHAR:
        // Enter and Escape already went to the combo box as key presses; the characters made from
        // them end here.
        if (state->inCombo && (wParam == '\r' || wParam == 27))
            return 0;
        Character(*state, static_cast<unsigned char>(wParam), std::max(1, static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lParam)))));
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Makes a dialog pass on Enter and Tab, which a multi-line field inserts as text.
        if (state->Multiline())
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFOCUS:
        state->focused = true;
        // The system has a single caret that goes with the focus, so it is created here and
        // destroyed in WM_KILLFOCUS. It is placed before it is shown so that it does not appear in
        // a stale spot.
        CreateCaret(window, nullptr, 1, state->metrics.height);
        PlaceCaret(*state);
        ShowCaret(window);
        Redraw(*state);
        Notify(window, GetParent(window), EN_SETFOCUS);
        // The state is looked up again because the parent's EN_SETFOCUS handler may have destroyed
        // the field.
        if (EditState* now = Of(window); now != nullptr && now->inCombo)
            ComboFieldFocus(GetParent(window), true, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        state->mouseSelecting = false;
        DestroyCaret();
        Redraw(*state);
        Notify(window, GetParent(window), EN_KILLFOCUS);
        if (EditState* now = Of(window); now != nullptr && now->inCombo)
            ComboFieldFocus(GetParent(window), false, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != window)
            SetFocus(window);
        // SetFocus runs the focus messages and the parent's handlers before it returns, so the old
        // pointer may no longer be valid.
        state = Of(window);
        if (state == nullptr)
            return 0;
        const std::size_t position = PositionOfPoint(*state, MAKEPOINT(lParam));
        // Without Shift the press sets both ends of the selection; later mouse moves extend it
        // from that anchor. The capture keeps the moves coming once the pointer leaves the window.
        MoveCaret(*state, position, (wParam & MK_SHIFT) != 0);
        state->mouseSelecting = true;
        SetCapture(window);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        const std::size_t position = PositionOfPoint(*state, MAKEPOINT(lParam));
        // Grows in both directions from the clicked position. In "ab cd" a hit at 2, just after
        // "ab", selects 0 to 2; between two blanks nothing is selected.
        std::size_t start = position;
        std::size_t end = position;
        while (start > 0 && IsWordCharacter(state->text[start - 1]))
            --start;
        while (end < state->text.size() && IsWordCharacter(state->text[end]))
            ++end;
        SetSelection(*state, start, end);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->mouseSelecting && (wParam & MK_LBUTTON))
            MoveCaret(*state, PositionOfPoint(*state, MAKEPOINT(lParam)), true);
        return 0;
    case WM_LBUTTONUP:
        if (state->mouseSelecting) {
            // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED to this procedure
            // before it returns. The GetCapture test avoids ending a capture that another window
            // has taken.
            state->mouseSelecting = false;
            if (GetCapture() == window)
                ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        state->mouseSelecting = false;
        return 0;
    case WM_SIZE:
        // A new size changes the number of visible rows and the width, so the scroll offsets are
        // worked out again to keep the caret in view.
        ShowCaretPosition(*state);
        Redraw(*state);
        return 0;
    case WM_ENABLE:
        Redraw(*state);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint fills the whole client area with the field's brush
    case WM_PAINT: {
        PaintScope paint(window, wParam);
        Paint(*state, paint.dc());
        return 0;
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

// CS_DBLCLKS is required for WM_LBUTTONDBLCLK; without it a second click arrives as another plain
// press and word selection does not work.
void RegisterEditClass() { RegisterWidgetClass(EditClassName, CALLBACK_EditProcedure, CS_DBLCLKS); }

} // namespace velk::widgets
