// The combo's windows as far as input goes: the edit field and the list window are subclassed
// so that a managed control (one whose edit text editFormat shapes) does its own editing, and
// the bound list's keys, scroll bar, mouse and capture tick drive the list navigation; the
// control window routes the combo box's notifications, the list's first colour request, sizing
// and the drag timer.
//
// Invariant: while inKeyHandling is set, a message the control passes on to the edit field is
// the edit field's own; the subclass procedure does not take it again.

#include <algorithm>
#include <cstring>

#include "drosk/DroskCtrl.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ListBox.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace velk::drosk {

namespace fd = foundation;

namespace {

constexpr UINT_PTR AUTO_SCROLL_TIMER_ID = 1;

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

class SetWhileInScope {
public:
    explicit SetWhileInScope(bool& target) : flag(target) { flag = true; }
    ~SetWhileInScope() { flag = false; }
    SetWhileInScope(const SetWhileInScope&) = delete;
    SetWhileInScope& operator=(const SetWhileInScope&) = delete;

private:
    bool& flag;
};

enum class Part : bool { Edit, List };

CDroskCtrl* FindOwner(HWND window, Part part)
{
    for (fd::CVelkControl* live : DroskModule().Controls().All()) {
        auto* combo = dynamic_cast<CDroskCtrl*>(live);
        if (combo && (part == Part::Edit ? combo->editWindow : combo->listWindow) == window)
            return combo;
    }
    return nullptr;
}

LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDroskCtrl* combo = FindOwner(window, Part::Edit);
    if (!combo || !combo->editProcedure)
        return ::DefWindowProc(window, message, wParam, lParam);
    return combo->EditWindowMessage(message, wParam, lParam);
}

LRESULT ListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDroskCtrl* combo = FindOwner(window, Part::List);
    if (!combo || !combo->listProcedure)
        return ::DefWindowProc(window, message, wParam, lParam);
    return combo->ListWindowMessage(message, wParam, lParam);
}

