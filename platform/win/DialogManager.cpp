// The dialog manager: dialogs made from templates (DialogTemplate.h), the dialog window class
// "#32770" and its default procedure, modal dialogs with a nested message loop, keyboard navigation
// (IsDialogMessage) and the functions that address a dialog's controls by id.

#include "platform/win/DialogManager.h"

#include "base/Ascii.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/win/Driver.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/NonClient.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace velk::win {

namespace {

// Builds dialog windows and their controls from a DialogTemplate, runs modal ones in a nested loop
// and turns key presses into focus moves, clicks and commands. A DialogState, allocated on
// WM_NCCREATE and freed on WM_NCDESTROY, hangs in the window's extra bytes and is shared by all of
// this. CreateDialogFromTemplate fills it, EndDialog marks it as ended, and RunModalDialog watches
// that mark and then restores the owner. Keys reach IsDialogMessage through a hook. Handlers can
// destroy the dialog during a SendMessage, so creation and the modal loop look the state up again
// through StateOf.
constexpr int StateSlot = 24; // after the message result, the procedure and the user's slot
constexpr UINT EditSetSelection = 0x00B1; // EM_SETSEL of the edit class

// One dialog's record. The ended flag is what stops the modal loop, and modal tells EndDialog to
// leave the hiding to RunModalDialog. ownsFont is true for a font made from the template and false
// for the stock font.
struct DialogState {
    HFONT font = nullptr;
    bool ownsFont = false;
    SIZE baseUnits { 8, 16 };
    // IDOK holds until a default push button of the template or DM_SETDEFID replaces it; 0 makes
    // DM_GETDEFID report no default.
    int defaultId = IDOK;
    bool ended = false;
    bool modal = false;
    INT_PTR result = 0;
    // Noted when the dialog is deactivated. The window may be gone or disabled by the time it is
    // wanted, so WM_SETFOCUS checks it before use.
    HWND savedFocus = nullptr;
    int hookToken = 0;
};

// Answers null for a dead handle, a window of another class, or a dialog past WM_NCDESTROY, so
// callers use it as the test for a live dialog. The class is checked because another class may
// keep something else at this offset.
DialogState* StateOf(HWND dialog)
{
    if (!IsWindow(dialog) || ClassNameOf(dialog) != WC_DIALOG)
        return nullptr;
    return reinterpret_cast<DialogState*>(GetWindowLongPtr(dialog, StateSlot));
}

int Scale(int value, int numerator, int denominator)
{
    // Rounded to the nearest, halves away from zero, as the classic MulDiv.
    long long product = static_cast<long long>(value) * numerator;
    // Adding half the denominator before the truncating division does the rounding: 50 units at
    // base 7 give 350, and (350 + 2) / 4 = 88; -350 gives -88. The denominator must be positive.
    long long half = denominator / 2;
    long long result = product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    return static_cast<int>(result);
}

// With a message, the control can answer for that very key; without one, wParam and lParam are 0
// and the answer describes the control in general.
LRESULT DialogCodeOf(HWND control, MSG* message = nullptr)
{
    WPARAM key = message ? message->wParam : 0;
    return SendMessage(control, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(message));
}

// Goes by the control's own answer, not its class, so a custom control that reports either code is
// treated as a push button.
bool IsPushButton(HWND control)
{
    return (DialogCodeOf(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

bool IsRadioButton(HWND control) { return (DialogCodeOf(control) & DLGC_RADIOBUTTON) != 0; }

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)); }

// A window counts as a container through the extended style or as a child dialog with DS_CONTROL.
// The tab search then looks at its contents in place of the window itself.
bool IsControlParent(HWND window)
{
    return (GetWindowLong(window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0
        || (ClassNameOf(window) == WC_DIALOG && (StyleOf(window) & WS_CHILD) && (StyleOf(window) & DS_CONTROL));
}

// Shown within its dialog (the dialog itself may still be hidden, as a modal one is until its
// loop starts) and enabled.
bool CanTakeFocus(HWND window)
{
    // The walk stops at the first window without WS_CHILD, so a hidden page rules out its controls
    // while a hidden top-level dialog does not.
    for (HWND step = window; step != nullptr && (StyleOf(step) & WS_CHILD); step = GetParent(step))
        if ((StyleOf(step) & WS_VISIBLE) == 0)
            return false;
    return IsWindowEnabled(window) != FALSE;
}

// The controls of a dialog in tab order, with child dialogs replaced by their own controls.
void CollectControls(HWND parent, std::vector<HWND>& controls)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsControlParent(child)) {
            // A hidden or disabled container is left out with everything in it, so Tab does not
            // enter an inactive page.
            if (CanTakeFocus(child))
                CollectControls(child, controls);
        } else {
            controls.push_back(child);
        }
    }
}

