// The control's drawing and windows: windowless drawing into the container's context, the
// in-place window at run time, subclassing a system class with superclass painting, message
// reflection, re-creation, visibility, the stock input handlers and pre-translation.

#include <gtest/gtest.h>

#include "platform/backend/Headless.h"
#include "platform/com/EventMap.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/VirtualKeys.h"
#include "tests/control/TestControl.h"
#include "tests/control/TestSite.h"

namespace velk::control::test {
namespace {

using com::Variant;

// Differs from the colours the tests expect of the controls, so a pixel tells whether the
// container or a control painted it.
constexpr COLORREF ContainerColor = RGB(0, 128, 0);

// Surface pixels and COLORREF values order their colour bytes differently, so a pixel is converted
// before it is compared with RGB().
COLORREF At(const gfx::Surface& surface, int x, int y)
{
    return gfx::ColorFromPixel(surface.At(x, y));
}

// Paints the background in the container's colour and leaves all other messages to the default
// procedure.
LRESULT ContainerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        RECT client;
        ::GetClientRect(window, &client);
        HBRUSH brush = ::CreateSolidBrush(ContainerColor);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        ::DeleteObject(brush);
        // A non-zero answer says the background is done, so nothing else erases it.
        return 1;
    }
    return ::DefWindowProc(window, message, wParam, lParam);
}

// Gives each test a visible container window and a site in run mode that points to it. Tests for
// design time switch the mode before they create their control.
class ControlWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs for each test, but a class name can be registered just once in a process. The
        // static keeps the first result for later tests.
        static const bool registered = [] {
            WNDCLASS windowClass {};
            windowClass.lpfnWndProc = ContainerProcedure;
            windowClass.lpszClassName = "VelkControlTestContainer";
            return ::RegisterClass(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        // A popup without a border, placed at 0,0, has its client area at the same coordinates as
        // the window. Positions given to controls can be used directly in screenshots.
        container = ::CreateWindowEx(0, "VelkControlTestContainer", "form", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                     nullptr, nullptr, nullptr);
        ASSERT_NE(container, nullptr);
        site->window = container;
        site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant("Test1");
        site->SetUserMode(true);
        // The list of input seen by the system class is shared by all tests and would still hold
        // entries from an earlier one.
        TestSystemInput().clear();
    }
    void TearDown() override
    {
        ::DestroyWindow(container);
        // Messages left by the destroyed windows are handled while the backend still exists.
        screen.Pump();
    }

    // Brings a control up in the order it needs: site, reset, then activation, which creates the
    // window. Pumping before the return lets the first painting finish, so callers can take a
    // screenshot at once.
    template<typename Control>
    ComPtr<Control> Place(const RECT& position)
    {
        ComPtr<Control> control = com::MakeComObject<Control>();
        control->SetSite(site.Get());
        control->InitNew();
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // and the control is still returned.
        EXPECT_EQ(control->InPlaceActivate(&position), com::S_OK);
        screen.Pump();
        return control;
    }

    // The backend's mouse calls take screen coordinates, while the tests think in those of a
    // window.
    POINT ScreenPoint(HWND window, int x, int y)
    {
        POINT point {x, y};
        ::ClientToScreen(window, &point);
        return point;
    }

    // Declared first, so it is running before a window is made and is shut down last.
    backend::HeadlessBackend screen;
    HWND container = nullptr;
    ComPtr<TestSite> site = com::MakeComObject<TestSite>();
};

