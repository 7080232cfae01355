#pragma once

// Message boxes. Headless, a box is recorded and answered by the driver (a preset answer or the
// default button); in a window it is a modal window with a nested message loop.

#include "platform/win/WinDef.h"

#include <functional>
#include <vector>
#include <string>

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONSTOP = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFBUTTON4 = 0x00000300;
inline constexpr UINT MB_DEFMASK = 0x00000F00;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

// Returns the id of the button that answered the box; 0 when the box could not be shown.
int MessageBox(HWND owner, const char* text, const char* caption, UINT style);
// The refusal sound (a key that a field cannot take); the driver makes it.
BOOL MessageBeep(UINT type);

namespace velk::win {

struct MessageBoxRecord {
    HWND owner;
    std::string caption;
    std::string text;
    UINT style;
};

// The button ids of a box style, left to right (IDOK for an unknown button kind).
std::vector<int> MessageBoxButtons(UINT style);
// The default button: the MB_DEFBUTTONn-th one, or the first when there are fewer.
int MessageBoxDefaultButton(UINT style);

// The modal box used when the driver does not answer. The window system has a plain one of its
// own; the dialog machinery replaces it with its own when it is loaded.
using ModalMessageBox = std::function<int(const MessageBoxRecord& box)>;
void SetModalMessageBox(ModalMessageBox implementation);

} // namespace velk::win