// The control of the list that is window or holds it (a combo box for its edit field).
std::ptrdiff_t IndexOf(const std::vector<HWND>& controls, HWND window)
{
    // Climbs from the window through its parents until one is in the list. A window without
    // WS_CHILD is the last one tried, and -1 means that none matched.
    for (HWND step = window; step != nullptr; step = GetParent(step)) {
        auto found = std::find(controls.begin(), controls.end(), step);
        if (found != controls.end())
            return found - controls.begin();
        if ((StyleOf(step) & WS_CHILD) == 0)
            break;
    }
    return -1;
}

// The first control of the group that holds control, and the one after its last.
std::pair<HWND, HWND> GroupAround(HWND control)
{
    HWND first = control;
    // For siblings A (WS_GROUP), B, C, D (WS_GROUP), control B gives { A, D }. When no WS_GROUP
    // comes before the control, the first sibling starts the group.
    while ((StyleOf(first) & WS_GROUP) == 0) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        if (previous == nullptr)
            break;
        first = previous;
    }
    // Starting after the control keeps one that itself opens a group from ending it. A null end
    // means that the group runs to the last sibling.
    HWND end = GetWindow(control, GW_HWNDNEXT);
    while (end != nullptr && (StyleOf(end) & WS_GROUP) == 0)
        end = GetWindow(end, GW_HWNDNEXT);
    return { first, end };
}

