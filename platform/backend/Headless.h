#pragma once

// The headless backend: a virtual screen, a virtual clock and input injected by a driver
// (a test or a script). Nothing happens by itself: time moves only in AdvanceTime, input arrives
// only through the injection calls, and each call processes what it caused before returning, so
// every run is the same.

#include "platform/backend/Backend.h"

#include <functional>
#include <optional>

namespace velk::backend {

class HeadlessBackend final : public Backend {
public:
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

    void AdvanceTime(DWORD milliseconds) override;
    int Run() override;

    // What a modal loop does while it waits for input that only the driver can give: the
    // handler may inject input or advance time and returns true, or returns false when it has
    // nothing more to give (the loop then ends as if WM_QUIT had arrived).
    void SetIdleHandler(std::function<bool()> handler) { idle = std::move(handler); }

private:
    SIZE screen;
    DWORD clock = 0;
    std::function<bool()> idle;
    bool inIdle = false;
};

} // namespace velk::backend
