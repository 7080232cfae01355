#pragma once

// CTipWnd: the pale-yellow popup in which the list and the button show their ToolTipText, and
// TipSupport, the hover protocol (foundation/HoverTip.h) over a control's window with its tip.
//
// The tip is created hidden by the control's constructor, as a popup without owner (the control
// has no window yet). ShowTip puts it, 1 by 1 pixel, at the bottom centre of the control and
// posts TIPM_LAYOUT; the tip then measures its text and places itself below that anchor, so the
// layout runs after ShowTip has returned, on the same thread.

#include <string>

#include "foundation/HoverTip.h"
#include "platform/win/FrameWnd.h"

namespace velk::foundation {

class CTipWnd : public CFrameWnd {
public:
    // Creates the hidden tip window; false when the window system refused.
    BOOL CreateTip();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(CREATESTRUCT* create) override;
    void OnPaint() override;

    CFont tipFont;

private:
    LRESULT OnLayout();
};

// The tip of one control and the members of its hover protocol (tipShown, ignoreNextMove,
// tipTimerActive, tipTimerId).
class TipSupport final : public HoverTipHost {
public:
    // `controlWindow` is the control's window handle (none while it has none); the properties are
    // the control's and are read at each use.
    TipSupport(const HWND& controlWindow, const ToolTipProperties& properties);

    // mode TIP_SHOW: shows the tip under the control (when tips are enabled); any other: hides it.
    void ShowTip(int mode) override;

    // The handlers of the using control call these.
    void OnMouseMove(UINT flags, POINT point); // point in client coordinates
    void OnTimer() { hover.OnTimer(); }
    void Cancel(HideShownTip hide) { hover.Cancel(hide); }

    CTipWnd tipWindow;
    HoverTip hover {*this};

private:
    bool HasCapture() override;
    void CaptureMouse() override;
    void ReleaseMouse() override;
    std::uintptr_t StartTimer(std::uintptr_t id, unsigned milliseconds) override;
    void StopTimer(std::uintptr_t id) override;
    bool ToolTipEnabled() override { return properties.enabled; }

    const HWND& window;
    const ToolTipProperties& properties;
};

} // namespace velk::foundation