// Entering a group of radio buttons by Tab lands on its checked button.
HWND CheckedRadioOfGroup(HWND control)
{
    if (!IsRadioButton(control))
        return control;
    auto [first, end] = GroupAround(control);
    // Other kinds of control in the group are passed over. When no checked button can take the
    // focus, the control that Tab found is kept.
    for (HWND step = first; step != end && step != nullptr; step = GetWindow(step, GW_HWNDNEXT))
        if (CanTakeFocus(step) && IsRadioButton(step) && SendMessage(step, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return step;
    return control;
}

HWND DialogOfControl(HWND control)
{
    HWND parent = GetParent(control);
    // Passes over ordinary containers to the nearest dialog; reaching a top-level window that is
    // not a dialog gives null.
    while (parent != nullptr && StateOf(parent) == nullptr)
        parent = (StyleOf(parent) & WS_CHILD) ? GetParent(parent) : nullptr;
    return parent;
}

// Adds to SetFocus what a dialog needs around it: a text field has its whole text selected (0 to
// -1) before the focus arrives, and the default button's look is brought up to date afterwards.
void MoveFocusTo(HWND control)
{
    if (control == nullptr)
        return;
    if (DialogCodeOf(control) & DLGC_HASSETSEL)
        SendMessage(control, EditSetSelection, 0, -1);
    SetFocus(control);
    if (HWND dialog = DialogOfControl(control))
        UpdateDefaultButtonLook(dialog, control);
}

HWND FirstFocusable(HWND dialog) { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

constexpr DWORD StaticNoPrefix = 0x0080; // SS_NOPREFIX: a label that shows '&' as it is

// The mnemonic of a text: the character after a single '&' ("&&" is a literal ampersand), 0
// when it has none.
char MnemonicOf(const std::string& text)
{
    // The bound leaves a trailing '&' without a mnemonic. In "A && &B" the extra ++at skips the
    // pair, and the answer is 'B'.
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != '&')
            continue;
        if (text[at + 1] != '&')
            return text[at + 1];
        ++at;
    }
    return 0;
}

bool SameLetter(char a, char b) { return ToAsciiLower(a) == ToAsciiLower(b); }

// A character typed in a dialog that names a control's mnemonic: a button is pressed (a radio
// button or a check box also takes the focus), a label gives the focus to the control after it.
bool ActivateMnemonic(HWND dialog, char typed)
{
    std::vector<HWND> controls;
    CollectControls(dialog, controls);
    // Tab order decides between controls that share a letter: the first usable one takes it, and
    // repeated typing does not move on to the next.
    for (HWND control : controls) {
        if (!CanTakeFocus(control))
            continue;
        const LRESULT code = DialogCodeOf(control);
        const bool label = (code & DLGC_STATIC) != 0;
        if (!label && (code & DLGC_BUTTON) == 0)
            continue;
        if (label && (StyleOf(control) & StaticNoPrefix))
            continue;
        const char mnemonic = MnemonicOf(WindowText(control));
        if (mnemonic == 0 || !SameLetter(mnemonic, typed))
            continue;
        if (label) {
            // The search starts at the label's own place in the tab order, so it passes over
            // further labels to reach the next tab stop.
            if (HWND next = GetNextDlgTabItem(dialog, control, FALSE))
                MoveFocusTo(next);
            return true;
        }
        if ((StyleOf(control) & BS_TYPEMASK) == BS_GROUPBOX)
            continue;
        // A push button is clicked where it stands; moving the focus to it would also give it the
        // default button's look.
        if (!IsPushButton(control))
            MoveFocusTo(control);
        SendMessage(control, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

// When no control has the id, the command still goes out with a null control, so Enter and Escape
// work in a dialog without OK or Cancel buttons.
void SendCommand(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    if (control != nullptr && !IsWindowEnabled(control))
        return; // a disabled default or cancel button refuses the key
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// For these messages the dialog procedure's return value is itself the answer, such as a brush or
// an item index. For others it says only whether the message was handled, and DefDlgProc takes the
// answer from DWLP_MSGRESULT.
bool IsResultOfProcedure(UINT message)
{
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return true;
    default:
        return false;
    }
}

LRESULT DefaultDialogHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogState* state = StateOf(dialog);
    switch (message) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Asking by message lets the dialog's own procedure choose the background; a null answer
        // falls back to the button face colour.
        auto brush = reinterpret_cast<HBRUSH>(SendMessage(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        if (brush == nullptr)
            brush = GetSysColorBrush(COLOR_BTNFACE);
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(dc, &client, brush);
        return 1;
    }
    case WM_SETFONT:
        if (state != nullptr)
            state->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_CLOSE: {
        // Closing acts as Cancel: the command is posted and nothing is destroyed here. A disabled
        // Cancel button blocks closing, a missing one does not.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel == nullptr || IsWindowEnabled(cancel))
            PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_SETFOCUS: {
        HWND target = nullptr;
        // The remembered control is used while it is still inside this dialog and usable,
        // otherwise the first tab stop. With neither, the focus stays on the dialog.
        if (state != nullptr && state->savedFocus != nullptr && IsChild(dialog, state->savedFocus)
            && CanTakeFocus(state->savedFocus))
            target = state->savedFocus;
        if (target == nullptr)
            target = FirstFocusable(dialog);
        if (target != nullptr)
            MoveFocusTo(target);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE && state != nullptr) {
            // Noted before the default handling runs. A focus outside the dialog leaves the
            // earlier value in place.
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(dialog, focus))
                state->savedFocus = focus;
        }
        return ::DefWindowProc(dialog, message, wParam, lParam);
    case WM_NEXTDLGCTL: {
        // A nonzero lParam means that wParam is the control itself, as CDialog::GotoDlgCtrl sends
        // it. Otherwise wParam gives the direction, nonzero for the previous control.
        HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target != nullptr && IsChild(dialog, target))
            MoveFocusTo(target);
        return 0;
    }
    case DM_GETDEFID:
        // The id goes in the low word and the marker in the high one, so id 1 answers 0x534B0001,
        // while a plain 0 means no default.
        if (state != nullptr && state->defaultId != 0)
            return static_cast<LRESULT>(MAKELONG(static_cast<unsigned>(state->defaultId), DC_HASDEFID));
        return 0;
    case DM_SETDEFID:
        if (state != nullptr) {
            state->defaultId = static_cast<int>(wParam);
            // The new default shows at once, unless a push button with the focus keeps the look.
            UpdateDefaultButtonLook(dialog, GetFocus());
        }
        return TRUE;
    case WM_NCCREATE:
        // Stored before the default handling, so the creation messages that follow find the state.
        SetWindowLongPtr(dialog, StateSlot, reinterpret_cast<LONG_PTR>(new DialogState));
        return ::DefWindowProc(dialog, message, wParam, lParam);
    case WM_NCDESTROY:
        if (state != nullptr) {
            // The hook's callback holds this window's handle, so it has to go along with the
            // window.
            if (state->hookToken != 0)
                RemovePreTranslateHook(state->hookToken);
            if (state->ownsFont)
                DeleteObject(state->font);
            // Clearing the slot makes StateOf answer null for the messages that still come once
            // the state is deleted.
            SetWindowLongPtr(dialog, StateSlot, 0);
            delete state;
        }
        return ::DefWindowProc(dialog, message, wParam, lParam);
    default:
        return ::DefWindowProc(dialog, message, wParam, lParam);
    }
}

LRESULT DialogClassProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProc(dialog, message, wParam, lParam);
}

void RegisterDialogClass()
{
    WNDCLASS existing {};
    // This runs for each dialog made, so it returns early once the class is known.
    if (GetClassInfo(nullptr, WC_DIALOG, &existing))
        return;
    WNDCLASS windowClass {};
    windowClass.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    windowClass.lpfnWndProc = DialogClassProcedure;
    // Must reach past StateSlot plus one pointer, or the DialogState pointer would not fit in the
    // window's extra bytes.
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = WC_DIALOG;
    RegisterClass(&windowClass);
}

// owned tells the caller whether the font is its to delete. It is false for the stock font, which
// serves when the template names no font or CreateFont fails.
HFONT CreateTemplateFont(const DialogTemplate& dialogTemplate, bool* owned)
{
    *owned = false;
    if ((dialogTemplate.style & DS_SETFONT) == 0 || dialogTemplate.fontFace.empty())
        return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    int points = std::clamp(dialogTemplate.pointSize, 1, 200);
    // A negative height asks for the character height without internal leading. At 96 pixels per
    // inch, 8 points give (768 + 36) / 72 = 11, passed as -11.
    HFONT font = CreateFont(-Scale(points, ScreenPixelsPerInch, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, dialogTemplate.fontFace.c_str());
    if (font == nullptr)
        return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    *owned = true;
    return font;
}

// Sizes are scaled apart from positions, so controls of equal width in units get equal pixel
// widths wherever they stand.
CRect MapWithUnits(SIZE units, int x, int y, int width, int height)
{
    int left = DialogUnitsToPixelsX(x, units.cx);
    int top = DialogUnitsToPixelsY(y, units.cy);
    return CRect(left, top, left + DialogUnitsToPixelsX(width, units.cx), top + DialogUnitsToPixelsY(height, units.cy));
}

// The dialog's window rectangle: in the parent's client area for a child, on the screen relative to
// the owner's client area for a popup, centred with DS_CENTER, and kept on the screen.
CRect PlaceDialog(const DialogTemplate& dialogTemplate, SIZE units, HWND parent, DWORD style, DWORD exStyle)
{
    // The template gives the size of the client area, and the frame is added to it below. Negative
    // sizes count as 0.
    CRect client = MapWithUnits(units, dialogTemplate.x, dialogTemplate.y, std::max(0, dialogTemplate.width),
        std::max(0, dialogTemplate.height));
    CRect window = client;
    AdjustWindowRectEx(&window, style, FALSE, exStyle);
    // The frame grew outward from the client area; this shift puts the frame's corner, not the
    // client's, at the template's position.
    window.OffsetRect(client.left - window.left, client.top - window.top);
    if (style & WS_CHILD)
        return window;
    // The top-level ancestor serves even when parent is a control, so the placement is measured
    // from the whole owner window.
    HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    SIZE screen = CurrentDriver().ScreenSize();
    if (dialogTemplate.style & DS_CENTER) {
        CRect around(0, 0, screen.cx, screen.cy);
        if (owner != nullptr)
            GetWindowRect(owner, &around);
        window.OffsetRect(around.left + (around.Width() - window.Width()) / 2 - window.left,
            around.top + (around.Height() - window.Height()) / 2 - window.top);
    } else if (owner != nullptr) {
        POINT origin { 0, 0 };
        ClientToScreen(owner, &origin);
        window.OffsetRect(origin.x, origin.y);
    }
    int dx = 0;
    int dy = 0;
    // Right and bottom are corrected first, left and top last, so a dialog larger than the screen
    // keeps its top left corner visible. On a screen 1024 wide, a dialog from 900 to 1100 moves by
    // -76.
    if (window.right > screen.cx)
        dx = screen.cx - window.right;
    if (window.bottom > screen.cy)
        dy = screen.cy - window.bottom;
    window.OffsetRect(dx, dy);
    window.OffsetRect(window.left < 0 ? -window.left : 0, window.top < 0 ? -window.top : 0);
    return window;
}

} // namespace

// Measures the font in a memory DC, taking SYSTEM_FONT for a null one. When there is no DC or the
// measuring fails, the answer is 8 by 16.
SIZE DialogBaseUnitsOf(HFONT font)
{
    SIZE units { 8, 16 };
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr)
        return units;
    HGDIOBJ previous = SelectObject(dc, static_cast<HGDIOBJ>(font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT))));
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent {};
    TEXTMETRIC metrics {};
    if (GetTextExtentPoint32(dc, Letters, 52, &extent) && GetTextMetrics(dc, &metrics)) {
        // For 52 letters, the width divided by 26 is twice the average, and (n + 1) / 2 halves it
        // with rounding: 364 pixels give 14, then 15 / 2 = 7. The minimum of 1 keeps a tiny font
        // from mapping everything to 0.
        units.cx = std::max<LONG>(1, (extent.cx / 26 + 1) / 2);
        units.cy = std::max<LONG>(1, metrics.tmHeight);
    }
    // Taking the font out of the DC leaves its owner free to delete it later.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return units;
}

