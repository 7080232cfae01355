#pragma once

// A VelkCombo on a headless form: a site with the display name VelkCombo1 and a container
// object, design or run mode as a test sets it, dispatch by name, the events the control fired
// and the message boxes it showed, the windows and rows it shows, and what it asked of the
// master.

#include "drosk/DroskCtrl.h"
#include "platform/backend/Headless.h"
#include "platform/com/DispatchCall.h"
#include "platform/control/PropertyBag.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "tests/control/TestSite.h"
#include "tests/support/RecordingMaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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
        site->SetUserMode(runMode);
        control = com::MakeComObject<CDroskCtrl>();
        control->UseMaster(recorder);
        control->SetSite(site.Get());
        if (properties.empty()) {
            ASSERT_EQ(control->InitNew(), com::S_OK);
        } else {
            auto bag = com::MakeComObject<control::CPropertyBag>(std::move(properties));
            ASSERT_EQ(control->Load(bag.Get(), nullptr), com::S_OK);
        }
        sink = com::MakeEventSink([this](com::DISPID id, std::span<Variant> arguments) {
            fired.push_back(id);
            if (id == com::DISPID_ERROREVENT) {
                errors.push_back({arguments[0].Value().GetI4(), arguments[1].Value().GetString()});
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
        return outcome.result.BaseType() == com::VT_BSTR ? outcome.result.GetString() : std::string("<not a string>");
    }
    // A numeric property as the dispatch interface reads it.
    std::int32_t GetNumber(std::string_view name)
    {
        CallOutcome outcome = Get(name);
        EXPECT_TRUE(outcome.Succeeded()) << name;
        Variant number;
        if (!outcome.Succeeded() || outcome.result.ChangeType(com::VT_I4, number) != com::S_OK)
            return -99999;
        return number.GetI4();
    }

    // The windows the control shows: its edit field (none for a drop-down list) and its list.
    HWND EditWindow() const { return control->EditWindow(); }
    HWND ListWindow() const { return control->ListWindow(); }
    std::string EditText() const { return win::WindowText(EditWindow()); }

    // The rows of the list, as the combo box holds them.
    std::int32_t RowCount() const
    {
        return static_cast<std::int32_t>(::SendMessage(control->GetSafeHwnd(), CB_GETCOUNT, 0, 0));
    }
    std::string RowText(std::int32_t row) const
    {
        const auto length = ::SendMessage(control->GetSafeHwnd(), CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0);
        if (length < 0)
            return "";
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        ::SendMessage(
            control->GetSafeHwnd(), CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        return text;
    }
    // The records a bound list shows over the test files, whose rows show NAME "Rnnn" of record
    // nnn: the record of each row (-1 for a row that shows none), and of the selected row (0 for
    // none).
    static std::int32_t RecordShownAs(const std::string& text)
    {
        if (text.size() < 4 || text[0] != 'R')
            return -1;
        return std::atoi(text.c_str() + 1);
    }
    std::vector<std::int32_t> ShownRecords() const
    {
        std::vector<std::int32_t> records;
        for (std::int32_t row = 0; row < RowCount(); ++row)
            records.push_back(RecordShownAs(RowText(row)));
        return records;
    }
    std::int32_t SelectedRecord() const
    {
        const auto row = static_cast<std::int32_t>(::SendMessage(control->GetSafeHwnd(), CB_GETCURSEL, 0, 0));
        return row < 0 ? 0 : std::max(RecordShownAs(RowText(row)), 0);
    }
    // The rows that fit the list window: the rows of a bound list, filled or not.
    std::int32_t RowsThatFit() const
    {
        RECT client {};
        ::GetClientRect(ListWindow(), &client);
        const auto itemHeight = static_cast<int>(::SendMessage(control->GetSafeHwnd(), CB_GETITEMHEIGHT, 0, 0));
        return itemHeight <= 0 ? 0 : (client.bottom - client.top) / itemHeight;
    }
    // The list window scrolls itself (an unbound list), rather than through the bar the control
    // drives over the range 0..1000 (a bound list).
    bool ListScrollsItself() const
    {
        int minimum = 0;
        int maximum = 0;
        ::GetScrollRange(ListWindow(), SB_VERT, &minimum, &maximum);
        return (::GetWindowLong(ListWindow(), GWL_STYLE) & WS_VSCROLL) != 0 && maximum != 1000;
    }
    // The list's scroll bar as the control drives it for a bound list.
    int ScrollPosition() const { return ::GetScrollPos(ListWindow(), SB_VERT); }
    bool ScrollBarShown() const { return (::GetWindowLong(ListWindow(), GWL_STYLE) & WS_VSCROLL) != 0; }

    backend::HeadlessBackend screen;
    // Every call of the combo to the master, passed on to the master of the test's form.
    testsupport::RecordingMaster recorder {foundation::SarvelMaster()};
    HWND form = nullptr;
    com::ComPtr<control::test::TestSite> site = com::MakeComObject<control::test::TestSite>();
    com::ComPtr<CDroskCtrl> control;
    com::ComPtr<com::IDispatch> sink;
    std::vector<com::DISPID> fired;
    std::vector<FiredError> errors;
    std::int16_t errorResponse = 1;
};

} // namespace drosktest
