// The combo's windows as far as input goes: their creation; the edit field and the list window
// are subclassed so that a managed control (one whose edit text the edit format shapes) does its own
// editing, and the bound list's keys, scroll bar, mouse and capture tick drive the list
// navigation; the control window routes the combo box's notifications, the list's first colour
// request, the colours of every part, its mouse events, sizing and the drag timer.
//
// Invariant: while controlWindow.inKeyHandling is set, a message the control passes on to the edit field is
// the edit field's own; the subclass procedure does not take it again.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/Ascii.h"
#include "base/FlagScope.h"
#include "drosk/DroskCtrl.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ListBox.h"
#include "platform/win/Clipboard.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace velk::drosk {

namespace fd = foundation;

namespace {

// Posted to the control window when the edit field lost the focus with a date the field does
// not hold: the report waits until the focus has moved.
constexpr UINT WM_CHECK_LEFT_DATE = WM_APP + 0x51;

constexpr unsigned char ChordSelectAll = 1; // Ctrl+A
constexpr unsigned char ChordUndo = 26; // Ctrl+Z

enum : std::int16_t {
    KEY_BACKSPACE = 8,
    KEY_SHIFT = 16,
    KEY_CONTROL = 17,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_UP = 38,
    KEY_DOWN = 40,
    KEY_INSERT = 45,
    KEY_DELETE = 46,
    KEY_C = 67,
    KEY_V = 86,
    KEY_X = 88,
};

void PutOnClipboard(HWND owner, const std::string& text)
{
    if (!::OpenClipboard(owner))
        return;
    ::EmptyClipboard();
    if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1)) {
        if (void* bytes = ::GlobalLock(block)) {
            std::memcpy(bytes, text.data(), text.size());
            ::GlobalUnlock(block);
            if (::SetClipboardData(CF_TEXT, block) == nullptr)
                ::GlobalFree(block);
        } else {
            ::GlobalFree(block);
        }
    }
    ::CloseClipboard();
}

// The clipboard's plain text; "" when it holds none.
std::string ClipboardText(HWND owner)
{
    std::string text;
    if (!::OpenClipboard(owner))
        return text;
    if (HANDLE block = ::GetClipboardData(CF_TEXT)) {
        if (const auto* bytes = static_cast<const char*>(::GlobalLock(block))) {
            text.assign(bytes, strnlen(bytes, ::GlobalSize(block)));
            ::GlobalUnlock(block);
        }
    }
    ::CloseClipboard();
    return text;
}

// A single-line field takes the first line of what is pasted; no line break or other control
// character goes into the value.
std::string FirstLineOf(const std::string& text)
{
    std::string line;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n')
            break;
        if (code >= 0x20 && code != 0x7F)
            line += c;
    }
    return line;
}

enum class Part : bool { Edit, List };

CDroskCtrl* FindOwner(HWND window, Part part)
{
    for (fd::CVelkControl* live : DroskModule().Controls().All()) {
        auto* combo = dynamic_cast<CDroskCtrl*>(live);
        if (combo && (part == Part::Edit ? combo->EditWindow() : combo->ListWindow()) == window)
            return combo;
    }
    return nullptr;
}

LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDroskCtrl* combo = FindOwner(window, Part::Edit);
    if (!combo || !combo->IsSubclassed(window))
        return ::DefWindowProc(window, message, wParam, lParam);
    return combo->EditWindowMessage(message, wParam, lParam);
}

LRESULT ListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDroskCtrl* combo = FindOwner(window, Part::List);
    if (!combo || !combo->IsSubclassed(window))
        return ::DefWindowProc(window, message, wParam, lParam);
    return combo->ListWindowMessage(message, wParam, lParam);
}

WNDPROC Subclass(HWND window, WNDPROC procedure)
{
    return reinterpret_cast<WNDPROC>(::SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

// Class names compare without case, as the window system matches them.
bool HasClass(HWND window, std::string_view wanted)
{
    char name[16] {}; // a longer name is not one of those looked for
    if (!window || ::GetClassName(window, name, sizeof name) <= 0)
        return false;
    return EqualsIgnoringAsciiCase(name, wanted);
}

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }

} // namespace

// --- Creation -----------------------------------------------------------------------------

