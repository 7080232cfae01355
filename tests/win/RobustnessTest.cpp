// A long, seeded run of random operations, with handlers that destroy, re-parent and re-enter
// windows while messages are under way. The window system must neither crash (the sanitizer
// build watches every access) nor leave focus, capture or the tree pointing at dead windows.

#include "tests/win/WinTest.h"

#include "platform/win/Caret.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Timers.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowStyles.h"

#include <cstdlib>
#include <random>

namespace velk::win::test {
namespace {

// Throws seeded random window operations at the system and checks at intervals that what it
// reports still names live windows. Step performs one operation and remembers the windows it
// creates in windows, about half of them with a Misbehave handler that performs further operations
// from inside messages. Steps and handlers draw from the same generator, so adding, removing or
// reordering a single Pick changes the run after it. Between two calls of CheckInvariants, damage
// shows only as a crash or a sanitizer report.
class Robustness : public WinTest {
protected:
    // Fixed so that every run is the same; VELK_ROBUSTNESS_SEED explores other runs by hand.
    std::mt19937 random { std::getenv("VELK_ROBUSTNESS_SEED") ? static_cast<unsigned>(std::atoi(std::getenv("VELK_ROBUSTNESS_SEED"))) : 20261220u };
    std::vector<HWND> windows;

    // Gives 0 to count - 1. The count must be at least 1, which is why AnyWindow tests for an
    // empty list before it picks from it.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    HWND AnyWindow()
    {
        // About one pick in ten, and each pick while the list is empty, gives a made-up handle
        // from 0x10000 to 0x11387. It may name a live window, a dead one or none, so the calls get
        // bad handles too.
        if (windows.empty() || Pick(10) == 0)
            return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10000 + Pick(5000))); // maybe stale
        return windows[static_cast<std::size_t>(Pick(static_cast<int>(windows.size())))];
    }
    POINT AnyPoint() { return POINT { Pick(400) - 50, Pick(400) - 50 }; }

    // Handlers that misbehave: destroy themselves or others, send back, take the capture.
    void Misbehave(HWND window)
    {
        handlers[window] = [this](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            // Any message may be the one: creation, destruction, focus and capture changes included.
            (void)message;
            // Ten of the thirty values act, so about one message in three misbehaves. The two
            // destroying cases return 0 and swallow the message; the others act and then let it go
            // on, in a system whose state may just have changed.
            switch (Pick(30)) {
            case 0:
                DestroyWindow(self);
                return 0;
            case 1:
                DestroyWindow(AnyWindow());
                return 0;
            case 2:
                SendMessage(AnyWindow(), WM_USER, 0, 0);
                return std::nullopt;
            case 3:
                SetCapture(self);
                return std::nullopt;
            case 4:
                SetFocus(AnyWindow());
                return std::nullopt;
            case 5:
                ShowWindow(AnyWindow(), Pick(2) ? SW_HIDE : SW_SHOW);
                return std::nullopt;
            case 6:
                // The pick can be the window itself or one of its descendants, which would turn
                // the tree into a loop if it were carried out.
                SetParent(self, Pick(2) ? AnyWindow() : nullptr);
                return std::nullopt;
            case 7:
                EnableWindow(AnyWindow(), Pick(2));
                return std::nullopt;
            case 8:
                screen.Pump(); // a nested loop inside a handler
                return std::nullopt;
            case 9:
                SetScrollPos(self, SB_VERT, Pick(100), TRUE);
                return std::nullopt;
            default:
                return std::nullopt;
            }
        };
    }