// Four horizontal units make one base width and eight vertical ones a base height: at base 8 by
// 16, 50 by 14 units become 100 by 28 pixels.
int DialogUnitsToPixelsX(int units, int baseX) { return Scale(units, baseX, 4); }
int DialogUnitsToPixelsY(int units, int baseY) { return Scale(units, baseY, 8); }

// A destroyed dialog counts as ended too, so the modal loop stops even when a handler destroys the
// window without calling EndDialog.
bool DialogEnded(HWND dialog)
{
    DialogState* state = StateOf(dialog);
    return state == nullptr || state->ended;
}

// The order matters: window and state, procedure, created callback, font, controls, WM_INITDIALOG,
// message hook, and showing last. Returns null when the window or a control cannot be made, or
// when a handler destroys the dialog on the way.
HWND CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, HWND parent, DLGPROC procedure, LPARAM parameter,
    const std::function<void(HWND)>& created)
{
    RegisterDialogClass();
    bool ownsFont = false;
    HFONT font = CreateTemplateFont(dialogTemplate, &ownsFont);
    SIZE units = DialogBaseUnitsOf(font);

    DWORD style = dialogTemplate.style;
    DWORD exStyle = dialogTemplate.exStyle;
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTROL) {
        // An embedded dialog becomes a plain child without a caption, and the extended style lets
        // Tab reach its controls.
        style = (style & ~(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
        exStyle |= WS_EX_CONTROLPARENT;
    }
    CRect place = PlaceDialog(dialogTemplate, units, parent, style, exStyle);
    // Created hidden, so the controls do not appear one by one and WM_INITDIALOG can still change
    // them unseen.
    HWND dialog = CreateWindowEx(exStyle, WC_DIALOG, dialogTemplate.caption.c_str(), style & ~WS_VISIBLE, place.left,
        place.top, place.Width(), place.Height(), parent, nullptr, nullptr, nullptr);
    DialogState* state = StateOf(dialog);
    if (state == nullptr) {
        if (dialog != nullptr)
            DestroyWindow(dialog);
        // No state has taken the font over, so it has to be deleted here.
        if (ownsFont)
            DeleteObject(font);
        return nullptr;
    }
    state->font = font;
    state->ownsFont = ownsFont;
    state->baseUnits = units;
    // Set only now, so messages sent during CreateWindowEx have gone by without reaching the
    // procedure.
    SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    if (created)
        created(dialog);
    if (!IsWindow(dialog))
        return nullptr;
    if (dialogTemplate.style & DS_SETFONT)
        SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Handler code has just run, so the pointer is fetched again before it is used.
    if ((state = StateOf(dialog)) == nullptr)
        return nullptr;
    // WM_SETFONT of a procedure that keeps the font to itself must not lose the one we own.
    state->font = font;

    bool sawDefault = false;
    for (const DialogItem& item : dialogTemplate.items) {
        CRect rect = MapWithUnits(units, item.x, item.y, item.width, item.height);
        HWND control = CreateWindowEx(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
            rect.left, rect.top, rect.Width(), rect.Height(), dialog,
            reinterpret_cast<HMENU>(static_cast<LONG_PTR>(item.id)), nullptr, nullptr);
        // A control that cannot be made fails the whole dialog. Destroying the window also frees
        // the state and any controls already made.
        if (control == nullptr || !IsWindow(dialog)) {
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The first control that reports itself as the default push button wins; with none, the id
        // stays as it was.
        if (!sawDefault && (DialogCodeOf(control) & DLGC_DEFPUSHBUTTON)) {
            sawDefault = true;
            state->defaultId = item.id;
        }
    }

    HWND first = FirstFocusable(dialog);
    if (SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), parameter) != 0 && IsWindow(dialog)) {
        // The procedure may have disabled or hidden the control meanwhile.
        HWND target = first && CanTakeFocus(first) ? first : FirstFocusable(dialog);
        if (target != nullptr)
            MoveFocusTo(target);
        else
            SetFocus(dialog);
    }
    if (!IsWindow(dialog))
        return nullptr;
    // A child dialog gets no hook, since IsDialogMessage of the dialog around it covers its
    // controls. The callback keeps the handle, not the state, and WM_NCDESTROY removes it by its
    // token.
    if ((style & WS_CHILD) == 0 && (state = StateOf(dialog)) != nullptr) {
        state->hookToken = AddPreTranslateHook([dialog](MSG& message) { return IsDialogMessage(dialog, &message) != FALSE; });
    }
    // The procedure may have ended the dialog during WM_INITDIALOG; showing it then would undo the
    // hiding.
    if ((dialogTemplate.style & WS_VISIBLE) && !DialogEnded(dialog))
        ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

// Runs a dialog that already exists until it is ended or destroyed, then hides it and leaves
// destroying it to the caller. Returns -1 when the handle is no dialog, and IDCANCEL when the loop
// stops without an EndDialog result.
INT_PTR RunModalDialog(HWND dialog)
{
    DialogState* state = StateOf(dialog);
    if (state == nullptr)
        return -1;
    state->modal = true;
    HWND owner = GetWindow(dialog, GW_OWNER);
    // Remembered so that an owner already disabled, by an outer modal dialog for example, is not
    // enabled when this one closes.
    bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    CancelPopupsForModal(dialog);
    // After an EndDialog during WM_INITDIALOG the dialog is not shown and the loop below does not
    // start.
    if (!state->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        SetActiveWindow(dialog);
        // A focus that initialisation placed inside the dialog is kept; otherwise the dialog takes
        // it and its WM_SETFOCUS passes it on to a control.
        HWND focus = GetFocus();
        if (focus == nullptr || !IsChild(dialog, focus))
            SetFocus(dialog);
    }

    bool quit = false;
    int quitCode = 0;
    while (!DialogEnded(dialog)) {
        MSG message;
        if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT concerns the outer loop as well, so its code is kept and posted again once
            // the owner is restored.
            if (message.message == WM_QUIT) {
                quit = true;
                quitCode = static_cast<int>(message.wParam);
                break;
            }
            ProcessMessage(message);
            continue;
        }
        // Nothing can arrive any more (a headless run whose driver is done): the dialog is
        // cancelled rather than waited for forever.
        if (!CurrentDriver().WaitForInput(NextTimerDue()))
            break;
    }

    INT_PTR result = IDCANCEL;
    // The window may be gone by now, and the result then stays IDCANCEL.
    if ((state = StateOf(dialog)) != nullptr) {
        if (state->ended)
            result = state->result;
        state->ended = true;
        state->modal = false;
    }
    // The owner is enabled before the dialog is hidden; while it is disabled, activation could
    // pass to some other window.
    if (ownerWasEnabled && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(dialog))
        ShowWindow(dialog, SW_HIDE);
    if (owner != nullptr && IsWindow(owner))
        SetActiveWindow(owner);
    if (quit)
        PostQuitMessage(quitCode);
    return result;
}

