#pragma once

// What the host holds to run the window system: a driver together with the means to drive it
// (time, input, screenshots, message boxes). The headless and the window backend both implement
// it; the host chooses one at start-up and from then on sees only this interface.

#include "platform/gfx/Surface.h"
#include "platform/win/Driver.h"
#include "platform/win/Input.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velk::backend {

// Window: the whole screen in one desktop window. Desktop: each top-level window a desktop window
// of its own (the screen is the desktop's).
enum class BackendKind { Headless, Window, Desktop };

class Backend : public win::Driver {
public:
    static constexpr SIZE DefaultScreen { 1024, 768 };

    // Installs the backend as the window system's driver. The window backends need a display;
    // without one they return nullptr and say why in *error. They show each pixel as scale by
    // scale pixels of the desktop; the headless backend ignores the scale.
    static std::unique_ptr<Backend> Create(BackendKind kind, SIZE screen = DefaultScreen, std::string* error = nullptr, int scale = 1);
    ~Backend() override;

    // Time: the headless clock jumps forward, stopping at each timer due on the way and
    // processing what it causes; the window backend runs its loop for that long.
    virtual void AdvanceTime(DWORD milliseconds) = 0;
    // Processes everything that is ready now; returns how many messages that was.
    int Pump();
    // Runs the message loop until WM_QUIT (the headless backend: until nothing is left to do);
    // returns the quit code.
    virtual int Run() = 0;

    // Input, each processed before the call returns. Points are on the screen.
    void MoveMouse(POINT point);
    void PressButton(win::MouseButton button, POINT point);
    void ReleaseButton(win::MouseButton button, POINT point);
    void Click(POINT point, win::MouseButton button = win::MouseButton::Left);
    void DoubleClick(POINT point, win::MouseButton button = win::MouseButton::Left);
    void Wheel(int delta, POINT point);
    void KeyDown(int virtualKey);
    void KeyUp(int virtualKey);
    // Key down then up; TranslateMessage makes the character, as for a user's key press.
    void PressKey(int virtualKey);
    // Characters (Windows-1252) delivered as WM_CHAR to the focus window, without key messages.
    void TypeText(const std::string& text);

    // Screenshots of the whole screen or of one window (with its descendants).
    gfx::Surface Screenshot();
    gfx::Surface Screenshot(HWND window);

    // Message boxes. Every box is recorded. Headless, each is answered by the oldest queued
    // answer (one that is not a button of the box gives the default button) or by its default
    // button; in a window the user answers.
    void QueueMessageBoxAnswer(int answer) { answers.push_back(answer); }
    struct RecordedBox {
        win::MessageBoxRecord box;
        int answer; // 0 until a user in a window has answered
    };
    const std::vector<RecordedBox>& MessageBoxes() const { return boxes; }
    void ClearMessageBoxes() { boxes.clear(); }

    // Refusal beeps (MessageBeep) so far; the desktop has no sound of its own for them, so
    // both backends only count them.
    void Beep() override { beeps += 1; }
    int Beeps() const { return beeps; }

    // What a loop (a modal one above all) does when it would wait for input: the handler may
    // inject input or advance time and returns true, or returns false when it has nothing more to
    // give. Headless, a loop without a handler, or whose handler returned false, ends as if WM_QUIT
    // had arrived; in a window it then waits for the user.
    void SetIdleHandler(std::function<bool()> handler) { idle = std::move(handler); }

protected:
    Backend() = default;
    // Runs the idle handler (not re-entrantly); false when there is none or it has nothing more.
    bool RunIdleHandler();
    // The headless answer of a box: queued or default.
    int TakeAnswer(const win::MessageBoxRecord& box);
    void Record(const win::MessageBoxRecord& box, int answer) { boxes.push_back(RecordedBox { box, answer }); }
    void RecordAnswer(int answer)
    {
        if (!boxes.empty())
            boxes.back().answer = answer;
    }

private:
    std::function<bool()> idle;
    bool inIdle = false;
    std::deque<int> answers;
    std::vector<RecordedBox> boxes;
    int beeps = 0;
};

} // namespace velk::backend
