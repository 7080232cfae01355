#pragma once

// The driver: the narrow interface through which the window system reaches the machine it runs
// on. A backend implements it (headless: a virtual screen and a virtual clock; window: a desktop
// window and the real clock) and installs it with SetDriver; nothing above the backends knows
// which one runs.

#include "platform/win/MessageBox.h"
#include "platform/win/WinDef.h"

#include <optional>
#include <string>

namespace velk::win {

class Driver {
public:
    virtual ~Driver() = default;

    // Milliseconds on the clock. It never goes backwards.
    virtual DWORD Now() = 0;
    // Called by GetMessage when nothing is ready: waits until input may have arrived or the clock
    // has reached the deadline (a due timer). Returns false when nothing can arrive any more
    // (a headless run whose driver has nothing left to do); GetMessage then returns as if
    // WM_QUIT had been posted, so that no loop waits forever.
    virtual bool WaitForInput(std::optional<DWORD> deadline) = 0;
    // The size of the screen on which top-level windows are placed.
    virtual SIZE ScreenSize() = 0;
    // Something on the screen was drawn, moved, shown or hidden.
    virtual void ScreenChanged() { }
    // The program moved the cursor (SetCursorPos).
    virtual void CursorMoved(POINT /*screenPoint*/) { }
    // The cursor shape changed (a standard cursor number of Input.h, 0 for none).
    virtual void CursorShapeChanged(unsigned /*shape*/) { }
    // The program put text on the clipboard (Windows-1252), for sharing with the desktop.
    virtual void PublishClipboardText(const std::string& /*text*/) { }
    // Text that the desktop's clipboard holds now, if it holds text that another program put
    // there since the last publish; std::nullopt when there is nothing new.
    virtual std::optional<std::string> DesktopClipboardText() { return std::nullopt; }
    // Answers a message box without showing it (headless) or returns std::nullopt to have a modal
    // box shown.
    virtual std::optional<int> AnswerMessageBox(const MessageBoxRecord& /*box*/) { return std::nullopt; }
    // The modal box that AnswerMessageBox left to the user was answered.
    virtual void MessageBoxAnswered(int /*answer*/) { }
    // MessageBeep: a field refused what was typed.
    virtual void Beep() { }
};

// The driver in use; the window system keeps no ownership. Until one is installed a built-in
// driver with a clock standing at 0 and a 1024 by 768 screen is used.
void SetDriver(Driver* driver);
Driver& CurrentDriver();

} // namespace velk::win
