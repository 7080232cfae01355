#pragma once

// Windows: classes, creation and destruction, the parent/child tree and z-order, window data,
// text, visibility, enable state, position and coordinates.
//
// The window system is single-threaded: every call comes from the user-interface thread.
// Every function taking a window handle accepts a stale or made-up handle and fails with
// 0/FALSE/nullptr as the classic platform does.

#include "platform/win/Messages.h"
#include "platform/win/WinDef.h"
#include "platform/win/WindowStyles.h"

#include <string>

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra; // extra bytes per window, addressed by SetWindowLongPtr with offsets >= 0
    HINSTANCE hInstance;
    HANDLE hIcon;
    HCURSOR hCursor;
    HANDLE hbrBackground; // an HBRUSH, or a system colour index + 1; erased with by DefWindowProc
    const char* lpszMenuName;
    const char* lpszClassName;
};
using WNDCLASS = WNDCLASSA;

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HANDLE hIcon;
    HCURSOR hCursor;
    HANDLE hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
    HANDLE hIconSm;
};
using WNDCLASSEX = WNDCLASSEXA;

struct CREATESTRUCTA {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu; // a child's control id
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    const char* lpszName;
    const char* lpszClass;
    DWORD dwExStyle;
};
using CREATESTRUCT = CREATESTRUCTA;

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// Classes. Names compare without regard to case, as on the classic platform. A class can be
// registered once; UnregisterClass fails while windows of it exist.
ATOM RegisterClass(const WNDCLASS* windowClass);
ATOM RegisterClassEx(const WNDCLASSEX* windowClass);
BOOL UnregisterClass(const char* className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* windowClass);
// Copies the class name (truncated to size - 1 characters and terminated); returns its length.
int GetClassName(HWND window, char* buffer, int size);
DWORD GetClassLong(HWND window, int index);
inline constexpr int GCL_STYLE = -26;
inline constexpr int GCLP_WNDPROC = -24;
inline constexpr int GCLP_HBRBACKGROUND = -10;

// Creation sends WM_NCCREATE (FALSE refuses), WM_CREATE (-1 refuses), then WM_SIZE and
// WM_MOVE, WM_PARENTNOTIFY to the parent of a child, and shows the window when WS_VISIBLE is set.
// A child is linked at the bottom of its siblings' z-order (so GW_CHILD finds the first child
// created), a top-level window at the top of its band (topmost or not).
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* parameter);
HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* parameter);
// Sends WM_DESTROY to the window and then its descendants, WM_NCDESTROY to the descendants and
// then the window, and removes them all. Safe from inside the window's own handler: the handle
// dies at once, the handler's remaining calls with it fail harmlessly.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsChild(HWND parent, HWND window);

// The tree. GetParent gives the parent of a child and the owner of a popup.
HWND GetParent(HWND window);
HWND SetParent(HWND window, HWND newParent);
HWND GetAncestor(HWND window, UINT relation);
HWND GetWindow(HWND window, UINT relation);
HWND GetTopWindow(HWND window); // the first child; of the screen when window is nullptr
HWND GetDesktopWindow();
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);

// The window procedure and data.
LONG_PTR GetWindowLongPtr(HWND window, int index);
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
LONG GetWindowLong(HWND window, int index);
LONG SetWindowLong(HWND window, int index, LONG value);
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The default handling of every message a window procedure does not handle itself.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Named properties of a window, removed with it.
BOOL SetProp(HWND window, const char* name, HANDLE data);
HANDLE GetProp(HWND window, const char* name);
HANDLE RemoveProp(HWND window, const char* name);

// A popup that goes when a modal window opens (a tooltip would stay over the dialog until it
// timed out) carries this property; the modal window sends each one shown WM_CANCELMODE.
inline constexpr const char* CancelForModalProperty = "win.cancelForModal";
void CancelPopupsForModal(HWND modal);

// Text, through WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH.
BOOL SetWindowText(HWND window, const char* text);
int GetWindowText(HWND window, char* buffer, int size);
int GetWindowTextLength(HWND window);

// Visibility and enable state.
BOOL ShowWindow(HWND window, int command); // returns whether it was visible before
BOOL IsWindowVisible(HWND window);         // the window and all its ancestors are shown
BOOL EnableWindow(HWND window, BOOL enable); // returns whether it was disabled before
BOOL IsWindowEnabled(HWND window);

// Position and size. Children are placed in their parent's client coordinates, top-level
// windows in screen coordinates.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL BringWindowToTop(HWND window);
BOOL GetWindowRect(HWND window, RECT* rect); // on the screen
BOOL GetClientRect(HWND window, RECT* rect); // (0, 0, client width, client height)
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The deepest visible, enabled window under a screen point (disabled windows are skipped in
// favour of their parent, hidden ones are not found).
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);

int GetSystemMetrics(int index);

namespace velk::win {

std::string WindowText(HWND window);
std::string ClassNameOf(HWND window);
// Where the client area starts inside the window rectangle.
POINT ClientOffset(HWND window);

} // namespace velk::win
