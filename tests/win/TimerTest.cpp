// Timers on the headless backend's virtual clock.

#include "tests/win/WinTest.h"

#include "platform/win/Timers.h"

namespace velk::win::test {
namespace {

// Watch installs a handler that appends to fired, and Fired filters that list by message. A window
// must be watched before the clock moves, or its ticks are missing from the list.
class Timers : public WinTest {
protected:
    // (window, id, clock) of every WM_TIMER and WM_SYSTIMER handled.
    std::vector<std::tuple<HWND, UINT_PTR, DWORD>> Fired(UINT message = WM_TIMER) const
    {
        std::vector<std::tuple<HWND, UINT_PTR, DWORD>> result;
        for (const Logged& entry : fired)
            if (entry.message == message)
                result.emplace_back(entry.window, entry.wParam, static_cast<DWORD>(entry.lParam));
        return result;
    }
    void Watch(HWND window)
    {
        // The lambda holds this, while the handler map is static and outlives the fixture;
        // WinTest::TearDown empties the map before the fixture goes.
        handlers[window] = [this](HWND self, UINT message, WPARAM id, LPARAM) -> std::optional<LRESULT> {
            // The clock at the moment of handling is stored in the lParam slot, in place of the
            // message's own lParam.
            if (message == WM_TIMER || message == WM_SYSTIMER)
                fired.push_back(Logged { self, message, id, static_cast<LPARAM>(GetTickCount()) });
            return std::nullopt;
        };
    }
    std::vector<Logged> fired;
};

TEST_F(Timers, DueTimersFireInOrderAtTheirMomentsAndOnlyWhenTimeMoves)
{
    HWND a = CreateTopLevel(0, 0, 10, 10);
    HWND b = CreateTopLevel(0, 0, 10, 10);
    Watch(a);
    Watch(b);
    EXPECT_EQ(SetTimer(a, 1, 100, nullptr), 1u);
    EXPECT_EQ(SetTimer(b, 7, 250, nullptr), 7u);
    // Both windows use id 1 without disturbing each other, since an id counts per window.
    EXPECT_EQ(SetTimer(b, 1, 100, nullptr), 1u);
    screen.Pump();
    EXPECT_TRUE(Fired().empty()) << "nothing is due before the clock moves";
    screen.AdvanceTime(99);
    EXPECT_TRUE(Fired().empty());
    // One step from 99 to 500 must deliver each missed tick at its own moment, not merge them:
    // five for each 100 ms timer and two for the 250 ms one.
    screen.AdvanceTime(401);
    // At 500, timer 7 goes first: it was scheduled for 500 (at 250) before the others (at 400).
    using Tick = std::tuple<HWND, UINT_PTR, DWORD>;
    std::vector<Tick> expected {
        { a, 1, 100 }, { b, 1, 100 }, { a, 1, 200 }, { b, 1, 200 }, { b, 7, 250 },
        { a, 1, 300 }, { b, 1, 300 }, { a, 1, 400 }, { b, 1, 400 }, { b, 7, 500 }, { a, 1, 500 }, { b, 1, 500 },
    };
    EXPECT_EQ(Fired(), expected);
}

TEST_F(Timers, SettingARunningIdRestartsItAndKillingStopsIt)
{
    HWND window = CreateTopLevel(0, 0, 10, 10);
    Watch(window);
    SetTimer(window, 1, 100, nullptr);
    screen.AdvanceTime(80);
    SetTimer(window, 1, 100, nullptr); // restarts: next due at 180, not 100
    // The clock goes from 80 to 230, which covers the tick at 180 but not the next one at 280.
    // Without the restart there would be two ticks, at 100 and 200.
    screen.AdvanceTime(150);
    ASSERT_EQ(Fired().size(), 1u);
    EXPECT_EQ(std::get<2>(Fired()[0]), 180u);
    EXPECT_TRUE(KillTimer(window, 1));
    EXPECT_FALSE(KillTimer(window, 1));
    screen.AdvanceTime(1000);
    EXPECT_EQ(Fired().size(), 1u);
}

TEST_F(Timers, SystemTimersAndWindowTimersAreSeparateAndDieWithTheWindow)
{
    HWND window = CreateTopLevel(0, 0, 10, 10);
    Watch(window);
    SetTimer(window, 1, 100, nullptr);
    SetSystemTimer(window, 1, 30);
    // The 30 ms timer ticks at 30, 60 and 90, the 100 ms one once at 100, although both have id 1.
    screen.AdvanceTime(100);
    EXPECT_EQ(Fired(WM_TIMER).size(), 1u);
    EXPECT_EQ(Fired(WM_SYSTIMER).size(), 3u);
    KillSystemTimer(window, 1);
    screen.AdvanceTime(100);
    EXPECT_EQ(Fired(WM_SYSTIMER).size(), 3u);
    EXPECT_EQ(Fired(WM_TIMER).size(), 2u);
    DestroyWindow(window);
    // The WM_TIMER timer was still running, so an empty result shows that destroying the window
    // removed it.
    EXPECT_EQ(NextTimerDue(), std::nullopt);
}

TEST_F(Timers, ShortIntervalsAreRaisedAndTimerProceduresAreCalled)
{
    static std::vector<DWORD> calls;
    // The vector is static because the captureless timer procedure must reach it, so a repeated
    // run would find old entries.
    calls.clear();
    // With no window and id 0 the call picks the id itself, and the result is needed to kill the
    // timer. The interval of 0 is raised to 10, hence ticks at 10 and 20 within 25 ms.
    UINT_PTR id = SetTimer(nullptr, 0, 0, [](HWND window, UINT message, UINT_PTR, DWORD time) {
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
        calls.push_back(time);
    });
    EXPECT_NE(id, 0u);
    screen.AdvanceTime(25);
    EXPECT_EQ(calls, (std::vector<DWORD> { 10, 20 }));
    // No window owns this timer, so the window cleanup in TearDown would not end it.
    KillTimer(nullptr, id);
}

} // namespace
} // namespace velk::win::test
