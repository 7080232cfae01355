// The tip's measures and the hover protocol that shows it once the mouse has rested on the
// control, with no window of its own (the window side is TipWnd.cpp).

#include "foundation/HoverTip.h"

#include "platform/win/Messages.h"

namespace velk::foundation {
namespace {

constexpr WPARAM MouseButtonsAndModifiers = MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON;

} // namespace

// At 96 dpi: 864 / -72 = -12, plus 1 gives -11.
int TipFontHeight(int dpiY) { return 9 * dpiY / -72 + 1; }

POINT TipAnchor(const RECT& controlOnScreen)
{
    return POINT {controlOnScreen.left + (controlOnScreen.right - controlOnScreen.left) / 2, controlOnScreen.bottom};
}

RECT TipRectangle(POINT anchor, SIZE text)
{
    // A text 100 wide gives -105 / 2 = -52, so the 110 wide tip starts 52 left of the anchor.
    int left = anchor.x + (-5 - text.cx) / 2;
    int top = anchor.y + 8;
    return RECT {left, top, left + text.cx + 10, top + text.cy + 7};
}

bool HoverTip::IsPlainMove(unsigned flags) { return (flags & MouseButtonsAndModifiers) == 0; }

void HoverTip::StopWaiting()
{
    if (!tipTimerActive)
        return;
    host.StopTimer(tipTimerId);
    tipTimerActive = false;
}

void HoverTip::OnPlainMove(bool inside)
{
    if (ignoreNextMove) {
        ignoreNextMove = false;
        return;
    }
    if (inside) {
        if (!host.HasCapture())
            host.CaptureMouse();
        if (tipTimerActive)
            host.StopTimer(tipTimerId);
        if (host.ToolTipEnabled()) {
            tipTimerId = host.StartTimer(TipTimerId, TipDelayMs);
            tipTimerActive = tipTimerId != 0;
        } else {
            tipTimerActive = false;
        }
        return;
    }
    host.ReleaseMouse();
    StopWaiting();
    if (tipShown) {
        host.ShowTip(TIP_HIDE);
        tipShown = false;
    }
}

void HoverTip::OnTimer()
{
    if (tipTimerActive) {
        // The timer would otherwise keep firing; one firing ends the wait.
        StopWaiting();
        ignoreNextMove = true;
    }
    if (host.ToolTipEnabled() && !tipShown) {
        host.ShowTip(TIP_SHOW);
        tipShown = true;
    }
}

void HoverTip::Cancel(HideShownTip hide)
{
    StopWaiting();
    if (hide == HideShownTip::Yes && tipShown) {
        host.ShowTip(TIP_HIDE);
        tipShown = false;
    }
}

} // namespace velk::foundation