// A push button with the focus that is a direct child looks like the default, otherwise the button
// with defaultId does. defaultId itself stays unchanged, so the look returns to its button when
// the focus moves to an edit field.
void UpdateDefaultButtonLook(HWND dialog, HWND focus)
{
    DialogState* state = StateOf(dialog);
    if (state == nullptr)
        return;
    HWND target = nullptr;
    if (focus != nullptr && GetParent(focus) == dialog && IsPushButton(focus))
        target = focus;
    else if (HWND byId = GetDlgItem(dialog, state->defaultId); byId != nullptr && IsPushButton(byId))
        target = byId;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        LRESULT code = DialogCodeOf(child);
        if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0)
            continue;
        bool looksDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
        // Buttons that already look right get no message, which spares a redraw.
        if (looksDefault != (child == target))
            SendMessage(child, BM_SETSTYLE, child == target ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

} // namespace velk::win

using namespace velk::win;

// Gives the dialog procedure the first say; an answer of 0 passes the message on to the default
// handling.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
    if (procedure != nullptr && message != WM_NCCREATE) {
        // Cleared first, so a procedure that returns TRUE without setting a result answers 0 and
        // not a left-over value.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = procedure(dialog, message, wParam, lParam);
        // The procedure may have destroyed the window, whose extra bytes can then no longer be
        // read.
        if (!IsWindow(dialog))
            return handled;
        if (handled != 0)
            return IsResultOfProcedure(message) ? handled : GetWindowLongPtr(dialog, DWLP_MSGRESULT);
        // Here 0 means that the procedure has placed the focus itself, so the TRUE below must not
        // replace it.
        if (message == WM_INITDIALOG)
            return 0;
    }
    if (message == WM_INITDIALOG)
        return TRUE; // without a procedure the first control gets the focus
    return DefaultDialogHandling(dialog, message, wParam, lParam);
}

