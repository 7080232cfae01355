// The system button: clicks and state changes of each kind, presses cancelled outside, radio
// groups, keys and double clicks.

#include "tests/widgets/ControlsTest.h"

#include "platform/gfx/Color.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Static.h"
#include "platform/win/Painting.h"

namespace velk::widgets::test {

namespace {

using ButtonTest = ControlsTest;

// One button kind with the check state expected after each click; the length of the list also sets
// how many clicks are made.
struct ClickCase {
    DWORD kind;
    std::vector<UINT> statesAfterEachClick;
};

TEST_F(ButtonTest, ClickChangesTheStateOfAutomaticKindsAndAlwaysNotifies)
{
    // Automatic kinds step through their states by themselves, and an automatic radio button stays
    // checked on a second click. The manual kinds and the push button keep their state, since
    // changing it is left to the parent.
    const ClickCase cases[] = {
        { BS_AUTOCHECKBOX, { BST_CHECKED, BST_UNCHECKED, BST_CHECKED } },
        { BS_AUTO3STATE, { BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED } },
        { BS_CHECKBOX, { BST_UNCHECKED, BST_UNCHECKED } },
        { BS_3STATE, { BST_UNCHECKED } },
        { BS_RADIOBUTTON, { BST_UNCHECKED, BST_UNCHECKED } },
        { BS_AUTORADIOBUTTON, { BST_CHECKED, BST_CHECKED } },
        { BS_PUSHBUTTON, { BST_UNCHECKED } },
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // Every round uses id 31, so notifications of the previous kind must not be counted again.
        commands.clear();
        HWND button = Child("Button", c.kind | WS_GROUP, 10, 10, 120, 20, "Choice", 31);
        for (UINT expected : c.statesAfterEachClick) {
            Click(button, 5, 10);
            screen.AdvanceTime(1000); // so that the next click is not a double click
            EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(expected));
        }
        // One BN_CLICKED per click whether or not the state changed: three for BS_AUTOCHECKBOX,
        // one for BS_3STATE.
        EXPECT_EQ(CodesOf(31), std::vector<WORD>(c.statesAfterEachClick.size(), BN_CLICKED));
        DestroyWindow(button);
    }
}

TEST_F(ButtonTest, ReleasingOutsideCancelsThePress)
{
    HWND button = Child("Button", BS_AUTOCHECKBOX, 10, 10, 100, 20, "Box", 32);
    screen.PressButton(win::MouseButton::Left, Screen(button, 5, 5));
    EXPECT_TRUE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_EQ(GetFocus(), button);
    // The button is 100 wide, so x = 150 is outside. The pushed state goes at once, although the
    // mouse button is still down.
    screen.MoveMouse(Screen(button, 150, 5));
    EXPECT_FALSE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    screen.ReleaseButton(win::MouseButton::Left, Screen(button, 150, 5));
    EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(CodesOf(32).empty());
    // A cancelled press must give up the mouse capture too, or later mouse input would still go to
    // this button.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, AutomaticRadioButtonsUncheckTheirGroupOnly)
{
    // WS_GROUP on A1 and B1 starts a group each, so A1, A2 and the manual A3 belong together and
    // B1 and B2 form the second group.
    HWND a1 = Child("Button", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 100, 16, "A1", 41);
    HWND a2 = Child("Button", BS_AUTORADIOBUTTON, 10, 30, 100, 16, "A2", 42);
    HWND manual = Child("Button", BS_RADIOBUTTON, 10, 50, 100, 16, "A3", 43);
    HWND b1 = Child("Button", BS_AUTORADIOBUTTON | WS_GROUP, 10, 70, 100, 16, "B1", 44);
    HWND b2 = Child("Button", BS_AUTORADIOBUTTON, 10, 90, 100, 16, "B2", 45);
    SendMessage(manual, BM_SETCHECK, BST_CHECKED, 0);
    // B1 is clicked first, so that the later clicks in the other group could wrongly clear it.
    Click(b1);
    Click(a1);
    Click(a2);
    EXPECT_EQ(SendMessage(a1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(a2, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(manual, BM_GETCHECK, 0, 0), BST_CHECKED) << "only automatic buttons are unchecked";
    EXPECT_EQ(SendMessage(b1, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group keeps its choice";
    EXPECT_EQ(SendMessage(b2, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(CodesOf(42), std::vector<WORD> { BN_CLICKED });
    // A1 reports its own click but not being unchecked by A2, and checking A3 by message reports
    // nothing.
    EXPECT_TRUE(CodesOf(41).size() == 1 && CodesOf(43).empty());
}

TEST_F(ButtonTest, SpaceClicksOnReleaseAndEnterClicksPushButtons)
{
    HWND box = Child("Button", BS_AUTOCHECKBOX, 10, 10, 100, 16, "Box", 51);
    HWND push = Child("Button", BS_PUSHBUTTON, 10, 40, 80, 24, "Push", 52);
    SetFocus(box);
    // Key down and key up are sent apart, to show that the press alone pushes the box in without a
    // notification.
    screen.KeyDown(VK_SPACE);
    EXPECT_TRUE(SendMessage(box, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_TRUE(CodesOf(51).empty());
    screen.KeyUp(VK_SPACE);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(CodesOf(51), std::vector<WORD> { BN_CLICKED });
    Key(VK_RETURN);
    EXPECT_EQ(CodesOf(51).size(), 1u) << "Enter does not click a check box";
    SetFocus(push);
    // Enter and Space each add one click on the push button.
    Key(VK_RETURN);
    Key(VK_SPACE);
    EXPECT_EQ(CodesOf(52), (std::vector<WORD> { BN_CLICKED, BN_CLICKED }));
}

TEST_F(ButtonTest, DoubleClickNotifiesManualRadioButtonsAndNotifyStyles)
{
    struct Case {
        DWORD style;
        std::vector<WORD> codes;
    };
    // Without BS_NOTIFY a push button or check box treats the second press as one more click. With
    // BS_NOTIFY it reports the double click, and the focus it gained before the first click. A
    // manual radio button reports the double click without that style.
    const Case cases[] = {
        { BS_PUSHBUTTON, { BN_CLICKED, BN_CLICKED } },
        { BS_PUSHBUTTON | BS_NOTIFY, { BN_SETFOCUS, BN_CLICKED, BN_DOUBLECLICKED } },
        { BS_RADIOBUTTON, { BN_CLICKED, BN_DOUBLECLICKED } },
        { BS_AUTOCHECKBOX, { BN_CLICKED, BN_CLICKED } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        commands.clear();
        HWND button = Child("Button", c.style, 10, 10, 100, 20, "Twice", 61);
        screen.DoubleClick(Screen(button, 5, 5));
        // Compared before the button is destroyed, so that nothing sent during its destruction can
        // count.
        EXPECT_EQ(CodesOf(61), c.codes);
        DestroyWindow(button);
        // Puts the focus back on the parent, so each round starts alike.
        SetFocus(parent);
    }
}

TEST_F(ButtonTest, DisabledButtonsIgnoreClicksAndBmClick)
{
    HWND button = Child("Button", BS_AUTOCHECKBOX | WS_DISABLED, 10, 10, 100, 20, "Off", 71);
    Click(button);
    SendMessage(button, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(CodesOf(71).empty());
    EnableWindow(button, TRUE);
    // The same message works once the window is enabled, which shows that the disabled state alone
    // had blocked it.
    SendMessage(button, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(CodesOf(71), std::vector<WORD> { BN_CLICKED });
}

TEST_F(ButtonTest, SetCheckKeepsToTheStatesOfTheKind)
{
    HWND push = Child("Button", BS_PUSHBUTTON, 10, 10, 80, 20, "Push", 81);
    HWND two = Child("Button", BS_CHECKBOX, 10, 40, 80, 20, "Two", 82);
    HWND three = Child("Button", BS_3STATE, 10, 70, 80, 20, "Three", 83);
    // Each kind maps the state to what it can hold: the push button ignores it, the two-state box
    // turns indeterminate into checked, and the three-state box keeps it.
    SendMessage(push, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(two, BM_SETCHECK, BST_INDETERMINATE, 0);
    SendMessage(three, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(two, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    EXPECT_TRUE(commands.empty()) << "setting the state is not a click";
}

TEST_F(ButtonTest, PushButtonsAskForButtonColoursAndTheOthersForStaticOnes)
{
    HWND push = Child("Button", BS_PUSHBUTTON, 10, 10, 80, 20, "Push", 91);
    HWND box = Child("Button", BS_CHECKBOX, 10, 40, 80, 20, "Box", 92);
    HWND group = Child("Button", BS_GROUPBOX, 100, 10, 80, 60, "Group", 93);
    // Drops requests made while the controls were being created; the repaint below brings fresh
    // ones.
    colorRequests.clear();
    for (HWND window : { push, box, group })
        InvalidateRect(window, nullptr, TRUE);
    screen.Pump();
    // Finds the first colour message a window sent. A control that never asked gives 0, which
    // matches neither expected message. Writing UINT { 0 } keeps both returns of one type, as the
    // lambda's deduced return type requires.
    auto askedWith = [&](HWND window) {
        for (const auto& [message, from] : colorRequests)
            if (from == window)
                return message;
        return UINT { 0 };
    };
    EXPECT_EQ(askedWith(push), WM_CTLCOLORBTN);
    EXPECT_EQ(askedWith(box), WM_CTLCOLORSTATIC);
    EXPECT_EQ(askedWith(group), WM_CTLCOLORSTATIC);
}

TEST_F(ButtonTest, DefaultPushButtonHasABlackFrameAndFocusShowsADottedRectangle)
{
    HWND plain = Child("Button", BS_PUSHBUTTON, 10, 10, 80, 24, "", 95);
    HWND standard = Child("Button", BS_DEFPUSHBUTTON, 100, 10, 80, 24, "", 96);
    // Taken before the focus is set, so the corners show the plain and default looks alone. The
    // mask drops the top byte and leaves the colour.
    gfx::Surface shot = screen.Screenshot();
    POINT plainCorner = Screen(plain, 0, 0);
    POINT defaultCorner = Screen(standard, 0, 0);
    EXPECT_NE(shot.At(plainCorner.x, plainCorner.y) & 0xFFFFFF, 0x000000u) << "a plain button has no frame";
    EXPECT_EQ(shot.At(defaultCorner.x, defaultCorner.y) & 0xFFFFFF, 0x000000u) << "default: black frame";
    SetFocus(plain);
    shot = screen.Screenshot();
    POINT focus = Screen(plain, 4, 12); // the left side of the focus rectangle, 4 pixels in
    EXPECT_NE(shot.At(focus.x, focus.y) & 0xFFFFFF, 0xC0C0C0u);
}

TEST_F(ButtonTest, GroupBoxIsSeeThroughAndLetsTheMouseThrough)
{
    // Covers both controls made below and lies above them, so it must paint no more than its frame
    // and caption and pass mouse input on.
    HWND group = Child("Button", BS_GROUPBOX, 10, 10, 200, 100, "Group", 97);
    // Created after the group box, so below it in the z-order, as in a template.
    HWND inner = Child("Button", BS_AUTOCHECKBOX, 20, 40, 100, 20, "Inside", 98);
    // A solid square as a probe: its centre stays black only if the group box does not paint over
    // it.
    HWND black = Child("Static", SS_BLACKRECT, 150, 40, 20, 20, "", 99);
    gfx::Surface shot = screen.Screenshot();
    POINT inside = Screen(black, 10, 10);
    EXPECT_EQ(shot.At(inside.x, inside.y) & 0xFFFFFF, 0x000000u) << "a control inside the frame shows";
    POINT frame = Screen(group, 0, 60);
    EXPECT_EQ(shot.At(frame.x, frame.y) & 0xFFFFFF, 0x808080u) << "the etched frame's shadow line";
    // The point clicked lies inside the group box as well, so a checked box proves that the click
    // went through.
    Click(inner);
    EXPECT_EQ(SendMessage(inner, BM_GETCHECK, 0, 0), BST_CHECKED);
}

} // namespace

} // namespace velk::widgets::test
