// The window-system fixture: the headless screen and the recording test window class.

#include "tests/win/WinTest.h"

#include "platform/gfx/Color.h"
#include "platform/win/Timers.h"

#include <algorithm>

namespace velk::win::test {

// Gives a test two window classes that share one procedure, which records a message, offers it to
// the window's handler and falls back to DefWindowProc. The log and the handler map are static
// because the procedure is a plain function with no fixture object to reach them through, so SetUp
// and TearDown empty them between tests.
std::vector<Logged> WinTest::log;
std::map<HWND, Handler> WinTest::handlers;

LRESULT WinTest::CALLBACK_Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recording comes before the handler runs, so a message stands in the log ahead of those sent
    // while handling it.
    log.push_back(Logged { window, message, wParam, lParam });
    auto found = handlers.find(window);
    if (found != handlers.end()) {
        Handler handler = found->second; // a copy: the handler may replace itself
        if (std::optional<LRESULT> result = handler(window, message, wParam, lParam))
            return *result;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void WinTest::SetUp()
{
    for (const char* name : { ClassName, DoubleClickClassName }) {
        WNDCLASS windowClass {};
        windowClass.lpfnWndProc = CALLBACK_Procedure;
        windowClass.lpszClassName = name;
        // This compares pointers, not text, which works because name was copied from these same
        // constants.
        windowClass.style = name == DoubleClickClassName ? CS_DBLCLKS : 0;
        windowClass.hbrBackground = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
        windowClass.cbWndExtra = 16;
        RegisterClass(&windowClass);
    }
    log.clear();
    handlers.clear();
}

void WinTest::TearDown()
{
    ReleaseCapture();
    SetFocus(nullptr);
    // Handlers go before the windows do, so that a test's own reactions to WM_DESTROY do not run
    // during the clean-up.
    handlers.clear();
    // The first window is asked for afresh on each pass, since destroying an owner also destroys
    // its owned windows and a saved list could hold dead handles.
    while (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD))
        DestroyWindow(top);
    screen.Pump();
    MSG leftover;
    while (PeekMessage(&leftover, nullptr, 0, 0, PM_REMOVE)) { }
    for (int key = 1; key < 256; ++key)
        SetKeyDownWithoutMessage(key, false);
    // The log is cleared last because destroying the windows above has filled it again.
    log.clear();
}

HWND WinTest::CreateTopLevel(int x, int y, int width, int height, DWORD style, DWORD exStyle, const char* className)
{
    HWND window = CreateWindowEx(exStyle, className, "top", style, x, y, width, height, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    return window;
}

HWND WinTest::CreateChild(HWND parent, int x, int y, int width, int height, DWORD style, int id, DWORD exStyle, const char* className)
{
    HWND window = CreateWindowEx(exStyle, className, "child", style, x, y, width, height, parent,
        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    return window;
}

std::vector<Logged> WinTest::LogOf(std::initializer_list<UINT> messages) const
{
    // An empty message list selects the whole log, in the order received.
    std::vector<Logged> result;
    for (const Logged& entry : log)
        if (messages.size() == 0 || std::find(messages.begin(), messages.end(), entry.message) != messages.end())
            result.push_back(entry);
    return result;
}

std::vector<UINT> WinTest::MessagesTo(HWND window, std::initializer_list<UINT> messages) const
{
    std::vector<UINT> result;
    for (const Logged& entry : LogOf(messages))
        if (entry.window == window)
            result.push_back(entry.message);
    return result;
}

POINT ScreenPointOf(HWND window, int clientX, int clientY)
{
    POINT point { clientX, clientY };
    ClientToScreen(window, &point);
    return point;
}

} // namespace velk::win::test
