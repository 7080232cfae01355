#pragma once

// Sending and posting messages, the message queue and the pump.
//
// There is one queue, as there is one user-interface thread. GetMessage and PeekMessage return,
// in this order: posted messages (input included) in the order they were posted, then WM_PAINT
// for a window that needs painting (parents before children), then WM_TIMER and WM_SYSTIMER for
// timers that are due on the clock, earliest first.

#include "platform/win/WinDef.h"

#include <functional>

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// Calls the window procedure at once and returns its result; 0 for a window that does not exist.
// Re-entrant: a procedure may send to any window, its own included. A chain of nested sends
// deeper than velk::win::MaxSendDepth is cut off: the innermost send returns 0 without calling.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message and returns at once; FALSE for a window that does not exist. A null window
// posts a thread message, which DispatchMessage does not deliver to any window.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Waits for a message (see Driver::WaitForInput); FALSE when it is WM_QUIT, else TRUE.
// A window filter other than nullptr takes only messages for that window and its children.
BOOL GetMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Posts WM_CHAR (or WM_SYSCHAR with Alt) for a key-down that makes a character.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);
DWORD GetMessageTime();
DWORD GetMessagePos();
// TRUE while a message sent from another thread is being handled: never, with one thread.
BOOL InSendMessage();

namespace velk::win {

inline constexpr int MaxSendDepth = 400;

// The pre-translation hook: before a pumped message is translated and dispatched, the hooks
// see it, the most recently added first; one that returns true consumes it. A container offers
// keys to its active control this way.
using PreTranslateHook = std::function<bool(MSG& message)>;
// Returns a token for RemovePreTranslateHook.
int AddPreTranslateHook(PreTranslateHook hook);
void RemovePreTranslateHook(int token);
bool PreTranslate(MSG& message);

// One message through the hooks, TranslateMessage and DispatchMessage (a modal loop's step).
void ProcessMessage(MSG& message);
// Runs GetMessage, PreTranslate, TranslateMessage and DispatchMessage until WM_QUIT; returns
// the quit code.
int RunMessageLoop();
// Processes every message that is ready now without waiting (timers that are due included);
// returns how many it processed. Stops after `limit` messages so that a window that keeps
// invalidating itself in its own WM_PAINT cannot hold the caller forever.
int PumpUntilIdle(int limit = 100000);
// The exit code of a WM_QUIT taken off the queue by PumpUntilIdle, if there was one.
bool QuitReceived(int* exitCode);

} // namespace velk::win
