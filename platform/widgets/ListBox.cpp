// The system list box, class "ListBox", and the list of a combo box, class "ComboLBox".

#include "platform/widgets/ListBox.h"

#include "platform/gfx/Color.h"
#include "platform/widgets/Internal.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Timers.h"
#include "platform/win/VirtualKeys.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace velk::widgets {

namespace {

// Rows a notch of the wheel scrolls: the desktop's usual setting.
constexpr int WheelLines = 3;

// Only the text is indented; the highlight and the clipping box keep the item's full width.
constexpr int TextIndent = 2;

enum class SelectionMode { Single, Multiple, Extended };

// The data value is the caller's own: it starts at 0, and LB_GETITEMDATA hands it back as
// LB_SETITEMDATA stored it.
struct Item {
    std::string text;
    LPARAM data = 0;
    bool selected = false;
};

// One of these per window is shared by every function below. The fields top, caret and anchor are
// indices into items and rest at 0 when the list is empty, so an index has to pass Valid before it
// is used. Code that changes the item count, the item height or the client size must clamp top to
// MaximumTop again where the limit can shrink, then update the bars and redraw.
struct ListState {
    HWND self = nullptr;
    HWND combo = nullptr; // the combo box of a "ComboLBox"; it gets the colour requests and events
    std::vector<Item> items;
    int top = 0;    // first visible item (of the first visible column)
    int caret = 0;  // the focus item
    int anchor = 0; // where a range selection starts
    int itemHeight = 16;
    int columnWidth = 0;
    int horizontalExtent = 0;
    int scrollX = 0;
    HFONT font = nullptr;
    FontMetrics metrics;
    int requestedHeight = -1; // the window height last asked for, before cutting it to whole items
    // Taken from the style bits at WM_NCCREATE, before WM_CREATE hides the bars, so the list still
    // knows which bars it may show again.
    bool ownsVerticalBar = false;
    bool ownsHorizontalBar = false;
    bool focused = false;
    bool updatingBars = false;
    // The mouse.
    bool pressed = false;       // a left-button press that began on the items is under way
    // Tells a press on an item from one on the empty space below; both set pressed, but only the
    // first leads to LBN_SELCANCEL.
    bool pressOnItem = false;
    bool tickRunning = false;
    bool dropped = false;       // the dropped list of a combo box
    bool pressFromCombo = false;
    // Set once the pointer has been inside the list. A press that began on the combo box chooses
    // an item only after that.
    bool enteredDuringPress = false;

    DWORD Style() const { return static_cast<DWORD>(GetWindowLong(self, GWL_STYLE)); }
    int Count() const { return static_cast<int>(items.size()); }
    // Rejects -1 and, for an empty list, every index, including the 0 that caret and anchor hold
    // then.
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    bool MultiColumn() const { return (Style() & LBS_MULTICOLUMN) != 0; }
    // False for a combo box's list, whose events go through OnComboListEvent instead of LBN_*
    // codes.
    bool Notifies() const { return combo == nullptr && (Style() & LBS_NOTIFY) != 0; }
    // A combo box's list is single-selection whatever its style says. When both multiple-selection
    // styles are set, LBS_EXTENDEDSEL wins because it is tested first.
    SelectionMode Mode() const
    {
        if (combo != nullptr)
            return SelectionMode::Single;
        const DWORD style = Style();
        if (style & LBS_EXTENDEDSEL)
            return SelectionMode::Extended;
        if (style & LBS_MULTIPLESEL)
            return SelectionMode::Multiple;
        return SelectionMode::Single;
    }
};

ListState* Of(HWND window) { return StateOf<ListState>(window); }

CRect Client(const ListState& state)
{
    CRect client;
    GetClientRect(state.self, &client);
    return client;
}

// Counts whole rows: a client height of 100 with 16-pixel items gives 6. The minimum of 1 matters
// because callers divide and take remainders by this value.
int RowsPerColumn(const ListState& state) { return std::max(1, Client(state).Height() / state.itemHeight); }

// Zero means that no width was set with LB_SETCOLUMNWIDTH; then a column is 16 average characters
// wide, 112 pixels for an average of 7.
int ColumnWidth(const ListState& state)
{
    return state.columnWidth > 0 ? state.columnWidth : std::max(1, state.metrics.averageWidth * 16);
}

// Whole items that fit (at least one, for paging).
int ItemsPerPage(const ListState& state)
{
    const int rows = RowsPerColumn(state);
    if (!state.MultiColumn())
        return rows;
    // With 6 rows and 112-pixel columns, a client 300 wide shows 2 whole columns, so a page is 12
    // items.
    return rows * std::max(1, Client(state).Width() / ColumnWidth(state));
}

// The largest top that still fills the view. For 20 items and 6 rows it is 14 in a plain list.
// With 2 visible columns, the 20 items need (20 + 5) / 6 = 4 columns, so the limit is (4 - 2) * 6
// = 12.
int MaximumTop(const ListState& state)
{
    if (state.Count() == 0)
        return 0;
    if (!state.MultiColumn())
        return std::max(0, state.Count() - RowsPerColumn(state));
    const int rows = RowsPerColumn(state);
    const int columns = (state.Count() + rows - 1) / rows;
    const int visibleColumns = std::max(1, Client(state).Width() / ColumnWidth(state));
    return std::max(0, columns - visibleColumns) * rows;
}

// Gives client coordinates, which lie outside the client area for items scrolled out of view. In a
// multi-column list with 6 rows, 112-pixel columns, 16-pixel items and top 6, item 14 is in column
// 2 - 1 = 1, row 2, so its box is (112, 32, 224, 48).
CRect ItemRect(const ListState& state, int index)
{
    const CRect client = Client(state);
    if (state.MultiColumn()) {
        const int rows = RowsPerColumn(state);
        const int column = index / rows - state.top / rows;
        const int row = index % rows;
        const int width = ColumnWidth(state);
        return CRect(column * width, row * state.itemHeight, column * width + width, (row + 1) * state.itemHeight);
    }
    const int y = (index - state.top) * state.itemHeight;
    // The box is as wide as the larger of the window and the scrollable extent, so the highlight
    // reaches the right edge even when the extent is narrow.
    const int width = std::max(client.Width(), state.horizontalExtent);
    return CRect(-state.scrollX, y, width - state.scrollX, y + state.itemHeight);
}

// The item under a client point, and whether the point is outside the client area or below the
// last item (as LB_ITEMFROMPOINT reports it).
int ItemAt(const ListState& state, POINT point, bool* outside)
{
    const CRect client = Client(state);
    bool out = !client.PtInRect(point);
    if (state.Count() == 0) {
        *outside = true;
        // An empty list answers 0 although no item has that index, so callers must look at the
        // outside flag or at Valid first.
        return 0;
    }
    int index = 0;
    if (state.MultiColumn()) {
        const int rows = RowsPerColumn(state);
        const int column = std::max(0, point.x) / ColumnWidth(state);
        // The strip under the last whole row counts as that row: at height 100 with 16-pixel
        // items, y = 98 gives 6, clamped to 5. Without the clamp it would run into the next
        // column.
        const int row = std::clamp(point.y / state.itemHeight, 0, rows - 1);
        index = state.top + column * rows + row;
    } else {
        // A point above the list needs its own case because integer division rounds toward zero:
        // -5 / 16 would be row 0, not the row above.
        int row = point.y >= 0 ? point.y / state.itemHeight : -1;
        index = state.top + row;
    }
    if (index < 0) {
        index = 0;
        out = true;
    }
    if (index >= state.Count()) {
        index = state.Count() - 1;
        out = true;
    }
    *outside = out;
    return index;
}

void Redraw(ListState& state) { InvalidateRect(state.self, nullptr, TRUE); }

// Copies the state into the bars, so it must run after a change to the item count, top, heights,
// column width or extents. Positions are columns in a multi-column list, items on the vertical
// bar, and pixels on a plain list's horizontal bar.
void UpdateScrollBars(ListState& state)
{
    if (state.updatingBars)
        return;
    // Setting the scroll range can show or hide a bar, which resizes the client area and brings
    // WM_SIZE back here. The flag makes that inner call return at once.
    FlagScope guard(state.updatingBars);
    const DWORD style = state.Style();
    // With this style an unneeded bar stays visible but disabled; otherwise it is hidden.
    const UINT disable = (style & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0;
    if (state.MultiColumn()) {
        if (!state.ownsHorizontalBar)
            return;
        const int rows = RowsPerColumn(state);
        const int columns = (state.Count() + rows - 1) / rows;
        SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | disable, 0, std::max(0, columns - 1),
            static_cast<UINT>(std::max(1, Client(state).Width() / ColumnWidth(state))), state.top / rows, 0 };
        SetScrollInfo(state.self, SB_HORZ, &info, TRUE);
        return;
    }
    if (state.ownsVerticalBar) {
        // The range is inclusive and the page counts toward it: 20 items with 6 rows give 0..19
        // and page 6, so the thumb stops at 14, the same limit as MaximumTop.
        SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | disable, 0, std::max(0, state.Count() - 1),
            static_cast<UINT>(RowsPerColumn(state)), state.top, 0 };
        SetScrollInfo(state.self, SB_VERT, &info, TRUE);
    }
    if (state.ownsHorizontalBar) {
        SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | disable, 0, std::max(0, state.horizontalExtent - 1),
            static_cast<UINT>(std::max(1, Client(state).Width())), state.scrollX, 0 };
        SetScrollInfo(state.self, SB_HORZ, &info, TRUE);
    }
}