BOOL CDroskCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    static constexpr DWORD kinds[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST};
    cs.lpszClass = "COMBOBOX";
    // Appearance 0 adds no border style: a combo box's frame is its field's edge, and the flat
    // look is painted over that edge (a window border would double its black line).
    DWORD style = kinds[Style::Normalised(Style)] | CBS_AUTOHSCROLL;
    // A bound list's scroll bar is the control's (it tracks the place in the data file); an
    // unbound one is the list's own, and a link of the list later needs a window without it.
    listPortion.ownScrollBar = !IsListBound();
    if (listPortion.ownScrollBar)
        style |= WS_VSCROLL;
    if (GetSorted())
        style |= CBS_SORT;
    cs.style |= static_cast<LONG>(style);
    return COleControl::PreCreateWindow(cs);
}

int CDroskCtrl::OnCreate(CREATESTRUCT* cs)
{
    if (COleControl::OnCreate(cs) == -1)
        return -1;
    listPortion.notHooked = true;
    editPortion.procedure = nullptr;
    listPortion.procedure = nullptr;
    CreateToolTip();
    SendCombo(CB_LIMITTEXT, static_cast<WPARAM>(std::max(formats.edit.settings.MaxLength, 0)));
    FindEditWindow();
    FindListWindow();
    SubclassEditWindow();
    // A new window measures its rows afresh.
    listPortion.rowsSized = false;
    CopySharedSettingsToList();
    if (!IsListBound())
        LoadListItems();
    // The value as the control holds it; writing Text back from here would put an older value
    // over the field of a window made anew in run mode.
    ShowEditText(formats.edit.GetDisplay());
    return 0;
}

void CDroskCtrl::OnDestroy()
{
    ReleaseSubclasses();
    DestroyToolTip();
    listPortion.dragStep.Stop(GetSafeHwnd());
    editPortion.window = nullptr;
    listPortion.window = nullptr;
    COleControl::OnDestroy();
}

void CDroskCtrl::ReleaseWindowResources()
{
    DestroyToolTip();
    if (controlWindow.colourBrush) {
        ::DeleteObject(controlWindow.colourBrush);
        controlWindow.colourBrush = nullptr;
    }
}

// The edit field is the first child, unless that is the list: then it is the last child.
void CDroskCtrl::FindEditWindow()
{
    editPortion.window = nullptr;
    HWND first = Style == Style::DropDownList ? nullptr : ::GetWindow(GetSafeHwnd(), GW_CHILD);
    if (!first)
        return;
    if (HasClass(first, "Edit"))
        editPortion.window = first;
    else if (HWND last = ::GetWindow(first, GW_HWNDLAST); HasClass(last, "Edit"))
        editPortion.window = last;
    // Amounts line up at the right, as numbers do in the classic look.
    if (editPortion.window && formats.edit.settings.FormatType == FormatType::Numeric)
        ::SetWindowLong(editPortion.window, GWL_STYLE,
            ::GetWindowLong(editPortion.window, GWL_STYLE) | static_cast<LONG>(ES_RIGHT));
}

bool CDroskCtrl::IsManaged() const
{
    return IsListBound() || fd::IsNameSet(DataSourceEdit) || formats.edit.settings.FormatType != FormatType::None;
}

void CDroskCtrl::SubclassEditWindow()
{
    if (editPortion.window && ::IsWindow(editPortion.window) && !editPortion.procedure)
        editPortion.procedure = Subclass(editPortion.window, EditProcedure);
}

void CDroskCtrl::ReleaseSubclasses()
{
    if (editPortion.procedure && editPortion.window && ::IsWindow(editPortion.window))
        Subclass(editPortion.window, editPortion.procedure);
    if (listPortion.procedure && listPortion.window && ::IsWindow(listPortion.window))
        Subclass(listPortion.window, listPortion.procedure);
    editPortion.procedure = nullptr;
    listPortion.procedure = nullptr;
}

// --- The edit field -----------------------------------------------------------------------

