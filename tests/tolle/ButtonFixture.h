#pragma once

// A button on a test form: the headless screen, a container window and site, a sink that
// records the button's events (and answers Error's Response), and a master that records every
// operation the button calls and answers as the test says.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/com/DispatchCall.h"
#include "platform/com/EventMap.h"
#include "platform/gfx/GdiObjects.h"
#include "tests/control/TestSite.h"
#include "tests/support/RecordingMaster.h"
#include "tolle/TolleCtrl.h"

namespace tolletest {

using namespace velk;
using com::ComPtr;
using com::Variant;
using tolle::CTolleCtrl;
using tolle::LinkHandle;

// The master every button of these tests links to, answering as each test says.
using RecordingMaster = testsupport::RecordingMaster;
constexpr LinkHandle TheLink = RecordingMaster::TheLink;

struct ErrorSeen {
    std::int32_t code;
    std::string description;
};

class ButtonFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant("VelkButton1");
        site->SetUserMode(true);
        site->container = com::MakeComObject<control::test::TestContainer>();
    }
    // The members outlive this call, so handlers run by the pump can still reach the master, site
    // and event lists.
    void TearDown() override { screen.Pump(); }

    // A new button on the site, with the recording master, its events recorded.
    ComPtr<CTolleCtrl> NewButton(bool withRecordingMaster = true)
    {
        ComPtr<CTolleCtrl> button = com::MakeComObject<CTolleCtrl>();
        button->AttachModule(tolle::TolleModule());
        if (withRecordingMaster)
            button->UseMaster(master);
        // Connected before the site is set and InitNew runs, so events fired during those steps
        // are recorded too.
        Connect(*button);
        button->SetSite(site.Get());
        button->InitNew();
        return button;
    }

    void Connect(CTolleCtrl& button)
    {
        ComPtr<com::IDispatch> sink = com::MakeEventSink([this](com::DISPID id, std::span<Variant> arguments) {
            events.push_back(id);
            if (id == com::DISPID_ERROREVENT) {
                errors.push_back({arguments[0].Value().GetI4(), arguments[1].Value().GetString()});
                // Runs before the response is written back, so the callback can still change
                // errorResponse for this same event.
                if (onError)
                    onError();
                (void)arguments[2].AssignThroughReference(Variant(errorResponse));
            }
        });
        std::uint32_t cookie = 0;
        // ASSERT_EQ needs a function returning void. On failure it leaves only Connect, and
        // NewButton carries on.
        ASSERT_EQ(button.Advise(sink.Get(), &cookie), com::S_OK);
    }

    // Draws the button once, as the container paints it: the first draw in run mode links.
    static void Draw(CTolleCtrl& button)
    {
        HBITMAP bitmap = ::CreateBitmapFromSurface(gfx::Surface(200, 100, 0xFFFFFFFFu));
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        int width = 0;
        int height = 0;
        button.GetControlSize(&width, &height);
        RECT bounds {0, 0, width, height};
        // EXPECT rather than ASSERT, so a failed draw still reaches the clean-up below, where the
        // bitmap must be deselected before it is deleted.
        EXPECT_EQ(button.DrawInto(dc, &bounds), com::S_OK);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(bitmap);
    }

    static Variant Get(CTolleCtrl& button, std::string_view name)
    {
        com::CallOutcome outcome = com::InvokeByName(button, name, com::DISPATCH_PROPERTYGET);
        EXPECT_TRUE(outcome.Succeeded()) << name << ": " << outcome.Describe();
        return outcome.result;
    }
    static com::CallOutcome Put(CTolleCtrl& button, std::string_view name, Variant value)
    {
        com::CallOutcome outcome = com::InvokeByName(button, name, com::DISPATCH_PROPERTYPUT, {std::move(value)});
        EXPECT_TRUE(outcome.Succeeded()) << name << ": " << outcome.Describe();
        return outcome;
    }

    int Count(com::DISPID id) const { return static_cast<int>(std::count(events.begin(), events.end(), id)); }

    // Declared first, so it is constructed before the site and the master and destroyed after
    // them.
    backend::HeadlessBackend screen;
    ComPtr<control::test::TestSite> site = com::MakeComObject<control::test::TestSite>();
    RecordingMaster master;
    std::vector<com::DISPID> events;
    std::vector<ErrorSeen> errors;
    std::int16_t errorResponse = 1;
    std::function<void()> onError;
};

} // namespace tolletest