HWND CreateDialogIndirectParam(HINSTANCE /*instance*/, const DialogTemplate* dialogTemplate, HWND parent,
    DLGPROC procedure, LPARAM parameter)
{
    if (dialogTemplate == nullptr)
        return nullptr;
    return CreateDialogFromTemplate(*dialogTemplate, parent, procedure, parameter, nullptr);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE /*instance*/, const DialogTemplate* dialogTemplate, HWND parent,
    DLGPROC procedure, LPARAM parameter)
{
    if (dialogTemplate == nullptr)
        return -1;
    DialogTemplate hidden = *dialogTemplate;
    hidden.style &= ~WS_VISIBLE;
    HWND dialog = CreateDialogFromTemplate(hidden, parent, procedure, parameter, nullptr);
    if (dialog == nullptr)
        return -1;
    INT_PTR result = RunModalDialog(dialog);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return result;
}

// Records the result and destroys nothing. A modal loop sees the flag when it next tests
// DialogEnded; a modeless dialog is hidden at once.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* state = StateOf(dialog);
    if (state == nullptr)
        return FALSE;
    state->ended = true;
    state->result = result;
    if (!state->modal)
        ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

// TRUE means that the message is used up, including one dispatched here, so the caller must not
// dispatch it again. FALSE is for messages outside this dialog.
BOOL IsDialogMessage(HWND dialog, MSG* message)
{
    if (message == nullptr || !IsWindow(dialog) || message->hwnd == nullptr)
        return FALSE;
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd))
        return FALSE;
    if (message->message == WM_KEYDOWN) {
        HWND focus = message->hwnd;
        // The message goes along, so a control can claim single keys. DLGC_WANTMESSAGE claims
        // whatever key is asked about, the narrower codes just Tab or the arrows. A claimed key
        // leaves the switch for the ordinary dispatch below.
        LRESULT code = DialogCodeOf(focus, message);
        bool wantsAll = (code & DLGC_WANTMESSAGE) != 0;
        switch (message->wParam) {
        case VK_TAB:
            if (wantsAll || (code & DLGC_WANTTAB))
                break;
            if (HWND next = GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0))
                MoveFocusTo(next);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (wantsAll || (code & DLGC_WANTARROWS))
                break;
            bool previous = message->wParam == VK_LEFT || message->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, focus, previous);
            // An arrow with nowhere to go is still used up.
            if (next == nullptr || next == focus)
                return TRUE;
            if (IsRadioButton(next)) {
                SetFocus(next);
                // Clicking an automatic radio button is what makes the choice follow the arrows;
                // one already checked is not clicked again.
                if ((StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON && SendMessage(next, BM_GETCHECK, 0, 0) != BST_CHECKED)
                    SendMessage(next, BM_CLICK, 0, 0);
            } else {
                MoveFocusTo(next);
            }
            return TRUE;
        }
        case VK_RETURN: {
            // Enter and Escape belong to the dialog the loop runs (a property frame, not the page
            // inside it that holds the focus).
            if (wantsAll)
                break;
            // A push button with the focus takes Enter ahead of the dialog's default.
            if (focus != dialog && IsPushButton(focus) && IsWindowEnabled(focus)) {
                SendMessage(focus, BM_CLICK, 0, 0);
                return TRUE;
            }
            LRESULT defaultId = SendMessage(dialog, DM_GETDEFID, 0, 0);
            // A dialog that reports no default falls back to IDOK.
            int id = HIWORD(static_cast<DWORD_PTR>(defaultId)) == DC_HASDEFID ? LOWORD(static_cast<DWORD_PTR>(defaultId)) : IDOK;
            SendCommand(dialog, id);
            return TRUE;
        }
        case VK_ESCAPE:
            if (wantsAll)
                break;
            SendCommand(dialog, IDCANCEL);
            return TRUE;
        default:
            break;
        }
    }
    // A letter with Alt, or one that the control with the focus does not take as text, may be
    // a control's mnemonic.
    if (message->message == WM_SYSCHAR || message->message == WM_CHAR) {
        const auto typed = static_cast<char>(message->wParam);
        const bool takesText = (DialogCodeOf(message->hwnd, message) & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) != 0;
        // Without a matching mnemonic the message goes on to the ordinary dispatch.
        if (std::isalnum(static_cast<unsigned char>(typed)) && (message->message == WM_SYSCHAR || !takesText)
            && ActivateMnemonic(dialog, typed))
            return TRUE;
    }
    TranslateMessage(message);
    DispatchMessage(message);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    if (!IsWindow(dialog))
        return nullptr;
    std::vector<HWND> controls;
    CollectControls(dialog, controls);
    if (controls.empty())
        return nullptr;
    auto count = static_cast<std::ptrdiff_t>(controls.size());
    std::ptrdiff_t start = control ? IndexOf(controls, control) : -1;
    std::ptrdiff_t step = previous ? -1 : 1;
    std::ptrdiff_t index = start;
    if (start < 0)
        index = previous ? 0 : count - 1; // so that the first step lands on the first (or last) one
    // The index wraps at both ends: going back from 0 among 5 controls, (0 - 1 + 5) % 5 = 4. The
    // last try is the starting control itself, so a lone tab stop finds itself.
    for (std::ptrdiff_t tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        HWND candidate = controls[static_cast<std::size_t>(index)];
        if ((StyleOf(candidate) & WS_TABSTOP) && CanTakeFocus(candidate))
            return CheckedRadioOfGroup(candidate);
    }
    return start >= 0 ? controls[static_cast<std::size_t>(start)] : nullptr;
}

