#pragma once

// A headless screen and a test window class whose procedure records every message and lets a
// test take over the handling of chosen messages per window.

#include "platform/backend/Headless.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velk::win::test {

struct Logged {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Returns a result to handle the message, std::nullopt to give it to DefWindowProc.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class WinTest : public ::testing::Test {
protected:
    static constexpr const char* ClassName = "VelkTestWindow";
    static constexpr const char* DoubleClickClassName = "VelkTestWindowDbl";

    void SetUp() override;
    void TearDown() override;

    HWND CreateTopLevel(int x, int y, int width, int height, DWORD style = WS_POPUP | WS_VISIBLE, DWORD exStyle = 0,
        const char* className = ClassName);
    HWND CreateChild(HWND parent, int x, int y, int width, int height, DWORD style = WS_CHILD | WS_VISIBLE, int id = 0,
        DWORD exStyle = 0, const char* className = ClassName);

    // Messages received since the last ClearLog, optionally only these kinds.
    std::vector<Logged> LogOf(std::initializer_list<UINT> messages) const;
    std::vector<UINT> MessagesTo(HWND window, std::initializer_list<UINT> messages) const;
    void ClearLog() { log.clear(); }

    static LRESULT CALLBACK_Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    backend::HeadlessBackend screen;
    static std::vector<Logged> log;
    static std::map<HWND, Handler> handlers;
};

POINT ScreenPointOf(HWND window, int clientX, int clientY);

} // namespace velk::win::test
