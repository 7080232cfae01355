// The combo's tooltip: the platform's tooltip control with one tool over the control window
// and, for a simple combo, a second over its list, both showing ToolTipText. The control
// relays its mouse messages to it; the tooltip times the hover itself.
//
// The tooltip belongs to the control window: it is made when the window is created and
// destroyed with it, so a window made anew (after a Style change, or when a list that had its
// own scroll bar links) has a tip whose tools name the new windows.

#include "drosk/DroskCtrl.h"
#include "foundation/HoverTip.h"
#include "platform/widgets/ToolTip.h"
#include "platform/win/Messages.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

namespace velk::drosk {

namespace {

// A tip with nothing to say would show an empty box.
bool TipWanted(bool enabled, const std::string& text) { return enabled && !text.empty(); }

// The tooltip hears only of the moves the control relays, so it would not notice the pointer
// leaving the control for the form; while the pointer is over the control a timer looks.
constexpr UINT LeaveCheckInterval = 100;
// A pointer resting this long (past the tip's wait and its time on show) needs no more looking
// at until it moves again.
constexpr int LeaveCheckQuietTicks = 60;

} // namespace

void CDroskCtrl::CreateToolTip()
{
    if (!controlWindow.tooltipPending || !GetSafeHwnd())
        return;
    auto* created = new CToolTipCtrl;
    // Without the tooltip or its tool the control works on, without a tip.
    if (!created->Create(this, TTS_ALWAYSTIP) || !created->AddTool(this, CVelkControl::ToolTip().text.c_str())) {
        delete created;
        return;
    }
    // The same pale yellow as the tips of the list and the button, so that a form's tips match.
    ::SendMessage(created->GetSafeHwnd(), TTM_SETTIPBKCOLOR, foundation::TipFillColour, 0);
    controlWindow.tooltip = created;
    controlWindow.tooltipPending = false;
    controlWindow.tooltip->Activate(TipWanted(GetToolTipEnabled(), CVelkControl::ToolTip().text));
}

void CDroskCtrl::AddListTool()
{
    if (!controlWindow.tooltip || Style != Style::SimpleCombo || !listPortion.window || !::IsWindow(listPortion.window))
        return;
    if (controlWindow.tooltip->AddTool(CWnd::FromHandle(listPortion.window), CVelkControl::ToolTip().text.c_str()))
        controlWindow.tooltip->Activate(TipWanted(GetToolTipEnabled(), CVelkControl::ToolTip().text));
}

void CDroskCtrl::DestroyToolTip()
{
    // The CWnd destructor destroys the tooltip's window when it is still there.
    delete controlWindow.tooltip;
    controlWindow.tooltip = nullptr;
    controlWindow.tooltipPending = true;
    StopLeaveCheck();
}

void CDroskCtrl::StopLeaveCheck()
{
    if (controlWindow.leaveCheckRunning && GetSafeHwnd())
        ::KillTimer(GetSafeHwnd(), LeaveCheckTimerId);
    controlWindow.leaveCheckRunning = false;
}

void CDroskCtrl::OnToolTipChanged()
{
    if (!controlWindow.tooltip)
        return;
    controlWindow.tooltip->UpdateTipText(CVelkControl::ToolTip().text.c_str(), this);
    if (Style == Style::SimpleCombo && listPortion.window && ::IsWindow(listPortion.window))
        controlWindow.tooltip->UpdateTipText(CVelkControl::ToolTip().text.c_str(), CWnd::FromHandle(listPortion.window));
    controlWindow.tooltip->Activate(TipWanted(GetToolTipEnabled(), CVelkControl::ToolTip().text));
}

void CDroskCtrl::RelayToToolTip(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!controlWindow.tooltip || !::IsWindow(controlWindow.tooltip->GetSafeHwnd()))
        return;
    MSG record {};
    record.hwnd = window;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    record.time = 0;
    record.pt = POINT {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // The edit field lies over the control window: its pointer is the control's, in the
    // control window's coordinates, so the control's tool covers the edit field too.
    if (window == editPortion.window && GetSafeHwnd()) {
        ::MapWindowPoints(window, GetSafeHwnd(), &record.pt, 1);
        record.hwnd = GetSafeHwnd();
        record.lParam = MAKELPARAM(record.pt.x, record.pt.y);
    }
    controlWindow.tooltip->RelayEvent(&record);
    if (message == WM_MOUSEMOVE && GetSafeHwnd()) {
        controlWindow.leaveCheckQuietTicks = 0;
        if (!controlWindow.leaveCheckRunning)
            controlWindow.leaveCheckRunning
                = ::SetTimer(GetSafeHwnd(), LeaveCheckTimerId, LeaveCheckInterval, nullptr) != 0;
    }
}

void CDroskCtrl::CheckPointerLeft()
{
    POINT pointer {};
    RECT bounds {};
    ::GetCursorPos(&pointer);
    ::GetWindowRect(GetSafeHwnd(), &bounds);
    const bool inside = ::PtInRect(&bounds, pointer) != FALSE;
    if (inside && ++controlWindow.leaveCheckQuietTicks < LeaveCheckQuietTicks)
        return;
    StopLeaveCheck();
    if (!controlWindow.tooltip || !::IsWindow(controlWindow.tooltip->GetSafeHwnd()))
        return;
    // A move outside every tool hides the tip; after a long rest it also lets the next move
    // over the control count as arriving, so the tip can show again.
    ::ScreenToClient(GetSafeHwnd(), &pointer);
    MSG away {};
    away.hwnd = GetSafeHwnd();
    away.message = WM_MOUSEMOVE;
    away.pt = inside ? POINT {-1, -1} : pointer;
    away.lParam = MAKELPARAM(away.pt.x, away.pt.y);
    controlWindow.tooltip->RelayEvent(&away);
}

} // namespace velk::drosk
