// What the host holds to run the window system: a driver together with the means to drive it (time,
// input, screenshots, message boxes).

#include "platform/backend/Backend.h"

#include "platform/backend/Headless.h"
#include "platform/backend/SdlBackend.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"

#include <algorithm>

namespace velk::backend {

// Turns each input action into one injected event followed by a Pump, so the messages it causes
// are handled before the next event goes in. Clicks and key presses are built from those single
// steps. Screenshots pump first too, so pending work reaches the picture. The idle and answer
// helpers serve the derived backends' waits and message boxes.
std::unique_ptr<Backend> Backend::Create(BackendKind kind, SIZE screen, std::string* error, int scale)
{
    if (kind == BackendKind::Headless)
        return std::make_unique<HeadlessBackend>(screen);
    if (kind == BackendKind::Desktop)
        return SdlBackend::OpenDesktop(error, scale);
    return SdlBackend::Open(screen, error, scale);
}

Backend::~Backend()
{
    // A backend destroyed before it was installed, as when opening its window fails, must leave
    // the current driver in place.
    if (&win::CurrentDriver() == this)
        win::SetDriver(nullptr);
}

int Backend::TakeAnswer(const win::MessageBoxRecord& box)
{
    int answer = win::MessageBoxDefaultButton(box.style);
    if (!answers.empty()) {
        int queued = answers.front();
        // The answer is used up even if it does not fit: with IDYES queued, an OK-only box returns
        // IDOK and the next box takes the next answer.
        answers.pop_front();
        std::vector<int> buttons = win::MessageBoxButtons(box.style);
        if (std::find(buttons.begin(), buttons.end(), queued) != buttons.end())
            answer = queued;
    }
    return answer;
}

bool Backend::RunIdleHandler()
{
    // A handler that advances time or opens a modal loop can lead back here; the inner call gets
    // false instead of recursing.
    if (!idle || inIdle)
        return false;
    inIdle = true;
    bool more = idle();
    inIdle = false;
    return more;
}

int Backend::Pump() { return win::PumpUntilIdle(); }

void Backend::MoveMouse(POINT point)
{
    win::InjectMouseMove(point);
    Pump();
}

void Backend::PressButton(win::MouseButton button, POINT point)
{
    win::InjectMouseButton(button, win::KeyTransition::Down, point);
    Pump();
}

void Backend::ReleaseButton(win::MouseButton button, POINT point)
{
    win::InjectMouseButton(button, win::KeyTransition::Up, point);
    Pump();
}

void Backend::Click(POINT point, win::MouseButton button)
{
    MoveMouse(point);
    PressButton(button, point);
    ReleaseButton(button, point);
}

void Backend::DoubleClick(POINT point, win::MouseButton button)
{
    // Nothing marks the second press as a double click: it is two full clicks at one point with no
    // wait between.
    Click(point, button);
    Click(point, button);
}

void Backend::Wheel(int delta, POINT point)
{
    win::InjectMouseWheel(delta, point);
    Pump();
}

void Backend::KeyDown(int virtualKey)
{
    win::InjectKey(virtualKey, win::KeyTransition::Down);
    Pump();
}

void Backend::KeyUp(int virtualKey)
{
    win::InjectKey(virtualKey, win::KeyTransition::Up);
    Pump();
}

void Backend::PressKey(int virtualKey)
{
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void Backend::TypeText(const std::string& text)
{
    for (char character : text) {
        // Where char is signed, 0xE9 would otherwise become -23 instead of 233.
        win::InjectCharacter(static_cast<unsigned char>(character));
        Pump();
    }
}

gfx::Surface Backend::Screenshot()
{
    Pump();
    gfx::Surface picture;
    win::ComposeScreen(picture);
    return picture;
}

gfx::Surface Backend::Screenshot(HWND window)
{
    Pump();
    return win::ComposeWindow(window);
}

} // namespace velk::backend
