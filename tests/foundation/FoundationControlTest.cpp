// A tiny control built on the foundation: it registers through its module, reports errors with
// the Error event and the warning box, keeps a failed control disabled, determines its
// ContainerID over a real site, and shows its tip after a second's hover on the virtual clock.

#include <gtest/gtest.h>

#include "tests/foundation/TinyControl.h"
#include "foundation/TipWnd.h"
#include "platform/backend/Headless.h"
#include "platform/com/DispatchCall.h"
#include "platform/com/RegistryStore.h"
#include "platform/control/PropExchange.h"
#include "platform/control/PropertyBag.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Painting.h"
#include "platform/win/VirtualKeys.h"
#include "platform/widgets/SystemClasses.h"
#include "tests/com/RegistryTestSupport.h"
#include "tests/control/TestSite.h"

namespace velk::foundation::test {
namespace {

using com::ComPtr;
using com::Variant;

// The form needs no behaviour of its own, so every message gets the default handling.
LRESULT FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProc(window, message, wParam, lParam);
}

// Gives each test a headless screen, a form window and a site whose window is that form. Place
// creates the control on the site and Listen then connects to its events, so Listen needs a
// control that Place or the test has already made.
class FoundationControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgets::RegisterSystemClasses();
        // The fixture is set up anew for each test, but a window class name can be registered only
        // once in a process. The static runs the registration the first time and keeps its result
        // for later tests.
        static const bool registered = [] {
            WNDCLASS windowClass {};
            windowClass.lpfnWndProc = FormProcedure;
            windowClass.lpszClassName = "VelkFoundationTestForm";
            return ::RegisterClass(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        form = ::CreateWindowEx(0, "VelkFoundationTestForm", "form", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
        // The site must know the form before a control is activated on it; the ContainerID test
        // also expects this handle as the identity.
        site->window = form;
        site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant("Tiny1");
        site->SetUserMode(true);
    }
    void TearDown() override
    {
        // Some tests never create a control or have already released it. Deactivation comes first,
        // while the form that hosts the control's window still exists; then the reference goes,
        // then the form, and the pump handles what these steps left queued.
        if (control)
            control->InPlaceDeactivate();
        control = nullptr;
        ::DestroyWindow(form);
        screen.Pump();
    }

    // Sets the site before InitNew, so the ambient properties can be read during initialisation.
    // Passing false leaves the control without a window. A failed ASSERT in here returns from this
    // helper only, and the test itself goes on.
    void Place(bool activate = true)
    {
        control = com::MakeComObject<CTinyCtrl>();
        control->SetSite(site.Get());
        control->InitNew();
        if (activate) {
            // The edges are left, top, right and bottom, which makes the control 100 wide and 30
            // high.
            RECT position {20, 30, 120, 60};
            ASSERT_EQ(control->InPlaceActivate(&position), com::S_OK);
            screen.Pump();
        }
    }

    // Answers every Error event with `response`, recording what it saw.
    void Listen(std::int16_t response)
    {
        // The event's text is argument 1 and its response argument 2. The sink captures this
        // fixture and is held in a member, so it outlives the call to Listen.
        sink = com::MakeEventSink([this, response](com::DISPID id, std::span<Variant> arguments) {
            if (id != com::DISPID_ERROREVENT)
                return;
            // Both values are recorded before the response is overwritten, so firedResponses holds
            // what the control proposed and not the listener's answer. The answer is written
            // through the reference, which is how the control gets to see it.
            fired.push_back(arguments[1].Value().GetString());
            firedResponses.push_back(arguments[2].Value().GetI2());
            arguments[2].AssignThroughReference(Variant(response));
        });
        std::uint32_t cookie = 0;
        ASSERT_EQ(control->Advise(sink.Get(), &cookie), com::S_OK);
    }

    // Declared first and therefore destroyed last: the members below, which may hold windows, are
    // released while the backend still exists.
    backend::HeadlessBackend screen;
    HWND form = nullptr;
    ComPtr<control::test::TestSite> site = com::MakeComObject<control::test::TestSite>();
    ComPtr<CTinyCtrl> control;
    ComPtr<com::IDispatch> sink;
    std::vector<std::string> fired;
    std::vector<std::int16_t> firedResponses;
};

// The list's and the button's tip goes when a modal window opens, not at its own timeout.
TEST_F(FoundationControl, AShownTipGoesWhenAModalWindowOpens)
{
    const foundation::ToolTipProperties properties {true, "Previous page"};
    // Uses the tip support directly on the form, with no control involved.
    TipSupport tip(form, properties);
    tip.ShowTip(TIP_SHOW);
    screen.Pump();
    ASSERT_TRUE(::IsWindowVisible(tip.tipWindow.GetSafeHwnd()));
    // Called directly in place of opening a modal window. The clock does not move in this test, so
    // a timeout cannot be what hides the tip.
    CancelPopupsForModal(nullptr);
    EXPECT_FALSE(::IsWindowVisible(tip.tipWindow.GetSafeHwnd()));
    // Shown again afterwards, as the hover protocol asks.
    tip.ShowTip(TIP_SHOW);
    EXPECT_TRUE(::IsWindowVisible(tip.tipWindow.GetSafeHwnd()));
}

TEST_F(FoundationControl, RegistersWithTheCommonClassData)
{
    com::test::ScopedRegistry registry;
    ASSERT_EQ(control::ModuleRegisterServer(TinyModule()), com::S_OK);
    // Loads the store from the registry's path, so the checks below read what registration wrote
    // there.
    auto store = com::RegistryStore::Load(registry.path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->FindProgId(TinyProgId), CLSID_TinyCtrl);
    auto entry = store->FindClass(CLSID_TinyCtrl);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->miscStatus, 0x20191u);
    EXPECT_EQ(entry->userTypeName, "Tiny Control");
    EXPECT_TRUE(store->FindTypeLibrary(LIBID_TinyLib, 1, 0));
    EXPECT_EQ(control::ModuleUnregisterServer(TinyModule()), com::S_OK);
}

TEST_F(FoundationControl, ErrorFiresTheEventShowsTheBoxAndDisablesForGood)
{
    Place();
    // The answer 1 lets the warning box appear; the next test answers 0 and gets none.
    Listen(1);
    EXPECT_EQ(control->DisplayName(), "Tiny1");
    EXPECT_FALSE(control->ReportError(-120, "CUSTOMER"));
    EXPECT_EQ(fired, (std::vector<std::string> {"Tiny1: Unable to link to DataSource:CUSTOMER"}));
    // This 1 is the value the control passed in, recorded before the listener answered.
    EXPECT_EQ(firedResponses, (std::vector<std::int16_t> {1}));
    ASSERT_EQ(screen.MessageBoxes().size(), 1u);
    const win::MessageBoxRecord& box = screen.MessageBoxes()[0].box;
    EXPECT_EQ(box.caption, "VelkList Error");
    EXPECT_EQ(box.text, "Error code: -120 \n\nTiny1: Unable to link to DataSource:CUSTOMER");
    EXPECT_EQ(box.style, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(box.owner, control->GetSafeHwnd());
    EXPECT_FALSE(control->GetEnabled());
    EXPECT_FALSE(::IsWindowEnabled(control->GetSafeHwnd()));

    control->SetEnabled(true); // stays disabled while the link has failed
    EXPECT_FALSE(control->GetEnabled());
    // Restoring the link does not enable the control by itself; it only lets the next
    // SetEnabled(true) take effect.
    control->linkOk = true;
    control->SetEnabled(true);
    EXPECT_TRUE(control->GetEnabled());
}

TEST_F(FoundationControl, ResponseZeroSuppressesTheBoxAndTheRecoverableCodeKeepsTheControl)
{
    Place();
    // The answer 0 holds back the box but nothing else: -140 leaves the control enabled with its
    // link intact, while -130 disables it although no box was shown.
    Listen(0);
    EXPECT_FALSE(control->ReportError(-140, "NOTAG"));
    EXPECT_TRUE(screen.MessageBoxes().empty());
    EXPECT_TRUE(control->GetEnabled());
    EXPECT_TRUE(control->linkOk);
    EXPECT_FALSE(control->ReportError(-130, "A+"));
    EXPECT_TRUE(screen.MessageBoxes().empty());
    EXPECT_FALSE(control->GetEnabled());
}

// ContainerID is a 32-bit number, so a 64-bit handle or pointer is cut to its lower half:
// 0x7F0012345678 gives 0x12345678. The conversion here has to match the one the control makes.
std::int32_t Low32(const void* pointer) { return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(pointer)); }

TEST_F(FoundationControl, ContainerIdInEachCaseOfItsDetermination)
{
    // Handles and addresses are known only at run time, so the table names the kind of identity
    // and the loop below works out the number.
    enum class Expect { Zero, One, Container, Form };
    struct Case {
        const char* name;
        bool site;
        bool container;
        const char* displayName;
        bool window;
        Expect id;
        bool pending;
    };
    // Read together, the rows give the order of the decision. Without a site the identity stays 0
    // and pending. With a site but no name it is 1, whether or not there is a container. With a
    // name it comes from the container object if there is one, otherwise from the form, and for
    // that the control needs a window; until then it is 0 and pending.
    const Case cases[] = {
        {"no site yet", false, false, "Tiny1", true, Expect::Zero, true},
        {"container object and name", true, true, "Tiny1", false, Expect::Container, false},
        {"container object, no name", true, true, "", false, Expect::One, false},
        {"no container, no name", true, false, "", false, Expect::One, false},
        {"no container, name, window", true, false, "Tiny1", true, Expect::Form, false},
        {"no container, name, no window yet", true, false, "Tiny1", false, Expect::Zero, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        site->container = test.container ? com::MakeComObject<control::test::TestContainer>() : nullptr;
        site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant(test.displayName);
        control = com::MakeComObject<CTinyCtrl>();
        // Where there is a site it is set before Load, so the identity can be determined while
        // loading.
        if (test.site)
            control->SetSite(site.Get());
        auto bag = com::MakeComObject<control::CPropertyBag>();
        // A stored value that no row expects: it shows that a saved ContainerID is not taken over.
        bag->Write("ContainerID", Variant(std::int32_t {77}));
        ASSERT_EQ(control->Load(bag.Get(), nullptr), com::S_OK);
        if (!test.site) {
            EXPECT_EQ(control->ContainerID(), 0); // the loaded 77 is dropped; no site, still pending
            EXPECT_TRUE(control->ContainerIDPending());
        }
        if (test.window) {
            // The first row gets its site only now, after the load has left the identity pending.
            if (!test.site)
                control->SetSite(site.Get());
            RECT position {20, 30, 120, 60};
            ASSERT_EQ(control->InPlaceActivate(&position), com::S_OK);
            screen.Pump();
            if (!test.site) {
                // The identity was not known at load time; the first paint with a site finds it.
                EXPECT_EQ(control->ContainerID(), Low32(form));
                EXPECT_FALSE(control->ContainerIDPending());
                control->InPlaceDeactivate();
                // This row's table values were checked before activation and no longer apply, so
                // the loop skips the comparison below, having deactivated the control itself.
                continue;
            }
        }
        std::int32_t expected = 0;
        switch (test.id) {
        case Expect::Zero: expected = 0; break;
        case Expect::One: expected = 1; break;
        case Expect::Container: expected = Low32(site->container.Get()); break;
        case Expect::Form: expected = Low32(form); break;
        }
        EXPECT_EQ(control->ContainerID(), expected);
        EXPECT_EQ(control->ContainerIDPending(), test.pending);
        if (test.window)
            control->InPlaceDeactivate();
    }
    // Releases the control before the container it was tested with.
    control = nullptr;
    site->container = nullptr;
}

TEST_F(FoundationControl, DisplayNameFallsBackAndFollowsTheAmbient)
{
    // Has to be set before Place, which hands the site to the control.
    site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant("");
    Place(false);
    EXPECT_EQ(control->DisplayName(), "VelkList");
    EXPECT_EQ(control->GetToolTipText(), "VelkList"); // the reset's default
    // Changing the site's value tells the control nothing; the AmbientPropertyChanged call below
    // plays the container's part and makes the new name visible.
    site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant("Renamed");
    control->AmbientPropertyChanged(com::DISPID_AMBIENT_DISPLAYNAME);
    EXPECT_EQ(control->DisplayName(), "Renamed");
}

TEST_F(FoundationControl, VisibilityHidesTheWindowOnlyInRunMode)
{
    // Saved hidden: the first paint in run mode hides the window.
    control = com::MakeComObject<CTinyCtrl>();
    // Place is not used here because it calls InitNew, whereas this control has to start from
    // saved properties through Load.
    control->SetSite(site.Get());
    auto bag = com::MakeComObject<control::CPropertyBag>();
    bag->Write("Visibility", Variant(false));
    ASSERT_EQ(control->Load(bag.Get(), nullptr), com::S_OK);
    RECT position {20, 30, 120, 60};
    ASSERT_EQ(control->InPlaceActivate(&position), com::S_OK);
    // The pump delivers the first paint, which applies the saved value. The later SetVisibility
    // calls act at once and need no pump.
    screen.Pump();
    HWND window = control->GetSafeHwnd();
    EXPECT_FALSE(::IsWindowVisible(window));
    control->SetVisibility(true);
    EXPECT_TRUE(::IsWindowVisible(window));
    control->SetVisibility(false);
    EXPECT_FALSE(::IsWindowVisible(window));
    control->SetVisibility(true);

    // At design time the value is only stored.
    site->SetUserMode(false);
    // The window was made visible just before, so finding it still visible shows that the value
    // was stored without being applied.
    control->SetVisibility(false);
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_FALSE(control->GetVisibility());
    EXPECT_TRUE(control->IsModified());
}

TEST_F(FoundationControl, AppearanceOnlyAtDesignTime)
{
    site->SetUserMode(false);
    Place(false);
    // Goes through IDispatch, where a refused change comes back as a failed result that the test
    // can check.
    com::IDispatch& dispatch = *control;
    // An out-of-range value is not an error: 5 is accepted and stored as 1.
    EXPECT_TRUE(com::InvokeByName(dispatch, "Appearance", com::DISPATCH_PROPERTYPUT, {Variant(std::int16_t {5})}).Succeeded());
    EXPECT_EQ(control->GetAppearance(), 1);
    com::InvokeByName(dispatch, "Appearance", com::DISPATCH_PROPERTYPUT, {Variant(std::int16_t {0})});
    EXPECT_EQ(control->GetAppearance(), 0);
    site->SetUserMode(true);
    // Tries 1 while 0 is stored, so a write that slipped through would show in the getter.
    auto refused = com::InvokeByName(dispatch, "Appearance", com::DISPATCH_PROPERTYPUT, {Variant(std::int16_t {1})});
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_EQ(control->GetAppearance(), 0);
}

TEST_F(FoundationControl, TipShowsAfterASecondsHoverBelowTheControlAndGoesOnLeaving)
{
    Place();
    control->SetToolTipText("Tip");
    HWND window = control->GetSafeHwnd();
    RECT onScreen;
    ::GetWindowRect(window, &onScreen);
    POINT inside {onScreen.left + 10, onScreen.top + 10};
    screen.MoveMouse(inside); // the first move is ignored
    // One pixel further is enough to start the wait: the control captures the mouse and starts its
    // timer.
    screen.MoveMouse(POINT {inside.x + 1, inside.y});
    EXPECT_EQ(::GetCapture(), window);
    EXPECT_TRUE(control->tip.hover.tipTimerActive);
    // Stops one millisecond short of the second, so the next step of 1 pins the delay at exactly
    // 1000.
    screen.AdvanceTime(999);
    EXPECT_FALSE(control->tip.tipWindow.IsWindowVisible());
    screen.AdvanceTime(1);
    ASSERT_TRUE(control->tip.tipWindow.IsWindowVisible());
    EXPECT_TRUE(control->tip.hover.tipShown);

    RECT tip;
    control->tip.tipWindow.GetWindowRect(&tip);
    CSize text;
    {
        // Measures with the tip's own font, since the expected size depends on it. The previous
        // font is selected back before the device context goes.
        CClientDC dc(control->tip.tipWindow.GetSafeHwnd());
        CFont* previous = dc.SelectObject(&control->tip.tipWindow.tipFont);
        text = dc.GetTextExtent("Tip");
        dc.SelectObject(previous);
    }
    // The tip is 10 wider than its text but is moved left by only half of the text width plus 5,
    // so it sits a little right of the centre. With a centre of 70 and text 15 wide, the left edge
    // is 70 + (-20) / 2 = 60 and the width 25, which spans 60 to 85. An odd sum such as -21 / 2
    // truncates to -10.
    int centre = onScreen.left + (onScreen.right - onScreen.left) / 2;
    EXPECT_EQ(tip.right - tip.left, text.cx + 10);
    EXPECT_EQ(tip.bottom - tip.top, text.cy + 7);
    EXPECT_EQ(tip.left, centre + (-5 - text.cx) / 2);
    EXPECT_EQ(tip.top, onScreen.bottom + 8);
    EXPECT_EQ(control->tip.tipWindow.GetWindowText(), "Tip");

    gfx::Surface shot = screen.Screenshot(control->tip.tipWindow.GetSafeHwnd());
    EXPECT_EQ(gfx::ColorFromPixel(shot.At(0, 0)), RGB(0, 0, 0));      // the border
    EXPECT_EQ(gfx::ColorFromPixel(shot.At(1, 1)), RGB(255, 255, 128)); // the fill

    screen.MoveMouse(POINT {inside.x + 2, inside.y}); // ignored after the showing
    // This point lies outside the control, which still receives the move because it holds the
    // capture. Leaving hides the tip and gives the capture up.
    screen.MoveMouse(POINT {onScreen.right + 20, onScreen.bottom + 40});
    EXPECT_FALSE(control->tip.tipWindow.IsWindowVisible());
    EXPECT_NE(::GetCapture(), window);
}

TEST_F(FoundationControl, AboutBoxIsModalOverTheControlAndClosesWithOk)
{
    Place();
    std::string caption;
    bool pressed = false;
    // The call that opens the box does not return until the box closes, so the handler must be
    // installed beforehand and does its work from inside the modal loop.
    screen.SetIdleHandler([&] {
        // The key is pressed once; on later idle calls, false reports that there is nothing more
        // to do.
        if (pressed)
            return false;
        pressed = true;
        HWND about = ::GetActiveWindow();
        char text[64] = {};
        ::GetWindowText(about, text, sizeof text);
        // The caption is copied out while the box is open, since its window is gone by the time it
        // is compared.
        caption = text;
        screen.PressKey(VK_RETURN);
        return true;
    });
    com::IDispatch& dispatch = *control;
    EXPECT_TRUE(com::InvokeById(dispatch, com::DISPID_ABOUTBOX, com::DISPATCH_METHOD).Succeeded());
    // Guards against a call that succeeds without having opened the box.
    EXPECT_TRUE(pressed);
    EXPECT_EQ(caption, "About VelkList");
    // Checks the template of another control kind directly, with no window opened for it.
    EXPECT_EQ(AboutBoxTemplate(VelkComboKind).items.at(0).text, "VelkCombo Control, Version 1.0");
}

TEST_F(FoundationControl, AButtonPressCancelsTheWait)
{
    Place();
    RECT onScreen;
    ::GetWindowRect(control->GetSafeHwnd(), &onScreen);
    POINT inside {onScreen.left + 10, onScreen.top + 10};
    screen.MoveMouse(inside);
    // The same two moves as in the hover test, so the wait is running when the button goes down.
    screen.MoveMouse(POINT {inside.x + 1, inside.y});
    screen.PressButton(win::MouseButton::Left, inside);
    screen.ReleaseButton(win::MouseButton::Left, inside);
    // Twice the hover delay, so a timer that had survived the press would have shown the tip by
    // now.
    screen.AdvanceTime(2000);
    EXPECT_FALSE(control->tip.tipWindow.IsWindowVisible());
    EXPECT_FALSE(control->tip.hover.tipShown);
}

} // namespace
} // namespace velk::foundation::test