// Searches siblings in the control's WS_GROUP range and wraps around inside it. WS_TABSTOP plays
// no part, and the control itself is the answer when no other can take the focus.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    if (!IsWindow(dialog) || control == nullptr || !IsChild(dialog, control))
        return nullptr;
    // The control of the dialog (or of a child dialog) that holds the focus window.
    while (GetParent(control) != dialog && !IsControlParent(GetParent(control)))
        control = GetParent(control);
    auto [first, end] = GroupAround(control);
    std::vector<HWND> group;
    for (HWND step = first; step != end && step != nullptr; step = GetWindow(step, GW_HWNDNEXT))
        group.push_back(step);
    auto at = std::find(group.begin(), group.end(), control);
    if (at == group.end())
        return control;
    auto count = static_cast<std::ptrdiff_t>(group.size());
    std::ptrdiff_t index = at - group.begin();
    for (std::ptrdiff_t tried = 1; tried < count; ++tried) {
        // Adding count after the first remainder handles negatives: going back from 0 in a group
        // of 3 gives (-1 % 3 + 3) % 3 = 2.
        std::ptrdiff_t next = ((index + (previous ? -tried : tried)) % count + count) % count;
        HWND candidate = group[static_cast<std::size_t>(next)];
        if (CanTakeFocus(candidate))
            return candidate;
    }
    return control;
}

