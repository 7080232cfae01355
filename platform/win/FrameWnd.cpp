// CFrameWnd: a plain frame window to derive from.

#include "platform/win/FrameWnd.h"

#include <algorithm>

CFrameWnd::~CFrameWnd()
{
    // The handle is tested because the window may already be gone. Derived parts of the object are
    // destroyed by now, so virtual calls made while the window closes no longer reach their
    // overrides.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

BOOL CFrameWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
    int width, int height, HWND parent, HMENU menuOrId, void* parameter)
{
    // The frame's own class is registered only when className is null; an empty string is passed
    // on as it stands.
    return CWnd::CreateEx(exStyle, className ? className : RegisterWndClass(0), windowName, style, x, y, width, height,
        parent, menuOrId, parameter);
}

BOOL CFrameWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
    UINT id, void* parameter)
{
    // Only rect.left is tested for the default, and it then decides both sizes. Otherwise a
    // reversed rectangle is clamped: left 100 and right 40 give -60, hence width 0.
    int width = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : std::max(0, static_cast<int>(rect.right - rect.left));
    int height = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : std::max(0, static_cast<int>(rect.bottom - rect.top));
    // For a child window the menu parameter carries the control id; for other windows `id` is
    // ignored.
    HMENU menuOrId = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
    return CreateEx(0, className, windowName, style, rect.left, rect.top, width, height, parent ? parent->m_hWnd : nullptr,
        menuOrId, parameter);
}