TEST_F(ControlWindowTest, DesignTimeDrawingGoesIntoTheContainersContextAtTheBounds)
{
    site->SetUserMode(false);
    auto control = com::MakeComObject<CTestCtrl>();
    control->SetSite(site.Get());
    control->InitNew();
    control->SetBackColor(RGB(255, 0, 0));
    control->SetForeColor(RGB(0, 0, 255));
    EXPECT_GT(site->invalidations, 0) << "without a window the container repaints the control";
    // A white bitmap makes pixels the control did not touch easy to tell from those it painted.
    HBITMAP bitmap = ::CreateBitmapFromSurface(gfx::Surface(100, 100, 0xFFFFFFFFu));
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // The bounds are 40 by 20 pixels and do not start at the origin, so drawing at 0,0 or at the
    // control's own size would miss them. Right and bottom are exclusive: x 59 is the last column
    // inside and 60 must stay white.
    RECT bounds {20, 30, 60, 50};
    ASSERT_EQ(control->DrawInto(dc, &bounds), com::S_OK);
    EXPECT_EQ(::GetPixel(dc, 20, 30), RGB(255, 0, 0));
    EXPECT_EQ(::GetPixel(dc, 30, 40), RGB(0, 0, 255));
    EXPECT_EQ(::GetPixel(dc, 19, 30), RGB(255, 255, 255));
    EXPECT_EQ(::GetPixel(dc, 60, 49), RGB(255, 255, 255));
    // Drawing at design time must not have created a window.
    EXPECT_EQ(control->GetSafeHwnd(), nullptr);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
}

TEST_F(ControlWindowTest, RunTimeWindowIsAChildOfTheContainerAndPaintsThroughOnDraw)
{
    auto control = Place<CTestCtrl>(RECT {10, 20, 130, 60});
    HWND window = control->GetSafeHwnd();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(::GetParent(window), container);
    EXPECT_EQ(control->GetParentWindow(), container);
    EXPECT_EQ(win::ClassNameOf(window), ControlWindowClassName);
    // The property is a 32-bit number, so the handle is compared after the same narrowing.
    EXPECT_EQ(control->GetHwnd(), static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(window)));
    EXPECT_FALSE(control->IsSubclassedControl());
    EXPECT_EQ(CWnd::FromHandlePermanent(window), static_cast<CWnd*>(control.Get())) << "the control is its window's CWnd";
    EXPECT_EQ(::GetWindowLongPtr(window, GWLP_HINSTANCE), 0) << "no module attached";
    control->SetBackColor(RGB(255, 0, 0));
    control->SetForeColor(RGB(0, 0, 255));
    // Changing a colour just asks for a repaint. The window shows it after its messages have been
    // handled.
    screen.Pump();
    gfx::Surface shot = screen.Screenshot(container);
    EXPECT_EQ(At(shot, 10, 20), RGB(255, 0, 0));
    EXPECT_EQ(At(shot, 70, 40), RGB(0, 0, 255));
    EXPECT_EQ(At(shot, 9, 20), ContainerColor);
    // The control covers x from 10 to 129, so 130 belongs to the container again.
    EXPECT_EQ(At(shot, 130, 40), ContainerColor);

    RECT moved {0, 0, 50, 50};
    // Here the container moves the window and the control's size has to follow. SetControlSize
    // below goes the other way.
    control->SetObjectRects(&moved);
    int width = 0;
    control->GetControlSize(&width, nullptr);
    EXPECT_EQ(width, 50);
    screen.Pump();
    EXPECT_EQ(At(screen.Screenshot(container), 0, 0), RGB(255, 0, 0));

    control->SetControlSize(30, 30);
    RECT client;
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, 30) << "SetControlSize resizes the window";

    control->SetEnabled(false);
    EXPECT_FALSE(::IsWindowEnabled(window));
    // Deactivating destroys the window but not the control, whose handle must then be null and not
    // stale.
    EXPECT_EQ(control->InPlaceDeactivate(), com::S_OK);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(control->GetSafeHwnd(), nullptr);
}