LRESULT CDroskCtrl::EditWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = editPortion.window;
    WNDPROC previous = editPortion.procedure;
    if (controlWindow.inKeyHandling)
        return ::CallWindowProc(previous, window, message, wParam, lParam);
    if (message == WM_SETFOCUS && editPortion.firstFocus) {
        // A click into the field gives it the focus past the control: the container learns
        // here that the control is the active one.
        editPortion.firstFocus = false;
        OnActivateInPlace(TRUE, nullptr);
        if (!::IsWindow(window))
            return 0;
    }
    if (IsMouseMessage(message))
        RelayToToolTip(window, message, wParam, lParam);
    if (message == WM_KILLFOCUS) {
        const LRESULT result = ::CallWindowProc(previous, window, message, wParam, lParam);
        // Only a focus that goes elsewhere in the form leaves the date: a box that takes it
        // (the close question, which tells of the date itself) gives it back, and another
        // program taking it leaves the date as it is.
        const auto next = reinterpret_cast<HWND>(wParam);
        const bool inForm = next && ::GetAncestor(next, GA_ROOT) == ::GetAncestor(window, GA_ROOT);
        if (editPortion.dateUnwritten && inForm) {
            editPortion.leaveCheckPending = true;
            PostDateCheck();
        }
        return result;
    }
    // The control the focus went to asks before it acts: the check comes now, not after.
    if (message == control::WM_VELK_QUERY_LEAVE)
        return CheckLeftDate();
    if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_CHAR)
        return ::CallWindowProc(previous, window, message, wParam, lParam);

    FlagScope handling(controlWindow.inKeyHandling);
    if (!IsManaged())
        return UnmanagedKey(message, wParam, lParam);
    const int repeat = std::max(1, static_cast<int>(LOWORD(lParam)));
    if (message == WM_CHAR) {
        TypeCharacter(static_cast<char>(wParam), repeat);
        return 0;
    }
    auto key = static_cast<std::int16_t>(wParam);
    if (message == WM_KEYUP) {
        if (key == KEY_SHIFT)
            listPortion.shiftDown = false;
        else if (key == KEY_CONTROL)
            listPortion.ctrlDown = false;
        FireKeyUp(&key, ShiftState());
        return 0;
    }
    if (EditKeyDown(key, repeat))
        return 0;
    // Not the control's: the platform's handling, then the edit field's own (caret keys).
    FireKeyDown(&key, ShiftState());
    if (key != 0 && ::IsWindow(window))
        ::CallWindowProc(previous, window, WM_KEYDOWN, static_cast<WPARAM>(static_cast<std::uint16_t>(key)), lParam);
    return 0;
}

// The system edit field edits; the key events fire first and may change or swallow the key.
LRESULT CDroskCtrl::UnmanagedKey(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = editPortion.window;
    WNDPROC previous = editPortion.procedure;
    auto key = static_cast<std::int16_t>(wParam);
    if (message == WM_KEYUP) {
        if (key == KEY_SHIFT)
            listPortion.shiftDown = false;
        else if (key == KEY_CONTROL)
            listPortion.ctrlDown = false;
        FireKeyUp(&key, ShiftState());
    } else if (message == WM_KEYDOWN) {
        FireKeyDown(&key, ShiftState());
    } else {
        FireKeyPress(&key);
    }
    if (key == 0 || !::IsWindow(window))
        return 0;
    const std::string before = WindowText();
    const LRESULT result = ::CallWindowProc(previous, window, message, static_cast<WPARAM>(static_cast<std::uint16_t>(key)), lParam);
    if (message != WM_KEYUP && ::IsWindow(window) && WindowText() != before)
        FireEvent(eventidChange);
    return result;
}

void CDroskCtrl::EditSelection(int& start, int& end) const
{
    const auto selection = static_cast<DWORD>(::SendMessage(editPortion.window, EM_GETSEL, 0, 0));
    start = LOWORD(selection);
    end = HIWORD(selection);
}