    void Step()
    {
        // Handlers destroy windows too, so the list is swept here instead of at each
        // DestroyWindow.
        std::erase_if(windows, [](HWND window) { return !IsWindow(window); });
        switch (Pick(22)) {
        case 0:
        case 1: {
            // A null parent gives a top-level window and is forced while the list is empty.
            // AnyWindow may still return a stale handle, so creation can fail and the result is
            // checked before it is kept.
            HWND parent = Pick(3) == 0 || windows.empty() ? nullptr : AnyWindow();
            DWORD style = (parent ? WS_CHILD : WS_POPUP) | (Pick(4) ? WS_VISIBLE : 0) | (Pick(3) == 0 ? WS_VSCROLL : 0)
                | (Pick(4) == 0 ? WS_BORDER : 0) | (Pick(8) == 0 ? WS_DISABLED : 0);
            HWND window = CreateWindowEx(Pick(4) == 0 ? WS_EX_CLIENTEDGE : 0, Pick(2) ? ClassName : DoubleClickClassName, "w",
                style, Pick(300), Pick(300), Pick(200), Pick(200), parent, nullptr, nullptr, nullptr);
            if (window != nullptr) {
                windows.push_back(window);
                if (Pick(2))
                    Misbehave(window);
            }
            break;
        }
        case 2:
            DestroyWindow(AnyWindow());
            break;
        case 3:
            SetFocus(AnyWindow());
            break;
        case 4:
            SetCapture(AnyWindow());
            break;
        case 5:
            ReleaseCapture();
            break;
        case 6:
            screen.MoveMouse(AnyPoint());
            break;
        case 7:
            screen.Click(AnyPoint(), Pick(3) ? MouseButton::Left : MouseButton::Right);
            break;
        case 8:
            screen.PressKey(Pick(2) ? VK_DOWN : 'A' + Pick(26));
            break;
        case 9:
            screen.TypeText("xy");
            break;
        case 10:
            SetTimer(AnyWindow(), static_cast<UINT_PTR>(Pick(3)), static_cast<UINT>(10 + Pick(100)), nullptr);
            break;
        case 11:
            screen.AdvanceTime(static_cast<DWORD>(Pick(300)));
            break;
        case 12:
            SetParent(AnyWindow(), Pick(3) ? AnyWindow() : nullptr);
            break;
        case 13:
            SetWindowPos(AnyWindow(), Pick(2) ? HWND_TOP : AnyWindow(), Pick(300), Pick(300), Pick(200), Pick(200),
                Pick(2) ? SWP_NOZORDER : 0);
            break;
        case 14:
            InvalidateRect(AnyWindow(), nullptr, Pick(2));
            break;
        case 15:
            // The maximum is 0, 50 or 100; 0 leaves an empty range, which takes the bar away and
            // can change the client size.
            SetScrollRange(AnyWindow(), SB_VERT, 0, Pick(3) * 50, TRUE);
            break;
        case 16:
            EnableWindow(AnyWindow(), Pick(2));
            break;
        case 17:
            PostMessage(AnyWindow(), WM_USER, 0, 0);
            break;
        case 18:
            if (Pick(2))
                CreateCaret(AnyWindow(), nullptr, 1, 10);
            else
                ShowCaret(nullptr);
            break;
        case 19:
            (void)screen.Screenshot();
            break;
        case 20: {
            // Hold the button on whatever is there (a scroll bar perhaps), let time pass, release.
            POINT point = AnyPoint();
            screen.PressButton(MouseButton::Left, point);
            screen.AdvanceTime(static_cast<DWORD>(Pick(400)));
            screen.MoveMouse(AnyPoint());
            screen.ReleaseButton(MouseButton::Left, AnyPoint());
            break;
        }
        default:
            screen.Pump();
            break;
        }
    }

    void CheckInvariants()
    {
        EXPECT_TRUE(GetFocus() == nullptr || IsWindow(GetFocus()));
        EXPECT_TRUE(GetCapture() == nullptr || IsWindow(GetCapture()));
        EXPECT_TRUE(GetActiveWindow() == nullptr || IsWindow(GetActiveWindow()));
        for (HWND window : windows) {
            // A window may have died during the current step, after the sweep at its start.
            if (!IsWindow(window))
                continue;
            // Follows the child and sibling links and asks each child for its parent, so a window
            // moved or destroyed halfway shows up as a dead link or a mismatch.
            for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
                EXPECT_TRUE(IsWindow(child));
                EXPECT_EQ(GetAncestor(child, GA_PARENT), window);
            }
        }
    }
};

TEST_F(Robustness, RandomOperationsWithMisbehavingHandlersLeaveAConsistentSystem)
{
    for (int round = 0; round < 3000; ++round) {
        Step();
        if (round % 100 == 99)
            CheckInvariants();
    }
    CheckInvariants();
    DestroyCaret();
}

} // namespace
} // namespace velk::win::test