TEST_F(ControlWindowTest, StockInputHandlersFireTheStockEventsInOrder)
{
    auto control = Place<CTestCtrl>(RECT {10, 10, 110, 50});
    std::vector<std::string> events;
    // Turns the events into short texts so that their order can be compared at once. An event the
    // test does not expect is recorded as "other" and breaks the comparison.
    ComPtr<IDispatch> sink = com::MakeEventSink([&](DISPID id, std::span<Variant> arguments) {
        switch (id) {
        case com::DISPID_MOUSEDOWN: events.push_back("MouseDown " + std::to_string(arguments[2].GetI4()) + "," + std::to_string(arguments[3].GetI4())); break;
        case com::DISPID_MOUSEUP: events.push_back("MouseUp"); break;
        case com::DISPID_CLICK: events.push_back("Click"); break;
        case com::DISPID_DBLCLICK: events.push_back("DblClick"); break;
        // Moving the pointer to the target can fire this event as well, which is of no interest
        // here.
        case com::DISPID_MOUSEMOVE: break;
        default: events.push_back("other " + std::to_string(id)); break;
        }
    });
    std::uint32_t cookie = 0;
    control->Advise(sink.Get(), &cookie);
    screen.Click(ScreenPoint(control->GetSafeHwnd(), 5, 6));
    // The window starts at 10,10 in the container, yet the event says 5,6: coordinates count from
    // the control's own corner.
    EXPECT_EQ(events, (std::vector<std::string> {"MouseDown 5,6", "MouseUp", "Click"}));
    events.clear();
    screen.AdvanceTime(2000); // no double click
    screen.PressButton(win::MouseButton::Left, ScreenPoint(control->GetSafeHwnd(), 5, 5));
    // The point lies outside the control, which still gets the button release because it holds the
    // mouse capture from the press. The capture must be gone afterwards.
    screen.ReleaseButton(win::MouseButton::Left, ScreenPoint(container, 250, 150));
    EXPECT_EQ(events, (std::vector<std::string> {"MouseDown 5,5", "MouseUp"})) << "released outside: no Click";
    EXPECT_EQ(::GetCapture(), nullptr);
    events.clear();
    // Enough time has to pass again, or the earlier press could count as the first half of the
    // double click.
    screen.AdvanceTime(2000);
    screen.DoubleClick(ScreenPoint(control->GetSafeHwnd(), 1, 2));
    EXPECT_EQ(events, (std::vector<std::string> {"MouseDown 1,2", "MouseUp", "Click", "MouseDown 1,2", "DblClick", "MouseUp"}))
        << "the second press of a double click makes no Click";
}

TEST_F(ControlWindowTest, KeyEventsCanSwallowOrChangeTheKeyBeforeTheDefaultProcessing)
{
    auto control = Place<CSuperCtrl>(RECT {10, 10, 110, 50});
    // Key events pass their key by reference. Writing 0 drops the key and writing another value
    // replaces it before the system class sees it.
    ComPtr<IDispatch> sink = com::MakeEventSink([&](DISPID id, std::span<Variant> arguments) {
        if (id == com::DISPID_KEYDOWN && arguments[0].Value().GetI2() == 'X')
            arguments[0].AssignThroughReference(Variant(std::int16_t {0}));
        if (id == com::DISPID_KEYPRESS && arguments[0].Value().GetI2() == 'a')
            arguments[0].AssignThroughReference(Variant(std::int16_t {'b'}));
    });
    std::uint32_t cookie = 0;
    control->Advise(sink.Get(), &cookie);
    // The messages are sent straight to the window, so each is finished before the next. No
    // WM_CHAR follows from a WM_KEYDOWN this way, which is why both kinds are sent.
    HWND window = control->GetSafeHwnd();
    ::SendMessage(window, WM_KEYDOWN, 'X', 1);
    ::SendMessage(window, WM_KEYDOWN, 'Y', 1);
    ::SendMessage(window, WM_CHAR, 'a', 1);
    ::SendMessage(window, WM_CHAR, 'c', 1);
    // Four messages went in and three arrive: X is gone, a has become b, Y and c pass unchanged.
    EXPECT_EQ(TestSystemInput(), (std::vector<std::pair<UINT, WPARAM>> {{WM_KEYDOWN, 'Y'}, {WM_CHAR, 'b'}, {WM_CHAR, 'c'}}))
        << "the system class gets what the handlers left";
}

TEST_F(ControlWindowTest, TypedKeysFireKeyDownKeyPressAndKeyUp)
{
    auto control = Place<CTestCtrl>(RECT {10, 60, 110, 90});
    std::vector<std::pair<DISPID, std::int16_t>> fired;
    ComPtr<IDispatch> recorder = com::MakeEventSink([&](DISPID id, std::span<Variant> arguments) {
        // An event without arguments is recorded with 0, as reading the first argument would go
        // past the end of the span.
        fired.emplace_back(id, arguments.empty() ? std::int16_t {0} : arguments[0].Value().GetI2());
    });
    std::uint32_t cookie = 0;
    control->Advise(recorder.Get(), &cookie);
    ::SetFocus(control->GetSafeHwnd());
    // Key input goes to the window with the focus, which was set just before. KeyDown and KeyUp
    // carry the key code, which is a capital letter, while KeyPress carries the typed character,
    // small because Shift is not held.
    screen.PressKey('Q');
    EXPECT_EQ(fired, (std::vector<std::pair<DISPID, std::int16_t>> {
                         {com::DISPID_KEYDOWN, 'Q'}, {com::DISPID_KEYPRESS, 'q'}, {com::DISPID_KEYUP, 'Q'}}));
}

