// The controls fixture's parent procedure, which records commands and colour requests.

#include "tests/widgets/ControlsTest.h"

#include "platform/gfx/Color.h"
#include "platform/gfx/GdiObjects.h"

namespace velk::widgets::test {

// Sets up a parent window on a headless screen and records what its children send it, so a test
// can act on a control and then compare codes. The two vectors are static because the window
// procedure has no test object to reach; SetUp therefore empties them, and CodesOf later picks one
// control's codes out of them.
std::vector<Command> ControlsTest::commands;
std::vector<std::pair<UINT, HWND>> ControlsTest::colorRequests;

LRESULT ControlsTest::ParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        commands.push_back(Command { LOWORD(wParam), HIWORD(wParam) });
        return 0;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        colorRequests.emplace_back(message, reinterpret_cast<HWND>(lParam));
        // Recorded and still passed on, as the control needs the brush that the default handling
        // returns.
        return DefWindowProc(window, message, wParam, lParam);
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

void ControlsTest::SetUp()
{
    RegisterSystemClasses();
    WNDCLASS windowClass {};
    windowClass.lpfnWndProc = ParentProcedure;
    windowClass.lpszClassName = "VelkControlsTestParent";
    // A system colour index stands in for a brush when 1 is added to it.
    windowClass.hbrBackground = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    RegisterClass(&windowClass);
    commands.clear();
    colorRequests.clear();
    parent = CreateWindowEx(0, "VelkControlsTestParent", "parent", WS_POPUP | WS_VISIBLE, 20, 20, 400, 300, nullptr,
        nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    SetActiveWindow(parent);
    screen.Pump();
}

void ControlsTest::TearDown()
{
    ReleaseCapture();
    screen.SetIdleHandler(nullptr);
    // Takes the first top-level window until none is left, so each DestroyWindow must unlink its
    // window or the loop would not end.
    while (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD))
        DestroyWindow(top);
    screen.Pump();
    // Releases keys a test left down, without any key message being sent.
    for (int key = 1; key < 256; ++key)
        velk::win::SetKeyDownWithoutMessage(key, false);
}

HWND ControlsTest::Child(const char* className, DWORD style, int x, int y, int width, int height, const char* text, int id)
{
    HWND window = CreateWindowEx(0, className, text, style | WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    // Child returns a value, so a fatal assertion cannot be used here.
    EXPECT_NE(window, nullptr);
    SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_VAR_FONT)), TRUE);
    screen.Pump();
    return window;
}

POINT ControlsTest::Screen(HWND window, int x, int y) const
{
    POINT point { x, y };
    ClientToScreen(window, &point);
    return point;
}

void ControlsTest::ShiftKey(int key)
{
    screen.KeyDown(VK_SHIFT);
    screen.PressKey(key);
    screen.KeyUp(VK_SHIFT);
}

std::vector<WORD> ControlsTest::CodesOf(int id) const
{
    std::vector<WORD> codes;
    for (const Command& command : commands)
        if (command.id == id)
            codes.push_back(command.code);
    return codes;
}

} // namespace velk::widgets::test
