// The headless backend: a virtual screen, a virtual clock and input injected by a driver (a test or
// a script).

#include "platform/backend/Headless.h"

#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"

#include <cstdint>

namespace velk::backend {

HeadlessBackend::HeadlessBackend(SIZE screenSize) : screen(screenSize) { win::SetDriver(this); }

HeadlessBackend::~HeadlessBackend() = default;

bool HeadlessBackend::WaitForInput(std::optional<DWORD> /*deadline*/)
{
    // The clock never moves by itself, so a due timer is never waited for: only the idle
    // handler can bring something new.
    return RunIdleHandler();
}

std::optional<int> HeadlessBackend::AnswerMessageBox(const win::MessageBoxRecord& box)
{
    int answer = TakeAnswer(box);
    Record(box, answer);
    return answer;
}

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
            break; // a due timer that nobody takes would hold the clock forever
    }
    clock = target;
    Pump();
}

int HeadlessBackend::Run()
{
    Pump();
    int code = 0;
    win::QuitReceived(&code);
    return code;
}

} // namespace velk::backend
