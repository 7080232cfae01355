#pragma once

// The headless backend: a virtual screen, a virtual clock and input injected by a driver
// (a test or a script). Nothing happens by itself: time moves only in AdvanceTime, input arrives
// only through the injection calls, and each call processes what it caused before returning, so
// every run is the same.

#include "platform/backend/Backend.h"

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

private:
    SIZE screen;
    DWORD clock = 0;
};

} // namespace velk::backend
