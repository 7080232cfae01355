#pragma once

// The dialog manager: dialogs made from templates (DialogTemplate.h), the dialog window class
// "#32770" and its default procedure, modal dialogs with a nested message loop, keyboard
// navigation (IsDialogMessage) and the functions that address a dialog's controls by id.
//
// Keyboard navigation. Tab and Shift+Tab move the focus over the visible, enabled controls with
// WS_TABSTOP in template order, wrapping around and descending into child dialogs with DS_CONTROL
// (or WS_EX_CONTROLPARENT); entering a group of radio buttons lands on its checked one. The arrow
// keys move inside a group (a run of controls that starts at a control with WS_GROUP and ends before
// the next one) and click an automatic radio button they land on. Enter clicks the focused push
// button, else the default button (DM_GETDEFID, else IDOK); Escape sends IDCANCEL. A control that
// asks for a key through WM_GETDLGCODE gets it instead.
//
// A modal dialog's loop, and every top-level modeless dialog while it lives, offer each pumped
// message to IsDialogMessage through the pre-translation hook (MessageLoop.h), so whatever pumps
// the queue (a nested loop, a headless test, a script) gets the same navigation.

#include "platform/gfx/GdiObjects.h"
#include "platform/win/DialogCodes.h"
#include "platform/win/DialogTemplate.h"
#include "platform/win/WinDef.h"

#include <functional>

using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr const char* WC_DIALOG = "#32770";
// The dialog window's extra bytes: the message result, the dialog procedure, the user's slot.
inline constexpr int DWLP_DLGPROC = 8;
inline constexpr int DWLP_USER = 16;
inline constexpr int DLGWINDOWEXTRA = 32;

// Creates the dialog and its controls, sends WM_SETFONT to each, then WM_INITDIALOG (wParam the
// first tab-stop control, lParam `parameter`); a nonzero answer puts the focus on that control.
// The dialog is shown when the template has WS_VISIBLE. nullptr when a control's class is not
// registered or a window cannot be made (nothing is left behind).
HWND CreateDialogIndirectParam(HINSTANCE instance, const velk::win::DialogTemplate* dialogTemplate, HWND parent,
    DLGPROC procedure, LPARAM parameter);
// Modal: the owner's top-level window is disabled while the dialog runs; returns what EndDialog
// was given, or -1 when the dialog could not be made. A WM_QUIT ends the dialog (IDCANCEL) and
// is posted again for the outer loop.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const velk::win::DialogTemplate* dialogTemplate, HWND parent,
    DLGPROC procedure, LPARAM parameter);
BOOL EndDialog(HWND dialog, INT_PTR result);
// The default handling of every message a dialog procedure leaves (returns FALSE for).
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// TRUE when the message was a navigation key for the dialog and has been handled.
BOOL IsDialogMessage(HWND dialog, MSG* message);

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL MapDialogRect(HWND dialog, RECT* rect);
// Base units of the system font: the low word the width, the high word the height.
LONG GetDialogBaseUnits();

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Reads a decimal number (leading and trailing blanks allowed); *translated FALSE and 0 when
// the text is not one or does not fit.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks checkId and unchecks every other button with an id from firstId to lastId.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

// The window rectangle that gives the client rectangle *rect with the given styles.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

namespace velk::win {

// Base units of a font (average character width by the classic definition, and height).
SIZE DialogBaseUnitsOf(HFONT font);
// Converts one horizontal / vertical dialog-unit value with the given base units.
int DialogUnitsToPixelsX(int units, int baseX);
int DialogUnitsToPixelsY(int units, int baseY);

// Creation with a hook that runs once the dialog window exists, before its controls are made and
// before WM_INITDIALOG: CDialog attaches itself there, so that its own handlers see every message
// from WM_SETFONT on.
HWND CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, HWND parent, DLGPROC procedure, LPARAM parameter,
    const std::function<void(HWND)>& created);
// Runs the modal loop of a dialog made (hidden or shown) by CreateDialogFromTemplate until
// EndDialog: disables the owner, shows the dialog, and afterwards enables the owner again.
// The dialog is left to the caller to destroy. Returns the EndDialog result (IDCANCEL when the
// loop ended because no more input can arrive, as in a headless run without a driver).
INT_PTR RunModalDialog(HWND dialog);
bool DialogEnded(HWND dialog);

// Makes the focused push button, or else the default one, look default (BS_DEFPUSHBUTTON);
// push buttons call it as they gain and lose the focus.
void UpdateDefaultButtonLook(HWND dialog, HWND focus);

} // namespace velk::win
