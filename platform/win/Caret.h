#pragma once

// The caret: one blinking block for the whole program, owned by one window (the one being edited).
//
// The caret is not painted into its window's picture: the screen shows it inverted over the
// picture while it is visible and in the "on" half of its blink, so a window never has to erase it
// before painting and never leaves a stale caret behind.

#include "platform/win/WinDef.h"

// Replaces any caret of another window. A width or height of 0 takes the system's (1 pixel wide,
// 16 high). The new caret is hidden until ShowCaret.
BOOL CreateCaret(HWND window, HANDLE bitmap, int width, int height);
BOOL DestroyCaret();
// Shows and hides nest: the caret is visible after as many ShowCaret calls as HideCaret calls
// (and the one after CreateCaret).
BOOL ShowCaret(HWND window);
BOOL HideCaret(HWND window);
// In the caret window's client coordinates; the caret shows at once (the blink restarts).
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT milliseconds);

namespace velk::win {

// The caret as the screen shows it now: its window and its rectangle in that window's client
// coordinates, or false when it is not shown (hidden, off in its blink, or no caret).
bool ShownCaret(HWND* window, RECT* rect);

} // namespace velk::win
