// A control that subclasses the system combo box, as the combo control does: the system class
// creates its children and paints itself, its children's colour requests reach the control
// directly, and its notifications come back reflected.

#include <gtest/gtest.h>

#include "platform/backend/Headless.h"
#include "platform/gfx/Color.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/VirtualKeys.h"
#include "tests/control/TestControl.h"
#include "tests/control/TestSite.h"

namespace velk::control::test {
namespace {

using com::Variant;

// Records in its window procedure the two kinds of message under test and passes both on to the
// base class, so handling goes on as it would without the recording. Its maps hold just the Text
// stock property and no events.
class CComboLikeCtrl final : public COleControl {
public:
    static const com::DispatchMap& ClassDispatchMap()
    {
        // Built on the first call and then shared by all instances of the class.
        static const com::DispatchMap map =
            com::DispatchMapBuilder<CComboLikeCtrl>("_DComboLike", IID_DSuperCtrl, "Dispatch interface for ComboLike")
                .StockProperty(com::DISPID_TEXT, &COleControl::GetText, &COleControl::SetText)
                .Build();
        return map;
    }
    static const com::EventMap& ClassEventMap()
    {
        static const com::EventMap map =
            com::EventMapBuilder("_DComboLikeEvents", IID_DSuperCtrlEvents, "Event interface for ComboLike").Build();
        return map;
    }
    const com::DispatchMap& GetDispatchMap() const override { return ClassDispatchMap(); }
    const com::EventMap& GetEventMap() const override { return ClassEventMap(); }

    // Runs before the window is made, which is why comboStyle must be set before activation. The
    // style bits are added to those already in cs, and the base class sees the system class name
    // and the style together.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        cs.lpszClass = "COMBOBOX";
        cs.style |= static_cast<LONG>(comboStyle | WS_VSCROLL);
        return COleControl::PreCreateWindow(cs);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // For this message lParam carries the child asking for colours, so the test can look for
        // the edit's handle.
        if (message == WM_CTLCOLOREDIT)
            editColourRequests.push_back(reinterpret_cast<HWND>(lParam));
        // A reflected WM_COMMAND keeps its layout: the high word of wParam is the notification
        // code, such as CBN_SELCHANGE.
        if (message == OCM_COMMAND)
            notifications.push_back(HIWORD(wParam));
        return COleControl::WindowProc(message, wParam, lParam);
    }

