// The caret: one blinking block for the whole program, owned by one window (the one being edited).

#include "platform/win/Caret.h"

#include "platform/win/Internal.h"
#include "platform/win/Window.h"

namespace velk::win {

namespace {

// Holds the one caret's state and tells the screen when its look changes; nothing is drawn here,
// and ShownCaret reports what is visible. CreateCaret comes first and leaves the caret hidden with
// a count of 1; ShowCaret and HideCaret move that count, and only at 0 can the caret be seen.
// Restart sets a timer that runs Blink, which flips the on/off phase. A null window means there is
// no caret, and most calls then return FALSE.
struct CaretState {
    HWND window = nullptr;
    CRect rect;       // client coordinates
    int hideCount = 1;
    bool blinkOn = true;
    UINT blinkTime = 530;
};

CaretState& Caret()
{
    static CaretState state;
    return state;
}

void Blink(HWND window)
{
    auto& caret = Caret();
    // A timer left over from a window that has since lost the caret stops itself here and leaves
    // the phase alone.
    if (caret.window != window) {
        KillInternalTimer(window, InternalTimer::CaretBlink);
        return;
    }
    caret.blinkOn = !caret.blinkOn;
    // A hidden caret keeps flipping its phase, but the screen looks the same, so no redraw is
    // asked for.
    if (caret.hideCount == 0)
        ScreenChanged();
}

// Turns the caret on and starts its blink from now, as after every move.
void Restart()
{
    auto& caret = Caret();
    caret.blinkOn = true;
    if (caret.window != nullptr)
        SetInternalTimer(caret.window, InternalTimer::CaretBlink, caret.blinkTime, Blink);
    ScreenChanged();
}

} // namespace

bool ShownCaret(HWND* window, RECT* rect)
{
    auto& caret = Caret();
    if (caret.window == nullptr || caret.hideCount > 0 || !caret.blinkOn || !IsWindow(caret.window))
        return false;
    *window = caret.window;
    *rect = caret.rect;
    return true;
}

void ForgetWindowCaret(HWND window)
{
    // The blink time belongs to the program, not the window, so it is carried over; the new state
    // is built before the assignment overwrites the old one.
    if (Caret().window == window)
        Caret() = CaretState { nullptr, CRect(), 1, true, Caret().blinkTime };
}

} // namespace velk::win

using namespace velk::win;

BOOL CreateCaret(HWND window, HANDLE /*bitmap*/, int width, int height)
{
    if (!IsWindow(window))
        return FALSE;
    DestroyCaret();
    auto& caret = Caret();
    caret.window = window;
    caret.rect = CRect(0, 0, width > 0 ? width : 1, height > 0 ? height : 16);
    caret.hideCount = 1;
    Restart();
    return TRUE;
}

BOOL DestroyCaret()
{
    auto& caret = Caret();
    if (caret.window == nullptr)
        return FALSE;
    HWND window = caret.window;
    bool wasShown = caret.hideCount == 0;
    caret.window = nullptr;
    caret.hideCount = 1;
    KillInternalTimer(window, InternalTimer::CaretBlink);
    if (wasShown)
        ScreenChanged();
    return TRUE;
}

BOOL ShowCaret(HWND window)
{
    auto& caret = Caret();
    // Refusing at 0 keeps the count from going negative, so extra shows cannot cancel a later
    // HideCaret. Two hides after CreateCaret give 3, and the third ShowCaret makes the caret
    // visible.
    if (caret.window == nullptr || (window != nullptr && window != caret.window) || caret.hideCount == 0)
        return FALSE;
    if (--caret.hideCount == 0)
        Restart();
    return TRUE;
}

BOOL HideCaret(HWND window)
{
    auto& caret = Caret();
    if (caret.window == nullptr || (window != nullptr && window != caret.window))
        return FALSE;
    if (caret.hideCount++ == 0)
        ScreenChanged();
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    auto& caret = Caret();
    if (caret.window == nullptr)
        return FALSE;
    // Moves by the difference, which keeps the size: from left 10 to x 25 shifts both edges by 15.
    caret.rect.OffsetRect(x - caret.rect.left, y - caret.rect.top);
    Restart();
    return TRUE;
}

BOOL GetCaretPos(POINT* point)
{
    auto& caret = Caret();
    if (point == nullptr || caret.window == nullptr)
        return FALSE;
    *point = caret.rect.TopLeft();
    return TRUE;
}

UINT GetCaretBlinkTime() { return Caret().blinkTime; }

BOOL SetCaretBlinkTime(UINT milliseconds)
{
    // Zero restores the default. A blink already running gets the new time at the next Restart.
    Caret().blinkTime = milliseconds == 0 ? 530 : milliseconds;
    return TRUE;
}
