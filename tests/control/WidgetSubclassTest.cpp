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

class CComboLikeCtrl final : public COleControl {
public:
    static const com::DispatchMap& ClassDispatchMap()
    {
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

    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        cs.lpszClass = "COMBOBOX";
        cs.style |= static_cast<LONG>(CBS_DROPDOWN | WS_VSCROLL);
        return COleControl::PreCreateWindow(cs);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CTLCOLOREDIT)
            editColourRequests.push_back(reinterpret_cast<HWND>(lParam));
        if (message == OCM_COMMAND)
            notifications.push_back(HIWORD(wParam));
        return COleControl::WindowProc(message, wParam, lParam);
    }

    std::vector<HWND> editColourRequests;
    std::vector<WORD> notifications;
};

TEST(WidgetSubclass, ComboBoxSuperclassKeepsItsBehaviourAndReflectsItsNotifications)
{
    backend::HeadlessBackend screen;
    widgets::RegisterSystemClasses();
    static const bool registered = [] {
        WNDCLASS windowClass {};
        windowClass.lpfnWndProc = ::DefWindowProc;
        windowClass.lpszClassName = "VelkControlTestForm";
        windowClass.hbrBackground = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
        return ::RegisterClass(&windowClass) != 0;
    }();
    ASSERT_TRUE(registered);
    HWND container = ::CreateWindowEx(0, "VelkControlTestForm", "form", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr, nullptr, nullptr);
    ASSERT_NE(container, nullptr);
    auto site = com::MakeComObject<TestSite>();
    site->window = container;
    site->SetUserMode(true);
    auto control = com::MakeComObject<CComboLikeCtrl>();
    control->SetSite(site.Get());
    control->InitNew();
    RECT position {10, 10, 160, 120};
    ASSERT_EQ(control->InPlaceActivate(&position), com::S_OK);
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
    control->notifications.clear();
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

} // namespace
} // namespace velk::control::test