TEST_F(ControlWindowTest, SubclassedControlPaintsTheSystemLookAndRefusesNothingAtDesignTime)
{
    site->SetUserMode(false);
    auto designTime = com::MakeComObject<CSuperCtrl>();
    designTime->SetSite(site.Get());
    designTime->InitNew();
    // The answer does not depend on a window, as none has been created at this point.
    EXPECT_TRUE(designTime->IsSubclassedControl());
    HBITMAP bitmap = ::CreateBitmapFromSurface(gfx::Surface(100, 100, 0xFFFFFFFFu));
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT bounds {40, 40, 70, 60};
    ASSERT_EQ(designTime->DrawInto(dc, &bounds), com::S_OK);
    EXPECT_EQ(::GetPixel(dc, 40, 40), TestSystemFace) << "the system class painted through a hidden window";
    EXPECT_EQ(::GetPixel(dc, 69, 59), TestSystemFace);
    EXPECT_EQ(::GetPixel(dc, 70, 59), RGB(255, 255, 255));
    EXPECT_EQ(::GetPixel(dc, 39, 40), RGB(255, 255, 255));
    // The second drawing must show the new state, so what the first drawing looked like may not be
    // reused.
    designTime->SetEnabled(false);
    designTime->DrawInto(dc, &bounds);
    EXPECT_EQ(::GetPixel(dc, 50, 50), RGB(128, 128, 128)) << "the hidden window carries the control's state";
    // The window used for drawing does not stay attached to the control.
    EXPECT_EQ(designTime->GetSafeHwnd(), nullptr);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
}

TEST_F(ControlWindowTest, SubclassedWindowSitsInAReflectorThatSendsNotificationsBack)
{
    auto control = Place<CSuperCtrl>(RECT {20, 20, 120, 60});
    HWND window = control->GetSafeHwnd();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(win::ClassNameOf(window), TestSystemClassName) << "the window keeps its system class";
    EXPECT_NE(::GetParent(window), container) << "a reflector holds the window";
    // The control reports the container although its direct parent is the reflector, so callers
    // need not know of the window in between.
    EXPECT_EQ(control->GetParentWindow(), container);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), static_cast<CWnd*>(control.Get()));
    EXPECT_EQ(control->creates, 1);
    // The class still names its original procedure, which gives something to compare the window's
    // current one with.
    WNDCLASS systemClass {};
    ::GetClassInfo(nullptr, TestSystemClassName, &systemClass);
    EXPECT_NE(::GetWindowLongPtr(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(systemClass.lpfnWndProc))
        << "the control took over the window's procedure";
    gfx::Surface shot = screen.Screenshot(container);
    EXPECT_EQ(At(shot, 20, 20), TestSystemFace);
    EXPECT_EQ(At(shot, 119, 59), TestSystemFace);
    EXPECT_EQ(At(shot, 120, 59), ContainerColor);

    // Messages reflected while the window was being created are dropped, leaving just those of the
    // click.
    control->reflected.clear();
    screen.Click(ScreenPoint(window, 10, 10));
    EXPECT_EQ(control->reflected, (std::vector<UINT> {OCM_COMMAND})) << "the click's WM_COMMAND came back reflected";

    ::ShowWindow(window, SW_HIDE);
    // The reflector lies between control and container. If it stayed visible, its own area would
    // cover the container's colour here.
    screen.Pump();
    EXPECT_EQ(At(screen.Screenshot(container), 50, 40), ContainerColor) << "the reflector hides with the control";
    ::ShowWindow(window, SW_SHOW);
    screen.Pump();
    EXPECT_EQ(At(screen.Screenshot(container), 50, 40), TestSystemFace);
}