BOOL MapDialogRect(HWND dialog, RECT* rect)
{
    DialogState* state = StateOf(dialog);
    if (state == nullptr || rect == nullptr)
        return FALSE;
    // Uses the units measured when the dialog was made, so the rectangle scales as the template's
    // controls did.
    rect->left = DialogUnitsToPixelsX(rect->left, state->baseUnits.cx);
    rect->right = DialogUnitsToPixelsX(rect->right, state->baseUnits.cx);
    rect->top = DialogUnitsToPixelsY(rect->top, state->baseUnits.cy);
    rect->bottom = DialogUnitsToPixelsY(rect->bottom, state->baseUnits.cy);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    SIZE units = DialogBaseUnitsOf(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    // Width in the low word, height in the high one: 8 by 16 gives 0x00100008. A dialog with its
    // own font can have other units.
    return static_cast<LONG>(MAKELONG(static_cast<unsigned>(units.cx), static_cast<unsigned>(units.cy)));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowText(control, text ? text : "") : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size)
{
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        // A missing control leaves an empty string, not the buffer's old contents.
        if (buffer != nullptr && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(control, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // The same bits read differently by sign: 4294967295 becomes "-1" when signed.
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemText(dialog, id, text.c_str());
}

// 0 is also the answer on failure, so translated tells the two apart; it stays FALSE until the
// whole text is accepted. Blanks around the number are allowed, other characters after the digits
// are not.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated != nullptr)
        *translated = FALSE;
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr)
        return 0;
    std::string text = WindowText(control);
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (isSigned && at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    std::size_t digitsStart = at;
    unsigned long long value = 0;
    // A negative number may go one further than a positive one, as -2147483648 fits a signed
    // 32-bit value and 2147483648 does not.
    const unsigned long long limit = isSigned ? (negative ? 2147483648ULL : 2147483647ULL) : 4294967295ULL;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + static_cast<unsigned>(text[at] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > limit)
            return 0;
        ++at;
    }
    if (at == digitsStart)
        return 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    if (at != text.size())
        return 0;
    if (translated != nullptr)
        *translated = TRUE;
    // Negated in 64 bits, where 2147483648 fits. An input of -5 returns 4294967291, which the
    // caller casts back to int.
    if (negative)
        return static_cast<UINT>(-static_cast<long long>(value));
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr)
        return FALSE;
    SendMessage(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    if (!IsWindow(dialog) || firstId > lastId)
        return FALSE;
    // Goes by id among the direct children; a checkId outside the range clears the whole range.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(child);
        if (id >= firstId && id <= lastId)
            SendMessage(child, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL /*menu*/, DWORD exStyle)
{
    if (rect == nullptr)
        return FALSE;
    constexpr int Probe = 1000;
    // The frame's thickness is read off a trial window of 1000 by 1000: a client area of 3, 22,
    // 997, 997 would add 3 left, 22 on top, and 3 right and below. Scroll bar styles are removed
    // so that the bars do not count as frame.
    FrameLayout layout = LayoutFrame(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle, Probe, Probe);
    rect->left -= layout.client.left;
    rect->top -= layout.client.top;
    rect->right += Probe - layout.client.right;
    rect->bottom += Probe - layout.client.bottom;
    return TRUE;
}