void CDroskCtrl::EditValueChanged()
{
    if (editPortion.link != fd::LinkHandle::None && editPortion.fieldIndex > 0) {
        if (formats.edit.settings.FormatType != FormatType::Date) {
            WriteBack();
        } else if (formats.edit.DateEntryState() == format::CFormatter::DateEntry::Blank) {
            // The user emptied the date: the field is emptied, not filled with DefaultDate,
            // and the edit keeps showing the empty picture.
            editPortion.dateUnwritten = false;
            FlagScope writing(editPortion.writeBackActive);
            Master().AssignFieldText(editPortion.link, editPortion.fieldIndex, "");
        } else {
            // A date on its way (a digit typed of eight) is not a date the master can store:
            // it stays in the edit until it is one.
            editPortion.dateUnwritten = !DateReadyToWrite();
            if (!editPortion.dateUnwritten)
                WriteBack();
        }
    }
    // Typed while the list is down, what the text found shows highlighted in it; a click or
    // Enter chooses it.
    const std::int32_t row = FollowValueInList();
    if (row >= 0 && Style != Style::DropDownList && SendCombo(CB_GETDROPPEDSTATE))
        SelectListRow(row);
}

// Only a date the user has typed whole counts: the stored form completes a partial display
// from DefaultDate, which would write a date nobody typed.
bool CDroskCtrl::DateReadyToWrite() const
{
    if (formats.edit.DateEntryState() != format::CFormatter::DateEntry::Complete)
        return false;
    const std::string stored = formats.edit.GetStored();
    const bool digits = stored.size() == 8
                        && std::all_of(stored.begin(), stored.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits && IsValidStoredDate(stored);
}

void CDroskCtrl::PostDateCheck()
{
    if (GetSafeHwnd())
        ::PostMessage(GetSafeHwnd(), WM_CHECK_LEFT_DATE, 0, 0);
}

control::LeaveAnswer CDroskCtrl::CheckLeftDate()
{
    if (editPortion.dateCheckRunning)
        return control::LeaveNotAsked;
    if (!editPortion.abandonedDate.empty()) {
        FlagScope running(editPortion.dateCheckRunning);
        const std::string report = DisplayName() + ": \"" + std::exchange(editPortion.abandonedDate, std::string())
                                   + "\" is not a valid date, so it was not stored.";
        ::MessageBox(GetSafeHwnd(), report.c_str(), "VelkCombo", MB_OK | MB_ICONWARNING);
        return control::LeaveGoesOn;
    }
    // Once per leave: asked already by the control the focus went to, the posted check is over.
    if (!std::exchange(editPortion.leaveCheckPending, false))
        return control::LeaveNotAsked;
    if (!editPortion.dateUnwritten || !editPortion.window || !::IsWindow(editPortion.window))
        return control::LeaveNotAsked;
    FlagScope running(editPortion.dateCheckRunning);
    const std::string shown = formats.edit.GetDisplay();
    const std::string report = DisplayName() + ": \"" + shown + "\" is not a valid date, so it was not stored.\n\n"
                               "Choose OK to correct it, or Cancel to go back to the date the record holds.";
    editPortion.reportedDate = shown;
    const int answer = ::MessageBox(GetSafeHwnd(), report.c_str(), "VelkCombo", MB_OKCANCEL | MB_ICONWARNING);
    if (!editPortion.window || !::IsWindow(editPortion.window))
        return control::LeaveGoesOn;
    if (answer == IDCANCEL) {
        editPortion.dateUnwritten = false;
        editPortion.undo.Forget();
        LoadEditValue();
        RefreshEditWindowFromFormat();
        return control::LeaveGoesOn;
    }
    ::SetFocus(editPortion.window);
    const int caret = formats.edit.GetCaret();
    ::SendMessage(editPortion.window, EM_SETSEL, static_cast<WPARAM>(caret), caret);
    return control::LeaveStays;
}

bool CDroskCtrl::DescribeUnwrittenDate(std::string& report)
{
    if (!editPortion.dateUnwritten)
        return false;
    editPortion.reportedDate = formats.edit.GetDisplay();
    editPortion.leaveCheckPending = false;
    report = DisplayName() + ": \"" + editPortion.reportedDate + "\" is not a valid date";
    return true;
}

bool CDroskCtrl::EditSourceIsReadOnly() const
{
    return editPortion.link != fd::LinkHandle::None && editPortion.fieldIndex > 0
        && Master().IsDataSourceReadOnly(editPortion.link) != 0;
}

bool CDroskCtrl::RefuseEditOfReadOnlySource()
{
    if (!EditSourceIsReadOnly())
        return false;
    RefuseReadOnlyEdit(editPortion.readOnlyReported, DataSourceEdit);
    return true;
}

void CDroskCtrl::ShowReadOnlyState()
{
    if (editPortion.window && ::IsWindow(editPortion.window))
        ::SendMessage(editPortion.window, EM_SETREADONLY, EditSourceIsReadOnly() ? TRUE : FALSE, 0);
}

bool CDroskCtrl::InsertFitting(const std::string& inserted, int start, int end)
{
    return fd::InsertFitting(formats.edit, inserted, start, end);
}

void CDroskCtrl::RememberUndo(const format::CFormatter& before, int typedAt)
{
    editPortion.undo.Remember(before, formats.edit, typedAt);
}

void CDroskCtrl::UndoLastEdit()
{
    if (!editPortion.undo.Undo(formats.edit)) {
        ::MessageBeep(MB_OK);
        return;
    }
    RefreshEditWindowFromFormat();
    EditValueChanged();
    FireEvent(eventidChange);
}

void CDroskCtrl::EditChord(unsigned char chord)
{
    switch (chord) {
    case ChordSelectAll:
        ::SendMessage(editPortion.window, EM_SETSEL, 0, static_cast<LPARAM>(-1));
        break;
    case ChordUndo:
        if (!RefuseEditOfReadOnlySource())
            UndoLastEdit();
        break;
    default:
        // Esc closes a dropped list through its key-down; Tab and the other chords have no
        // meaning for the value.
        break;
    }
}

void CDroskCtrl::TypeCharacter(char typed, int repeat)
{
    auto key = static_cast<std::int16_t>(static_cast<unsigned char>(typed));
    FireKeyPress(&key);
    // The control characters of paste, cut, copy, Backspace and Enter are the key handler's.
    if (key == 0 || key == 22 || key == 24 || key == 3 || key == 8 || key == 13)
        return;
    // No control character is ever typed into the value, whatever the format.
    const auto character = static_cast<unsigned char>(key);
    if (character < 0x20 || character == 0x7F) {
        EditChord(character);
        return;
    }
    if (RefuseEditOfReadOnlySource())
        return;
    int start = 0;
    int end = 0;
    EditSelection(start, end);
    const format::CFormatter before = formats.edit;
    if (!InsertFitting(std::string(static_cast<std::size_t>(std::max(repeat, 1)), static_cast<char>(character)), start,
                       end)) {
        ::MessageBeep(MB_OK);
        if (formats.edit.GetDisplay() == before.GetDisplay())
            return;
    } else if (start == end && formats.edit.GetDisplay() == before.GetDisplay()
        && formats.edit.GetStored() == before.GetStored() && formats.edit.GetCaret() == before.GetCaret()) {
        // The format took nothing (a digit past a number's room, a letter a mask refuses):
        // the key is refused aloud, not dropped in silence; it is still reported as typed.
        ::MessageBeep(MB_OK);
    }
    RefreshEditWindowFromFormat();
    // Typing over a selection begins a new run.
    if (start != end)
        editPortion.undo.EndRun();
    RememberUndo(before, start);
    EditValueChanged();
    FireEvent(eventidChange);
}

bool CDroskCtrl::EditKeyDown(std::int16_t key, int repeat)
{
    if (key == KEY_BACKSPACE || key == KEY_INSERT || key == KEY_DELETE || key == KEY_C || key == KEY_V || key == KEY_X)
        FireKeyDown(&key, static_cast<std::int16_t>((listPortion.shiftDown ? 1 : 0) + (listPortion.ctrlDown ? 2 : 0)));
    int start = 0;
    int end = 0;
    EditSelection(start, end);
    const format::CFormatter before = formats.edit;
    auto copy = [&] { PutOnClipboard(editPortion.window, formats.edit.CopySelection(start, end)); };
    // A paste takes what the field has room for; the rest is refused with a beep.
    auto paste = [&] {
        if (!InsertFitting(FirstLineOf(ClipboardText(editPortion.window)), start, end))
            ::MessageBeep(MB_OK);
        return true;
    };
    // Keys that would change the value of a read-only source are refused before they do.
    const bool changes = key == KEY_BACKSPACE || (key == KEY_DELETE) || (key == KEY_INSERT && listPortion.shiftDown)
                         || ((key == KEY_V || key == KEY_X) && listPortion.ctrlDown);
    if (changes && RefuseEditOfReadOnlySource())
        return true;
    bool consumed = false;
    bool edited = false; // the value may have changed: it goes to the field
    switch (key) {
    case KEY_BACKSPACE:
        consumed = formats.edit.Backspace(repeat, start, end) != 0;
        edited = true;
        break;
    case KEY_SHIFT:
        listPortion.shiftDown = true;
        break;
    case KEY_CONTROL:
        listPortion.ctrlDown = true;
        break;
    case KEY_INSERT:
        if (listPortion.shiftDown) {
            consumed = paste();
        } else if (listPortion.ctrlDown) {
            copy();
            consumed = true;
        } else {
            // The edit field's overtype has no meaning for a formatted value.
            consumed = true;
        }
        edited = true;
        break;
    case KEY_DELETE:
        if (listPortion.shiftDown) {
            copy();
            formats.edit.DeleteSelection(start, end);
            consumed = true;
        } else {
            consumed = formats.edit.DeleteForward(repeat, start, end) != 0;
        }
        edited = true;
        break;
    case KEY_C:
        if (listPortion.ctrlDown) {
            copy();
            consumed = true;
        }
        break;
    case KEY_V:
        if (listPortion.ctrlDown) {
            consumed = paste();
            edited = true;
        }
        break;
    case KEY_X:
        if (listPortion.ctrlDown) {
            copy();
            formats.edit.DeleteSelection(start, end);
            consumed = true;
            edited = true;
        }
        break;
    default:
        break;
    }
    if (consumed) {
        RefreshEditWindowFromFormat();
        RememberUndo(before);
        FireEvent(eventidChange);
    }
    if (edited)
        EditValueChanged();
    // A handler that set the key to 0 took it. Insert and Delete never reach the edit field,
    // whose own cut, paste and deletion would go round the edit format.
    return consumed || key == 0 || key == KEY_INSERT || key == KEY_DELETE;
}

// --- The list window ----------------------------------------------------------------------

LRESULT CDroskCtrl::ListWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = listPortion.window;
    WNDPROC previous = listPortion.procedure;
    // A simple combo's list has a tool of its own; a dropped list has none, but a move over it
    // still tells the tooltip that the pointer left the control's tool.
    if (message == WM_MOUSEMOVE
        || (Style == Style::SimpleCombo && (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)))
        RelayToToolTip(window, message, wParam, lParam);
    if (IsManaged() && listPortion.link != fd::LinkHandle::None) {
        if (fd::DragStep::IsCaptureTick(message, wParam)) {
            ListCaptureTick();
            return 0;
        }
        switch (message) {
        case WM_KEYDOWN:
            if (ListKeyDown(static_cast<std::int16_t>(wParam)))
                return 0;
            break;
        case WM_VSCROLL:
            if (ListScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam))))
                return 0;
            break;
        case WM_TIMER:
            ListTimer();
            break;
        case WM_LBUTTONDOWN:
            ListButtonDown(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            break;
        case WM_LBUTTONUP:
            ListButtonUp();
            break;
        case WM_MOUSEMOVE:
            ListMouseMove(static_cast<UINT>(wParam));
            break;
        default:
            break;
        }
    }
    return ::IsWindow(window) ? ::CallWindowProc(previous, window, message, wParam, lParam) : 0;
}