// Callers may pass values out of range, as they are clamped here. A multi-column top is first
// rounded down to the start of its column: with 6 rows, 8 becomes 6. An unchanged top returns
// without redrawing, so a caller that altered anything else must redraw by itself.
void SetTop(ListState& state, int top)
{
    if (state.MultiColumn())
        top -= top % RowsPerColumn(state);
    top = std::clamp(top, 0, MaximumTop(state));
    if (top == state.top)
        return;
    state.top = top;
    UpdateScrollBars(state);
    Redraw(state);
}

// Scrolls as little as needed. With top 0 and 6 rows, showing item 9 sets top to 4, which puts it
// in the last whole row; an item above the view becomes the first row.
void ShowItem(ListState& state, int index)
{
    if (!state.Valid(index))
        return;
    if (state.MultiColumn()) {
        const int rows = RowsPerColumn(state);
        const int visibleColumns = std::max(1, Client(state).Width() / ColumnWidth(state));
        const int column = index / rows;
        const int topColumn = state.top / rows;
        // Works in whole columns: with 2 visible columns, reaching column 4 from the left makes
        // column 3 the leftmost.
        if (column < topColumn)
            SetTop(state, column * rows);
        else if (column >= topColumn + visibleColumns)
            SetTop(state, (column - visibleColumns + 1) * rows);
        return;
    }
    const int rows = RowsPerColumn(state);
    if (index < state.top)
        SetTop(state, index);
    else if (index >= state.top + rows)
        SetTop(state, index - rows + 1);
}

// --- Selection ------------------------------------------------------------------------------

int SingleSelection(const ListState& state)
{
    // The selection lives only in the items' flags, so it is searched for each time. The -1 for no
    // selection is also what LB_GETCURSEL returns as LB_ERR.
    for (int i = 0; i < state.Count(); ++i)
        if (state.items[static_cast<std::size_t>(i)].selected)
            return i;
    return -1;
}

// Selects only `index` (or nothing for -1); returns whether anything changed.
bool SelectOnly(ListState& state, int index)
{
    // Comparing before writing lets callers stay silent when the user picks the item that was
    // already selected.
    bool changed = false;
    for (int i = 0; i < state.Count(); ++i) {
        bool want = i == index;
        Item& item = state.items[static_cast<std::size_t>(i)];
        if (item.selected != want) {
            item.selected = want;
            changed = true;
        }
    }
    return changed;
}

// Selects the range between the anchor and `index`; with `keepOthers` the rest stays as it is.
bool SelectRange(ListState& state, int from, int to, bool keepOthers)
{
    // The ends may come in either order: anchor 5 and index 2 select items 2 to 5.
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    bool changed = false;
    for (int i = 0; i < state.Count(); ++i) {
        Item& item = state.items[static_cast<std::size_t>(i)];
        bool want = (i >= low && i <= high) || (keepOthers && item.selected);
        if (item.selected != want) {
            item.selected = want;
            changed = true;
        }
    }
    return changed;
}

// Redraws even when nothing scrolled, because the focus rectangle moved and the caller may have
// changed selected flags just before. Flags should therefore be set first. An invalid index, as in
// an empty list, is ignored.
void SetCaret(ListState& state, int index)
{
    if (!state.Valid(index))
        return;
    state.caret = index;
    ShowItem(state, index);
    Redraw(state);
}

// Called for keyboard and mouse changes, not for selections made by LB_* messages. The
// notification is sent synchronously, and its handler may destroy the list, so callers do this
// last or fetch the state again afterwards.
void UserChangedSelection(ListState& state)
{
    if (state.combo != nullptr) {
        OnComboListEvent(state.combo, ComboListEvent::SelectionChanged);
        return;
    }
    if (state.Notifies())
        Notify(state.self, GetParent(state.self), LBN_SELCHANGE);
}

