#pragma once

// The window table and the state behind every handle. Only platform/win includes this.
//
// Invariants:
// - A handle is in the table from the moment CreateWindowEx allocates it until DestroyWindow has
//   sent WM_NCDESTROY; handles are never reused.
// - A child appears in exactly one parent's `children`; a top-level window in `topLevels`.
//   Both lists are in z-order, the topmost first; topmost top-level windows come before the others.
// - Code that calls a window procedure holds the Window through a shared_ptr, so that a
//   procedure destroying its own window never frees the state under a caller's feet; after the
//   call it looks the handle up again instead of trusting its pointer.

#include "platform/gfx/Region.h"
#include "platform/gfx/Surface.h"
#include "platform/win/Window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velk::win {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HANDLE background = nullptr;
    HCURSOR cursor = nullptr;
    ATOM atom = 0;
    int liveWindows = 0;
};

struct ScrollBarState {
    int minimum = 0;
    int maximum = 100; // the classic default range of a window's scroll bar
    UINT page = 0;
    int position = 0;
    int trackPosition = 0;
    bool disableWhenUnneeded = false; // SIF_DISABLENOSCROLL was given
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr; // children only
    HWND owner = nullptr;  // top-level windows only
    HWND lastFocus = nullptr; // top-level windows only: the window inside that had the focus last
    std::vector<HWND> children; // z-order, topmost first
    CRect rect; // children: in the parent's client coordinates; top-level: on the screen
    CRect reportedClient; // the client area as WM_SIZE and WM_MOVE last told it, in rect's coordinates
    std::string text;
    LONG_PTR userData = 0;
    LONG_PTR id = 0; // a child's control id
    HINSTANCE instance = nullptr;
    std::vector<std::uint8_t> extraBytes;
    std::vector<std::pair<std::string, HANDLE>> properties;

    bool destroying = false; // DestroyWindow has begun; no new messages reach it
    bool redrawSuspended = false; // WM_SETREDRAW FALSE

    // Painting. The update region is in client coordinates.
    gfx::Region update;
    bool erasePending = false;
    bool framePending = false;
    bool internalPaint = false;
    bool beganPaint = false; // BeginPaint ran since WM_PAINT was dispatched
    gfx::Surface surface; // the whole window rectangle, non-client area included

    ScrollBarState vertical;
    ScrollBarState horizontal;
};

// The table.
Window* Find(HWND window);               // nullptr for an unknown handle or a window being destroyed
Window* FindEvenIfDestroying(HWND window);
std::shared_ptr<Window> Hold(HWND window); // keeps the state alive across a procedure call
std::vector<HWND>& TopLevels();
std::vector<HWND>& SiblingsOf(const Window& window);
bool IsDesktop(HWND window);
// Screen position of the window's top-left corner.
POINT WindowOrigin(const Window& window);
// The client rectangle in window coordinates (the non-client layout).
CRect ClientRectInWindow(const Window& window);
// Whether the window and every ancestor have WS_VISIBLE.
bool IsShownOnScreen(const Window& window);
HWND RootOf(HWND window);

// Hooks of the other parts of the window system into creation, movement and destruction.
void ForgetWindowInInput(HWND window);   // focus, capture, activation, double-click memory
void ForgetWindowTimers(HWND window);
void ForgetWindowInQueue(HWND window);
void ForgetWindowInClipboard(HWND window);
void ForgetWindowInScrollTracking(HWND window);
void ForgetWindowCaret(HWND window);
void WindowShownOrHidden(Window& window, bool shown);
void InvalidateWholeWindow(Window& window);
void WindowResized(Window& window);
void ScreenChanged();
int SendDepth();

// Timers that the window system keeps for itself (scroll-bar auto-repeat): their callback runs
// when they are due and the queue is otherwise empty, without a message to any window.
using InternalTimerCallback = void (*)(HWND window);
enum class InternalTimer : UINT_PTR { ScrollRepeat = 1, CaretBlink = 2 };
void SetInternalTimer(HWND window, InternalTimer which, UINT interval, InternalTimerCallback callback);
void KillInternalTimer(HWND window, InternalTimer which);

// The timer stage of the pump: the next due timer as a message (true), after running any due
// internal timers. Removes nothing when remove is false.
bool TakeDueTimer(HWND filter, UINT filterMin, UINT filterMax, bool remove, MSG* message);
// The paint stage of the pump: the first window, parents before children, that needs painting.
HWND FindWindowToPaint(HWND filter);
// The input stage: turns the oldest raw input event into window messages. False when none waits.
bool CookNextInput();
bool HasRawInput();
// Updates the message-synchronous key state as a key message leaves the queue.
void KeyMessageRemoved(const MSG& message);
// Sends WM_NCPAINT when the frame needs drawing.
void PaintFrameIfNeeded(HWND window);
void ActivateWindow(HWND window, WORD how);
// Whether the scroll-bar tracker owns the mouse; then it gets the raw mouse events.
bool ScrollTrackingActive();
enum class TrackerEvent { Move, Up };
void ScrollTrackingMouse(TrackerEvent event, POINT screenPoint);
void StartScrollTracking(HWND window, LRESULT hit, POINT screenPoint);

} // namespace velk::win