    DWORD comboStyle = CBS_DROPDOWN;
    std::vector<HWND> editColourRequests;
    std::vector<WORD> notifications;
};

HWND MakeForm()
{
    widgets::RegisterSystemClasses();
    // The static initialiser runs once per process, so a second form does not try to register the
    // class name again, which would fail.
    static const bool registered = [] {
        WNDCLASS windowClass {};
        windowClass.lpfnWndProc = ::DefWindowProc;
        windowClass.lpszClassName = "VelkControlTestForm";
        // Windows accepts a system colour as a class brush when it is given as the colour's index
        // plus one.
        windowClass.hbrBackground = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
        return ::RegisterClass(&windowClass) != 0;
    }();
    if (!registered)
        return nullptr;
    return ::CreateWindowEx(0, "VelkControlTestForm", "form", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                            nullptr, nullptr);
}

// The window's rectangle in the container's client coordinates, the same ones the position given
// to InPlaceActivate uses, so the two can be compared directly. Both corners are mapped in one
// call.
CRect RectIn(HWND container, HWND window)
{
    CRect rect;
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Stays in screen coordinates; the callers use its height alone.
CRect DroppedRect(HWND combo)
{
    CRect rect;
    ::SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

TEST(WidgetSubclass, ComboBoxSuperclassKeepsItsBehaviourAndReflectsItsNotifications)
{
    backend::HeadlessBackend screen;
    HWND container = MakeForm();
    ASSERT_NE(container, nullptr);
    auto site = com::MakeComObject<TestSite>();
    // The form and run mode are on the site before the control meets it, so whatever the control
    // asks for from SetSite onwards is already there.
    site->window = container;
    site->SetUserMode(true);
    auto control = com::MakeComObject<CComboLikeCtrl>();
    control->SetSite(site.Get());
    control->InitNew();
    RECT position {10, 10, 160, 120};
    ASSERT_EQ(control->InPlaceActivate(&position), com::S_OK);
    // Painting the edit is what makes it ask for colours, so the queue is run before the record is
    // examined.
    screen.Pump();
    HWND combo = control->GetSafeHwnd();
    ASSERT_NE(combo, nullptr);
    HWND edit = ::GetWindow(combo, GW_CHILD);
    ASSERT_NE(edit, nullptr) << "the system class made its edit child";
    EXPECT_EQ(win::ClassNameOf(edit), "Edit");
    EXPECT_NE(std::find(control->editColourRequests.begin(), control->editColourRequests.end(), edit),
              control->editColourRequests.end())
        << "the edit child's colour request reached the control";

    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Red"));
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Green"));
    ::SetFocus(edit);
    // Adding items and moving the focus may already have notified; clearing leaves only what the
    // key press causes.
    control->notifications.clear();
    // With nothing selected, Down moves to the first item, so the index goes from -1 to 0 and the
    // edit shows Red.
    screen.PressKey(VK_DOWN);
    EXPECT_NE(std::find(control->notifications.begin(), control->notifications.end(), CBN_SELCHANGE),
              control->notifications.end());
    EXPECT_EQ(::SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(win::WindowText(edit), "Red");

    // The system look: the drop-down button's face at the right end of the field.
    gfx::Surface shot = screen.Screenshot(container);
    RECT field;
    ::GetWindowRect(combo, &field);
    ::MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&field), 2);
    EXPECT_EQ(gfx::ColorFromPixel(shot.At(field.right - 8, field.top + 6)), ::GetSysColor(COLOR_BTNFACE));

    control->InPlaceDeactivate();
    EXPECT_FALSE(::IsWindow(combo));
    ::DestroyWindow(container);
}

// A drop-down combo box keeps to its field and takes the rest of the height it is given for its
// dropped list. The window holding it covers the field only, so what lies below the field on the
// form stays visible and takes the clicks, however the combo box comes to change its height; the
// control keeps the extent it was placed at, and a window made anew gets that extent again.
TEST(WidgetSubclass, TheReflectorHasTheComboBoxsOwnSizeAndReCreationKeepsTheExtent)
{
    backend::HeadlessBackend screen;
    // The placed rectangle is 120 high in each case. CBS_SIMPLE shows its list all the time, so it
    // fills that height, while the other two shrink to the field.
    struct Case {
        DWORD style;
        bool keepsToField;
    } cases[] = {{CBS_DROPDOWN, true}, {CBS_DROPDOWNLIST, true}, {CBS_SIMPLE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "combo style " << c.style);
        HWND container = MakeForm();
        ASSERT_NE(container, nullptr);
        auto site = com::MakeComObject<TestSite>();
        site->window = container;
        site->SetUserMode(true);
        auto control = com::MakeComObject<CComboLikeCtrl>();
        control->comboStyle = c.style;
        control->SetSite(site.Get());
        control->InitNew();
        RECT position {10, 10, 160, 130};
        ASSERT_EQ(control->InPlaceActivate(&position), com::S_OK);
        screen.Pump();
        HWND combo = control->GetSafeHwnd();
        ASSERT_NE(combo, nullptr);
        // Another window stands between the combo box and the form, and its rectangle has to match
        // the combo box's after each step below.
        HWND reflector = ::GetParent(combo);
        ASSERT_NE(reflector, container);
        // A window below the field, made after the control and so under it where they overlap.
        HWND below = ::CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE, 10, 60, 150, 40, container, nullptr,
                                      nullptr, nullptr);
        ASSERT_NE(below, nullptr);

        const CRect field = RectIn(container, combo);
        EXPECT_EQ(RectIn(container, reflector), field) << "after creation";
        EXPECT_EQ(field.TopLeft(), CPoint(10, 10));
        int width = 0;
        int height = 0;
        control->GetControlSize(&width, &height);
        EXPECT_EQ(height, 120) << "the extent is the placed height";
        // (50, 70) lies in the button, which spans 10 to 160 across and 60 to 100 down, and also
        // within the placed rectangle, which reaches down to 130. Whichever window is hit there
        // shows how far the reflector extends.
        POINT underField {50, 70};
        ::ClientToScreen(container, &underField);
        if (c.keepsToField) {
            EXPECT_LT(field.Height(), 40);
            EXPECT_EQ(::WindowFromPoint(underField), below);
            const auto item = static_cast<int>(::SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
            // Rounding to whole rows may cost up to one item. With a field 20 high and items 13
            // high, for example, the list must be at least 120 - 20 - 13 = 87 high.
            EXPECT_GE(DroppedRect(combo).Height(), 120 - field.Height() - item)
                << "the dropped list has the rest of the placed height, in whole rows";
        } else {
            EXPECT_EQ(field.Height(), 120);
            EXPECT_NE(::WindowFromPoint(underField), below);
        }

        // The container sizes the control; then the class itself changes its height (a new font).
        ASSERT_TRUE(control->SetControlSize(150, 200));
        EXPECT_EQ(RectIn(container, reflector), RectIn(container, combo)) << "after a new extent";
        // The negative height asks for characters 24 pixels high, enough to make the field grow.
        HFONT large = ::CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
        ASSERT_NE(large, nullptr);
        ::SendMessage(combo, WM_SETFONT, reinterpret_cast<WPARAM>(large), FALSE);
        if (c.keepsToField) {
            EXPECT_GT(RectIn(container, combo).Height(), field.Height()) << "a taller field for the larger font";
        }
        EXPECT_EQ(RectIn(container, reflector), RectIn(container, combo)) << "after the class resized itself";
        // Measured while the large font is set, to compare with the new window's list under the
        // same font.
        const CRect dropped = DroppedRect(combo);

        // The same control gets a different window; the extent of 150 by 200 set above must come
        // from the control, since the old window is gone.
        control->RecreateControlWindow();
        HWND again = control->GetSafeHwnd();
        ASSERT_NE(again, nullptr);
        ASSERT_NE(again, combo);
        control->GetControlSize(&width, &height);
        EXPECT_EQ(width, 150);
        EXPECT_EQ(height, 200) << "re-creation keeps the extent";
        EXPECT_EQ(RectIn(container, ::GetParent(again)), RectIn(container, again)) << "after re-creation";
        EXPECT_EQ(RectIn(container, again).TopLeft(), CPoint(10, 10));
        // The new window is given the large font before measuring, since field and row heights
        // both depend on it.
        if (c.keepsToField) {
            ::SendMessage(again, WM_SETFONT, reinterpret_cast<WPARAM>(large), FALSE);
            EXPECT_EQ(DroppedRect(again).Height(), dropped.Height()) << "the new window's list is as high";
        } else {
            EXPECT_EQ(RectIn(container, again).Height(), 200);
        }

        // The window goes before the font it uses is deleted.
        control->InPlaceDeactivate();
        ::DeleteObject(large);
        ::DestroyWindow(container);
    }
}

} // namespace
} // namespace velk::control::test