// A move of the caret by the keyboard or the mouse, selecting by the mode.
enum class Extend { No, Range, CaretOnly };

// Returns whether the selection changed and leaves notifying to the caller. In extended mode a
// range keeps the anchor, so with anchor 3 moving to 5 selects 3..5 and moving back to 4 shrinks
// that to 3..4. A plain move takes the anchor along, and CaretOnly changes neither anchor nor
// selection.
bool MoveByUser(ListState& state, int index, Extend extend)
{
    if (!state.Valid(index))
        return false;
    bool changed = false;
    switch (state.Mode()) {
    case SelectionMode::Single:
        changed = SelectOnly(state, index);
        break;
    case SelectionMode::Multiple:
        break; // the caret moves; space or a click toggles
    case SelectionMode::Extended:
        if (extend == Extend::Range)
            changed = SelectRange(state, state.anchor, index, false);
        else if (extend == Extend::No) {
            changed = SelectOnly(state, index);
            state.anchor = index;
        }
        break;
    }
    SetCaret(state, index);
    return changed;
}

// --- Items ------------------------------------------------------------------------------------

int SortedPosition(const ListState& state, const std::string& text)
{
    // The upper bound puts a new text after those equal to it, so equal texts keep the order in
    // which they were added. The binary search needs the items to be in sorted order already.
    auto found = std::upper_bound(state.items.begin(), state.items.end(), text,
        [](const std::string& value, const Item& item) { return CompareWithoutCase(value, item.text) < 0; });
    return static_cast<int>(found - state.items.begin());
}

// The index must lie in 0..Count, which the callers ensure. If memory runs out, no index is
// shifted and LB_ERRSPACE is returned.
LRESULT Insert(ListState& state, int index, std::string text)
{
    try {
        state.items.insert(state.items.begin() + index, Item { std::move(text), 0, false });
    } catch (const std::bad_alloc&) {
        if (state.Notifies())
            Notify(state.self, GetParent(state.self), LBN_ERRSPACE);
        return LB_ERRSPACE;
    }
    // Caret and anchor follow their items: caret 3 becomes 4 when something is inserted at 2. The
    // first item of an empty list is the exception, since shifting would move the caret from 0 to
    // 1, past the only item.
    if (state.Count() > 1) {
        if (state.caret >= index)
            ++state.caret;
        if (state.anchor >= index)
            ++state.anchor;
    }
    UpdateScrollBars(state);
    Redraw(state);
    return index;
}

// Returns the number of items left, so 0 is a success and LB_ERR marks a bad index.
LRESULT Delete(ListState& state, int index)
{
    if (!state.Valid(index))
        return LB_ERR;
    state.items.erase(state.items.begin() + index);
    // Deleting item 2 moves a caret at 5 to 4. A caret on 2 stays there and so lands on the item
    // that followed, or on the new last item if there is none.
    auto shift = [&](int& value) {
        if (value > index)
            --value;
        value = std::clamp(value, 0, std::max(0, state.Count() - 1));
    };
    shift(state.caret);
    shift(state.anchor);
    // Removing an item above the view lowers top by one, which keeps the same items on screen
    // unless MaximumTop has dropped below it.
    state.top = std::clamp(state.top > index ? state.top - 1 : state.top, 0, MaximumTop(state));
    UpdateScrollBars(state);
    Redraw(state);
    return state.Count();
}

// Begins after start, wraps around and tests start itself last: from 3 in a list of 5 the order is
// 4, 0, 1, 2, 3. A start of -1 or out of range begins at item 0.
int Find(const ListState& state, int start, std::string_view text, bool exact)
{
    const int count = state.Count();
    if (count == 0)
        return -1;
    if (start < -1 || start >= count)
        start = -1;
    for (int step = 1; step <= count; ++step) {
        const int i = (start + step) % count;
        const std::string& item = state.items[static_cast<std::size_t>(i)].text;
        if (exact ? CompareWithoutCase(item, text) == 0 : StartsWithoutCase(item, text))
            return i;
    }
    return -1;
}

// Uses just the low 32 bits, so an index of -1 arrives as -1 whether the sender widened it to 64
// bits with or without its sign.
int Signed(std::uintptr_t value) { return static_cast<int>(static_cast<std::int32_t>(value & 0xFFFFFFFFu)); }

// --- Mouse ------------------------------------------------------------------------------------

void StopTick(ListState& state)
{
    if (state.tickRunning) {
        KillSystemTimer(state.self, ListCaptureTickId);
        state.tickRunning = false;
    }
}

// Neither releases the capture nor clears dropped; Release and SetComboListDropped take care of
// those.
void EndPress(ListState& state)
{
    state.pressed = false;
    state.pressFromCombo = false;
    StopTick(state);
}

// Selects at the moment of the press and leaves the rest to Drag and Release. A press below the
// last item still counts as a press, so that its release gives the capture back, but it changes no
// selection.
void Press(ListState& state, POINT point, WPARAM keys, bool doubleClick)
{
    bool outside = false;
    const int index = ItemAt(state, point, &outside);
    state.pressed = true;
    state.pressOnItem = !outside;
    state.enteredDuringPress = !outside;
    // With the capture, moves and the release reach the list even when the pointer has left it.
    SetCapture(state.self);
    if (outside)
        return;
    bool changed = false;
    switch (state.Mode()) {
    case SelectionMode::Single:
        changed = SelectOnly(state, index);
        break;
    case SelectionMode::Multiple:
        // The first click of a double-click has already toggled the item; toggling on the second
        // would undo it.
        if (!doubleClick) {
            Item& item = state.items[static_cast<std::size_t>(index)];
            item.selected = !item.selected;
            changed = true;
        }
        break;
    case SelectionMode::Extended:
        if (keys & MK_SHIFT) {
            // Shift selects from the anchor and leaves it in place, so the next Shift+click
            // measures from the same item. With Ctrl as well, items outside the range keep their
            // state.
            changed = SelectRange(state, state.anchor, index, (keys & MK_CONTROL) != 0);
        } else if (keys & MK_CONTROL) {
            Item& item = state.items[static_cast<std::size_t>(index)];
            item.selected = !item.selected;
            changed = true;
            state.anchor = index;
        } else {
            changed = SelectOnly(state, index);
            state.anchor = index;
        }
        break;
    }
    // Kept in a local because the notification below may destroy the window and free the state;
    // afterwards the state is looked up again from this handle.
    HWND self = state.self;
    SetCaret(state, index);
    // In a dropped list a press alone is not reported; the choice is reported when the button is
    // released.
    if (changed && state.combo == nullptr)
        UserChangedSelection(state);
    else if (changed && !state.dropped)
        UserChangedSelection(state); // a simple combo's list
    if (doubleClick && IsWindow(self)) {
        if (ListState* now = Of(self)) {
            if (now->combo != nullptr && !now->dropped)
                OnComboListEvent(now->combo, ComboListEvent::DoubleClicked);
            else if (now->Notifies())
                Notify(self, GetParent(self), LBN_DBLCLK);
        }
    }
}