void CDroskCtrl::ListButtonUp()
{
    // The step a drag below or above the list started waits for its timer; releasing the
    // button ends the drag, and the step's record is chosen now rather than lost.
    if (!listPortion.dragStep.Stop(GetSafeHwnd()))
        return;
    // A list that lost its rows meanwhile (its data source closed) has nothing to choose.
    if (listPortion.rows.HasRows())
        ChooseListRecord(access.CurrentRecordNumber());
}

// --- The control window -------------------------------------------------------------------

LRESULT CDroskCtrl::AnswerColourRequest(HDC dc)
{
    return AnswerColours(dc, controlWindow.colourBrush);
}

bool CDroskCtrl::ControlMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Where the control fires Click or DblClick itself, the system window gets the message
    // straight away: the platform's handling would fire the event a second time.
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
        RelayToToolTip(GetSafeHwnd(), message, wParam, lParam);
        return false;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
        // The release that ends a double click has had its DblClick; it is no further Click.
        if (std::exchange(controlWindow.doubleClickRelease, 0) != message)
            FireClick();
        if (message == WM_LBUTTONUP)
            RelayToToolTip(GetSafeHwnd(), message, wParam, lParam);
        break;
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        // Each button's up message lies 1 above its double click's.
        controlWindow.doubleClickRelease = message - 1;
        FireDblClick();
        break;
    default:
        return false;
    }
    // A handler may have closed the form and with it the window.
    result = GetSafeHwnd() ? Default() : 0;
    return true;
}