WNDPROC Subclass(HWND window, WNDPROC procedure)
{
    return reinterpret_cast<WNDPROC>(::SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

} // namespace

bool CDroskCtrl::IsManaged() const
{
    return IsListBound() || fd::IsNameSet(DataSourceEdit) || editFormat.settings.FormatType != 0;
}

void CDroskCtrl::SubclassEditWindow()
{
    if (editWindow && ::IsWindow(editWindow) && !editProcedure)
        editProcedure = Subclass(editWindow, EditProcedure);
}

void CDroskCtrl::ReleaseSubclasses()
{
    if (editProcedure && editWindow && ::IsWindow(editWindow))
        Subclass(editWindow, editProcedure);
    if (listProcedure && listWindow && ::IsWindow(listWindow))
        Subclass(listWindow, listProcedure);
    editProcedure = nullptr;
    listProcedure = nullptr;
}

// --- The edit field -----------------------------------------------------------------------

LRESULT CDroskCtrl::EditWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = editWindow;
    WNDPROC previous = editProcedure;
    if (inKeyHandling || (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_CHAR))
        return ::CallWindowProc(previous, window, message, wParam, lParam);

    SetWhileInScope handling(inKeyHandling);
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
            shiftDown = false;
        else if (key == KEY_CONTROL)
            ctrlDown = false;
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
    HWND window = editWindow;
    WNDPROC previous = editProcedure;
    auto key = static_cast<std::int16_t>(wParam);
    if (message == WM_KEYUP) {
        if (key == KEY_SHIFT)
            shiftDown = false;
        else if (key == KEY_CONTROL)
            ctrlDown = false;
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
    const auto selection = static_cast<DWORD>(::SendMessage(editWindow, EM_GETSEL, 0, 0));
    start = LOWORD(selection);
    end = HIWORD(selection);
}

void CDroskCtrl::EditValueChanged()
{
    if (editLink != fd::LinkHandle::None && editFieldIndex > 0)
        WriteBack();
    FollowValueInList();
}

void CDroskCtrl::TypeCharacter(char typed, int repeat)
{
    auto key = static_cast<std::int16_t>(static_cast<unsigned char>(typed));
    FireKeyPress(&key);
    // The control characters of paste, cut, copy, Backspace and Enter are the key handler's.
    if (key == 0 || key == 22 || key == 24 || key == 3 || key == 8 || key == 13)
        return;
    int start = 0;
    int end = 0;
    EditSelection(start, end);
    if (editFormat.TypeChar(static_cast<char>(key), repeat, start, end) != 0)
        RefreshEditWindowFromFormat();
    EditValueChanged();
    FireEvent(eventidChange);
}

bool CDroskCtrl::EditKeyDown(std::int16_t key, int repeat)
{
    if (key == KEY_BACKSPACE || key == KEY_INSERT || key == KEY_DELETE || key == KEY_C || key == KEY_V || key == KEY_X)
        FireKeyDown(&key, static_cast<std::int16_t>((shiftDown ? 1 : 0) + (ctrlDown ? 2 : 0)));
    int start = 0;
    int end = 0;
    EditSelection(start, end);
    auto copy = [&] { PutOnClipboard(editWindow, editFormat.CopySelection(start, end)); };
    auto paste = [&] { return editFormat.InsertText(ClipboardText(editWindow), start, end) != 0; };
    bool consumed = false;
    bool edited = false; // the value may have changed: it goes to the field
    switch (key) {
    case KEY_BACKSPACE:
        consumed = editFormat.Backspace(repeat, start, end) != 0;
        edited = true;
        break;
    case KEY_SHIFT:
        shiftDown = true;
        break;
    case KEY_CONTROL:
        ctrlDown = true;
        break;
    case KEY_INSERT:
        if (shiftDown) {
            consumed = paste();
        } else if (ctrlDown) {
            copy();
            consumed = true;
        } else {
            // The edit field's overtype has no meaning for a formatted value.
            consumed = true;
        }
        edited = true;
        break;
    case KEY_DELETE:
        if (shiftDown) {
            copy();
            editFormat.DeleteSelection(start, end);
            consumed = true;
        } else {
            consumed = editFormat.DeleteForward(repeat, start, end) != 0;
        }
        edited = true;
        break;
    case KEY_C:
        if (ctrlDown) {
            copy();
            consumed = true;
        }
        break;
    case KEY_V:
        if (ctrlDown) {
            consumed = paste();
            edited = true;
        }
        break;
    case KEY_X:
        if (ctrlDown) {
            copy();
            editFormat.DeleteSelection(start, end);
            consumed = true;
            edited = true;
        }
        break;
    default:
        break;
    }
    if (consumed) {
        RefreshEditWindowFromFormat();
        FireEvent(eventidChange);
    }
    if (edited)
        EditValueChanged();
    // A handler that set the key to 0 took it. Insert and Delete never reach the edit field,
    // whose own cut, paste and deletion would go round editFormat.
    return consumed || key == 0 || key == KEY_INSERT || key == KEY_DELETE;
}

// --- The list window ----------------------------------------------------------------------

LRESULT CDroskCtrl::ListWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = listWindow;
    WNDPROC previous = listProcedure;
    if (IsManaged() && listLink != fd::LinkHandle::None) {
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
        case WM_SYSTIMER:
            if (wParam == widgets::ListCaptureTickId) {
                ListCaptureTick();
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
            ListButtonDown(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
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

// --- The control window -------------------------------------------------------------------

LRESULT CDroskCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case control::OCM_COMMAND:
        OnComboSelectionNotification(HIWORD(wParam));
        return 0;
    case WM_CTLCOLORLISTBOX:
        if (listNotHooked) {
            listNotHooked = false;
            listWindow = reinterpret_cast<HWND>(lParam);
            if ((IsListBound() || editFormat.settings.FormatType != 0) && !listProcedure && ::IsWindow(listWindow))
                listProcedure = Subclass(listWindow, ListProcedure);
            UpdateScrollBar();
            return 0;
        }
        break;
    case WM_SIZE:
        ListResized();
        break;
    case WM_TIMER:
        if (wParam == AUTO_SCROLL_TIMER_ID)
            ListTimer();
        break;
    case CB_SETCURSEL:
        // Clearing the selection would clear the edit text with it; a managed control keeps its
        // value and only the list's selection goes.
        if (static_cast<int>(wParam) == -1 && IsManaged() && Style != 2 && editWindow) {
            ShowEditText(editFormat.GetDisplay());
            const int caret = editFormat.GetCaret();
            ::SendMessage(editWindow, EM_SETSEL, static_cast<WPARAM>(caret), caret);
            if (listWindow && ::IsWindow(listWindow))
                ::SendMessage(listWindow, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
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
    if (message && message->message == WM_KEYDOWN && listLink != fd::LinkHandle::None) {
        const auto key = static_cast<std::int16_t>(message->wParam);
        if (key == KEY_END || key == KEY_HOME || key == KEY_UP || key == KEY_DOWN) {
            ListKeyDown(key);
            return TRUE;
        }
    }
    return COleControl::PreTranslateMessage(message);
}

} // namespace velk::drosk