// During a press (or while dropped) the selection follows the pointer inside the list; above
// or below it the capture tick scrolls.
void Drag(ListState& state, POINT point)
{
    const CRect client = Client(state);
    const bool vertical = !state.MultiColumn();
    // Only the scrolling direction counts: leaving a plain list sideways neither starts the tick
    // nor, because of the later client test, moves the selection.
    const bool beyond = vertical ? (point.y < 0 || point.y >= client.bottom) : (point.x < 0 || point.x >= client.right);
    if (beyond) {
        // The flag is set only when the timer was created, so a failed start is tried again on the
        // next move.
        if (!state.tickRunning && SetSystemTimer(state.self, ListCaptureTickId, ListCaptureTickInterval) != 0)
            state.tickRunning = true;
        return;
    }
    StopTick(state);
    bool outside = false;
    const int index = ItemAt(state, point, &outside);
    if (!client.PtInRect(point))
        return;
    state.enteredDuringPress = true;
    // In multiple mode each click toggles one item, so dragging moves just the caret.
    if (state.Mode() == SelectionMode::Multiple) {
        SetCaret(state, index);
        return;
    }
    // An extended drag stretches the range from the anchor that the press left.
    const bool changed = MoveByUser(state, index, state.Mode() == SelectionMode::Extended ? Extend::Range : Extend::No);
    if (changed && !state.dropped)
        UserChangedSelection(state);
}

// A pointer held still outside the list sends no moves, so each tick reads its position anew and
// steps once. The scrolling itself comes from SetCaret showing the new target.
void CaptureTick(ListState& state)
{
    if (!state.pressed && !state.dropped) {
        StopTick(state);
        return;
    }
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(state.self, &cursor);
    const CRect client = Client(state);
    int target = -1;
    if (state.MultiColumn()) {
        const int rows = RowsPerColumn(state);
        if (cursor.x < 0)
            target = state.top - rows;
        else if (cursor.x >= client.right)
            target = state.top + ItemsPerPage(state);
    } else if (cursor.y < 0) {
        target = state.top - 1;
    } else if (cursor.y >= client.bottom) {
        // The first item under the whole rows: with top 4 and 6 rows the target is 10, and showing
        // it moves top to 5, one row per tick.
        target = state.top + RowsPerColumn(state);
    } else {
        // The pointer is back within the list's range, so Drag takes over and the timer is not
        // needed.
        StopTick(state);
        return;
    }
    // At either end the target stays on the same item, the selection no longer changes and no more
    // notifications go out.
    target = std::clamp(target, 0, std::max(0, state.Count() - 1));
    if (!state.Valid(target))
        return;
    if (state.Mode() == SelectionMode::Multiple) {
        SetCaret(state, target);
        return;
    }
    const bool changed = MoveByUser(state, target, state.Mode() == SelectionMode::Extended ? Extend::Range : Extend::No);
    if (changed && !state.dropped)
        UserChangedSelection(state);
}

void Release(ListState& state, POINT point)
{
    // Read before EndPress, which clears pressed and pressFromCombo.
    const bool wasPressed = state.pressed;
    const bool onItem = state.pressOnItem;
    const bool fromCombo = state.pressFromCombo;
    const bool entered = state.enteredDuringPress;
    EndPress(state);
    if (state.dropped) {
        bool outside = false;
        const int index = ItemAt(state, point, &outside);
        // A choice needs the pointer on an item, and either a press that began in the list or the
        // combo box's own press after it has entered the list.
        if (!outside && Client(state).PtInRect(point) && (wasPressed || (fromCombo && entered))) {
            // Chosen is sent whether or not this changes the selection, so picking the current
            // item is reported too.
            SelectOnly(state, index);
            SetCaret(state, index);
            OnComboListEvent(state.combo, ComboListEvent::Chosen);
            return;
        }
        // The list remains marked as dropped here; SetComboListDropped is what ends that state.
        if (fromCombo)
            OnComboListEvent(state.combo, ComboListEvent::ButtonReleased);
        return;
    }
    if (GetCapture() == state.self)
        ReleaseCapture();
    if (wasPressed && onItem && state.Notifies())
        Notify(state.self, GetParent(state.self), LBN_SELCANCEL);
}