TEST_F(ControlWindowTest, RecreatingTheWindowKeepsItsPlaceAndTakesTheNewStyle)
{
    auto control = Place<CSuperCtrl>(RECT {15, 25, 95, 55});
    // The module is attached after the first window was made, so the instance found below must
    // come from the second.
    control->AttachModule(TestModule());
    HWND first = control->GetSafeHwnd();
    // The style is taken up when a window is created, so the existing one does not change until it
    // is re-created.
    control->extraStyle = WS_BORDER;
    control->RecreateControlWindow();
    HWND second = control->GetSafeHwnd();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_EQ(control->creates, 2);
    EXPECT_TRUE(::GetWindowLong(second, GWL_STYLE) & WS_BORDER);
    EXPECT_EQ(COleControlModule::FromInstance(reinterpret_cast<HINSTANCE>(::GetWindowLongPtr(second, GWLP_HINSTANCE))),
              &TestModule())
        << "the window names the control's module";
    // The window's rectangle is in screen coordinates. Treated as two points, its corners are
    // mapped into the container, where they must equal the position it was placed at.
    RECT rect;
    ::GetWindowRect(second, &rect);
    ::MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, 15);
    EXPECT_EQ(rect.top, 25);
    EXPECT_EQ(rect.right, 95);
    EXPECT_EQ(rect.bottom, 55);
    EXPECT_EQ(control->GetParentWindow(), container);
}

TEST_F(ControlWindowTest, FocusActivatesTheControlWithItsSite)
{
    auto control = Place<CSuperCtrl>(RECT {0, 0, 50, 20});
    EXPECT_EQ(site->activations, 0);
    // Activating gives the window the focus, and the site is told once for it.
    EXPECT_TRUE(control->OnActivateInPlace(TRUE, nullptr));
    EXPECT_EQ(::GetFocus(), control->GetSafeHwnd());
    EXPECT_EQ(site->activations, 1);
    EXPECT_TRUE(control->OnActivateInPlace(TRUE, nullptr)) << "already focused: the site hears again";
    EXPECT_EQ(site->activations, 2);
    ::SetFocus(container);
    ::SetFocus(control->GetSafeHwnd());
    // Moving the focus to the container adds nothing. The return to the control makes the third
    // activation.
    EXPECT_EQ(site->activations, 3) << "focus by any means activates";
    control->InPlaceDeactivate();
    // Without a window there is nothing to give the focus to, and the call says so.
    EXPECT_FALSE(control->OnActivateInPlace(TRUE, nullptr));
}

TEST_F(ControlWindowTest, PreTranslationIsOfferedByTheContainerAndTheControlMayTakeTheMessage)
{
    auto control = Place<CTestCtrl>(RECT {0, 0, 50, 20});
    // Tells the test control which key to claim in its pre-translation.
    control->takenKey = VK_TAB;
    MSG tab {control->GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 0, 0, POINT {0, 0}, 0};
    MSG other {control->GetSafeHwnd(), WM_KEYDOWN, 'A', 0, 0, POINT {0, 0}, 0};
    EXPECT_EQ(control->TranslateAccelerator(&tab), com::S_OK);
    // Both answers are success codes, so they are compared exactly: S_OK means the control took
    // the message, S_FALSE leaves it to the container.
    EXPECT_EQ(control->TranslateAccelerator(&other), com::S_FALSE);
}

TEST_F(ControlWindowTest, ReleasingAControlWithAWindowDestroysItsWindows)
{
    HWND window = nullptr;
    HWND reflector = nullptr;
    {
        auto control = Place<CSuperCtrl>(RECT {0, 0, 40, 40});
        // Both handles are copied while the control is alive, as it cannot be asked for them after
        // the block.
        window = control->GetSafeHwnd();
        reflector = ::GetParent(window);
        // InPlaceDeactivate is not called. Dropping the site and then the pointer at the end of
        // the block has to be enough to destroy both windows.
        control->SetSite(nullptr);
    }
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(::IsWindow(reflector));
    // The container must have no child left at all, which would also reveal a window other than
    // these two.
    EXPECT_EQ(::GetWindow(container, GW_CHILD), nullptr);
}

} // namespace
} // namespace velk::control::test
