/*
 * Gives each test one control wired to a site, a form and an event sink, with short helpers that
 * reach its properties and methods by name, as a scripting client would. A test calls Create, then
 * Activate, and then works through Get, Put, Call and Paint, while events collect in fired and
 * errors. SetUp leaves the site in design mode with its window and container in place, and
 * TearDown takes the control down before the form.
 */
#pragma once

// A VelkCombo on a headless form: a site with the display name VelkCombo1 and a container
// object, design or run mode as a test sets it, dispatch by name, the events the control fired
// and the message boxes it showed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drosk/DroskCtrl.h"
#include "platform/backend/Headless.h"
#include "platform/com/DispatchCall.h"
#include "platform/control/PropertyBag.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "tests/control/TestSite.h"

namespace drosktest {

using namespace velk;
using com::CallOutcome;
using com::DISPATCH_METHOD;
using com::DISPATCH_PROPERTYGET;
using com::DISPATCH_PROPERTYPUT;
using com::Variant;
using drosk::CDroskCtrl;

struct FiredError {
    std::int32_t code;
    std::string description;
};

class ComboFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgets::RegisterSystemClasses();
        // Registered once per process, since SetUp runs for each test and a second registration of
        // the name would fail.
        static const bool registered = [] {
            WNDCLASS windowClass {};
            windowClass.lpfnWndProc = ::DefWindowProc;
            windowClass.lpszClassName = "DroskTestForm";
            return ::RegisterClass(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        form = ::CreateWindowEx(0, "DroskTestForm", "form", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
        site->window = form;
        site->container = com::MakeComObject<control::test::TestContainer>();
        site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant("VelkCombo1");
        site->SetUserMode(false);
    }
    void TearDown() override
    {
        // Deactivation comes first, so the control can take its window down while the form still
        // exists. A test that released the control itself leaves null here.
        if (control)
            control->InPlaceDeactivate();
        control = nullptr;
        if (form)
            ::DestroyWindow(form);
    }

    // A combo in the given mode, loaded from `bag` (defaults when empty), with its events watched.
    void Create(bool runMode, std::vector<control::CPropertyBag::Entry> properties = {})
    {
        // The mode is set first, because the control can ask for it as soon as it has a site.
        site->SetUserMode(runMode);
        control = com::MakeComObject<CDroskCtrl>();
        control->SetSite(site.Get());
        if (properties.empty()) {
            ASSERT_EQ(control->InitNew(), com::S_OK);
        } else {
            auto bag = com::MakeComObject<control::CPropertyBag>(std::move(properties));
            ASSERT_EQ(control->Load(bag.Get(), nullptr), com::S_OK);
        }
        // The callback stores into this fixture, so it must not run after the fixture is gone.
        // Advise follows loading, so events fired while the properties load go unrecorded.
        sink = com::MakeEventSink([this](com::DISPID id, std::span<Variant> arguments) {
            fired.push_back(id);
            if (id == com::DISPID_ERROREVENT) {
                errors.push_back({arguments[0].Value().GetI4(), arguments[1].Value().GetString()});
                // The third argument is by reference, and writing it answers the control: with 1
                // it shows a message box, with 0 it stays silent. The member is read at each
                // event, so a test can change the answer midway.
                arguments[2].AssignThroughReference(Variant(errorResponse));
            }
        });
        std::uint32_t cookie = 0;
        ASSERT_EQ(control->Advise(sink.Get(), &cookie), com::S_OK);
    }

    // In place on the form, painted once (the first paint of run mode links).
    void Activate(int height = 120)
    {
        // The width is 160 throughout; the height counts from the top edge at 10, so 120 ends at
        // 130.
        RECT position {10, 10, 170, 10 + height};
        ASSERT_EQ(control->InPlaceActivate(&position), com::S_OK);
        Paint();
    }
    void Paint()
    {
        ::UpdateWindow(control->GetSafeHwnd());
        screen.Pump();
    }

    CallOutcome Get(std::string_view name) { return com::InvokeByName(*control, name, DISPATCH_PROPERTYGET); }
    CallOutcome Put(std::string_view name, Variant value)
    {
        return com::InvokeByName(*control, name, DISPATCH_PROPERTYPUT, {std::move(value)});
    }
    CallOutcome Call(std::string_view name, std::initializer_list<Variant> arguments = {})
    {
        return com::InvokeByName(*control, name, DISPATCH_METHOD, arguments);
    }
    std::string GetString(std::string_view name)
    {
        CallOutcome outcome = Get(name);
        EXPECT_TRUE(outcome.Succeeded()) << name;
        // A wrong type yields a text no test expects, so the comparison fails instead of reading a
        // non-string as a string.
        return outcome.result.BaseType() == com::VT_BSTR ? outcome.result.GetString() : std::string("<not a string>");
    }
    // What the edit window displays, which can lag behind the Text property until the next paint.
    std::string EditText() const { return win::WindowText(control->editWindow); }

    // Declared first, so it is made before the other members and destroyed after them.
    backend::HeadlessBackend screen;
    HWND form = nullptr;
    com::ComPtr<control::test::TestSite> site = com::MakeComObject<control::test::TestSite>();
    com::ComPtr<CDroskCtrl> control;
    com::ComPtr<com::IDispatch> sink;
    std::vector<com::DISPID> fired;
    std::vector<FiredError> errors;
    std::int16_t errorResponse = 1;
};

} // namespace drosktest
