#pragma once

// The tip of the list and the button: its measures, and the hover protocol that shows it once
// the mouse has rested on the control for a second.
//
// The mouse is captured while it hovers over the control, which is how leaving is noticed; each
// move restarts the one-second wait; the tip is shown once per visit and hidden when the pointer
// leaves. After the tip is shown the first move is ignored (showing it may produce one).
//
//   Idle   --button-less move inside, tips enabled-->  Armed (timer 1 runs, mouse captured)
//   Armed  --timer, tip not yet shown-->               Shown
//   Armed  --button or key-->                          timer killed (the control's handler)
//   any    --move outside the control-->               Idle (capture released, tip hidden)

#include <cstdint>
#include <string>

#include "platform/gfx/Geometry.h"

namespace velk::foundation {

inline constexpr unsigned TIPM_LAYOUT = 0x69A;     // the tip measures and places itself
inline constexpr std::uintptr_t TipTimerId = 1; // the control's timer 1
inline constexpr unsigned TipDelayMs = 1000;
inline constexpr std::uint32_t TipFillColour = 0x80FFFF; // RGB(255, 255, 128)
inline constexpr int TipTextX = 3;
inline constexpr int TipTextY = 1;
inline constexpr int TIP_SHOW = 5; // ShowTip modes; any other mode hides
inline constexpr int TIP_HIDE = 0;

// The character height of the tip font (negative) for a screen of `dpiY` pixels per inch:
// -11 at 96, -14 at 120.
int TipFontHeight(int dpiY);

// Where ShowTip anchors the tip: the bottom centre of the control on the screen.
POINT TipAnchor(const RECT& controlOnScreen);

// The tip's rectangle on the screen for a text of `text` pixels, hanging below the anchor:
// text width + 10 by text height + 7, its left edge (5 + width) / 2 left of the anchor (cut
// toward zero), 8 pixels below it.
RECT TipRectangle(POINT anchor, SIZE text);

// A control's tooltip properties, ToolTipEnabled and ToolTipText.
struct ToolTipProperties {
    bool enabled = true;
    std::string text;
};

// What the protocol does through the control.
class HoverTipHost {
public:
    virtual bool HasCapture() = 0;
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    // Starts the control's timer; 0 when it could not be started.
    virtual std::uintptr_t StartTimer(std::uintptr_t id, unsigned milliseconds) = 0;
    virtual void StopTimer(std::uintptr_t id) = 0;
    virtual bool ToolTipEnabled() = 0;
    virtual void ShowTip(int mode) = 0;

protected:
    ~HoverTipHost() = default;
};

// Whether the cancelling handler of a button or key press also hides a shown tip.
enum class HideShownTip : bool { No, Yes };

// The members the protocol keeps in each control that uses it.
class HoverTip {
public:
    explicit HoverTip(HoverTipHost& tipHost) : host(tipHost) { }

    // A move with no mouse button and no modifier key down (IsPlainMove); `inside`: the point
    // lies in the control's client rectangle.
    void OnPlainMove(bool inside);
    // The control's timer 1.
    void OnTimer();
    // A mouse button or key was pressed: the wait ends; the tip goes when the handler says so.
    void Cancel(HideShownTip hide);

    // The mouse-message flags hold no button and neither shift nor control.
    static bool IsPlainMove(unsigned flags);

    bool tipShown = false;
    bool ignoreNextMove = true;
    bool tipTimerActive = false;
    std::uintptr_t tipTimerId = 0;

private:
    void StopWaiting();

    HoverTipHost& host;
};

} // namespace velk::foundation
