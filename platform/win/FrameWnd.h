#pragma once

// CFrameWnd: a plain frame window to derive from. It registers a window class of its own (no
// class style, cursor, background or icon) and adds nothing to the styles it is created with, so
// a popup created from it (a tip window) looks exactly as its own painting makes it look.

#include "platform/win/Wnd.h"

class CFrameWnd : public CWnd {
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    // className nullptr: the frame's own class. rect: left, top, right, bottom as given (a
    // rectangle whose right or bottom lies before its left or top makes an empty window).
    BOOL Create(const char* className, const char* windowName, DWORD style = WS_OVERLAPPEDWINDOW,
        const RECT& rect = DefaultRect, CWnd* parent = nullptr, UINT id = 0, void* parameter = nullptr) override;
    BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
        int width, int height, HWND parent, HMENU menuOrId, void* parameter = nullptr) override;
    using CWnd::CreateEx;

    static constexpr RECT DefaultRect { CW_USEDEFAULT, CW_USEDEFAULT, 0, 0 };
};