// A press on the dropped list: inside it chooses, on its scroll bar scrolls, elsewhere closes.
void PressWhileDropped(ListState& state, POINT point, LPARAM lParam)
{
    const CRect client = Client(state);
    if (client.PtInRect(point)) {
        Press(state, point, 0, false);
        return;
    }
    POINT screen = point;
    ClientToScreen(state.self, &screen);
    CRect window;
    GetWindowRect(state.self, &window);
    // Because of the capture, a press on the list's own scroll bar arrives as a client message. It
    // is hit-tested in screen coordinates and passed on as a non-client press so that the bar
    // works. A press elsewhere on the frame is swallowed without closing the list.
    if (window.PtInRect(screen)) {
        LRESULT hit = SendMessage(state.self, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        if (hit == HTVSCROLL || hit == HTHSCROLL)
            DefWindowProc(state.self, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
        return;
    }
    (void)lParam;
    OnComboListEvent(state.combo, ComboListEvent::Cancelled);
}

// --- Keyboard ---------------------------------------------------------------------------------

void KeyDown(ListState& state, int key)
{
    if (state.Count() == 0)
        return;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    // Paging moves one item less than fits, so one stays in view as context: 6 rows move by 5.
    const int page = std::max(1, (state.MultiColumn() ? ItemsPerPage(state) : RowsPerColumn(state)) - 1);
    const int rows = RowsPerColumn(state);
    int target = state.caret;
    // In a single-selection list, movement starts from the selected item, which can differ from
    // the caret after LB_SETCARETINDEX.
    const int current = state.Mode() == SelectionMode::Single && SingleSelection(state) >= 0 ? SingleSelection(state) : state.caret;
    switch (key) {
    case VK_UP:
        target = current - 1;
        break;
    case VK_DOWN:
        target = current + 1;
        break;
    case VK_LEFT:
        // In a multi-column list the neighbour to the left is a whole column away; otherwise Left
        // and Right act like Up and Down.
        target = current - (state.MultiColumn() ? rows : 1);
        break;
    case VK_RIGHT:
        target = current + (state.MultiColumn() ? rows : 1);
        break;
    case VK_PRIOR:
        target = current - page;
        break;
    case VK_NEXT:
        target = current + page;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = state.Count() - 1;
        break;
    case VK_SPACE: {
        if (state.Mode() == SelectionMode::Single)
            return;
        bool changed = false;
        // Multiple mode toggles the caret item, as does Ctrl+Space in extended mode; a plain Space
        // there selects that item alone.
        if (state.Mode() == SelectionMode::Multiple || control) {
            Item& item = state.items[static_cast<std::size_t>(state.caret)];
            item.selected = !item.selected;
            changed = true;
        } else {
            changed = SelectOnly(state, state.caret);
        }
        // The next Shift range starts from the item just toggled or selected.
        state.anchor = state.caret;
        Redraw(state);
        if (changed)
            UserChangedSelection(state);
        return;
    }
    default:
        return;
    }
    // A single-selection list with nothing selected selects the caret item on the first arrow.
    const bool arrow = key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
    if (arrow && state.Mode() == SelectionMode::Single && SingleSelection(state) < 0)
        target = state.caret;
    target = std::clamp(target, 0, state.Count() - 1);
    // Pressing Up on a selected first item clamps back to the same index; returning here avoids a
    // needless redraw.
    if (target == current && state.Mode() == SelectionMode::Single && SingleSelection(state) == target)
        return;
    // Shift takes precedence over Ctrl. The value matters only in extended mode, where Ctrl+arrow
    // moves the caret without selecting, so that Ctrl+Space can then pick scattered items.
    Extend extend = shift ? Extend::Range : (control ? Extend::CaretOnly : Extend::No);
    if (MoveByUser(state, target, extend))
        UserChangedSelection(state);
}

void TypeAhead(ListState& state, unsigned char character)
{
    // Control characters such as Enter, Tab and Backspace also arrive as WM_CHAR and are not
    // searched for.
    if (character < ' ' || state.Count() == 0)
        return;
    const char text[2] = { static_cast<char>(character), '\0' };
    // The search begins after the caret, so pressing the same letter again steps through the items
    // that start with it and wraps at the end. Each key is a search of its own; letters are not
    // gathered into a word.
    const int found = Find(state, state.caret, text, false);
    if (found < 0)
        return;
    if (MoveByUser(state, found, Extend::No))
        UserChangedSelection(state);
}

// --- Painting ---------------------------------------------------------------------------------

void Paint(ListState& state, HDC dc)
{
    const CRect client = Client(state);
    SelectScope<HFONT> font(dc, FontOrDefault(state.font));
    HWND target = state.combo != nullptr ? state.combo : GetParent(state.self);
    HBRUSH brush = RequestColors(state.self, target, WM_CTLCOLORLISTBOX, dc);
    if (!IsWindow(state.self))
        return;
    if (brush != nullptr)
        FillRect(dc, &client, brush);
    const bool enabled = IsWindowEnabled(state.self) != FALSE;
    // Read after the colour request, since the parent sets its text colour on the context while
    // answering. A disabled list ignores that colour.
    const COLORREF textColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    // A plain list draws one row more than fits whole, for the partly visible one: at height 100
    // with 16-pixel items, a seventh row shows its top 4 pixels.
    const int last = std::min(state.Count(), state.top + ItemsPerPage(state) + (state.MultiColumn() ? 0 : 1));
    for (int i = state.top; i < last; ++i) {
        const Item& item = state.items[static_cast<std::size_t>(i)];
        CRect box = ItemRect(state, i);
        if (box.top >= client.bottom || box.left >= client.right)
            continue;
        if (item.selected && enabled) {
            FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            // Set for each row because a highlighted row before it leaves its own colour in the
            // context.
            SetTextColor(dc, textColor);
        }
        // Clipping to the item's box keeps a long text out of the next column.
        ExtTextOut(dc, box.left + TextIndent, box.top, ETO_CLIPPED, &box, item.text.data(),
            static_cast<UINT>(item.text.size()), nullptr);
    }
    // Drawn after the texts so that it lies on top, and never for a combo box's list.
    if (state.focused && state.combo == nullptr && state.Valid(state.caret)) {
        CRect box = ItemRect(state, state.caret);
        if (box.bottom > 0 && box.top < client.bottom)
            DrawFocusRect(dc, &box);
    }
}

// The new font also sets the item height, replacing one set by LB_SETITEMHEIGHT. More or fewer
// items may fit afterwards, so the caller has to recut the window and clamp top. A null font
// measures the system font.
void TakeFont(ListState& state, HFONT font)
{
    state.font = font;
    state.metrics = MeasureFont(font);
    state.itemHeight = std::max(1, state.metrics.height);
}

// Cuts a requested window height to a whole number of items (at least one).
void IntegralHeight(ListState& state, WINDOWPOS& position)
{
    if (position.flags & SWP_NOSIZE)
        return;
    // Stored before the cut so that RecutHeight can start from the full height. With a 4-pixel
    // frame and 120 asked for, 16-pixel items cut the window to 116. A change to 19-pixel items
    // gives 6 rows from 120, but would give only 5 from 116.
    state.requestedHeight = position.cy;
    const DWORD style = state.Style();
    if ((style & LBS_NOINTEGRALHEIGHT) || (style & LBS_MULTICOLUMN) || state.combo != nullptr)
        return;
    CRect window;
    GetWindowRect(state.self, &window);
    const CRect client = Client(state);
    // Whatever the window has above and below its client area, such as borders or a horizontal
    // bar, is added back after rounding.
    const int frame = window.Height() - client.Height();
    const int inside = position.cy - frame;
    const int rows = std::max(1, inside / state.itemHeight);
    // For 120 with a frame of 4, the inside is 116, which holds 7 items of 16 pixels, so the
    // height becomes 4 + 112 = 116. An inside of 10 grows to one full item; one of zero or less is
    // left alone.
    if (inside > 0 && inside % state.itemHeight != 0)
        position.cy = frame + rows * state.itemHeight;
}

// After the item height changed, the window is cut again from the height it was asked for.
void RecutHeight(HWND window)
{
    ListState* state = Of(window);
    if (state == nullptr || state->requestedHeight < 0)
        return;
    CRect rect;
    GetWindowRect(window, &rect);
    // The size request comes back as WM_WINDOWPOSCHANGING, where IntegralHeight does the cutting
    // with the new item height.
    SetWindowPos(window, nullptr, 0, 0, rect.Width(), state->requestedHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Scroll(ListState& state, bool vertical, WORD code, int position)
{
    if (vertical && !state.MultiColumn()) {
        const int page = std::max(1, RowsPerColumn(state) - 1);
        switch (code) {
        case SB_LINEUP: SetTop(state, state.top - 1); break;
        case SB_LINEDOWN: SetTop(state, state.top + 1); break;
        case SB_PAGEUP: SetTop(state, state.top - page); break;
        case SB_PAGEDOWN: SetTop(state, state.top + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: SetTop(state, position); break;
        case SB_TOP: SetTop(state, 0); break;
        // The count is past the last valid top; SetTop clamps it to MaximumTop.
        case SB_BOTTOM: SetTop(state, state.Count()); break;
        case SB_ENDSCROLL:
            if (state.dropped)
                SetCapture(state.self); // the dropped list keeps the mouse after its scroll bar was used
            break;
        default: break;
        }
        return;
    }
    if (vertical)
        return;
    if (state.MultiColumn()) {
        const int rows = RowsPerColumn(state);
        switch (code) {
        case SB_LINELEFT: SetTop(state, state.top - rows); break;
        case SB_LINERIGHT: SetTop(state, state.top + rows); break;
        case SB_PAGELEFT: SetTop(state, state.top - ItemsPerPage(state)); break;
        case SB_PAGERIGHT: SetTop(state, state.top + ItemsPerPage(state)); break;
        case SB_THUMBTRACK:
        // The bar of a multi-column list counts columns, so its position is multiplied by the rows
        // to give an item index.
        case SB_THUMBPOSITION: SetTop(state, position * rows); break;
        case SB_LEFT: SetTop(state, 0); break;
        case SB_RIGHT: SetTop(state, state.Count()); break;
        default: break;
        }
        return;
    }
    const int width = Client(state).Width();
    int next = state.scrollX;
    switch (code) {
    case SB_LINELEFT: next -= state.metrics.averageWidth; break;
    case SB_LINERIGHT: next += state.metrics.averageWidth; break;
    case SB_PAGELEFT: next -= width; break;
    case SB_PAGERIGHT: next += width; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: next = position; break;
    case SB_LEFT: next = 0; break;
    case SB_RIGHT: next = state.horizontalExtent; break;
    default: return;
    }
    // Horizontal scrolling is in pixels: an extent of 400 in a 300-pixel client allows 0..100, and
    // an extent that fits pins the offset to 0.
    next = std::clamp(next, 0, std::max(0, state.horizontalExtent - width));
    if (next != state.scrollX) {
        state.scrollX = next;
        UpdateScrollBars(state);
        Redraw(state);
    }
}

LRESULT ListMessage(ListState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = state.self;
    switch (message) {
    case LB_ADDSTRING: {
        std::string text = TextOf(lParam);
        // Only LB_ADDSTRING honours LBS_SORT; LB_INSERTSTRING puts the text exactly where it is
        // told.
        const int index = (state.Style() & LBS_SORT) ? SortedPosition(state, text) : state.Count();
        return Insert(state, index, std::move(text));
    }
    case LB_INSERTSTRING: {
        int index = Signed(wParam);
        // An index of -1 appends, and an index equal to the count is accepted for the same
        // purpose.
        if (index == -1)
            index = state.Count();
        if (index < 0 || index > state.Count())
            return LB_ERR;
        return Insert(state, index, TextOf(lParam));
    }
    case LB_DELETESTRING:
        return Delete(state, Signed(wParam));
    case LB_RESETCONTENT:
        state.items.clear();
        // Indices must go back to 0 along with the items. Font, item height, column width and
        // extent survive a reset.
        state.top = state.caret = state.anchor = 0;
        state.scrollX = 0;
        UpdateScrollBars(state);
        Redraw(state);
        return LB_OKAY;
    case LB_GETCOUNT:
        return state.Count();
    case LB_GETTEXT: {
        const int index = Signed(wParam);
        if (!state.Valid(index) || lParam == 0)
            return LB_ERR;
        const std::string& text = state.items[static_cast<std::size_t>(index)].text;
        // The message carries no buffer size, so the caller's buffer must hold the text and its
        // terminator; LB_GETTEXTLEN gives the length without the terminator.
        std::memcpy(BufferOf(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case LB_GETTEXTLEN: {
        const int index = Signed(wParam);
        return state.Valid(index) ? static_cast<LRESULT>(state.items[static_cast<std::size_t>(index)].text.size()) : LB_ERR;
    }
    case LB_GETITEMDATA: {
        const int index = Signed(wParam);
        // A stored value of -1 looks the same as LB_ERR to the caller.
        return state.Valid(index) ? state.items[static_cast<std::size_t>(index)].data : LB_ERR;
    }
    case LB_SETITEMDATA: {
        const int index = Signed(wParam);
        if (!state.Valid(index))
            return LB_ERR;
        state.items[static_cast<std::size_t>(index)].data = lParam;
        return LB_OKAY;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
        const int found = Find(state, Signed(wParam), TextOf(lParam), message == LB_FINDSTRINGEXACT);
        return found < 0 ? LB_ERR : found;
    }
    case LB_SELECTSTRING: {
        const int found = Find(state, Signed(wParam), TextOf(lParam), false);
        if (found < 0)
            return LB_ERR;
        // A single-selection list replaces its selection, while the other modes add the found item
        // to what is selected.
        if (state.Mode() == SelectionMode::Single)
            SelectOnly(state, found);
        else
            state.items[static_cast<std::size_t>(found)].selected = true;
        SetCaret(state, found);
        return found;
    }
    case LB_SETCURSEL: {
        if (state.Mode() != SelectionMode::Single)
            return LB_ERR;
        const int index = Signed(wParam);
        // An index of -1 is the way to clear the selection, and any other invalid index clears it
        // too. LB_ERR is returned in both cases, so for -1 it does not mean failure.
        if (!state.Valid(index)) {
            SelectOnly(state, -1);
            Redraw(state);
            return LB_ERR;
        }
        SelectOnly(state, index);
        SetCaret(state, index);
        return index;
    }
    case LB_GETCURSEL:
        if (state.Mode() == SelectionMode::Single)
            return SingleSelection(state);
        return state.Count() == 0 ? LB_ERR : state.caret;
    case LB_SETSEL: {
        if (state.Mode() == SelectionMode::Single)
            return LB_ERR;
        const int index = Signed(static_cast<std::uintptr_t>(lParam));
        // Here -1 stands for all items and leaves caret and anchor alone; a single index moves
        // both to that item.
        if (index == -1) {
            for (Item& item : state.items)
                item.selected = wParam != 0;
        } else if (state.Valid(index)) {
            state.items[static_cast<std::size_t>(index)].selected = wParam != 0;
            state.anchor = index;
            SetCaret(state, index);
        } else {
            return LB_ERR;
        }
        Redraw(state);
        return LB_OKAY;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
        if (state.Mode() == SelectionMode::Single || state.Count() == 0)
            return LB_ERR;
        int first = message == LB_SELITEMRANGE ? LOWORD(static_cast<DWORD_PTR>(lParam)) : Signed(wParam);
        int last = message == LB_SELITEMRANGE ? HIWORD(static_cast<DWORD_PTR>(lParam)) : Signed(static_cast<std::uintptr_t>(lParam));
        // In the EX form the order of the ends carries the meaning: 2 to 5 selects, 5 to 2
        // deselects the same items. It must be read before the swap puts the ends in order.
        bool select = message == LB_SELITEMRANGE ? wParam != 0 : first <= last;
        if (first > last)
            std::swap(first, last);
        // Ends beyond the list are cut off; a range wholly outside leaves the loop with nothing to
        // do and still returns LB_OKAY.
        first = std::max(first, 0);
        last = std::min(last, state.Count() - 1);
        for (int i = first; i <= last; ++i)
            state.items[static_cast<std::size_t>(i)].selected = select;
        Redraw(state);
        return LB_OKAY;
    }
    case LB_GETSEL: {
        const int index = Signed(wParam);
        if (!state.Valid(index))
            return LB_ERR;
        return state.items[static_cast<std::size_t>(index)].selected ? 1 : 0;
    }
    case LB_GETSELCOUNT: {
        if (state.Mode() == SelectionMode::Single)
            return LB_ERR;
        return std::count_if(state.items.begin(), state.items.end(), [](const Item& item) { return item.selected; });
    }
    case LB_GETSELITEMS: {
        if (state.Mode() == SelectionMode::Single)
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        const int room = Signed(wParam);
        if (out == nullptr || room <= 0)
            return 0;
        int written = 0;
        // Indices are written in ascending order and stop when the caller's array is full.
        for (int i = 0; i < state.Count() && written < room; ++i)
            if (state.items[static_cast<std::size_t>(i)].selected)
                out[written++] = i;
        return written;
    }
    case LB_SETANCHORINDEX: {
        const int index = Signed(wParam);
        if (!state.Valid(index))
            return LB_ERR;
        state.anchor = index;
        return LB_OKAY;
    }
    case LB_GETANCHORINDEX:
        return state.Count() == 0 ? LB_ERR : state.anchor;
    case LB_SETCARETINDEX: {
        const int index = Signed(wParam);
        if (!state.Valid(index))
            return LB_ERR;
        SetCaret(state, index);
        return LB_OKAY;
    }
    case LB_GETCARETINDEX:
        if (state.Mode() == SelectionMode::Single && SingleSelection(state) >= 0)
            return SingleSelection(state);
        return state.caret;
    case LB_SETTOPINDEX: {
        const int index = Signed(wParam);
        // Index 0 is accepted for an empty list, although it is not a valid item there.
        if (index < 0 || (index >= state.Count() && !(index == 0 && state.Count() == 0)))
            return LB_ERR;
        SetTop(state, index);
        return LB_OKAY;
    }
    case LB_GETTOPINDEX:
        return state.top;
    case LB_GETITEMHEIGHT:
        return state.itemHeight;
    case LB_SETITEMHEIGHT: {
        const int height = LOWORD(static_cast<DWORD_PTR>(lParam));
        if (height <= 0 || height > 255)
            return LB_ERR;
        state.itemHeight = height;
        // Taller items mean fewer rows and shorter ones more, so the limit for top has moved.
        state.top = std::clamp(state.top, 0, MaximumTop(state));
        RecutHeight(window);
        UpdateScrollBars(state);
        Redraw(state);
        return LB_OKAY;
    }
    case LB_GETITEMRECT: {
        const int index = Signed(wParam);
        if (!state.Valid(index) || lParam == 0)
            return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(state, index);
        return 1;
    }
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        const int index = ItemAt(state, MAKEPOINT(lParam), &outside);
        return MAKELRESULT(index, outside ? 1 : 0);
    }
    case LB_SETCOLUMNWIDTH:
        state.columnWidth = std::max(1, Signed(wParam));
        state.top = std::clamp(state.top, 0, MaximumTop(state));
        UpdateScrollBars(state);
        Redraw(state);
        return 0;
    case LB_SETHORIZONTALEXTENT:
        state.horizontalExtent = std::max(0, Signed(wParam));
        // A smaller extent may leave the old offset beyond the new limit.
        state.scrollX = std::clamp(state.scrollX, 0, std::max(0, state.horizontalExtent - Client(state).Width()));
        UpdateScrollBars(state);
        Redraw(state);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return state.horizontalExtent;
    case LB_INITSTORAGE:
        try {
            // The request is a hint and is capped at 1,048,576 further items, so a huge count does
            // not reserve memory without bound. Inserting can still grow the list past it.
            state.items.reserve(state.items.size() + std::min<std::size_t>(wParam, 1u << 20));
        } catch (const std::bad_alloc&) {
            return LB_ERRSPACE;
        }
        return static_cast<LRESULT>(state.items.capacity());
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK_ListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListState* state = Of(window);
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        auto* fresh = new ListState;
        fresh->self = window;
        // The window given as parent at creation is the combo box; storing it turns on the combo
        // behaviour throughout the state.
        if (CompareWithoutCase(velk::win::ClassNameOf(window), ComboListClassName) == 0 && create != nullptr)
            fresh->combo = create->hwndParent;
        const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
        fresh->ownsVerticalBar = (style & WS_VSCROLL) != 0;
        fresh->ownsHorizontalBar = (style & WS_HSCROLL) != 0;
        // Measured before the state is attached, so that the first message to find the state also
        // finds real item sizes.
        TakeFont(*fresh, nullptr);
        AttachState(window, fresh);
        return DefWindowProc(window, message, wParam, lParam);
    }
    if (state == nullptr)
        return DefWindowProc(window, message, wParam, lParam);
    if (message >= LB_ADDSTRING && message <= LB_ITEMFROMPOINT)
        return ListMessage(*state, message, wParam, lParam);

    switch (message) {
    case WM_CREATE: {
        // The classic list starts with hidden bars that appear once items need them.
        if (state->ownsVerticalBar && !state->MultiColumn())
            ShowScrollBar(window, SB_VERT, FALSE);
        if (state->ownsHorizontalBar)
            ShowScrollBar(window, SB_HORZ, FALSE);
        CRect rect;
        GetWindowRect(window, &rect);
        // Asking for the size the window already has sends WM_WINDOWPOSCHANGING, so the height it
        // was created with is cut to whole items too.
        SetWindowPos(window, nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if ((state = Of(window)) != nullptr)
            UpdateScrollBars(*state);
        return 0;
    }
    case WM_NCDESTROY:
        // The slot is cleared before the delete, so a later message finds null and goes to
        // DefWindowProc instead of freed memory.
        AttachState<ListState>(window, nullptr);
        StopTick(*state);
        delete state;
        return DefWindowProc(window, message, wParam, lParam);
    case WM_SETFONT:
        TakeFont(*state, reinterpret_cast<HFONT>(wParam));
        RecutHeight(window);
        // Recutting sends size messages to the window, so the state is looked up again before use.
        if ((state = Of(window)) == nullptr)
            return 0;
        state->top = std::clamp(state->top, 0, MaximumTop(*state));
        UpdateScrollBars(*state);
        if (LOWORD(static_cast<DWORD_PTR>(lParam)))
            Redraw(*state);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_WINDOWPOSCHANGING:
        if (lParam != 0)
            IntegralHeight(*state, *reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_SIZE:
        // A taller window lowers the limit: with 20 items, growing from 6 to 10 rows brings a top
        // of 14 down to 10, so no empty rows appear under the last item.
        state->top = std::clamp(state->top, 0, MaximumTop(*state));
        UpdateScrollBars(*state);
        Redraw(*state);
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scroll(*state, message == WM_VSCROLL, LOWORD(static_cast<DWORD_PTR>(wParam)), static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(wParam))));
        return 0;
    case WM_MOUSEWHEEL: {
        // Positive values mean the wheel was turned away from the user, toward earlier items: 240
        // makes 2 notches, which is 6 line-up requests in a plain list and 2 columns back in a
        // multi-column one.
        const int notches = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(wParam))) / WHEEL_DELTA;
        if (state->MultiColumn()) {
            SetTop(*state, state->top - notches * RowsPerColumn(*state));
            return 0;
        }
        // Three lines a notch, each as a scroll request of its own: a subclass that keeps its
        // rows elsewhere (the records of a data file) scrolls them as it scrolls for its bar.
        const WORD request = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
        // A handler of one of these requests may destroy the window, so its existence is tested
        // before each one.
        for (int line = 0; line < std::abs(notches) * WheelLines && IsWindow(window); ++line)
            SendMessage(window, WM_VSCROLL, MAKEWPARAM(request, 0), 0);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (state->dropped) {
            PressWhileDropped(*state, MAKEPOINT(lParam), lParam);
            return 0;
        }
        // A combo box's list does not take the focus when clicked.
        if (GetFocus() != window && state->combo == nullptr)
            SetFocus(window);
        // Changing the focus runs other handlers, which may have destroyed this window.
        if ((state = Of(window)) == nullptr)
            return 0;
        Press(*state, MAKEPOINT(lParam), wParam, message == WM_LBUTTONDBLCLK);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->dropped) {
            // In a dropped list the selection follows the pointer even without a button. Outside
            // the list a move counts only with the button held, which is what lets Drag start the
            // scrolling tick.
            if ((wParam & MK_LBUTTON) || Client(*state).PtInRect(MAKEPOINT(lParam))) {
                if (!(wParam & MK_LBUTTON))
                    StopTick(*state);
                Drag(*state, MAKEPOINT(lParam));
            }
            return 0;
        }
        if (state->pressed) {
            if (wParam & MK_LBUTTON)
                Drag(*state, MAKEPOINT(lParam));
            else
                EndPress(*state); // the release went elsewhere
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->pressed || state->dropped)
            Release(*state, MAKEPOINT(lParam));
        return 0;
    case WM_SYSTIMER:
        if (wParam == ListCaptureTickId) {
            CaptureTick(*state);
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    case WM_CAPTURECHANGED:
        // Something else took the mouse, so the dropped list can no longer see a press outside
        // itself and asks to be closed.
        if (state->dropped && reinterpret_cast<HWND>(lParam) != window)
            OnComboListEvent(state->combo, ComboListEvent::Cancelled);
        return 0;
    case WM_CANCELMODE:
        EndPress(*state);
        return DefWindowProc(window, message, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // Clicking the list must not activate its window, so the window in use stays active.
        if (state->combo != nullptr)
            return MA_NOACTIVATE;
        return DefWindowProc(window, message, wParam, lParam);
    case WM_KEYDOWN:
        KeyDown(*state, static_cast<int>(wParam));
        return 0;
    case WM_CHAR:
        TypeAhead(*state, static_cast<unsigned char>(wParam));
        return 0;
    case WM_GETDLGCODE:
        // Inside a dialog, arrow keys and characters would otherwise be used for moving between
        // controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        state->focused = true;
        Redraw(*state);
        if (state->combo == nullptr)
            Notify(window, GetParent(window), LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        Redraw(*state);
        if (state->combo == nullptr)
            Notify(window, GetParent(window), LBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        Redraw(*state);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint fills the whole client area with the list's brush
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

void SetComboListDropped(HWND list, bool dropped, bool pressFromCombo)
{
    ListState* state = Of(list);
    if (state == nullptr)
        return;
    if (dropped) {
        state->dropped = true;
        state->pressFromCombo = pressFromCombo;
        state->enteredDuringPress = false;
        state->pressed = false;
        // The capture brings presses outside the list here too, and PressWhileDropped turns them
        // into Cancelled.
        SetCapture(list);
        return;
    }
    // Cleared before the capture is released: the release sends WM_CAPTURECHANGED, which would
    // report Cancelled if the list still counted as dropped.
    state->dropped = false;
    EndPress(*state);
    if (GetCapture() == list)
        ReleaseCapture();
}

// Both classes share one procedure, which tells them apart by class name at creation. CS_DBLCLKS
// is needed for double-click messages to arrive at all, and CS_SAVEBITS lets the system restore
// what a briefly shown dropped list covered.
void RegisterListBoxClasses()
{
    RegisterWidgetClass(ListBoxClassName, CALLBACK_ListProcedure, CS_DBLCLKS);
    RegisterWidgetClass(ComboListClassName, CALLBACK_ListProcedure, CS_DBLCLKS | CS_SAVEBITS);
}

} // namespace velk::widgets
