#pragma once

// A headless screen with the system classes registered and a top-level parent that records the
// notifications and colour requests its children send it.

#include "platform/backend/Headless.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace velk::widgets::test {

struct Command {
    int id;
    WORD code;
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Child(const char* className, DWORD style, int x, int y, int width, int height, const char* text = "", int id = 10);
    POINT Screen(HWND window, int x, int y) const;
    void Click(HWND window, int x = 3, int y = 3) { screen.Click(Screen(window, x, y)); }
    void Key(int key) { screen.PressKey(key); }
    void ShiftKey(int key);
    // The codes that the control with this id sent.
    std::vector<WORD> CodesOf(int id) const;

    static LRESULT ParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    backend::HeadlessBackend screen;
    HWND parent = nullptr;
    static std::vector<Command> commands;
    static std::vector<std::pair<UINT, HWND>> colorRequests;
};

} // namespace velk::widgets::test