LRESULT CDroskCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsMouseMessage(message)) {
        // The control stays alive while a handler of its events runs.
        com::ComPtr<CDroskCtrl> keepAlive(this);
        if (LRESULT result = 0; ControlMouseMessage(message, wParam, lParam, result))
            return result;
        return COleControl::WindowProc(message, wParam, lParam);
    }
    switch (message) {
    case control::OCM_COMMAND:
        OnComboSelectionNotification(HIWORD(wParam));
        return 0;
    case WM_CTLCOLORLISTBOX:
        if (listPortion.notHooked) {
            listPortion.notHooked = false;
            listPortion.window = reinterpret_cast<HWND>(lParam);
            AddListTool();
            // A simple combo's list relays its mouse to the tooltip whether it is bound or not.
            if ((IsListBound() || formats.edit.settings.FormatType != FormatType::None || Style == Style::SimpleCombo)
                && !listPortion.procedure && ::IsWindow(listPortion.window))
                listPortion.procedure = Subclass(listPortion.window, ListProcedure);
            UpdateScrollBar();
        }
        // The first request is answered too: a list painted once in the window colour and
        // after that in BackColor would flicker from one to the other.
        return AnswerColourRequest(reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORMSGBOX:
    case control::OCM_CTLCOLOREDIT:
    case control::OCM_CTLCOLORLISTBOX:
    case control::OCM_CTLCOLORMSGBOX:
        // The edit field's, a box's, and the combo box's own field (reflected to the control).
        return AnswerColourRequest(reinterpret_cast<HDC>(wParam));
    case WM_SIZE: {
        // The system combo box lays its list out in its own handling: the rows are measured
        // after it.
        const LRESULT result = COleControl::WindowProc(message, wParam, lParam);
        ListResized();
        return result;
    }
    case control::WM_VELK_UNWRITTEN_VALUE:
        return DescribeUnwrittenDate(*reinterpret_cast<std::string*>(lParam)) ? 1 : 0;
    case WM_CHECK_LEFT_DATE:
        CheckLeftDate();
        return 0;
    case WM_TIMER:
        if (wParam == AutoScrollTimerId)
            ListTimer();
        if (wParam == LeaveCheckTimerId) {
            CheckPointerLeft();
            return 0;
        }
        break;
    case CB_SETCURSEL:
        // Clearing the selection would clear the edit text with it; a managed control keeps its
        // value and only the list's selection goes.
        if (static_cast<int>(wParam) == -1 && IsManaged() && Style != Style::DropDownList && editPortion.window) {
            ShowEditText(formats.edit.GetDisplay());
            const int caret = formats.edit.GetCaret();
            ::SendMessage(editPortion.window, EM_SETSEL, static_cast<WPARAM>(caret), caret);
            if (listPortion.window && ::IsWindow(listPortion.window))
                ::SendMessage(listPortion.window, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            return 0;
        }
        break;
    default:
        break;
    }
    return COleControl::WindowProc(message, wParam, lParam);
}

BOOL CDroskCtrl::PreTranslateMessage(MSG* message)
{
    // The vertical navigation keys move the bound list's record wherever the focus is inside
    // the control.
    if (message && message->message == WM_KEYDOWN && listPortion.link != fd::LinkHandle::None) {
        const auto key = static_cast<std::int16_t>(message->wParam);
        if (key == KEY_END || key == KEY_HOME || key == KEY_UP || key == KEY_DOWN) {
            ListKeyDown(key);
            return TRUE;
        }
    }
    return COleControl::PreTranslateMessage(message);
}

} // namespace velk::drosk
