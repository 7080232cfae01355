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

namespace velk::win {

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
