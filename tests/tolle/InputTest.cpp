// The button's input through the headless screen: the looks that pressing, dragging, the space
// bar and the focus give, when a release clicks, and the order of the events.

#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"
#include "tests/tolle/ButtonFixture.h"
#include "tolle/ButtonFace.h"

namespace tolletest {
namespace {

using tolle::FaceState;

// Drives a button that has a real window on a popup form, using screen input alone. Set-up
// activates the button in place, lets it paint once and then empties the recordings, so a test
// sees just what its own input causes. Input in screen coordinates goes through the headless
// screen to the button, and the outcome is read in three places: the button's look, the recorded
// master calls and the recorded event ids. Tear-down has to deactivate the button before the form
// is destroyed.
LRESULT InputFormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProc(window, message, wParam, lParam);
}

// A Next Record button at (10, 10), 80 by 30, on a form at the screen's top-left.
class ButtonInput : public ButtonFixture {
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        // RegisterClass refuses a name that is already registered in the process, so the static
        // runs it once and each later test in the same process reuses the result.
        static const bool registered = [] {
            WNDCLASS windowClass {};
            windowClass.lpfnWndProc = InputFormProcedure;
            windowClass.lpszClassName = "VelkButtonInputForm";
            return ::RegisterClass(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        form = ::CreateWindowEx(0, "VelkButtonInputForm", "form", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
        site->window = form;
        button = NewButton();
        Put(*button, "DataSource", Variant("People"));
        Put(*button, "DataAction", Variant(std::int16_t {5}));
        // The popup form has no frame and sits at (0, 0), so a screen point less (10, 10) is a
        // client point of the button: (50, 25) becomes (40, 15) in a client area of 80 by 30.
        RECT position {10, 10, 90, 40};
        ASSERT_EQ(button->InPlaceActivate(&position), com::S_OK);
        // The first paint links the button to the master. Pumping before the two clears keeps that
        // link call and the start-up events out of what the tests count.
        screen.Pump();
        master.Clear();
        events.clear();
    }
    void TearDown() override
    {
        // DestroyWindow also destroys child windows, so the button gives up its window first,
        // while the form is still there.
        button->InPlaceDeactivate();
        ::DestroyWindow(form);
        ButtonFixture::TearDown();
    }

    HWND form = nullptr;
    ComPtr<CTolleCtrl> button;
};

TEST_F(ButtonInput, DraggingOffThePressedButtonShowsFocusAndReleasingOutsideDoesNotClick)
{
    screen.PressButton(win::MouseButton::Left, POINT {50, 25});
    EXPECT_EQ(button->Look(), FaceState::Down);
    // The capture is what brings moves outside the button's window to the button. Without it the
    // move to (200, 150) would go to the form and the look would stay Down.
    EXPECT_EQ(::GetCapture(), button->m_hWnd);
    EXPECT_EQ(::GetFocus(), button->m_hWnd);
    screen.MoveMouse(POINT {200, 150});
    EXPECT_EQ(button->Look(), FaceState::Focus);
    screen.MoveMouse(POINT {60, 30});
    EXPECT_EQ(button->Look(), FaceState::Down);
    screen.MoveMouse(POINT {5, 30}); // left of the button
    EXPECT_EQ(button->Look(), FaceState::Focus);
    screen.ReleaseButton(win::MouseButton::Left, POINT {5, 30});
    EXPECT_EQ(button->Look(), FaceState::Focus);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_TRUE(master.calls.empty());
    EXPECT_EQ(Count(com::DISPID_CLICK), 0);
}

// A window 80 wide covers client x from 0 to 79, so a release at x = 80 reaches the button through
// the capture alone. The button still counts that point as inside, unlike PtInRect, which leaves
// out the right and bottom edges. On the left, screen x = 9 is client -1 and outside.
TEST_F(ButtonInput, RightAndBottomEdgesCountAsInside)
{
    // Client (80, 15) and (40, 30) are the right and bottom edges; one further is outside.
    const std::pair<POINT, bool> releases[] = {
        {{90, 25}, true}, {{50, 40}, true}, {{90, 40}, true}, {{91, 25}, false}, {{50, 41}, false}, {{9, 25}, false}};
    for (const auto& [point, clicks] : releases) {
        master.Clear();
        events.clear();
        screen.AdvanceTime(2000); // so that the next press is no double click
        screen.PressButton(win::MouseButton::Left, POINT {50, 25});
        screen.MoveMouse(point);
        EXPECT_EQ(button->Look(), clicks ? FaceState::Down : FaceState::Focus) << point.x << "," << point.y;
        screen.ReleaseButton(win::MouseButton::Left, point);
        EXPECT_EQ(Count(com::DISPID_CLICK), clicks ? 1 : 0) << point.x << "," << point.y;
        EXPECT_EQ(master.calls.size(), clicks ? 1u : 0u) << point.x << "," << point.y;
    }
}

TEST_F(ButtonInput, LeftClickFiresMouseDownThenClickAndTheActionThenMouseUp)
{
    screen.PressButton(win::MouseButton::Left, POINT {50, 25});
    const std::size_t pressed = events.size();
    EXPECT_EQ(master.calls.size(), 0u);
    screen.ReleaseButton(win::MouseButton::Left, POINT {50, 25});
    std::vector<com::DISPID> buttons;
    // Keeps just the three ids whose order matters here, so other events fired in between do not
    // disturb the comparison.
    for (com::DISPID id : events)
        if (id == com::DISPID_MOUSEDOWN || id == com::DISPID_CLICK || id == com::DISPID_MOUSEUP)
            buttons.push_back(id);
    EXPECT_EQ(buttons, (std::vector<com::DISPID> {com::DISPID_MOUSEDOWN, com::DISPID_CLICK, com::DISPID_MOUSEUP}));
    EXPECT_GT(pressed, 0u);
    EXPECT_EQ(master.calls, (std::vector<std::string> {"SkipRecords 1"}));
    EXPECT_EQ(button->Look(), FaceState::Focus);
}

TEST_F(ButtonInput, BothClicksOfADoubleClickCarryOutTheAction)
{
    // The second press may come as a double-click message in place of a button-down. The counts
    // demand that it also works as a full press: two MouseDown, two Click and two MouseUp, with
    // one DblClick on top.
    screen.DoubleClick(POINT {50, 25});
    EXPECT_EQ(master.calls, (std::vector<std::string> {"SkipRecords 1", "SkipRecords 1"}));
    EXPECT_EQ(Count(com::DISPID_CLICK), 2);
    EXPECT_EQ(Count(com::DISPID_DBLCLICK), 1);
    EXPECT_EQ(Count(com::DISPID_MOUSEDOWN), 2);
    EXPECT_EQ(Count(com::DISPID_MOUSEUP), 2);
    EXPECT_EQ(button->Look(), FaceState::Focus);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ButtonInput, SpaceBarPressesAndClicksWithoutKeyEvents)
{
    ::SetFocus(button->m_hWnd);
    EXPECT_EQ(button->Look(), FaceState::Focus);
    // Cleared after the focus change, so the counts below hold only what the keys cause.
    events.clear();
    screen.KeyDown(VK_SPACE);
    EXPECT_EQ(button->Look(), FaceState::Down);
    EXPECT_TRUE(master.calls.empty());
    screen.KeyUp(VK_SPACE);
    EXPECT_EQ(button->Look(), FaceState::Focus);
    EXPECT_EQ(master.calls, (std::vector<std::string> {"SkipRecords 1"}));
    EXPECT_EQ(Count(com::DISPID_CLICK), 1);
    EXPECT_EQ(Count(com::DISPID_KEYDOWN), 0);
    EXPECT_EQ(Count(com::DISPID_KEYUP), 0);

    // Any other key goes the platform's way.
    screen.KeyDown('A');
    screen.KeyUp('A');
    EXPECT_EQ(Count(com::DISPID_KEYDOWN), 1);
    EXPECT_EQ(Count(com::DISPID_KEYUP), 1);
    EXPECT_EQ(button->Look(), FaceState::Focus);
}

// Enter clicks the focused button, as on the desktop, after its KeyDown.
TEST_F(ButtonInput, EnterClicksTheFocusedButtonOnce)
{
    ::SetFocus(button->m_hWnd);
    events.clear();
    screen.KeyDown(VK_RETURN);
    // The key goes down and up before anything is counted, so a second click on the release would
    // show as two.
    screen.KeyUp(VK_RETURN);
    EXPECT_EQ(master.calls, (std::vector<std::string> {"SkipRecords 1"}));
    EXPECT_EQ(Count(com::DISPID_CLICK), 1);
    EXPECT_EQ(Count(com::DISPID_KEYDOWN), 1);
    EXPECT_EQ(button->Look(), FaceState::Focus);
}

TEST_F(ButtonInput, ScalingButtonWithAWindowLoadsItsIconThroughTheWindowsModule)
{
    Put(*button, "DefaultBitmaps", Variant(std::int16_t {5}));
    Put(*button, "ScaleButton", Variant(true));
    ASSERT_NE(button->WindowModule(), nullptr);
    tolle::SelectPicture(*button, FaceState::Disabled, true);
    ASSERT_EQ(button->BuiltinPicture().GetType(), PICTYPE_ICON);
    // The expected icon has the id 824 + 5 = 829, the 5 matching DefaultBitmaps. Pixels are
    // compared because two loads of one resource need not give the same icon object.
    EXPECT_EQ(button->BuiltinPicture().GetImage().Icon()->color.Pixels(),
              tolle::TolleModule().IconResource(824 + 5).Icon()->color.Pixels());
}

TEST_F(ButtonInput, FocusGivesTheFocusLookAndLosingItTheUpLook)
{
    // Activation in SetUp shows the button without giving it the focus, hence Up and not Focus.
    EXPECT_EQ(button->Look(), FaceState::Up);
    ::SetFocus(button->m_hWnd);
    EXPECT_EQ(button->Look(), FaceState::Focus);
    ::SetFocus(form);
    EXPECT_EQ(button->Look(), FaceState::Up);
}

} // namespace
} // namespace tolletest
