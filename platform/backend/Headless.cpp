#include "platform/backend/Headless.h"

#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"

#include <algorithm>
#include <cstdint>

namespace velk::backend {

HeadlessBackend::HeadlessBackend(SIZE screenSize) : screen(screenSize) { win::SetDriver(this); }

HeadlessBackend::~HeadlessBackend()
{
    if (&win::CurrentDriver() == this)
        win::SetDriver(nullptr);
}

bool HeadlessBackend::WaitForInput(std::optional<DWORD> /*deadline*/)
{
    // The clock never moves by itself, so a due timer is never waited for: only the idle
    // handler can bring something new.
    if (!idle || inIdle)
        return false;
    inIdle = true;
    bool more = idle();
    inIdle = false;
    return more;
}

std::optional<int> HeadlessBackend::AnswerMessageBox(const win::MessageBoxRecord& box)
{
    int answer = win::MessageBoxDefaultButton(box.style);
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
        std::vector<int> buttons = win::MessageBoxButtons(box.style);
        if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
            answer = win::MessageBoxDefaultButton(box.style);
    }
    boxes.push_back(RecordedBox { box, answer });
    return answer;
}

int HeadlessBackend::Pump() { return win::PumpUntilIdle(); }

void HeadlessBackend::AdvanceTime(DWORD milliseconds)
{
    const DWORD target = clock + milliseconds;
    Pump();
    for (;;) {
        std::optional<DWORD> due = win::NextTimerDue();
        // Wrap-safe: is the next timer due at or before the target?
        if (!due || static_cast<std::int32_t>(*due - target) > 0)
            break;
        if (static_cast<std::int32_t>(*due - clock) > 0)
            clock = *due;
        if (Pump() == 0 && win::NextTimerDue() == due)
            break; // a due timer that nobody takes (it cannot happen, but it must not loop)
    }
    clock = target;
    Pump();
}

void HeadlessBackend::MoveMouse(POINT point)
{
    win::InjectMouseMove(point);
    Pump();
}

void HeadlessBackend::PressButton(win::MouseButton button, POINT point)
{
    win::InjectMouseButton(button, win::KeyTransition::Down, point);
    Pump();
}

void HeadlessBackend::ReleaseButton(win::MouseButton button, POINT point)
{
    win::InjectMouseButton(button, win::KeyTransition::Up, point);
    Pump();
}

void HeadlessBackend::Click(POINT point, win::MouseButton button)
{
    MoveMouse(point);
    PressButton(button, point);
    ReleaseButton(button, point);
}

void HeadlessBackend::DoubleClick(POINT point, win::MouseButton button)
{
    Click(point, button);
    Click(point, button);
}

void HeadlessBackend::Wheel(int delta, POINT point)
{
    win::InjectMouseWheel(delta, point);
    Pump();
}

void HeadlessBackend::KeyDown(int virtualKey)
{
    win::InjectKey(virtualKey, win::KeyTransition::Down);
    Pump();
}

void HeadlessBackend::KeyUp(int virtualKey)
{
    win::InjectKey(virtualKey, win::KeyTransition::Up);
    Pump();
}

void HeadlessBackend::PressKey(int virtualKey)
{
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void HeadlessBackend::TypeText(const std::string& text)
{
    for (char character : text) {
        win::InjectCharacter(static_cast<unsigned char>(character));
        Pump();
    }
}

gfx::Surface HeadlessBackend::Screenshot()
{
    Pump();
    gfx::Surface picture;
    win::ComposeScreen(picture);
    return picture;
}

gfx::Surface HeadlessBackend::Screenshot(HWND window)
{
    Pump();
    return win::ComposeWindow(window);
}

} // namespace velk::backend
