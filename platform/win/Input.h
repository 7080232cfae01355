#pragma once

// Focus, activation, mouse capture, keyboard state, the cursor, and the entry points through
// which a backend feeds the user's input into the window system.

#include "platform/win/WinDef.h"

// Sends WM_KILLFOCUS to the window losing the focus and WM_SETFOCUS to the one getting it, and
// activates the top-level window of the new focus. Returns the previous focus window, or nullptr
// (and changes nothing) for a window that does not exist or is disabled.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();

// While a window has the capture every mouse message goes to it, in its client coordinates,
// wherever the pointer is. Taking or releasing the capture sends WM_CAPTURECHANGED (lParam: the
// new capture window) to the window that loses it.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// The high bit (the value is negative) when the key is down. GetKeyState follows the messages
// as they are taken off the queue; GetAsyncKeyState follows the input as it arrives. The low bit
// of GetKeyState is the toggle state (Caps Lock).
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT milliseconds);

// Cursors: the standard shapes by their usual numbers. The window under the pointer gets
// WM_SETCURSOR on every move (unless a window has the capture); DefWindowProc asks the parent
// first and then shows the class cursor over the client area and the arrow elsewhere.
inline constexpr unsigned CursorArrow = 32512;
inline constexpr unsigned CursorIBeam = 32513;
inline constexpr unsigned CursorWait = 32514;
inline constexpr unsigned CursorCross = 32515;
inline constexpr unsigned CursorSizeNWSE = 32642;
inline constexpr unsigned CursorSizeNESW = 32643;
inline constexpr unsigned CursorSizeWE = 32644;
inline constexpr unsigned CursorSizeNS = 32645;
inline constexpr unsigned CursorSizeAll = 32646;
inline constexpr unsigned CursorNo = 32648;
inline constexpr unsigned CursorHand = 32649;
inline const char* const IDC_ARROW = MAKEINTRESOURCE(CursorArrow);
inline const char* const IDC_IBEAM = MAKEINTRESOURCE(CursorIBeam);
inline const char* const IDC_WAIT = MAKEINTRESOURCE(CursorWait);
inline const char* const IDC_CROSS = MAKEINTRESOURCE(CursorCross);
inline const char* const IDC_SIZENWSE = MAKEINTRESOURCE(CursorSizeNWSE);
inline const char* const IDC_SIZENESW = MAKEINTRESOURCE(CursorSizeNESW);
inline const char* const IDC_SIZEWE = MAKEINTRESOURCE(CursorSizeWE);
inline const char* const IDC_SIZENS = MAKEINTRESOURCE(CursorSizeNS);
inline const char* const IDC_SIZEALL = MAKEINTRESOURCE(CursorSizeAll);
inline const char* const IDC_NO = MAKEINTRESOURCE(CursorNo);
inline const char* const IDC_HAND = MAKEINTRESOURCE(CursorHand);

// A standard cursor (the instance must be null); nullptr for any other name.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
HCURSOR SetCursor(HCURSOR cursor); // the previous one
HCURSOR GetCursor();

namespace velk::win {

// The standard cursor number behind a cursor handle; 0 for none.
unsigned CursorShapeOf(HCURSOR cursor);

enum class MouseButton { Left, Right, Middle };
enum class KeyTransition { Down, Up };
// Whether TranslateMessage may make WM_CHAR from a key-down. A backend whose desktop delivers
// typed text separately (as text events) posts printable keys with TextArrivesSeparately and
// the text with InjectCharacter, so that no character is typed twice.
enum class KeyText { FromKey, ArrivesSeparately };

// MSG::lPrivate bit for key-downs posted with KeyText::ArrivesSeparately.
inline constexpr DWORD KeyTextSeparateFlag = 0x1;

// The pointer moved to a screen point.
void InjectMouseMove(POINT screenPoint);
void InjectMouseButton(MouseButton button, KeyTransition transition, POINT screenPoint);
// The wheel turned by delta (WHEEL_DELTA = 120 per notch).
void InjectMouseWheel(int delta, POINT screenPoint);
// A key went down (repeatedly while held: a down while down is an auto-repeat) or up.
void InjectKey(int virtualKey, KeyTransition transition, KeyText text = KeyText::FromKey, bool extended = false);
// A typed character (Windows-1252) for the focus window.
void InjectCharacter(unsigned char character);
// The desktop says a key's state changed outside our window (for example Shift released while
// the pointer was elsewhere); updates the state without messages.
void SetKeyDownWithoutMessage(int virtualKey, bool down);

} // namespace velk::win
