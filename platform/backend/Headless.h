#pragma once

// The headless backend: a virtual screen, a virtual clock and input injected by a driver
// (a test or a script). Nothing happens by itself: time moves only in AdvanceTime, input arrives
// only through the injection calls, and each call processes what it caused before returning, so
// every run is the same.

#include "platform/gfx/Surface.h"
#include "platform/win/Driver.h"
#include "platform/win/Input.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velk::backend {

class HeadlessBackend final : public win::Driver {
public:
    static constexpr SIZE DefaultScreen { 1024, 768 };

    // Installs itself as the window system's driver; the destructor uninstalls it.
    explicit HeadlessBackend(SIZE screen = DefaultScreen);
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    // The driver interface.
    DWORD Now() override { return clock; }
    bool WaitForInput(std::optional<DWORD> deadline) override;
    SIZE ScreenSize() override { return screen; }
    std::optional<int> AnswerMessageBox(const win::MessageBoxRecord& box) override;

    // Time. Moves the clock forward by milliseconds, stopping at each timer that falls due on
    // the way, at its due moment, and processing the messages it causes before going on.
    void AdvanceTime(DWORD milliseconds);
    // Processes everything that is ready now; returns how many messages that was.
    int Pump();

    // Input, each processed before the call returns. Points are on the screen.
    void MoveMouse(POINT point);
    void PressButton(win::MouseButton button, POINT point);
    void ReleaseButton(win::MouseButton button, POINT point);
    // Press and release at a point (after moving there).
    void Click(POINT point, win::MouseButton button = win::MouseButton::Left);
    void DoubleClick(POINT point, win::MouseButton button = win::MouseButton::Left);
    void Wheel(int delta, POINT point);
    void KeyDown(int virtualKey);
    void KeyUp(int virtualKey);
    // Key down then up; TranslateMessage makes the character, as for a user's key press.
    void PressKey(int virtualKey);
    // Characters (Windows-1252) delivered as WM_CHAR to the focus window, without key messages.
    void TypeText(const std::string& text);

    // Message boxes: every box shown is recorded; each is answered by the oldest queued answer,
    // or by its default button when none is queued.
    void QueueMessageBoxAnswer(int answer) { answers.push_back(answer); }
    struct RecordedBox {
        win::MessageBoxRecord box;
        int answer;
    };
    const std::vector<RecordedBox>& MessageBoxes() const { return boxes; }
    void ClearMessageBoxes() { boxes.clear(); }

    // What a modal loop does while it waits for input that only the driver can give: the
    // handler may inject input or advance time and returns true, or returns false when it has
    // nothing more to give (the loop then ends as if WM_QUIT had arrived).
    void SetIdleHandler(std::function<bool()> handler) { idle = std::move(handler); }

    // Screenshots of the whole screen or of one window (with its descendants).
    gfx::Surface Screenshot();
    gfx::Surface Screenshot(HWND window);

private:
    SIZE screen;
    DWORD clock = 0;
    std::deque<int> answers;
    std::vector<RecordedBox> boxes;
    std::function<bool()> idle;
    bool inIdle = false;
};

} // namespace velk::backend
