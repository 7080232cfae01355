// The headless backend's clock and modal loops, and the text conversion at the desktop boundary.

#include "platform/backend/Headless.h"
#include "platform/backend/SdlBackend.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velk::backend {
namespace {

TEST(HeadlessBackend, IsTheDriverWhileItLivesAndItsClockMovesOnlyWhenTold)
{
    {
        // The inner block ends the backend's life before the last check, which needs it gone to
        // see the built-in driver's 1024 again.
        auto backend = Backend::Create(BackendKind::Headless, SIZE { 640, 480 });
        ASSERT_NE(backend, nullptr);
        EXPECT_EQ(&win::CurrentDriver(), backend.get());
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
        EXPECT_EQ(GetTickCount(), 0u);
        backend->AdvanceTime(1234);
        EXPECT_EQ(GetTickCount(), 1234u);
        backend->Pump();
        EXPECT_EQ(GetTickCount(), 1234u);
    }
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024) << "the built-in driver is back";
}

TEST(HeadlessBackend, AModalLoopRunsOnTheIdleHandlerAndEndsWhenItHasNothingMore)
{
    HeadlessBackend backend;
    // Static so that the callback can reach it without a capture, as a lambda passed as a plain
    // function pointer must. It is set to zero separately because its value would survive into a
    // repeated run of the test.
    static int timerTicks;
    timerTicks = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) { timerTicks++; });
    int idleCalls = 0;
    backend.SetIdleHandler([&] {
        // Calls 1 to 3 each advance the clock by the timer's full period of 100 and so bring one
        // tick each; call 4 returns false and ends the loop. That gives the 4 calls and 3 ticks
        // expected below.
        if (++idleCalls > 3)
            return false;
        backend.AdvanceTime(100); // as a script would while a dialog waits
        return true;
    });
    // A modal loop of its own: it only ends through WM_QUIT or the driver running dry.
    MSG message;
    int loops = 0;
    while (GetMessage(&message, nullptr, 0, 0))
        ++loops;
    EXPECT_EQ(idleCalls, 4);
    EXPECT_EQ(timerTicks, 3) << "the idle handler's time reached the timer inside the loop";
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    KillTimer(nullptr, timer);

    backend.SetIdleHandler(nullptr);
    // The first loop takes the posted quit and returns its code, 3. The second finds neither a
    // message nor an idle handler and returns 0.
    PostQuitMessage(3);
    EXPECT_EQ(win::RunMessageLoop(), 3);
    EXPECT_EQ(win::RunMessageLoop(), 0) << "without a driver to wait for, the loop ends at once";
}

TEST(WindowBackend, WithoutADisplayItRefusesAndSaysWhy)
{
    if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr)
        GTEST_SKIP() << "a display is at hand; the window backend is tested under Xvfb";
    std::string error;
    EXPECT_EQ(Backend::Create(BackendKind::Window, Backend::DefaultScreen, &error), nullptr);
    EXPECT_NE(error.find("display"), std::string::npos) << error;
}

TEST(TextConversion, Windows1252AndUtf8)
{
    // The third row covers the range where Windows-1252 departs from Latin-1: 0x80 is U+20AC and
    // 0x9F is U+0178, while 0xFF keeps its value as U+00FF. Copying byte values as code points
    // would fail on it.
    struct Case {
        std::string windows1252;
        std::string utf8;
    } cases[] = {
        { "plain", "plain" },
        { "\xE9t\xE9", "\xC3\xA9t\xC3\xA9" },
        { "\x80 \x9F \xFF", "\xE2\x82\xAC \xC5\xB8 \xC3\xBF" },
        { "", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8FromWindows1252(c.windows1252), c.utf8);
        // Starts at -1 so that the zero below shows the function has written it.
        int unmapped = -1;
        EXPECT_EQ(Windows1252FromUtf8(c.utf8, &unmapped), c.windows1252);
        EXPECT_EQ(unmapped, 0);
    }
    // Characters without a code are dropped and counted by character, not by byte: the arrow's
    // three bytes and the emoji's four make 2.
    int unmapped = 0;
    EXPECT_EQ(Windows1252FromUtf8("a\xE2\x86\x92" "b\xF0\x9F\x98\x80", &unmapped), std::string("ab"))
        << "an arrow and an emoji have no code";
    EXPECT_EQ(unmapped, 2);
    // Malformed input gives no result at all, unlike characters that merely have no code. 0xC3
    // announces a second byte, and 0xFF cannot occur in UTF-8.
    EXPECT_EQ(Windows1252FromUtf8("\xC3", &unmapped), std::nullopt) << "cut off";
    EXPECT_EQ(Windows1252FromUtf8("\xC3(", &unmapped), std::nullopt) << "not a continuation byte";
    EXPECT_EQ(Windows1252FromUtf8("\xFF", &unmapped), std::nullopt);
}

} // namespace
} // namespace velk::backend
