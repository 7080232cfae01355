// The tip window of the list and the button, and TipSupport, which runs the hover protocol
// over a control's window and that tip.

#include "foundation/TipWnd.h"

#include "platform/win/Painting.h"

namespace velk::foundation {

BOOL CTipWnd::CreateTip()
{
    const char* className = CWnd::RegisterWndClass(0, nullptr, nullptr, nullptr);
    // The window is created without WS_VISIBLE, and its first rectangle is never seen, since
    // ShowTip sets the position before showing it.
    return Create(className, "", WS_POPUP, RECT {100, 200, 50, 20}, nullptr);
}

int CTipWnd::OnCreate(CREATESTRUCT* create)
{
    if (CFrameWnd::OnCreate(create) == -1)
        return -1;
    CClientDC dc(m_hWnd);
    tipFont.CreateFont(TipFontHeight(dc.GetDeviceCaps(LOGPIXELSY)), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    ::SetProp(m_hWnd, CancelForModalProperty, reinterpret_cast<HANDLE>(1));
    return 0;
}

LRESULT CTipWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TIPM_LAYOUT)
        return OnLayout();
    // A modal window opened: the tip does not stay over it.
    if (message == WM_CANCELMODE)
        ShowWindow(SW_HIDE);
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

LRESULT CTipWnd::OnLayout()
{
    std::string text = GetWindowText();
    CSize extent;
    {
        // The inner block gives the device context back before the window moves. The old font is
        // selected again first, so that tipFont is not left in a released context.
        CClientDC dc(m_hWnd);
        CFont* previous = dc.SelectObject(&tipFont);
        extent = dc.GetTextExtent(text);
        dc.SelectObject(previous);
    }
    RECT anchor;
    // The anchor is read back from the window's own position, so it holds only while the popup is
    // still where ShowTip put it.
    GetWindowRect(&anchor);
    RECT tip = TipRectangle(POINT {anchor.left, anchor.top}, extent);
    SetWindowPos(nullptr, tip.left, tip.top, tip.right - tip.left, tip.bottom - tip.top,
                 SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    // The move itself redraws nothing; the tip was shown at 1 by 1 pixel, so without this only
    // that pixel would ever be painted.
    Invalidate(TRUE);
    return 0;
}

void CTipWnd::OnPaint()
{
    CPaintDC dc(m_hWnd);
    const RECT update = dc.m_ps.rcPaint;
    CBrush fill;
    fill.CreateSolidBrush(TipFillColour);
    CFont* previousFont = dc.SelectObject(&tipFont);
    CGdiObject* previousPen = dc.SelectStockObject(BLACK_PEN);
    CBrush* previousBrush = dc.SelectObject(&fill);

    dc.Rectangle(update.left, update.top, update.right, update.bottom);
    dc.SetBkColor(TipFillColour);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetBkMode(TRANSPARENT);
    dc.ExtTextOut(TipTextX, TipTextY, ETO_CLIPPED, &update, GetWindowText());

    dc.SelectObject(previousFont);
    dc.SelectObject(previousPen);
    dc.SelectObject(previousBrush);
}

TipSupport::TipSupport(const HWND& controlWindow, const ToolTipProperties& tipProperties)
    : window(controlWindow), properties(tipProperties)
{
    tipWindow.CreateTip();
}

void TipSupport::ShowTip(int mode)
{
    if (!tipWindow.GetSafeHwnd())
        return;
    if (mode != TIP_SHOW) {
        tipWindow.ShowWindow(SW_HIDE);
        return;
    }
    if (!properties.enabled || !window)
        return;
    RECT control;
    ::GetWindowRect(window, &control);
    tipWindow.SetWindowText(properties.text.c_str());
    POINT anchor = TipAnchor(control);
    ::SetWindowPos(tipWindow.GetSafeHwnd(), HWND_TOP, anchor.x, anchor.y, 1, 1, SWP_NOACTIVATE);
    tipWindow.ShowWindow(SW_SHOWNOACTIVATE);
    tipWindow.PostMessage(TIPM_LAYOUT, 0, 0);
}

void TipSupport::OnMouseMove(UINT flags, POINT point)
{
    if (!HoverTip::IsPlainMove(flags) || !window)
        return;
    RECT client;
    ::GetClientRect(window, &client);
    // The right and bottom edges are outside: a client width of 100 accepts x from 0 to 99. While
    // the mouse is captured, moves beyond the window arrive here too.
    bool inside = point.x >= client.left && point.x < client.right && point.y >= client.top && point.y < client.bottom;
    hover.OnPlainMove(inside);
}

// The window is tested first because GetCapture returns null when nothing is captured, which would
// equal a missing handle.
bool TipSupport::HasCapture() { return window && ::GetCapture() == window; }
void TipSupport::CaptureMouse()
{
    if (window)
        ::SetCapture(window);
}
void TipSupport::ReleaseMouse()
{
    // ReleaseCapture acts on whichever window holds the capture, so it is called only when that is
    // this control's window.
    if (HasCapture())
        ::ReleaseCapture();
}
std::uintptr_t TipSupport::StartTimer(std::uintptr_t id, unsigned milliseconds)
{
    // SetTimer also returns 0 on failure, so a control without a window looks like a timer that
    // did not start.
    return window ? ::SetTimer(window, id, milliseconds, nullptr) : 0;
}
void TipSupport::StopTimer(std::uintptr_t id)
{
    if (window)
        ::KillTimer(window, id);
}

} // namespace velk::foundation
